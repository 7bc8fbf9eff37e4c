// Sprite frames named by documents need GL textures: this suite runs under
// a display.
#include "../../sprites/sprite_test_context.h"
#include "../../support/CcbiWriter.h"
#include "2d/SpriteFrame.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "editors/brimbuilder/NodeLoaderLibrary.h"

namespace brim {
namespace testing {
namespace {

using namespace brimtest;

class CcbiSpriteFrameTest : public SpriteTestContext {};

TEST_F(CcbiSpriteFrameTest, AnimatedFramesRecordTheWholeImageOrNull)
{
    // The image is 4 by 2, so a frame over the whole image has the rectangle (0, 0, 4, 2), and
    // swapped sides would show.
    savePng(folder.path() + "art/star.png", 4, 2, solid(4, 2, rgba({255, 0, 0, 255})));
    const int frameType = int(CCBPropertyType::SpriteFrame);
    // "displayFrame" gets one keyframe with the same image as its property record; "missingFrame"
    // has none and names a file that is not written.
    CcbiDocument document;
    document.root.animated = {
        {0, "displayFrame", frameType, {{1.0f, 1, 0.0f, ccbiStrings({"", "star.png"})}}},
        {0, "missingFrame", frameType, {}},
    };
    document.root.properties = {ccbiProperty(frameType, "displayFrame", ccbiStrings({"", "star.png"})),
                                ccbiProperty(frameType, "missingFrame", ccbiStrings({"", "nothing.png"}))};
    const std::string bytes = writeCcbi(document);
    auto data = std::make_shared<Data>();
    data->copy(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size()));

    auto* reader = new CCBReader(NodeLoaderLibrary::createWithDefaultLoaders());
    // The root path includes "art/", so the records name the image without a folder.
    reader->setCCBRootPath((folder.path() + "art/").c_str());
    Node* root = reader->readNodeGraphFromData(data, nullptr, Size(64, 64));
    ASSERT_NE(nullptr, root);
    CCBAnimationManager* manager = reader->getActionManager();

    auto* frame = dynamic_cast<SpriteFrame*>(manager->getObject(root, "displayFrame"));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(Rect(0, 0, 4, 2), frame->getRect());
    // A frame that cannot be loaded is recorded as null and does not fail the read.
    EXPECT_EQ(nullptr, manager->getObject(root, "missingFrame"));

    // The way to a keyframe: the node's sequences, sequence 0, the property by name, then its
    // first keyframe.
    CCBKeyframe* keyframe =
        manager->getNodeSequences(root)->at(0).at("displayFrame")->getKeyframes().at(0);
    auto* keyed = dynamic_cast<SpriteFrame*>(keyframe->getObject());
    ASSERT_NE(nullptr, keyed);
    // Base value and keyframe share one texture, so the image is not loaded a second time for the
    // animation.
    EXPECT_EQ(frame->getTexture(), keyed->getTexture());
    // The manager was reached through the reader, so the reader is released after the last check
    // that uses it.
    reader->release();
}

}  // namespace
}  // namespace testing
}  // namespace brim
