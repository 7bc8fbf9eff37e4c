#pragma once

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "../support/LogCapture.h"
#include "2d/ParticleSystemQuad.h"
#include "foundation/Base64.h"
#include "foundation/Random.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace testing {

// The sprite context (GL, a 64 x 64 Director, temp folder) with the random
// sequence restarted for every test, and helpers for particle fixtures.
class ParticleTestContext : public SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        seedRandom15(1);
    }

    void TearDown() override
    {
        Director::getInstance()->getTextureCache()->removeAllTextures();
        SpriteTestContext::TearDown();
    }

    // A system of n particles that emits one particle per update of dt 1
    // (and an emission counter just over the rate), with no variance:
    // life 10, size 4, white, at the node's origin, not moving.
    static ParticleSystemQuad* still(int n)
    {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(n);
        system->setDuration(ParticleSystem::kDurationInfinity);
        system->setLife(10);
        system->setStartSize(4);
        system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        system->setStartColor(Color4F(1, 1, 1, 1));
        system->setEndColor(Color4F(1, 1, 1, 1));
        system->setEmissionRate(1.001f);
        return system;
    }

    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // zlib (window bits 15) or gzip (31) of the bytes.
    static std::string deflated(const std::string& bytes, int windowBits)
    {
        z_stream stream{};
        EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    static std::string base64(const std::string& bytes)
    {
        char* text = nullptr;
        const int length =
            base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &text);
        std::string encoded(text, std::size_t(length));
        std::free(text);
        return encoded;
    }

    // A PNG of one colour, as a file and as its bytes.
    std::string pngBytes(int width, int height, const Rgba& colour)
    {
        const std::string path = folder.path() + "encoded.png";
        savePng(path, width, height, solid(width, height, colour));
        return readBytes(path);
    }
};

}  // namespace testing
}  // namespace brim
