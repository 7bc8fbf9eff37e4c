#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../sprites/sprite_test_context.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/DisplayManager.h"
#include "editors/brimstudio/Skin.h"

namespace brim {
namespace testing {

// Armatures put together by hand: bones added one by one, sprite frames and
// texture records registered directly.
class ArmatureBoneFixture : public SpriteTestContext {
protected:
    void TearDown() override
    {
        resetRecords();
        SpriteTestContext::TearDown();
    }

    // Armatures read their records without holding them: they go first.
    static void resetRecords()
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        brimstudio::ArmatureDataManager::destroyInstance();
    }

    // An empty armature whose data says version; it outlives the test body.
    brimstudio::Armature* armature(float dataVersion = 0.2f)
    {
        auto* data = new brimstudio::ArmatureData();
        data->_dataVersion = dataVersion;
        brimstudio::ArmatureDataManager::getInstance()->addArmatureData("hero", data);
        data->release();
        return brimstudio::Armature::create("hero");
    }

    // A bone of the armature with data of that name (and rest pose, when given).
    static brimstudio::Bone* addBone(brimstudio::Armature* owner, const std::string& name,
                                     const std::string& parent = "", float restScale = 1.0f)
    {
        auto* bone = brimstudio::Bone::create(name);
        auto* data = new brimstudio::BoneData();
        data->_name = name;
        data->_scaleX = data->_scaleY = restScale;
        bone->setBoneData(data);
        data->release();
        owner->addBone(bone, parent);
        return bone;
    }

    // A sprite frame of width x height texels of one colour, under name.
    static void addFrame(const std::string& name, int width, int height, const Rgba& colour)
    {
        Texture2D* made = texture(width, height, solid(width, height, colour));
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(made, Rect(0, 0, float(width), float(height))), name);
        made->release();
    }

    // A texture record with its pivot and one contour, as an export would give the data manager.
    static void addTextureData(const std::string& name, const Vec2& pivot, const std::vector<Vec2>& contour)
    {
        auto* texture = new brimstudio::TextureData();
        texture->_name = name;
        texture->_pivotX = pivot.x;
        texture->_pivotY = pivot.y;
        auto* outline = new brimstudio::ContourData();
        outline->_vertices = contour;
        texture->addContourData(outline);
        outline->release();
        brimstudio::ArmatureDataManager::getInstance()->addTextureData(name, texture);
        texture->release();
    }

    static brimstudio::SpriteDisplayData* spriteDisplay(const std::string& name)
    {
        auto* data = new brimstudio::SpriteDisplayData();
        data->_displayName = name;
        data->autorelease();
        return data;
    }
};

}  // namespace testing
}  // namespace brim
