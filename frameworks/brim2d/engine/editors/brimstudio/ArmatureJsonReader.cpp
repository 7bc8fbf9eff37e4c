// The JSON armature export (".json", ".ExportJson"): armatures, animations
// and sub-image descriptions, handed to the load context as each is
// finished, and the sprite sheets the file lists.
#include <rapidjson/document.h>

#include <vector>

#include "editors/brimstudio/ArmatureReaderSupport.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "editors/brimstudio/JsonValueAccess.h"

namespace brim {
namespace brimstudio {

namespace {

// Walks one parsed export and builds its records, each under a Made holder until a container or
// the context has taken it. The content scale and data version it stores in the context steer the
// decode methods further down.
class JsonExportDecoder {
public:
    explicit JsonExportDecoder(LoadContext& context)
        : _context(context), _json(*JsonValueAccess::getInstance())
    {
    }

    // The order matters. The content scale comes first because decodeTransform and decodeSkin
    // multiply positions by it. Armatures come before animations because addArmature stores the
    // data version by which frames are decoded and tracks are finished.
    void decodeRoot(const rapidjson::Value& root)
    {
        _context._contentScale = _json.getFloatValue(root, "content_scale", 1.0f);
        forEachElement(root, "armature_data", [this](const rapidjson::Value& json) { addArmature(json); });
        forEachElement(root, "animation_data", [this](const rapidjson::Value& json) { addAnimation(json); });
        forEachElement(root, "texture_data", [this](const rapidjson::Value& json) { addTexture(json); });
        if (_context._autoLoadSpriteSheets) {
            loadSpriteSheets(root);
        }
    }

private:
    // Calls visit on the elements of the array under key, in file order. The count is taken once,
    // and a count of 0 visits nothing.
    template <class Visit>
    void forEachElement(const rapidjson::Value& json, const char* key, Visit visit) const
    {
        for (int i = 0, count = _json.getArrayCount(json, key); i < count; ++i) {
            visit(_json.getSubObjectAt(json, key, i));
        }
    }

    // "Absent" and "null" both keep the field as it is.
    void readName(const rapidjson::Value& json, const char* key, std::string& field) const
    {
        if (const char* text = _json.getStringValue(json, key)) {
            field = text;
        }
    }

    void addArmature(const rapidjson::Value& json)
    {
        Made<ArmatureData> armature;
        readName(json, "name", armature->_name);
        armature->_dataVersion = _json.getFloatValue(json, "version", ArmatureData::kDefaultDataVersion);
        // Stored before the bones are read, since decodeTransform chooses the colour layout by it.
        // As all armatures are read before the first animation, the version of the last armature
        // in the file applies to all its animations.
        _context._dataVersion = armature->_dataVersion;
        // The temporary Made lives until the end of the full expression, so the bone is still
        // referenced while addBoneData takes it.
        forEachElement(json, "bone_data", [&](const rapidjson::Value& bone) { armature->addBoneData(decodeBone(bone).record); });
        _context.addArmatureData(armature.record);
    }

    void addAnimation(const rapidjson::Value& json)
    {
        Made<AnimationData> animation;
        readName(json, "name", animation->_name);
        forEachElement(json, "mov_data", [&](const rapidjson::Value& movement) {
            animation->addMovement(decodeMovement(movement).record);
        });
        _context.addAnimationData(animation.record);
    }

    void addTexture(const rapidjson::Value& json)
    {
        Made<TextureData> texture;
        readName(json, "name", texture->_name);
        texture->_width = _json.getFloatValue(json, "width");
        texture->_height = _json.getFloatValue(json, "height");
        // The pivots are taken as they stand; the XML reader has to divide its own by the image
        // size first.
        texture->_pivotX = _json.getFloatValue(json, "pX");
        texture->_pivotY = _json.getFloatValue(json, "pY");
        forEachElement(json, "contour_data", [&](const rapidjson::Value& contour) {
            texture->addContourData(decodeContour(contour).record);
        });
        _context.addTextureData(texture.record);
    }

    void loadSpriteSheets(const rapidjson::Value& root)
    {
        // The first entry that yields no string ends the loop, so of "a", null, "b" only "a" is
        // added.
        for (int i = 0, count = _json.getArrayCount(root, "config_file_path"); i < count; ++i) {
            const char* path = _json.getStringValueAt(root, "config_file_path", i);
            if (!path) {
                break;
            }
            _context.addSpriteSheet(path);
        }
    }

    // The "node" members of bones and frames.
    void decodeTransform(const rapidjson::Value& json, BaseData& node) const
    {
        // Only positions take the content scale: at 0.5 an x of 40 becomes 20. Skews and scale
        // factors do not depend on the image size and are stored as read.
        node._x = _json.getFloatValue(json, "x") * _context._contentScale;
        node._y = _json.getFloatValue(json, "y") * _context._contentScale;
        node._zOrder = _json.getIntValue(json, "z");
        node._skewX = _json.getFloatValue(json, "kX");
        node._skewY = _json.getFloatValue(json, "kY");
        node._scaleX = _json.getFloatValue(json, "cX", 1.0f);
        node._scaleY = _json.getFloatValue(json, "cY", 1.0f);

        // Older exports kept the colour as element 0 of an array record.
        const rapidjson::Value& color = _context._dataVersion >= kVersionColorMember ? _json.getSubObject(json, "color")
                                                                          : _json.getElement(json, 0);
        // Whichever layout was looked up, only an object counts as a colour. Otherwise the
        // channels keep 255 and _hasColor stays false.
        if (color.IsObject()) {
            node._a = _json.getIntValue(color, "a", 255);
            node._r = _json.getIntValue(color, "r", 255);
            node._g = _json.getIntValue(color, "g", 255);
            node._b = _json.getIntValue(color, "b", 255);
            node._hasColor = true;
        }
    }

    Made<BoneData> decodeBone(const rapidjson::Value& json) const
    {
        Made<BoneData> bone;
        // Fills the BaseData part of the bone, its rest transform.
        decodeTransform(json, *bone.record);
        readName(json, "name", bone->_name);
        readName(json, "parent", bone->_parentName);
        forEachElement(json, "display_data", [&](const rapidjson::Value& display) {
            bone->addDisplayData(decodeDisplay(display).record);
        });
        return bone;
    }

    Made<DisplayData> decodeDisplay(const rapidjson::Value& json) const
    {
        const int displayType = _json.getIntValue(json, "displayType", kDisplaySprite);
        // The holder takes over the reference that new gave the record in makeDisplay, so this
        // path needs no release of its own.
        Made<DisplayData> display(makeDisplay(json, displayType));
        // Set after construction because each constructor writes its own kind. An unlisted number
        // such as 7 thus gives a SpriteDisplayData whose type still reads 7.
        display->_displayType = displayType;
        return display;
    }

    // An unknown kind is a sprite display with nothing read.
    DisplayData* makeDisplay(const rapidjson::Value& json, int displayType) const
    {
        switch (displayType) {
        case kDisplayArmature: {
            auto* armature = new ArmatureDisplayData();
            readName(json, "name", armature->_displayName);
            return armature;
        }
        case kDisplayParticle: {
            auto* particle = new ParticleDisplayData();
            // Without a "plist" the name stays empty, so it never holds the base path alone.
            if (const char* plist = _json.getStringValue(json, "plist")) {
                particle->_displayName = _context._basePath + plist;
            }
            return particle;
        }
        case kDisplaySprite: {
            auto* sprite = new SpriteDisplayData();
            readName(json, "name", sprite->_displayName);
            // A sprite takes its offset from the first skin element; further ones are not read.
            decodeSkin(_json.getSubObjectAt(json, "skin_data", 0), sprite->_skinTransform);
            return sprite;
        }
        default:
            return new SpriteDisplayData();
        }
    }

    void decodeSkin(const rapidjson::Value& json, BaseData& skin) const
    {
        // Without this check a display lacking skin data would get skews of 1 from the defaults
        // below, instead of the 0 a new BaseData holds.
        if (!json.IsObject()) {
            return;
        }
        skin._x = _json.getFloatValue(json, "x") * _context._contentScale;
        skin._y = _json.getFloatValue(json, "y") * _context._contentScale;
        skin._scaleX = _json.getFloatValue(json, "cX", 1.0f);
        skin._scaleY = _json.getFloatValue(json, "cY", 1.0f);
        // A missing skew reads as 1, as the editor's own reader did.
        skin._skewX = _json.getFloatValue(json, "kX", 1.0f);
        skin._skewY = _json.getFloatValue(json, "kY", 1.0f);
    }

    Made<MovementData> decodeMovement(const rapidjson::Value& json) const
    {
        Made<MovementData> movement;
        readName(json, "name", movement->_name);
        movement->_loop = _json.getBoolValue(json, "lp", true);
        movement->_durationTween = _json.getIntValue(json, "drTW");
        movement->_durationTo = _json.getIntValue(json, "to");
        const rapidjson::Value& duration = _json.getSubObject(json, "dr");
        // A numeric "dr" is the condition for both fields: without it "sc" is ignored as well, and
        // the clip keeps duration 0 and scale 1.
        if (duration.IsNumber()) {
            movement->_duration = _json.getIntValue(json, "dr");
            movement->_scale = _json.getFloatValue(json, "sc", 1.0f);
        }
        movement->_tweenEasing = _json.getIntValue(json, "twE");
        forEachElement(json, "mov_bone_data", [&](const rapidjson::Value& track) {
            movement->addMovementBoneData(decodeTrack(track).record);
        });
        return movement;
    }

    Made<MovementBoneData> decodeTrack(const rapidjson::Value& json) const
    {
        Made<MovementBoneData> track;
        readName(json, "name", track->_name);
        track->_delay = _json.getFloatValue(json, "dl");
        forEachElement(json, "frame_data",
                       [&](const rapidjson::Value& frameJson) { track->addFrameData(decodeFrame(frameJson).record); });
        // Has to follow the frame loop: placing frames, unwrapping skews and closing the track all
        // work on the complete list.
        finishVersionedTrack(*track.record, _context._dataVersion);
        return track;
    }

    Made<FrameData> decodeFrame(const rapidjson::Value& json) const
    {
        Made<FrameData> frame;
        decodeTransform(json, *frame.record);
        frame->_tweenEasing = _json.getIntValue(json, "twE");
        frame->_displayIndex = _json.getIntValue(json, "dI");
        frame->_blendFunc.src = uint32_t(_json.getIntValue(json, "bd_src", 770));
        frame->_blendFunc.dst = uint32_t(_json.getIntValue(json, "bd_dst", 771));
        frame->_isTween = _json.getBoolValue(json, "tweenFrame", true);
        readName(json, "evt", frame->_eventName);
        // Below 0.3 a frame states how long it lasts, and finishVersionedTrack later derives the
        // indexes from those lengths. From 0.3 on the index is read directly and _duration keeps
        // its default of 1.
        if (_context._dataVersion < kVersionFrameIndexes) {
            frame->_duration = _json.getIntValue(json, "dr", 1);
        } else {
            frame->_frameIndex = _json.getIntValue(json, "fi");
        }
        const int paramCount = _json.getArrayCount(json, "twEP");
        // These are the curve values that an easing of -1 refers to. Without them the frame's list
        // stays empty and getEasingParams returns null.
        if (paramCount > 0) {
            std::vector<float> params(static_cast<size_t>(paramCount));
            for (int i = 0; i < paramCount; ++i) {
                params[size_t(i)] = _json.getFloatValueAt(json, "twEP", i);
            }
            frame->setEasingParams(params);
        }
        return frame;
    }

    Made<ContourData> decodeContour(const rapidjson::Value& json) const
    {
        Made<ContourData> contour;
        // Stores the vertices in reverse: a, b, c in the file become c, b, a. The test runs before
        // the decrement, so i goes from count - 1 down to 0 and an empty array adds nothing.
        for (int i = _json.getArrayCount(json, "vertex"); i-- > 0;) {
            const rapidjson::Value& vertex = _json.getSubObjectAt(json, "vertex", i);
            contour->addVertex(Vec2(_json.getFloatValue(vertex, "x"), _json.getFloatValue(vertex, "y")));
        }
        return contour;
    }

    // Held by reference, so the decoder must not outlive the context; readJsonExport uses it as a
    // temporary within one statement.
    LoadContext& _context;
    const JsonValueAccess& _json;
};

}  // namespace

// Parses the text and hands the records to the context. False means that parsing failed; a
// document that parses gives true even if it lists no armature.
bool DataReaderHelper::readJsonExport(const std::string& text, LoadContext& context)
{
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    // Compare looks at no more than the characters there are, so a text shorter than three bytes
    // is unequal and skip stays 0. The size passed on below therefore cannot wrap under zero.
    const size_t skip = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    rapidjson::Document document;
    // A failure returns before the decoder is built, so no record has been added to the context by
    // then.
    if (!JsonValueAccess::getInstance()->parseDocument(&document, text.data() + skip, text.size() - skip,
                                                       context._fileName)) {
        return false;
    }
    JsonExportDecoder(context).decodeRoot(document);
    return true;
}

}  // namespace brimstudio
}  // namespace brim
