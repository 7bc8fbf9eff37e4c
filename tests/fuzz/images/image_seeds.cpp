// Writes the seeds of the image decoders' target: small images made with
// the libraries themselves (PNG, JPEG, TIFF, WebP), the texture containers
// byte by byte, and compressed copies, as the image tests make them.
#include "../../images/ImageFixtures.h"
#include "../SeedFolder.h"

int main(int argc, char** argv)
{
    using namespace fixtures;
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        const Bytes rgba = {200, 100, 50, 255};
        const Bytes png = makeSolidRgbaPng(4, 4, rgba);
        seeds.writeBytes(".", "rgba.png", png);
        PngSpec palette{2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, {{255, 0, 0}, {0, 0, 255}}, {128}};
        seeds.writeBytes(".", "palette.png", makePng(palette));
        seeds.writeBytes(".", "grey.png", makePng({2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 80, 160, 240}, {}, {}}));
        seeds.writeBytes(".", "rgb.jpg", makeJpeg(8, 8, 3, 90));
        seeds.writeBytes(".", "grey.jpg", makeJpeg(8, 8, 1, 30));
        const Bytes pixels(4 * 4 * 4, 0x80);
        seeds.writeBytes(".", "rgba.tiff", makeRgbaTiff(4, 4, pixels));
        seeds.writeBytes(".", "rgba.webp", makeLosslessWebp(4, 4, pixels));
        seeds.writeBytes(".", "rgba8888.pvr", pvrV3(4, 4, kPvrV3Rgba8888, 0, 1, 0, 64));
        seeds.writeBytes(".", "rgba8888.pvr.ccz", cczOf(pvrV3(4, 4, kPvrV3Rgba8888, 0, 2, 8, 64 + 16 + 8)));
        seeds.writeBytes(".", "rgba8888.pvr.gz", gzipOf(pvrV3(4, 4, kPvrV3Rgba8888, 0, 1, 0, 64)));
        seeds.writeBytes(".", "v2.pvr", pvrV2(4, 4, 0x12, 64, 64));
        seeds.writeBytes(".", "dxt1.dds", dds(8, 8, 2, "DXT1", Bytes(32 + 8, 1)));
        seeds.writeBytes(".", "dxt5.dds", dds(4, 4, 1, "DXT5", Bytes(16, 2)));
        seeds.writeBytes(".", "etc1.ktx", ktx(4, 4, 0x8D64, {Bytes(8, 3)}));
        seeds.writeBytes(".", "etc1.pkm", pkm(4, 4, Bytes(8, 4)));
        seeds.writeBytes(".", "rgb.tga", tga(2, 2, 2, 24, 0, Bytes(12, 0x40)));
        // Run-length packets: one run of two pixels, one literal pair.
        seeds.writeBytes(".", "rle.tga", tga(10, 2, 2, 32, 8, {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}));
    });
}
