/*
 * Turns the JSON of timeline files into actions and keeps one prototype per name. A request goes
 * from the cache to the file, then to the parsed "action" object, whose timelines each name one
 * frame type; that name picks a loader from a table, and the loader makes the key frames.
 * createAction hands out clones, while the two load functions return the cached object itself. The
 * table is filled by init, which has to run before timelines can be loaded.
 */
#include "editors/brimstudio/ActionTimelineCache.h"

#include <rapidjson/document.h>

#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/ActionTimeline.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/NodeReader.h"
#include "platform/FileUtils.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio::timeline {

namespace {

ActionTimelineCache* sharedCache = nullptr;


/** Editors write colour channels as integers; only the low byte counts. */
uint8_t lowByte(const rapidjson::Value& frame, const char* key) { return uint8_t(json().getIntValue(frame, key, 0)); }

Vec2 pointOf(const rapidjson::Value& frame) { return Vec2(json().getFloatValue(frame, "x", 0.0f), json().getFloatValue(frame, "y", 0.0f)); }

// The loaders' defaults are the files', not the key frames': a scale or
// anchor frame without "x" gets 0, a colour frame without "alpha" is
// transparent, a visible frame without "value" hides.

Frame* loadVisibleFrame(const rapidjson::Value& frame)
{
    VisibleFrame* visible = VisibleFrame::create();
    visible->setVisible(json().getBoolValue(frame, "value", false));
    return visible;
}

Frame* loadPositionFrame(const rapidjson::Value& frame)
{
    PositionFrame* position = PositionFrame::create();
    position->setPosition(pointOf(frame));
    return position;
}

Frame* loadRotationFrame(const rapidjson::Value& frame)
{
    RotationFrame* rotation = RotationFrame::create();
    rotation->setRotation(json().getFloatValue(frame, "rotation", 0.0f));
    return rotation;
}

/** The frames whose "x" and "y" go to two setters of their own. */
template <class Kind, class Owner, void (Owner::*setX)(float), void (Owner::*setY)(float)>
Frame* loadPairFrame(const rapidjson::Value& frame)
{
    // Owner, the class declaring the setters, is separate from Kind because RotationSkewFrame is
    // filled through SkewFrame's setters, and a template argument that points to a base class
    // member does not convert to the derived class.
    Kind* pair = Kind::create();
    const Vec2 values = pointOf(frame);
    (pair->*setX)(values.x);
    (pair->*setY)(values.y);
    return pair;
}

Frame* loadAnchorPointFrame(const rapidjson::Value& frame)
{
    AnchorPointFrame* anchor = AnchorPointFrame::create();
    anchor->setAnchorPoint(pointOf(frame));
    return anchor;
}

Frame* loadInnerActionFrame(const rapidjson::Value& frame)
{
    InnerActionFrame* inner = InnerActionFrame::create();
    inner->setInnerActionType(json().getIntValue(frame, "innerActionType", 0));
    inner->setStartFrameIndex(json().getIntValue(frame, "startFrame", 0));
    return inner;
}

Frame* loadColorFrame(const rapidjson::Value& frame)
{
    ColorFrame* color = ColorFrame::create();
    // Channels outside 0 to 255 wrap and are not clamped: 256 becomes 0, 300 becomes 44 and -1
    // becomes 255.
    color->setAlpha(lowByte(frame, "alpha"));
    color->setColor(Color3B(lowByte(frame, "red"), lowByte(frame, "green"), lowByte(frame, "blue")));
    return color;
}

Frame* loadTextureFrame(const rapidjson::Value& frame)
{
    TextureFrame* texture = TextureFrame::create();
    if (const char* name = json().getStringValue(frame, "value", nullptr)) {
        // A sprite frame name stays as it is; an image file lies beside the node file.
        const bool isSpriteFrame = SpriteFrameCache::getInstance()->getSpriteFrame(name) != nullptr;
        // Decided once, at load time, and kept in the cached action: a sprite sheet has to be in
        // SpriteFrameCache before the file is loaded, or its frame names are taken for image
        // files. With the JSON path "ui/", an unknown name "a.png" becomes "ui/a.png".
        texture->setTextureName(isSpriteFrame ? std::string(name) : NodeReader::getInstance()->getJsonPath() + name);
    }
    return texture;
}

Frame* loadEventFrame(const rapidjson::Value& frame)
{
    EventFrame* event = EventFrame::create();
    // Without a "value" the frame is still made and keeps the event it was created with.
    if (const char* name = json().getStringValue(frame, "value", nullptr)) event->setEvent(name);
    return event;
}

Frame* loadZOrderFrame(const rapidjson::Value& frame)
{
    ZOrderFrame* zOrder = ZOrderFrame::create();
    zOrder->setZOrder(json().getIntValue(frame, "value", 0));
    return zOrder;
}

}  // namespace

ActionTimelineCache* ActionTimelineCache::getInstance()
{
    if (!sharedCache) {
        sharedCache = new ActionTimelineCache();
        // Without this call the loader table is empty and loadTimeline returns null for every
        // timeline.
        sharedCache->init();
    }
    return sharedCache;
}

void ActionTimelineCache::destroyInstance()
{
    // Pointers from an earlier getInstance dangle after this; deleting when there is no instance
    // does nothing.
    delete sharedCache;
    sharedCache = nullptr;
}

void ActionTimelineCache::init()
{
    // The keys must match the "frameType" strings of the files exactly, as the lookup has no
    // fallback. Assigning the whole table makes a repeated init harmless.
    _frameLoaders = {
        {"VisibleFrame", &loadVisibleFrame},
        {"PositionFrame", &loadPositionFrame},
        {"ScaleFrame", &loadPairFrame<ScaleFrame, ScaleFrame, &ScaleFrame::setScaleX, &ScaleFrame::setScaleY>},
        {"RotationFrame", &loadRotationFrame},
        {"SkewFrame", &loadPairFrame<SkewFrame, SkewFrame, &SkewFrame::setSkewX, &SkewFrame::setSkewY>},
        {"RotationSkewFrame",
         &loadPairFrame<RotationSkewFrame, SkewFrame, &SkewFrame::setSkewX, &SkewFrame::setSkewY>},
        // The editors' name for anchor point frames.
        {"AnchorFrame", &loadAnchorPointFrame},
        {"InnerActionFrame", &loadInnerActionFrame},
        {"ColorFrame", &loadColorFrame},
        {"TextureFrame", &loadTextureFrame},
        {"EventFrame", &loadEventFrame},
        {"ZOrderFrame", &loadZOrderFrame},
    };
}

// Clones already handed out are objects of their own and go on playing.
void ActionTimelineCache::purge() { _animationActions.clear(); }

void ActionTimelineCache::removeAction(const std::string& fileName) { _animationActions.erase(fileName); }

ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName)
{
    ActionTimeline* action = _animationActions.at(fileName);
    // The cache is asked here first because loadAnimationActionWithFile reads the file's content
    // before it comes to the cache check.
    if (!action) action = loadAnimationActionWithFile(fileName);
    return action ? action->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName)
{
    FileUtils* files = FileUtils::getInstance();
    return loadAnimationActionWithContent(fileName, files->getStringFromFile(files->fullPathForFilename(fileName)));
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                   const std::string& content)
{
    // The name alone decides: new content under a cached name is ignored until removeAction or
    // purge has dropped the old action.
    if (ActionTimeline* cached = _animationActions.at(fileName)) return cached;

    rapidjson::Document document;
    json().parseDocument(&document, content.data(), content.size(), fileName);
    // Refers into the document, which therefore has to live until the last timeline is read.
    const rapidjson::Value& animation = json().getSubObject(document, "action");

    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(json().getIntValue(animation, "duration", 0));
    action->setTimeSpeed(json().getFloatValue(animation, "speed", 1.0f));
    const int count = json().getArrayCount(animation, "timelines", 0);
    for (int i = 0; i < count; ++i) {
        // Null stands for a timeline with a missing or unknown frame type; it is skipped and the
        // others still load.
        if (Timeline* timeline = loadTimeline(json().getSubObjectAt(animation, "timelines", i))) {
            action->addTimeline(timeline);
        }
    }
    // An action without timelines is cached too, so later requests for the name get it again and
    // nothing is parsed.
    _animationActions.insert(fileName, action);
    return action;
}

Timeline* ActionTimelineCache::loadTimeline(const rapidjson::Value& timelineJson) const
{
    const char* frameType = json().getStringValue(timelineJson, "frameType", nullptr);
    if (!frameType) return nullptr;
    // One loader serves the whole timeline, so all its frames are of the same kind whatever a
    // single frame's JSON holds.
    const auto loader = _frameLoaders.find(frameType);
    if (loader == _frameLoaders.end()) return nullptr;

    Timeline* timeline = Timeline::create();
    timeline->setActionTag(json().getIntValue(timelineJson, "actionTag", 0));
    const int count = json().getArrayCount(timelineJson, "frames", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& frameJson = json().getSubObjectAt(timelineJson, "frames", i);
        Frame* frame = loader->second(frameJson);
        // Index and tween flag are common to all kinds and are set here, so a loader only handles
        // the values of its own kind. A frame without them sits at index 0 and does not tween.
        frame->setFrameIndex(unsigned(json().getIntValue(frameJson, "frameIndex", 0)));
        frame->setTween(json().getBoolValue(frameJson, "tween", false));
        timeline->addFrame(frame);
    }
    return timeline;
}

}  // namespace brim::brimstudio::timeline
