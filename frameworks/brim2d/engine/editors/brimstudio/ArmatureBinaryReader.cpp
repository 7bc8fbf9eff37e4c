// The binary armature export (".csb"): the JSON export's content in the
// studio container. Every value is text; members come in the order the
// file stores them, and a few records are read by position. A member a
// record lacks leaves the record's own default.
#include <cstring>
#include <vector>

#include "editors/brimstudio/ArmatureReaderSupport.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "foundation/Log.h"

namespace brim {
namespace brimstudio {

namespace {

using studiobinary::childrenOf;
using studiobinary::NodeChildren;
using studiobinary::toFloat;
using studiobinary::toInt;

// Walks the node tree from the root and hands finished records to the context. The context also
// carries running state: _contentScale and _dataVersion are written on the way and read by the
// deeper decoders. Results therefore depend on the file's order: the scale must come before the
// armatures, and the armatures before the animations, whose frames are read by the version of the
// armature decoded last.
class BinaryExportDecoder {
public:
    BinaryExportDecoder(const StudioBinaryReader& reader, LoadContext& context) : _reader(reader), _context(context) {}

    void decodeRoot(const StudioBinaryNode& root)
    {
        // Starts from 1 so that a file without content_scale does not inherit the value the
        // context held before.
        _context._contentScale = 1.0f;
        for (const StudioBinaryNode& member : children(root)) {
            if (is(member, "content_scale")) {
                _context._contentScale = toFloat(value(member));
            } else if (is(member, "armature_data")) {
                forEachChild(member, [this](const StudioBinaryNode& json) { addArmature(json); });
            } else if (is(member, "animation_data")) {
                forEachChild(member, [this](const StudioBinaryNode& json) { addAnimation(json); });
            } else if (is(member, "texture_data")) {
                forEachChild(member, [this](const StudioBinaryNode& json) { addTexture(json); });
            }
        }
        // Sprite sheets wait for a second pass, so every record of this file is in the context
        // first, wherever config_file_path stands among the members.
        if (!_context._autoLoadSpriteSheets) {
            return;
        }
        for (const StudioBinaryNode& member : children(root)) {
            if (is(member, "config_file_path")) {
                forEachChild(member, [this](const StudioBinaryNode& path) { _context.addSpriteSheet(value(path)); });
            }
        }
    }

private:
    // The direct children only. They are an object's members or an array's elements, and both are
    // walked the same way.
    NodeChildren children(const StudioBinaryNode& node) const { return childrenOf(_reader, &node); }

    // A positional member the record may lack: null then.
    const StudioBinaryNode* memberAt(const StudioBinaryNode& node, int index) const
    {
        return studiobinary::childAt(children(node), index);
    }

    template <class Visit>
    void forEachChild(const StudioBinaryNode& node, Visit visit) const
    {
        for (const StudioBinaryNode& child : children(node)) {
            visit(child);
        }
    }

    // Names must match exactly, upper and lower case included: "kX" is not "kx".
    bool is(const StudioBinaryNode& node, const char* name) const
    {
        return std::strcmp(node.getName(_reader), name) == 0;
    }

    const char* value(const StudioBinaryNode& node) const { return node.getValue(_reader); }

    // Flags of this export are set by the text "1" alone ("true" is not).
    bool flag(const StudioBinaryNode& node) const { return std::strcmp(value(node), "1") == 0; }

    // Reads by position: member 1 is the version, 2 the name and 3 the bones. The names of these
    // members are not checked, so a change in their order would need a change here.
    void addArmature(const StudioBinaryNode& json)
    {
        Made<ArmatureData> armature;
        if (const StudioBinaryNode* version = memberAt(json, 1)) {
            armature->_dataVersion = toFloat(value(*version));
        }
        // Set before the bones are decoded, since their colour layout depends on it. It is set
        // even when the record has no version, so the default applies and not the previous
        // armature's version.
        _context._dataVersion = armature->_dataVersion;
        if (const StudioBinaryNode* name = memberAt(json, 2)) {
            armature->_name = value(*name);
        }
        // Bones are added in file order. Parents are kept as names only, so a bone may stand
        // before its parent.
        if (const StudioBinaryNode* bones = memberAt(json, 3)) {
            forEachChild(*bones, [&](const StudioBinaryNode& bone) { armature->addBoneData(decodeBone(bone).record); });
        }
        _context.addArmatureData(armature.record);
    }

    // Members are found by name here, so their order within the animation does not matter.
    void addAnimation(const StudioBinaryNode& json)
    {
        Made<AnimationData> animation;
        for (const StudioBinaryNode& member : children(json)) {
            if (is(member, "name")) {
                animation->_name = value(member);
            } else if (is(member, "mov_data")) {
                forEachChild(member, [&](const StudioBinaryNode& movement) {
                    animation->addMovement(decodeMovement(movement).record);
                });
            }
        }
        _context.addAnimationData(animation.record);
    }

    void addTexture(const StudioBinaryNode& json)
    {
        Made<TextureData> texture;
        for (const StudioBinaryNode& member : children(json)) {
            if (is(member, "name")) {
                texture->_name = value(member);
            } else if (is(member, "width")) {
                // Size, pivot and contour are taken as stored; _contentScale is not applied to
                // textures.
                texture->_width = toFloat(value(member));
            } else if (is(member, "height")) {
                texture->_height = toFloat(value(member));
            } else if (is(member, "pX")) {
                texture->_pivotX = toFloat(value(member));
            } else if (is(member, "pY")) {
                texture->_pivotY = toFloat(value(member));
            } else if (is(member, "contour_data")) {
                forEachChild(member, [&](const StudioBinaryNode& contour) {
                    texture->addContourData(decodeContour(contour).record);
                });
            }
        }
        _context.addTextureData(texture.record);
    }

    // Whether the member was one of the transform's.
    bool decodeTransformMember(const StudioBinaryNode& member, BaseData& node) const
    {
        // Only x and y are lengths and take the content scale: "12.5" at a scale of 2 gives 25.
        // Skew and scale factors are used unchanged.
        const char* name = member.getName(_reader);
        const char* text = value(member);
        if (std::strcmp(name, "x") == 0) {
            node._x = toFloat(text) * _context._contentScale;
        } else if (std::strcmp(name, "y") == 0) {
            node._y = toFloat(text) * _context._contentScale;
        } else if (std::strcmp(name, "z") == 0) {
            node._zOrder = toInt(text);
        } else if (std::strcmp(name, "kX") == 0) {
            node._skewX = toFloat(text);
        } else if (std::strcmp(name, "kY") == 0) {
            node._skewY = toFloat(text);
        } else if (std::strcmp(name, "cX") == 0) {
            node._scaleX = toFloat(text);
        } else if (std::strcmp(name, "cY") == 0) {
            node._scaleY = toFloat(text);
        } else if (std::strcmp(name, "color") == 0) {
            // In older exports the member is passed over but still reported as handled, so the
            // caller does not look at it further. decodeOldColor tests the same version the other
            // way round, which keeps the two layouts from both being read.
            if (_context._dataVersion >= kVersionColorMember) {
                node._hasColor = true;
                readChannels(member, node);
            }
        } else {
            return false;
        }
        return true;
    }

    // Older exports kept the colour in the record's first member.
    void decodeOldColor(const StudioBinaryNode& record, BaseData& node) const
    {
        if (_context._dataVersion >= kVersionColorMember) {
            return;
        }
        const StudioBinaryNode* color = memberAt(record, 0);
        // The first member of an old record may be something other than a colour. A plain value
        // has no children and is left for the named members to deal with.
        if (color && color->getChildCount() > 0) {
            node._hasColor = true;
            readChannels(*color, node);
        }
    }

    // a, r, g, b by position, from an object of exactly those four.
    void readChannels(const StudioBinaryNode& color, BaseData& node) const
    {
        const NodeChildren channels = children(color);
        // Anything but an object of four leaves the record's channels as they were. The count is
        // also what makes the four fixed indexes below valid.
        if (color.getType(_reader) != rapidjson::kObjectType || channels.count != 4) {
            return;
        }
        // Alpha comes first: the values 255, 10, 20, 30 mean a = 255, r = 10, g = 20, b = 30.
        node._a = toInt(value(channels.first[0]));
        node._r = toInt(value(channels.first[1]));
        node._g = toInt(value(channels.first[2]));
        node._b = toInt(value(channels.first[3]));
    }

    Made<BoneData> decodeBone(const StudioBinaryNode& json) const
    {
        Made<BoneData> bone;
        // Must run apart from the loop, because the old colour is known by its place and not by
        // its name.
        decodeOldColor(json, *bone.record);
        for (const StudioBinaryNode& member : children(json)) {
            // The shared transform members are tried first; what they do not claim is matched
            // against the bone's own names.
            if (decodeTransformMember(member, *bone.record)) {
                continue;
            }
            if (is(member, "name")) {
                bone->_name = value(member);
            } else if (is(member, "parent")) {
                bone->_parentName = value(member);
            } else if (is(member, "display_data")) {
                forEachChild(member, [&](const StudioBinaryNode& displayJson) {
                    // A display without a usable type is skipped, so the ones after it move up one
                    // index in the bone's display list.
                    if (DisplayData* display = makeDisplay(displayJson)) {
                        // The holder lives until the end of this statement, so it still has the
                        // new display while addDisplayData takes it.
                        bone->addDisplayData(Made<DisplayData>(display).record);
                    }
                });
            }
        }
        return bone;
    }

    // Null when member 1 is not the display type.
    DisplayData* makeDisplay(const StudioBinaryNode& json) const
    {
        const StudioBinaryNode* typeMember = memberAt(json, 1);
        // Here the position and the name must both fit. This also proves that member 0 exists,
        // which makeSpriteDisplay relies on.
        if (!typeMember || !is(*typeMember, "displayType")) {
            return nullptr;
        }
        const int displayType = toInt(value(*typeMember));
        DisplayData* display = nullptr;
        switch (displayType) {
        case kDisplaySprite:
            display = makeSpriteDisplay(json);
            break;
        case kDisplayArmature:
            display = new ArmatureDisplayData();
            display->_displayName = value(json);
            break;
        case kDisplayParticle:
            display = makeParticleDisplay(json);
            break;
        default:
            // An unknown type still yields a display, with no name or skin read, so the display
            // indexes that frames refer to keep their places.
            display = new SpriteDisplayData();
            break;
        }
        // Written last, over whatever the record's constructor chose. An unknown type therefore
        // keeps its number from the file although the record is a sprite's.
        display->_displayType = displayType;
        return display;
    }

    // Call only after makeDisplay has found member 1: the name in member 0 is read without a null
    // check. The result is a bare pointer, which decodeBone puts in a holder.
    DisplayData* makeSpriteDisplay(const StudioBinaryNode& json) const
    {
        auto* sprite = new SpriteDisplayData();
        sprite->_displayName = value(*memberAt(json, 0));
        const StudioBinaryNode* skins = memberAt(json, 2);
        // Only the first skin is used. Without one the sprite keeps its default skin transform.
        const StudioBinaryNode* skin = skins ? memberAt(*skins, 0) : nullptr;
        if (skin) {
            forEachChild(*skin, [&](const StudioBinaryNode& member) { decodeSkinMember(member, sprite->_skinTransform); });
        }
        return sprite;
    }

    void decodeSkinMember(const StudioBinaryNode& member, BaseData& skin) const
    {
        const float number = toFloat(value(member));
        if (is(member, "x")) {
            // Offsets take the same content scale as the bones' positions, so a skin stays in
            // place relative to its bone.
            skin._x = number * _context._contentScale;
        } else if (is(member, "y")) {
            skin._y = number * _context._contentScale;
        } else if (is(member, "cX")) {
            skin._scaleX = number;
        } else if (is(member, "cY")) {
            skin._scaleY = number;
        } else if (is(member, "kX")) {
            skin._skewX = number;
        } else if (is(member, "kY")) {
            skin._skewY = number;
        }
    }

    DisplayData* makeParticleDisplay(const StudioBinaryNode& json) const
    {
        auto* particle = new ParticleDisplayData();
        for (const StudioBinaryNode& member : children(json)) {
            if (is(member, "plist")) {
                // The stored path is relative: with a base path of "fx/" the text "smoke.plist"
                // becomes "fx/smoke.plist".
                particle->_displayName = _context._basePath + value(member);
            }
        }
        return particle;
    }

    Made<MovementData> decodeMovement(const StudioBinaryNode& json) const
    {
        Made<MovementData> movement;
        for (const StudioBinaryNode& member : children(json)) {
            const char* text = value(member);
            if (is(member, "name")) {
                movement->_name = text;
            } else if (is(member, "lp")) {
                // The loop flag becomes the default for play, which uses it when called with a
                // negative loop.
                movement->_loop = flag(member);
            } else if (is(member, "drTW")) {
                // May stay 0; the player then takes the length in "dr" instead.
                movement->_durationTween = toInt(text);
            } else if (is(member, "to")) {
                movement->_durationTo = toInt(text);
            } else if (is(member, "dr")) {
                movement->_duration = toInt(text);
            } else if (is(member, "sc")) {
                movement->_scale = toFloat(text);
            } else if (is(member, "twE")) {
                movement->_tweenEasing = toInt(text);
            } else if (is(member, "mov_bone_data")) {
                forEachChild(member, [&](const StudioBinaryNode& track) {
                    movement->addMovementBoneData(decodeTrack(track).record);
                });
            }
        }
        return movement;
    }

    Made<MovementBoneData> decodeTrack(const StudioBinaryNode& json) const
    {
        Made<MovementBoneData> track;
        for (const StudioBinaryNode& member : children(json)) {
            if (is(member, "name")) {
                track->_name = value(member);
            } else if (is(member, "dl")) {
                track->_delay = toFloat(value(member));
            } else if (is(member, "frame_data")) {
                forEachChild(member, [&](const StudioBinaryNode& frame) {
                    track->addFrameData(decodeFrame(frame).record);
                });
            }
        }
        // Has to follow the loop, since it needs the frames in place. The version tells it whether
        // they came with durations or with indexes, as decodeFrame chose.
        finishVersionedTrack(*track.record, _context._dataVersion);
        return track;
    }

    Made<FrameData> decodeFrame(const StudioBinaryNode& json) const
    {
        Made<FrameData> frame;
        decodeOldColor(json, *frame.record);
        // Exports before this version store how long each frame lasts ("dr"); later ones store
        // where it stands ("fi"). Only the member that fits the version is read and the other is
        // ignored, so the two ways of timing never mix in a track.
        const bool countsFrames = _context._dataVersion < kVersionFrameIndexes;
        for (const StudioBinaryNode& member : children(json)) {
            if (decodeTransformMember(member, *frame.record)) {
                continue;
            }
            const char* text = value(member);
            if (is(member, "twE")) {
                frame->_tweenEasing = toInt(text);
            } else if (is(member, "dI")) {
                frame->_displayIndex = toInt(text);
            } else if (is(member, "bd_src")) {
                // The blend factors are stored as decimal numbers and used as they are: "770"
                // becomes 770.
                frame->_blendFunc.src = uint32_t(toInt(text));
            } else if (is(member, "bd_dst")) {
                frame->_blendFunc.dst = uint32_t(toInt(text));
            } else if (is(member, "tweenFrame")) {
                frame->_isTween = flag(member);
            } else if (is(member, "evt")) {
                frame->_eventName = text;
            } else if (is(member, "dr") && countsFrames) {
                frame->_duration = toInt(text);
            } else if (is(member, "fi") && !countsFrames) {
                frame->_frameIndex = toInt(text);
            } else if (is(member, "twEP") && member.getChildCount() > 0) {
                std::vector<float> params;
                forEachChild(member, [&](const StudioBinaryNode& param) { params.push_back(toFloat(value(param))); });
                frame->setEasingParams(params);
            }
        }
        return frame;
    }

    Made<ContourData> decodeContour(const StudioBinaryNode& json) const
    {
        Made<ContourData> contour;
        for (const StudioBinaryNode& member : children(json)) {
            if (!is(member, "vertex")) {
                continue;
            }
            const NodeChildren vertices = children(member);
            // Walks from the last vertex to the first, so stored vertices A, B, C are added as C,
            // B, A. With a count of 3 the index takes 2, 1, 0; with 0 the body does not run.
            for (int i = vertices.count; i-- > 0;) {
                const StudioBinaryNode& vertex = vertices.first[i];
                const StudioBinaryNode* x = memberAt(vertex, 0);
                const StudioBinaryNode* y = memberAt(vertex, 1);
                // A vertex that lacks a coordinate gets 0 for it and is still added, which keeps
                // the vertex count.
                contour->addVertex(Vec2(x ? toFloat(value(*x)) : 0.0f, y ? toFloat(value(*y)) : 0.0f));
            }
            // Only the first "vertex" member counts; a second one would append its points to the
            // same outline.
            break;
        }
        return contour;
    }

    // Both are references, so the decoder must not outlive them. readBinaryExport uses it as a
    // temporary for a single call.
    const StudioBinaryReader& _reader;
    LoadContext& _context;
};

}  // namespace

// Returns false before the decoder starts, so a refused file adds no records to the context. True
// means that the container was read and its root is an object, not that it held any armature.
bool DataReaderHelper::readBinaryExport(const std::string& bytes, LoadContext& context)
{
    StudioBinaryReader reader;
    // The length goes along with the pointer, because binary data may hold zero bytes that would
    // end a C string early.
    if (!reader.read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), context._fileName)) {
        return false;
    }
    const StudioBinaryNode* root = reader.getRootNode();
    // decodeRoot looks its members up by name, which needs an object; an array's elements would
    // match nothing.
    if (root->getType(reader) != rapidjson::kObjectType) {
        log("DataReaderHelper: %s: the armature export's root is no object", context._fileName.c_str());
        return false;
    }
    BinaryExportDecoder(reader, context).decodeRoot(*root);
    return true;
}

}  // namespace brimstudio
}  // namespace brim
