/*
 * Turns animation property lists into Animation objects and keeps them by name in one shared
 * instance. A file is read into a dictionary, the sprite sheets it names are loaded, and a parser
 * chosen by the format number builds the animations. Both parsers look up their frames by name in
 * the SpriteFrameCache, so the sheets must be loaded before parsing. Finished animations go
 * through addAnimation, and entries of the wrong type are passed over without stopping the rest.
 */
#include "2d/AnimationCache.h"

#include "2d/PlistValues.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

// Null until the first getInstance and again after destroyInstance, so a later getInstance builds
// a new, empty cache.
AnimationCache* s_sharedAnimationCache = nullptr;

// Gives null for a value that is not a string, so the parsers treat a malformed name just like a
// frame that is not found.
SpriteFrame* namedFrame(const Value& name)
{
    if (name.getType() != Value::Type::STRING) {
        return nullptr;
    }
    return SpriteFrameCache::getInstance()->getSpriteFrame(name.asString());
}

}  // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new AnimationCache();
        s_sharedAnimationCache->init();
        // Registers at each creation, giving the Director the function that destroys the cache.
        // The address of the static pointer serves as the key, and it stays the same when the
        // cache is made again.
        Director::getInstance()->registerCache(&s_sharedAnimationCache, {nullptr, &AnimationCache::destroyInstance});
    }
    return s_sharedAnimationCache;
}

// Clears the pointer after the release, which makes a second call do nothing.
void AnimationCache::destroyInstance()
{
    if (s_sharedAnimationCache) {
        s_sharedAnimationCache->release();
        s_sharedAnimationCache = nullptr;
    }
}

// A null animation is ignored, so one already stored under the name stays.
void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) {
        return;
    }
    _animations.insert(name, animation);
}

void AnimationCache::removeAnimation(const std::string& name)
{
    if (name.empty()) {
        return;
    }
    _animations.erase(name);
}

// The resolved path is used only for reading. The name as given is passed on, for the messages and
// for finding the sprite sheets. An empty dictionary counts as a failed read.
void AnimationCache::addAnimations(const std::string& plistName)
{
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plistName));
    if (dictionary.empty()) {
        log("AnimationCache: \"%s\" could not be read; no animations are added", plistName.c_str());
        return;
    }
    addAnimationsWithDictionary(dictionary, plistName);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plistName)
{
    const ValueMap* animations = plist::mapAt(dictionary, "animations");
    // Checked before the properties, so a list without animations loads no sprite sheets.
    if (!animations) {
        log("AnimationCache: \"%s\" has no \"animations\" dictionary", plistName.c_str());
        return;
    }
    // Format 1 holds when there is no properties dictionary at all; when there is one, its format
    // entry decides.
    int format = 1;
    if (const ValueMap* properties = plist::mapAt(dictionary, "properties")) {
        format = plist::scalarAt(*properties, "format").asInt();
        if (const ValueVector* sheets = plist::vectorAt(*properties, "spritesheets")) {
            for (const Value& sheet : *sheets) {
                if (sheet.getType() != Value::Type::STRING) {
                    continue;
                }
                const std::string path = FileUtils::getInstance()->fullPathFromRelativeFile(sheet.asString(), plistName);
                SpriteFrameCache::getInstance()->addSpriteFrames(path);
            }
        }
    }
    switch (format) {
    case 1:
        parseVersion1(*animations);
        break;
    case 2:
        parseVersion2(*animations);
        break;
    default:
        log("AnimationCache: animation format %d of \"%s\" is not supported", format, plistName.c_str());
        break;
    }
}

// Format 1 lists plain frame names. Each frame lasts one unit, the delay entry is the seconds per
// unit, and the animation plays once: three frames with a delay of 0.2 last 0.6 s. Names that are
// not found are left out, which shortens the animation.
void AnimationCache::parseVersion1(const ValueMap& animations)
{
    for (const auto& entry : animations) {
        if (entry.second.getType() != Value::Type::MAP) {
            continue;
        }
        const ValueMap& description = entry.second.asValueMap();
        const ValueVector* names = plist::vectorAt(description, "frames");
        if (!names || names->empty()) {
            log("AnimationCache: animation \"%s\" names no frames and is skipped", entry.first.c_str());
            continue;
        }
        // The size only reserves room. The list stays empty until a frame is found, and the check
        // after the loop relies on that.
        Vector<AnimationFrame*> frames(names->size());
        for (const Value& name : *names) {
            if (SpriteFrame* spriteFrame = namedFrame(name)) {
                frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
            }
        }
        if (frames.empty()) {
            log("AnimationCache: none of the frames of animation \"%s\" is in the sprite frame cache",
                entry.first.c_str());
            continue;
        }
        const float delay = plist::scalarAt(description, "delay").asFloat();
        addAnimation(Animation::create(frames, delay, 1), entry.first);
    }
}

// Format 2 describes each frame with a dictionary that has its own delay units. Frames of 1 and 3
// units with a delayPerUnit of 0.1 give 4 units and 0.4 s.
void AnimationCache::parseVersion2(const ValueMap& animations)
{
    for (const auto& entry : animations) {
        if (entry.second.getType() != Value::Type::MAP) {
            continue;
        }
        const ValueMap& description = entry.second.asValueMap();
        const ValueVector* frameDescriptions = plist::vectorAt(description, "frames");
        if (!frameDescriptions || frameDescriptions->empty()) {
            log("AnimationCache: animation \"%s\" has no frames and is skipped", entry.first.c_str());
            continue;
        }
        Vector<AnimationFrame*> frames(frameDescriptions->size());
        for (const Value& frameValue : *frameDescriptions) {
            if (frameValue.getType() != Value::Type::MAP) {
                continue;
            }
            const ValueMap& frame = frameValue.asValueMap();
            const Value* name = plist::find(frame, "spriteframe");
            SpriteFrame* spriteFrame = name ? namedFrame(*name) : nullptr;
            if (!spriteFrame) {
                continue;
            }
            // The notification dictionary becomes the frame's user info; a frame without one gets
            // an empty map.
            const ValueMap* notification = plist::mapAt(frame, "notification");
            frames.pushBack(AnimationFrame::create(spriteFrame, plist::scalarAt(frame, "delayUnits").asFloat(),
                                                   notification ? *notification : ValueMap()));
        }
        const float delayPerUnit = plist::scalarAt(description, "delayPerUnit").asFloat();
        // Kept as a Value so that a missing entry can be told from a stored 0: missing means one
        // loop, while 0 is passed on as 0.
        const Value loops = plist::scalarAt(description, "loops");
        Animation* animation =
            Animation::create(frames, delayPerUnit, loops.isNull() ? 1u : static_cast<unsigned int>(loops.asInt()));
        animation->setRestoreOriginalFrame(plist::scalarAt(description, "restoreOriginalFrame").asBool());
        addAnimation(animation, entry.first);
    }
}

}  // namespace brim
