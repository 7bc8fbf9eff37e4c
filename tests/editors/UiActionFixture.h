#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/StudioBinaryWriter.h"
#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/ActionNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "foundation/AutoreleasePool.h"

namespace brimtest {

/**
 * UI actions on real nodes: a running layout root whose children carry the
 * action tags, driven through the Director's scheduler and action manager
 * at a fixed frame time.
 *
 * Until the widget toolkit finds widgets by action tag, the layout's nodes
 * carry the action tag as their node tag and a finder of the same shape
 * walks the tree depth first.
 */
class UiActionTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    UiActionTest()
    {
        brim::brimstudio::ActionNode::setWidgetFinder(&findByTag);
        root = makeLayout();
    }

    ~UiActionTest() override
    {
        brim::brimstudio::ActionManagerEx::destroyInstance();
        brim::Director::getInstance()->getActionManager()->removeAllActions();
        brim::brimstudio::ActionNode::setWidgetFinder(nullptr);
        if (root) {
            root->onExit();
            root->release();
        }
    }

    /** A running root (retained by the test) with two widgets, action tags 1 and 2. */
    static brim::Node* makeLayout()
    {
        brim::Node* layout = brim::Node::create();
        layout->retain();
        for (int tag : {1, 2}) {
            brim::Node* widget = brim::Node::create();
            widget->setTag(tag);
            layout->addChild(widget);
        }
        layout->onEnter();
        return layout;
    }

    brim::Node* widget(int tag, brim::Node* layout = nullptr) const
    {
        return (layout ? layout : root)->getChildByTag(tag);
    }

    static void ticks(int count)
    {
        for (int i = 0; i < count; ++i) brim::Director::getInstance()->getScheduler()->update(kFrame);
    }

    static rapidjson::Document parsed(const char* json)
    {
        rapidjson::Document document;
        document.Parse(json);
        EXPECT_FALSE(document.HasParseError()) << json;
        return document;
    }

    /** A binary image of the JSON text, read back; keys keep their written order. */
    struct Binary {
        std::vector<unsigned char> bytes;
        brim::StudioBinaryReader reader;
        const brim::StudioBinaryNode* root() const { return reader.getRootNode(); }
    };
    static std::unique_ptr<Binary> binary(const char* json)
    {
        const std::string image = writeCsb(csbTreeFromJson(json));
        auto result = std::make_unique<Binary>();
        result->bytes.assign(image.begin(), image.end());
        EXPECT_TRUE(result->reader.read(result->bytes.data(), result->bytes.size(), "fixture.csb"));
        return result;
    }

    brim::AutoreleasePool pool;
    brim::Node* root = nullptr;

private:
    static brim::Node* findByTag(brim::Ref* from, int tag)
    {
        auto* node = dynamic_cast<brim::Node*>(from);
        if (!node) return nullptr;
        for (brim::Node* child : node->getChildren()) {
            if (child->getTag() == tag) return child;
            if (brim::Node* found = findByTag(child, tag)) return found;
        }
        return nullptr;
    }
};

}  // namespace brimtest
