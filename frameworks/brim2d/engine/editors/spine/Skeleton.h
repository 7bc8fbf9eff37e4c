#pragma once

#include <memory>
#include <string>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "renderer/CustomCommand.h"

namespace brim {
class TextureAtlas;
}

namespace spine {

namespace runtime {
class Atlas;
class Skeleton;
struct Attachment;
struct Bone;
struct RegionAttachment;
struct SkeletonData;
struct Slot;
} // namespace runtime

/**
 * One posed skeleton of the skeleton runtime, drawn as textured quads
 * through the texture atlas of each atlas page. A node whose files could not
 * be loaded is never made: the create functions return null.
 */
class Skeleton : public brim::Node, public brim::BlendProtocol {
public:
    /** Shares data that outlives the node. */
    static Skeleton* createWithData(const runtime::SkeletonData& data);
    static Skeleton* createWithData(std::unique_ptr<runtime::SkeletonData> data);
    /** A scale of 0 reads the skeleton at 1 / the content scale factor. */
    static Skeleton* createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale = 0);
    /** The atlas must outlive the node. */
    static Skeleton* createWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale = 0);

    Skeleton();
    ~Skeleton() override;

    bool initWithData(const runtime::SkeletonData* data, std::unique_ptr<runtime::SkeletonData> owned);
    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool initWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale);
    /** A new posed skeleton for the data; owned data goes with the node. */
    void setSkeletonData(const runtime::SkeletonData* data, std::unique_ptr<runtime::SkeletonData> owned);

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    void draw(brim::Renderer* renderer, const brim::Mat4& transform, uint32_t flags) override;
    /** Drawn by the renderer's custom command. */
    virtual void onDraw(const brim::Mat4& transform, uint32_t flags);
    /** The region attachments' corners, scaled as the node, around its position. */
    brim::Rect getBoundingBox() const override;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();
    runtime::Bone* findBone(const std::string& name) const;
    runtime::Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& skinName);
    runtime::Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    /** The texture atlas of the attachment's page; null when the page image did not load. */
    virtual brim::TextureAtlas* getTextureAtlas(const runtime::RegionAttachment& attachment) const;

    void setBlendFunc(const brim::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    brim::BlendFunc getBlendFunc() const override { return _blendFunc; }

    runtime::Skeleton* getSkeleton() const { return _skeleton.get(); }
    runtime::Bone* getRootBone() const { return _rootBone; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }
    void setDebugSlots(bool debug) { _debugSlots = debug; }
    bool getDebugSlots() const { return _debugSlots; }
    void setDebugBones(bool debug) { _debugBones = debug; }
    bool getDebugBones() const { return _debugBones; }
    void setPremultipliedAlpha(bool premultiplied) { _premultipliedAlpha = premultiplied; }
    bool getPremultipliedAlpha() const { return _premultipliedAlpha; }

protected:
    bool hasSkeleton() const { return _skeleton != nullptr; }
    /** One slot's corners, texture coordinates and colour in a quad. */
    void updateRegionQuad(const runtime::RegionAttachment& attachment, const runtime::Slot& slot,
                          brim::V3F_C4B_T2F_Quad& quad, bool premultiplied) const;

private:
    bool readSkeleton(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale);
    void drawSlots();
    void drawDebug(const brim::Mat4& transform);

    std::unique_ptr<runtime::Skeleton> _skeleton;
    runtime::Bone* _rootBone = nullptr;
    float _timeScale = 1.0f;
    bool _debugSlots = false;
    bool _debugBones = false;
    bool _premultipliedAlpha = true;
    brim::BlendFunc _blendFunc{1, 771};
    const runtime::SkeletonData* _skeletonData = nullptr;
    std::unique_ptr<runtime::SkeletonData> _ownedSkeletonData;
    /** The atlas the node loaded itself, if any. */
    std::unique_ptr<runtime::Atlas> _atlas;
    brim::CustomCommand _drawCommand;
};

} // namespace spine
