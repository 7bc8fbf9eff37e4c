// Screen capture from a real window: what the file holds, where it goes,
// and that every request is answered once.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempFolder.h"
#include "2d/EngineUtils.h"
#include "2d/LayerColor.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"

namespace brim {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Answer {
    bool succeeded;
    std::string path;
    std::thread::id thread;
};

class CaptureScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The writable folder is fixed on first use: point it at a temp folder first.
        dataHome = std::make_unique<TempFolder>();
        setenv("XDG_DATA_HOME", dataHome->path().c_str(), 1);
    }
    static void TearDownTestSuite() { dataHome.reset(); }

    void TearDown() override {
        Director* director = Director::getInstance();
        if (director->getOpenGLView()) {
            director->end();
            director->mainLoop();
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /** A window of the frame size under the zoom, showing a scene of coloured layers:
     *  red on the left, blue on the right, a green band along the top and, drawn last
     *  by its global order, a white square in the bottom left corner. */
    void openScene(float zoom) {
        GLView* view = GLView::createWithRect("capture test", Rect(0, 0, kWidth, kHeight), zoom);
        ASSERT_NE(view, nullptr);
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        Scene* scene = Scene::create();
        const auto layer = [scene](Color4B colour, float x, float y, float width, float height) {
            LayerColor* layer = LayerColor::create(colour, width, height);
            layer->setPosition(x, y);
            scene->addChild(layer);
            return layer;
        };
        layer(Color4B(255, 0, 0, 255), 0, 0, kWidth / 2, kHeight);
        layer(Color4B(0, 0, 255, 255), kWidth / 2, 0, kWidth / 2, kHeight);
        layer(Color4B(0, 255, 0, 255), 0, kHeight - 8, kWidth, 8);
        // Added first among its siblings, but ordered after every other command.
        LayerColor* late = LayerColor::create(Color4B(255, 255, 255, 255), 8, 8);
        late->setGlobalZOrder(1e6f);
        scene->addChild(late, -10);
        director->runWithScene(scene);
    }

    /** Requests a capture whose answers land in the returned list. */
    std::shared_ptr<std::vector<Answer>> capture(const std::string& filename) {
        auto answers = std::make_shared<std::vector<Answer>>();
        utils::captureScreen(
            [answers](bool succeeded, const std::string& path) {
                answers->push_back({succeeded, path, std::this_thread::get_id()});
            },
            filename);
        return answers;
    }

    /** Runs frames until the list has an answer (a few frames more than needed, at most 30). */
    static void drawUntilAnswered(const std::vector<Answer>& answers) {
        for (int frame = 0; frame < 30 && answers.empty(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Director::getInstance()->mainLoop();
        }
        for (int frame = 0; frame < 3; ++frame) Director::getInstance()->mainLoop();
    }

    /** The RGB of the image at (x, y), y counted from the top row. */
    static std::array<int, 3> rgbAt(const Image& image, int x, int y) {
        const unsigned char* pixel = image.getData() + (std::size_t(y) * std::size_t(image.getWidth()) + std::size_t(x)) * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }

    static void expectScene(const std::string& path, int scale) {
        Image image;
        ASSERT_TRUE(image.initWithImageFile(path)) << path;
        EXPECT_EQ(image.getWidth(), kWidth * scale);
        EXPECT_EQ(image.getHeight(), kHeight * scale);
        EXPECT_FALSE(image.hasAlpha());
        const struct {
            const char* what;
            int x, y;
            std::array<int, 3> rgb;
        } expected[] = {
            {"top band, first row", 10, 1, {0, 255, 0}},
            {"left half", 10, 24, {255, 0, 0}},
            {"right half", 50, 30, {0, 0, 255}},
            {"square drawn last, bottom left", 3, 44, {255, 255, 255}},
        };
        for (const auto& e : expected) {
            EXPECT_EQ(rgbAt(image, e.x * scale, e.y * scale), e.rgb) << e.what;
        }
    }

    static inline std::unique_ptr<TempFolder> dataHome;
};

TEST_F(CaptureScreenTest, TheFileHoldsTheFinishedFrameTopRowFirst) {
    openScene(1.0f);
    const auto answers = capture("shot.png");
    drawUntilAnswered(*answers);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_TRUE((*answers)[0].succeeded);
    EXPECT_EQ((*answers)[0].path, FileUtils::getInstance()->getWritablePath() + "shot.png")
        << "a relative name goes under the writable folder";
    EXPECT_EQ((*answers)[0].thread, std::this_thread::get_id());
    expectScene((*answers)[0].path, 1);
}

TEST_F(CaptureScreenTest, TheSizeIsTheFrameTimesTheZoom) {
    openScene(2.0f);
    TempFolder folder;
    const auto answers = capture(folder.path() + "zoomed.png");
    drawUntilAnswered(*answers);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_TRUE((*answers)[0].succeeded);
    EXPECT_EQ((*answers)[0].path, folder.path() + "zoomed.png") << "an absolute name is used as given";
    expectScene((*answers)[0].path, 2);
}

TEST_F(CaptureScreenTest, EachRequestOfAFrameGetsItsOwnFileAndOneAnswer) {
    openScene(1.0f);
    TempFolder folder;
    const auto first = capture(folder.path() + "first.png");
    const auto second = capture(folder.path() + "second.png");
    const auto unwritable = capture(folder.path() + "no/such/folder/third.png");
    drawUntilAnswered(*unwritable);
    ASSERT_EQ(first->size(), 1u);
    ASSERT_EQ(second->size(), 1u);
    ASSERT_EQ(unwritable->size(), 1u);
    EXPECT_TRUE((*first)[0].succeeded);
    EXPECT_TRUE((*second)[0].succeeded);
    EXPECT_FALSE((*unwritable)[0].succeeded);
    EXPECT_EQ((*unwritable)[0].path, folder.path() + "no/such/folder/third.png");
    expectScene(folder.path() + "first.png", 1);
    expectScene(folder.path() + "second.png", 1);
}

TEST_F(CaptureScreenTest, ACaptureAskedForByACallbackTakesTheNextFrame) {
    openScene(1.0f);
    TempFolder folder;
    auto chained = std::make_shared<std::vector<Answer>>();
    utils::captureScreen(
        [&, chained](bool, const std::string&) {
            utils::captureScreen(
                [chained](bool succeeded, const std::string& path) {
                    chained->push_back({succeeded, path, std::this_thread::get_id()});
                },
                folder.path() + "chained.png");
        },
        folder.path() + "first.png");
    drawUntilAnswered(*chained);
    ASSERT_EQ(chained->size(), 1u);
    EXPECT_TRUE((*chained)[0].succeeded);
    expectScene(folder.path() + "chained.png", 1);
}

}  // namespace
}  // namespace brim
