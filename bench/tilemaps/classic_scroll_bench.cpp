// A classic tile map of 200 x 200 cells of 32-pixel tiles scrolled across a
// 960 x 640 window, drawn through the renderer, against a baseline in the
// same process that draws the same visible tiles with the same texture,
// program and blend through plain GL: the quads of the cells in view written
// each frame into one buffer kept across frames, one upload and one draw.
// Each frame ends in glFinish, so both include the rasteriser alike; the
// output ends with the map's median frame, and the median CPU time of the
// drawing thread, as ratios of the baseline's. Run with tools/with-display.sh.
#include "../../tests/tilemaps/tmx_test_data.h"
#include "../sprites/BunnymarkScene.h"
#include "../support/FrameTimer.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "foundation/AutoreleasePool.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace brim;

// These sizes replace the 800 x 600 defaults: main passes them to openView, and scrollAt and the
// baseline's culling use the same values, so the window and both drawings agree.
constexpr float kWidth = 960;
constexpr float kHeight = 640;
constexpr int kSide = 200;
constexpr int kTile = 32;
// A 256-pixel image holds 8 x 8 tiles of 32 pixels, which is where the 64 in gidAt and the 8 in
// the baseline's texture coordinates come from; the three must change together.
constexpr int kImageSide = 256;
constexpr int kFrames = 240;
constexpr int kWarmUpFrames = 30;

// Each benchmark fills its own result and main compares the two after the run. A benchmark that is
// filtered out or skipped leaves its medians at zero.
bench::FrameTimes gMap{};
bench::FrameTimes gBaseline{};
// Quads of the last frame drawn, not a sum over the run.
double gMapQuads = 0;
double gBaselineQuads = 0;

// Gives the tile id, 1 to 64, of a cell counted row by row from the top left. The map's data and
// the baseline both call this, so they show the same tiles. Adding the row number shifts the
// pattern from row to row: cell 200, the first of row 1, gives (1400 + 1) % 64 + 1 = 58.
uint32_t gidAt(std::size_t cell)
{
    return uint32_t((cell * 7 + cell / kSide) % 64 + 1);
}

std::string writeTileset()
{
    std::vector<unsigned char> pixels(kImageSide * kImageSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every fourth byte is alpha and stays 255, so the tiles are opaque; the colour bytes
        // follow a repeating pattern.
        pixels[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : i * 31 % 251);
    }
    const std::string path = "/tmp/brim-classic-scroll-bench-tiles.png";
    Image image;
    image.initWithRawData(pixels.data(), ssize_t(pixels.size()), kImageSide, kImageSide, 8, false);
    image.saveToFile(path, false);
    return path;
}

// Building the string also writes the tileset image, so the file its source attribute names is on
// disk before the map is parsed.
std::string mapXml()
{
    brim::testing::Cells cells(std::size_t(kSide) * kSide);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = gidAt(i);
    }
    const std::string side = std::to_string(kSide);
    return brim::testing::tmxMap(
        R"(<tileset firstgid="1" tilewidth="32" tileheight="32"><image source=")" + writeTileset() +
            R"("/></tileset><layer name="ground" width=")" + side + R"(" height=")" + side +
            R"("><data encoding="base64">)" + brim::testing::base64(brim::testing::cellBytes(cells)) +
            "</data></layer>",
        "width=\"" + side + "\" height=\"" + side + R"(" tilewidth="32" tileheight="32")");
}

// Diagonally, by a few pixels a frame, so tiles show in part at the edges.
Vec2 scrollAt(int frame)
{
    // The range is the map's size less the window's, 6400 - 960 = 5440 across and 6400 - 640 =
    // 5760 up, so the map covers the whole window at every offset. Frame 10 gives (-70, -50).
    const int rangeX = kSide * kTile - int(kWidth);
    const int rangeY = kSide * kTile - int(kHeight);
    return Vec2(-float(frame * 7 % rangeX), -float(frame * 5 % rangeY));
}

// Created and retained by main before the benchmarks run. The baseline also needs it, for the
// layer's texture and blend function.
TMXTiledMap* gTheMap = nullptr;

void BM_ClassicMap(benchmark::State& state)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Both benchmarks count from 0 and run the same number of warm-up and timed frames, so they
    // pass through the same scroll positions.
    int frameNumber = 0;
    auto frame = [&] {
        gTheMap->setPosition(scrollAt(frameNumber++));
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clean();
        gTheMap->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    };
    gMap = bench::timeFrames(state, kWarmUpFrames, frame);
    // A quad is drawn as two triangles, hence six vertices each.
    gMapQuads = double(renderer->getDrawnVertices() / 6);
    state.counters["quads"] = gMapQuads;
}

// The cells in view of the scrolled map, written as quads in window space
// like a sprite batch of the visible tiles, then uploaded and drawn once.
void BM_PlainGL(benchmark::State& state)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    auto* layer = static_cast<TMXLayer*>(gTheMap->getLayer("ground"));
    if (!program || !layer) {
        state.SkipWithError("the quad program or the layer is missing");
        return;
    }
    const BlendFunc blend = layer->getBlendFunc();
    const GLuint texture = layer->getTexture()->getName();
    // One more than fits exactly, as a scrolled window cuts tiles at both edges: 960 / 32 + 1 = 31
    // columns and 640 / 32 + 1 = 21 rows, 651 quads at most. Their 2604 vertices fit 16-bit
    // indices.
    const int columnsInView = int(kWidth) / kTile + 1;
    const int rowsInView = int(kHeight) / kTile + 1;
    const int capacity = columnsInView * rowsInView;
    std::vector<V3F_C4B_T2F_Quad> quads(static_cast<std::size_t>(capacity));
    std::vector<uint16_t> indices(std::size_t(capacity) * 6);
    TextureAtlas::fillQuadIndices(indices.data(), capacity);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(V3F_C4B_T2F_Quad)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const Color4B white(255, 255, 255, 255);
    const float texel = 1.0f / float(kImageSide);
    int frameNumber = 0;
    // Lives outside the lambda so that the last frame's count can be read after the timing.
    std::size_t count = 0;
    auto frame = [&] {
        const Vec2 shift = scrollAt(frameNumber++);
        glClear(GL_COLOR_BUFFER_BIT);
        // With a shift of (-70, -50) the first column is 2, drawn at x = 64 - 70 = -6, and the
        // lowest row is 1, drawn at y = 32 - 50 = -18.
        const int firstColumn = int(std::floor(-shift.x / kTile));
        const int lowestRow = int(std::floor(-shift.y / kTile));
        count = 0;
        for (int j = lowestRow; j < lowestRow + rowsInView && j < kSide; ++j) {
            // Window rows count up from the bottom while the cell data starts at the top, so j = 1
            // reads row 198.
            const int row = kSide - 1 - j;
            for (int column = firstColumn; column < firstColumn + columnsInView && column < kSide; ++column) {
                const float x = float(column * kTile) + shift.x;
                const float y = float(j * kTile) + shift.y;
                // When the shift is a multiple of the tile size, the extra column or row starts
                // exactly at the window's edge and is left out: frame 0 draws 30 x 20 = 600 quads,
                // frame 1 all 651.
                if (x >= kWidth || y >= kHeight) {
                    continue;
                }
                // Ids start at 1, tiles in the image at 0. Id 58 becomes tile 57, column 1 and row
                // 7, so left is 32 / 256 = 0.125 and top is 224 / 256 = 0.875.
                const uint32_t id = gidAt(std::size_t(row) * kSide + std::size_t(column)) - 1;
                const float left = float(id % 8 * kTile) * texel;
                const float top = float(id / 8 * kTile) * texel;
                const float right = left + kTile * texel;
                const float bottom = top + kTile * texel;
                V3F_C4B_T2F_Quad& quad = quads[count++];
                quad.tl = {Vec3(x, y + kTile, 0), white, Tex2F(left, top)};
                quad.bl = {Vec3(x, y, 0), white, Tex2F(left, bottom)};
                quad.tr = {Vec3(x + kTile, y + kTile, 0), white, Tex2F(right, top)};
                quad.br = {Vec3(x + kTile, y, 0), white, Tex2F(right, bottom)};
            }
        }
        // The element buffer binding and attribute pointers belong to the bound vertex array, so
        // this comes before they are set.
        GL::bindVAO(0);
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        GL::blendFunc(blend.src, blend.dst);
        GL::bindTexture2D(texture);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // Must be bound before the pointer calls, whose last arguments are offsets into this
        // buffer.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(V3F_C4B_T2F_Quad)), quads.data());
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        // The quads are packed from the front, so the first count * 6 of the fixed indices cover
        // exactly those uploaded.
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    };
    gBaseline = bench::timeFrames(state, kWarmUpFrames, frame);
    gBaselineQuads = double(count);
    state.counters["quads"] = gBaselineQuads;
    glDeleteBuffers(2, buffers);
}

BENCHMARK(BM_ClassicMap)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGL)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!bunnymark::openView("classic tile map", kWidth, kHeight)) {
        return 1;
    }
    // Follows openView, since the map's texture needs a GL context.
    gTheMap = TMXTiledMap::createWithXML(mapXml(), "");
    if (!gTheMap) {
        std::fprintf(stderr, "the map was not built\n");
        return 1;
    }
    gTheMap->retain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Guards the divisions and omits the comparison unless both benchmarks ran.
    if (gMap.medianMs > 0 && gBaseline.medianMs > 0 && gBaseline.cpuMedianMs > 0) {
        std::printf("%d x %d classic map scrolled, %.0f quads drawn (baseline %.0f): %.2f ms a frame against %.2f ms "
                    "through plain GL: %.2f times\n",
                    kSide, kSide, gMapQuads, gBaselineQuads, gMap.medianMs, gBaseline.medianMs,
                    gMap.medianMs / gBaseline.medianMs);
        std::printf("CPU time of the drawing thread: %.2f ms a frame against %.2f ms: %.2f times\n", gMap.cpuMedianMs,
                    gBaseline.cpuMedianMs, gMap.cpuMedianMs / gBaseline.cpuMedianMs);
    }
    benchmark::Shutdown();
    gTheMap->release();
    return 0;
}
