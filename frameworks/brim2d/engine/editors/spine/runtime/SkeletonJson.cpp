/*
 * Turns the JSON text of a skeleton into SkeletonData, or into one error message for the first
 * problem met. Bones, slots, skins, events and animations are read in that order, because later
 * parts resolve names against the earlier ones and keep indices or pointers to them. A helper that
 * meets bad input throws through fail, and readSkeletonData catches it, stores the message and
 * returns null, so a caller gets complete data or none. While an animation is read, the key
 * readers share it and its message prefix through members.
 */
#include "SkeletonJson.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstring>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Animation.h"
#include "Atlas.h"
#include "RuntimeHooks.h"
#include "SkeletonData.h"

namespace spine {
namespace runtime {

namespace {

using Json = rapidjson::Value;

// Carries a problem from fail up to readSkeletonData, which puts the source name in front of the
// text.
struct ReadError {
    std::string text;
};

/** Kinds of attachment read past: references to them are valid, they just show nothing. */
bool isSkippedAttachmentKind(const std::string& kind)
{
    return kind != "region";
}

// Good for one document: read gives the data away at its end, so a further document needs a new
// reader. When a problem is thrown midway, the members free whatever was built so far.
class SkeletonReader {
public:
    // The scale must be finite already; readSkeletonData checks it before building a reader.
    SkeletonReader(const Atlas* atlas, float scale) : _atlas(atlas), _scale(scale), _data(new SkeletonData()) {}

    std::unique_ptr<SkeletonData> read(const Json& root)
    {
        // Member lookup in RapidJSON is defined for objects alone, so the type is settled before
        // the first one.
        if (!root.IsObject()) {
            fail("the document is no object");
        }
        readBones(member(root, "bones", "the document"));
        readSlots(root);
        if (const Json* skins = optionalMember(root, "skins")) {
            readSkins(*skins);
        }
        if (const Json* events = optionalMember(root, "events")) {
            readEventData(objectOf(*events, "events"));
        }
        if (const Json* animations = optionalMember(root, "animations")) {
            for (const auto& animation : objectOf(*animations, "animations").GetObject()) {
                readAnimation(animation.name.GetString(), objectOf(animation.value, "an animation"));
            }
        }
        // Has to wait until the skins are read: readSlots stores attachment names before any
        // attachment is known.
        checkSetupAttachments();
        // A member is not moved from implicitly on return, so the move is spelled out.
        return std::move(_data);
    }

private:
    // Being noreturn, it lets callers use a pointer right after the null check without an else
    // branch.
    [[noreturn]] void fail(const std::string& problem) const { throw ReadError{problem}; }

    // -- values -----------------------------------------------------------

    static const Json* optionalMember(const Json& object, const char* key)
    {
        // A key holding JSON null counts as present and yields a pointer; null is returned just
        // for a missing key. The pointer lasts as long as the parsed document.
        const auto found = object.FindMember(key);
        return found == object.MemberEnd() ? nullptr : &found->value;
    }

    const Json& member(const Json& object, const char* key, const std::string& where) const
    {
        const Json* value = optionalMember(object, key);
        if (!value) {
            fail(where + " has no \"" + key + "\"");
        }
        return *value;
    }

    const Json& objectOf(const Json& value, const std::string& what) const
    {
        if (!value.IsObject()) {
            fail(what + " is no object");
        }
        return value;
    }

    const Json& arrayOf(const Json& value, const std::string& what) const
    {
        if (!value.IsArray()) {
            fail(what + " is no list");
        }
        return value;
    }

    /** The member when it is there; anything there but a number is an error. */
    const Json* numeric(const Json& object, const char* key, const std::string& where) const
    {
        // JSON null is an error here, whereas text treats it like a missing key.
        const Json* value = optionalMember(object, key);
        if (value && !value->IsNumber()) {
            fail(std::string("\"") + key + "\" of " + where + " is no number");
        }
        return value;
    }

    float number(const Json& object, const char* key, float fallback, const std::string& where) const
    {
        const Json* value = numeric(object, key, where);
        if (!value) {
            return fallback;
        }
        // Checked after narrowing, since a value such as 1e300 is finite as a double but not as a
        // float.
        const float result = float(value->GetDouble());
        if (!std::isfinite(result)) {
            fail(std::string("\"") + key + "\" of " + where + " is out of range");
        }
        return result;
    }

    float size(const Json& object, const char* key, const std::string& where) const
    {
        // Tested after scaling, because two finite factors can still overflow. A negative scale
        // makes a positive length fail here too.
        const float value = number(object, key, 0.0f, where) * _scale;
        if (value < 0.0f || !std::isfinite(value)) {
            fail(std::string("\"") + key + "\" of " + where + " is negative or out of range");
        }
        return value;
    }

    /** A whole number, saturated to the int range. */
    int integer(const Json& object, const char* key, int fallback, const std::string& where) const
    {
        const Json* value = numeric(object, key, where);
        if (!value) {
            return fallback;
        }
        // Clamped before the cast, as converting an out-of-range double to int is undefined. 3e9
        // becomes 2147483647, -3e9 becomes -2147483647, and a fraction is cut towards zero: 2.9
        // gives 2.
        const double limit = double(std::numeric_limits<int>::max());
        return int(std::clamp(value->GetDouble(), -limit, limit));
    }

    std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where) const
    {
        const Json* value = optionalMember(object, key);
        // Null means the same as absent, so a slot or a key can say "no attachment" with a null
        // name.
        if (!value || value->IsNull()) {
            return fallback;
        }
        if (!value->IsString()) {
            fail(std::string("\"") + key + "\" of " + where + " is no text");
        }
        // Passing the length keeps text after an embedded null character, which a plain C string
        // would lose.
        return std::string(value->GetString(), value->GetStringLength());
    }

    std::string requiredName(const Json& object, const std::string& what) const
    {
        // Also proves that the entry is an object, which the callers rely on when they go on to
        // read its other members.
        const std::string name = text(objectOf(object, what), "name", std::string(), what);
        if (name.empty()) {
            fail(what + " has no name");
        }
        return name;
    }

    /** "rrggbbaa" as four values in 0..1. */
    std::array<float, 4> color(const Json& object, const char* key, const std::string& where) const
    {
        // A missing colour is opaque white, 1 in all four channels.
        const std::string hex = text(object, key, "ffffffff", where);
        std::array<float, 4> channels{};
        // The strict test comes first because std::stoi would accept signs and blanks, and would
        // throw exceptions of its own that readSkeletonData does not catch.
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            fail(std::string("\"") + key + "\" of " + where + " is no colour");
        }
        for (size_t channel = 0; channel < 4; ++channel) {
            // "ff8000ff" splits into ff, 80, 00 and ff, giving 1, 128 / 255 or about 0.502, 0 and
            // 1.
            channels[channel] = float(std::stoi(hex.substr(channel * 2, 2), nullptr, 16)) / 255.0f;
        }
        return channels;
    }

    // -- setup pose -------------------------------------------------------

    void readBones(const Json& bones)
    {
        for (const Json& entry : arrayOf(bones, "\"bones\"").GetArray()) {
            auto bone = std::make_unique<BoneData>();
            bone->name = requiredName(entry, "a bone");
            const std::string where = "bone '" + bone->name + "'";
            const std::string parentName = text(entry, "parent", std::string(), where);
            if (!parentName.empty()) {
                // The search covers just the bones stored so far, so a parent listed after its
                // child, or a bone naming itself, is refused. This is what guarantees that parents
                // precede children. The pointer stays valid as the vector grows, because each bone
                // has its own heap allocation.
                bone->parent = _data->findBone(parentName);
                if (!bone->parent) {
                    fail(where + " has an unknown parent '" + parentName + "'");
                }
            }
            // Taken before the push, so the index equals the bone's position in the list.
            bone->index = int(_data->bones.size());
            bone->length = size(entry, "length", where);
            bone->x = number(entry, "x", 0.0f, where) * _scale;
            bone->y = number(entry, "y", 0.0f, where) * _scale;
            // Angles and scale factors do not depend on the unit of length, so _scale is left out.
            bone->rotation = number(entry, "rotation", 0.0f, where);
            bone->scaleX = number(entry, "scaleX", 1.0f, where);
            bone->scaleY = number(entry, "scaleY", 1.0f, where);
            _data->bones.push_back(std::move(bone));
        }
        // An empty list fails as well. Just the first bone is examined, so later bones without a
        // parent are accepted.
        if (_data->bones.empty() || _data->bones.front()->parent) {
            fail("the skeleton has no root bone");
        }
    }

    void readSlots(const Json& root)
    {
        const Json* slots = optionalMember(root, "slots");
        // A skeleton of bones alone is valid; its slot list stays empty.
        if (!slots) {
            return;
        }
        for (const Json& entry : arrayOf(*slots, "\"slots\"").GetArray()) {
            auto slot = std::make_unique<SlotData>();
            slot->name = requiredName(entry, "a slot");
            const std::string where = "slot '" + slot->name + "'";
            const std::string boneName = text(entry, "bone", std::string(), where);
            // The bone is required: a missing name arrives as an empty one, which matches no bone
            // since requiredName refuses empty names.
            slot->boneData = _data->findBone(boneName);
            if (!slot->boneData) {
                fail(where + " names an unknown bone '" + boneName + "'");
            }
            slot->index = int(_data->slots.size());
            const auto channels = color(entry, "color", where);
            slot->r = channels[0];
            slot->g = channels[1];
            slot->b = channels[2];
            slot->a = channels[3];
            // Stored unchecked for now; checkSetupAttachments settles it later.
            slot->attachmentName = text(entry, "attachment", std::string(), where);
            slot->additiveBlending = readAdditive(entry, where);
            _data->slots.push_back(std::move(slot));
        }
    }

    bool readAdditive(const Json& slot, const std::string& where) const
    {
        // Two spellings are understood, and the flag wins over "blend" when both are there. A
        // blend text other than "additive" is read as not additive, without an error.
        if (const Json* additive = optionalMember(slot, "additive")) {
            if (!additive->IsBool()) {
                fail("\"additive\" of " + where + " is no flag");
            }
            return additive->GetBool();
        }
        return text(slot, "blend", "normal", where) == "additive";
    }

    int slotIndex(const std::string& name, const std::string& where) const
    {
        // An unknown name throws instead of giving -1, so callers can use the result as an index
        // directly.
        const SlotData* slot = _data->findSlot(name);
        if (!slot) {
            fail(where + " names an unknown slot '" + name + "'");
        }
        return slot->index;
    }

    int boneIndex(const std::string& name, const std::string& where) const
    {
        const BoneData* bone = _data->findBone(name);
        if (!bone) {
            fail(where + " names an unknown bone '" + name + "'");
        }
        return bone->index;
    }

    // -- skins and attachments --------------------------------------------

    void readSkins(const Json& skins)
    {
        // Skins come in two layouts: a list whose entries carry a name and their attachments, or
        // an object with the skin names as keys. Both end in readSkin with an object keyed by slot
        // name.
        if (skins.IsArray()) {
            for (const Json& skin : skins.GetArray()) {
                const std::string name = requiredName(skin, "a skin");
                const Json* attachments = optionalMember(skin, "attachments");
                // Stands in for missing attachments, so the skin is still created, just empty. It
                // is a named local because readSkin receives a reference to it.
                const Json none(rapidjson::kObjectType);
                readSkin(name, attachments ? objectOf(*attachments, "skin '" + name + "'") : none);
            }
            return;
        }
        for (const auto& skin : objectOf(skins, "\"skins\"").GetObject()) {
            const std::string name = skin.name.GetString();
            readSkin(name, objectOf(skin.value, "skin '" + name + "'"));
        }
    }

    void readSkin(const std::string& skinName, const Json& slots)
    {
        auto skin = std::make_unique<Skin>();
        skin->name = skinName;
        const std::string where = "skin '" + skinName + "'";
        for (const auto& slot : slots.GetObject()) {
            const int index = slotIndex(slot.name.GetString(), where);
            for (const auto& attachment : objectOf(slot.value, where).GetObject()) {
                const std::string name = attachment.name.GetString();
                // Recorded before the attachment is read, so that skipped kinds count as known too
                // and naming them in a slot or a key is no error.
                _knownAttachments.insert({index, name});
                if (auto read = readAttachment(objectOf(attachment.value, "attachment '" + name + "'"), name)) {
                    // The key of the map is the JSON key, not the attachment's name field, which
                    // may differ. A repeated key in the same slot replaces the earlier attachment.
                    skin->attachments[{index, name}] = std::move(read);
                }
            }
        }
        // The pointer is taken before the skin moves into the list; moving the unique_ptr leaves
        // the skin itself where it is. Without a skin of this name defaultSkin stays null.
        if (skinName == "default") {
            _data->defaultSkin = skin.get();
        }
        _data->skins.push_back(std::move(skin));
    }

    std::unique_ptr<Attachment> readAttachment(const Json& entry, const std::string& key)
    {
        const std::string where = "attachment '" + key + "'";
        // Leaves before the atlas lookup, so a skipped kind needs no image in the atlas.
        if (isSkippedAttachmentKind(text(entry, "type", "region", where))) {
            return nullptr;
        }
        auto region = std::make_unique<RegionAttachment>();
        region->name = text(entry, "name", key, where);
        // Each name falls back on the one before: the key "head" with the name "red/head" and no
        // path looks for the region "red/head", and without a name for "head".
        const std::string path = text(entry, "path", region->name, where);
        // Having no atlas at all is treated like a missing region: the first region attachment
        // fails, while a skeleton without any still loads.
        const AtlasRegion* image = _atlas ? _atlas->findRegion(path) : nullptr;
        if (!image) {
            fail(where + " shows '" + path + "', which the atlas lacks");
        }
        region->x = number(entry, "x", 0.0f, where) * _scale;
        region->y = number(entry, "y", 0.0f, where) * _scale;
        region->rotation = number(entry, "rotation", 0.0f, where);
        region->scaleX = number(entry, "scaleX", 1.0f, where);
        region->scaleY = number(entry, "scaleY", 1.0f, where);
        region->width = size(entry, "width", where);
        region->height = size(entry, "height", where);
        // Comes last, because it computes the corners from the placement and size fields set
        // above.
        region->attachRegion(*image);
        return region;
    }

    void checkSetupAttachments() const
    {
        for (const auto& slot : _data->slots) {
            // The slot index is part of the lookup: an attachment of the same name under another
            // slot does not count. Being in any one skin is enough.
            if (!slot->attachmentName.empty() && !_knownAttachments.count({slot->index, slot->attachmentName})) {
                fail("slot '" + slot->name + "' shows an unknown attachment '" + slot->attachmentName + "'");
            }
        }
    }

    void readEventData(const Json& events)
    {
        for (const auto& entry : events.GetObject()) {
            auto event = std::make_unique<EventData>();
            event->name = entry.name.GetString();
            const std::string where = "event '" + event->name + "'";
            const Json& values = objectOf(entry.value, where);
            event->intValue = integer(values, "int", 0, where);
            event->floatValue = number(values, "float", 0.0f, where);
            // Presence is tested apart from the value, to tell an event without text from one with
            // empty text. A null here counts as present and gives empty text.
            if (optionalMember(values, "string")) {
                event->stringValue = text(values, "string", std::string(), where);
            }
            _data->events.push_back(std::move(event));
        }
    }

    // -- animations -------------------------------------------------------

    void readAnimation(const std::string& name, const Json& entry)
    {
        // Must be in place before any timeline is read, since keyTime extends its duration and
        // addTimeline appends to it.
        _animation = std::make_unique<Animation>();
        _animation->name = name;
        _where = "animation '" + name + "'";
        if (const Json* bones = optionalMember(entry, "bones")) {
            for (const auto& bone : objectOf(*bones, _where + " bones").GetObject()) {
                readBoneTimelines(boneIndex(bone.name.GetString(), _where), objectOf(bone.value, _where));
            }
        }
        if (const Json* slots = optionalMember(entry, "slots")) {
            for (const auto& slot : objectOf(*slots, _where + " slots").GetObject()) {
                readSlotTimelines(slotIndex(slot.name.GetString(), _where), objectOf(slot.value, _where));
            }
        }
        if (const Json* events = optionalMember(entry, "events")) {
            readEventKeys(arrayOf(*events, _where + " events"));
        }
        // Both spellings of the key are accepted; the first one wins when both are there.
        const Json* drawOrder = optionalMember(entry, "drawOrder");
        if (!drawOrder) {
            drawOrder = optionalMember(entry, "draworder");
        }
        if (drawOrder) {
            readDrawOrder(arrayOf(*drawOrder, _where + " draw order"));
        }
        // Hands the animation over, which leaves the member null until the next animation starts.
        _data->animations.push_back(std::move(_animation));
    }

    /** A key's time: finite, not negative, not before the previous key's. */
    float keyTime(const Json& key, float previous)
    {
        // A missing time means 0, so it passes for a first key but fails after a later one. Equal
        // times are allowed: 0, 0.5, 0.5 is accepted, while 0.5, 0.4 is not.
        const float time = number(objectOf(key, "a key of " + _where), "time", 0.0f, "a key of " + _where);
        if (time < 0.0f || time < previous) {
            fail("keys of " + _where + " are out of time order");
        }
        // The duration grows to the latest key of all the timelines, whichever kind they are.
        _animation->duration = std::max(_animation->duration, time);
        return time;
    }

    Curve readCurve(const Json& key) const
    {
        Curve curve;
        const Json* value = optionalMember(key, "curve");
        // Without a curve the key keeps whatever kind a new Curve starts with.
        if (!value) {
            return curve;
        }
        if (value->IsString()) {
            const std::string kind = value->GetString();
            if (kind != "stepped" && kind != "linear") {
                fail("a curve of " + _where + " is unknown: '" + kind + "'");
            }
            curve.kind = kind == "stepped" ? Curve::kStepped : Curve::kLinear;
            return curve;
        }
        std::array<float, 4> controls{};
        // Control points come as a list of four numbers, or spread over the key itself as "curve",
        // "c2", "c3" and "c4". In the spread form the missing ones become 0, 1 and 1, so a lone
        // "curve": 0.25 gives 0.25, 0, 1, 1.
        if (value->IsArray() && value->Size() == 4) {
            for (rapidjson::SizeType index = 0; index < 4; ++index) {
                const Json& control = (*value)[index];
                if (!control.IsNumber() || !std::isfinite(control.GetDouble())) {
                    fail("a curve of " + _where + " has a bad control point");
                }
                controls[index] = float(control.GetDouble());
            }
        } else if (value->IsNumber()) {
            controls = {number(key, "curve", 0.0f, _where), number(key, "c2", 0.0f, _where),
                        number(key, "c3", 1.0f, _where), number(key, "c4", 1.0f, _where)};
        } else {
            fail("a curve of " + _where + " is neither a kind nor control points");
        }
        curve.kind = Curve::kBezier;
        // With both x controls within 0..1 the curve never runs backwards in x, so one x cannot
        // have two y values. The y controls are left free, which lets a curve overshoot: a cy2 of
        // 1.5 is kept.
        curve.cx1 = std::clamp(controls[0], 0.0f, 1.0f);
        curve.cy1 = controls[1];
        curve.cx2 = std::clamp(controls[2], 0.0f, 1.0f);
        curve.cy2 = controls[3];
        return curve;
    }

    // Shared by the timelines whose keys hold a fixed number of floats and a curve. readValues
    // turns one key into an array of the size that the timeline's Key expects. An empty list gives
    // a timeline without keys.
    template <typename TimelineType, typename ReadValues>
    void readCurveKeys(TimelineType& timeline, const Json& keys, ReadValues readValues)
    {
        float previous = 0.0f;
        for (const Json& key : arrayOf(keys, _where + " keys").GetArray()) {
            typename TimelineType::Key read;
            // The time has to be read first: keyTime also checks that the key is an object, which
            // readValues and readCurve take for granted.
            read.time = previous = keyTime(key, previous);
            read.values = readValues(key);
            read.curve = readCurve(key);
            timeline.keys.push_back(read);
        }
    }

    void readBoneTimelines(int bone, const Json& timelines)
    {
        for (const auto& entry : timelines.GetObject()) {
            const std::string kind = entry.name.GetString();
            if (kind == "rotate") {
                auto timeline = std::make_unique<RotateTimeline>();
                timeline->boneIndex = bone;
                readCurveKeys(*timeline, entry.value, [&](const Json& key) {
                    return std::array<float, 1>{number(key, "angle", 0.0f, _where)};
                });
                addTimeline(std::move(timeline));
            } else if (kind == "translate") {
                auto timeline = std::make_unique<TranslateTimeline>();
                timeline->boneIndex = bone;
                readCurveKeys(*timeline, entry.value, [&](const Json& key) {
                    // Translations are lengths and are scaled like the bones' own x and y: with a
                    // scale of 0.5, an x of 40 becomes 20.
                    return std::array<float, 2>{number(key, "x", 0.0f, _where) * _scale,
                                                number(key, "y", 0.0f, _where) * _scale};
                });
                addTimeline(std::move(timeline));
            } else if (kind == "scale") {
                auto timeline = std::make_unique<ScaleTimeline>();
                timeline->boneIndex = bone;
                readCurveKeys(*timeline, entry.value, [&](const Json& key) {
                    // These are factors, so a missing one is 1, which changes nothing, and _scale
                    // does not apply.
                    return std::array<float, 2>{number(key, "x", 1.0f, _where), number(key, "y", 1.0f, _where)};
                });
                addTimeline(std::move(timeline));
            }
            // Other bone timelines (shear and the like) are not posed.
        }
    }

    void readSlotTimelines(int slot, const Json& timelines)
    {
        // Kinds other than colour and attachment are passed over without an error.
        for (const auto& entry : timelines.GetObject()) {
            const std::string kind = entry.name.GetString();
            if (kind == "color") {
                auto timeline = std::make_unique<ColorTimeline>();
                timeline->slotIndex = slot;
                readCurveKeys(*timeline, entry.value, [&](const Json& key) { return color(key, "color", _where); });
                addTimeline(std::move(timeline));
            } else if (kind == "attachment") {
                addTimeline(readAttachmentKeys(slot, entry.value));
            }
        }
    }

    std::unique_ptr<AttachmentTimeline> readAttachmentKeys(int slot, const Json& keys)
    {
        auto timeline = std::make_unique<AttachmentTimeline>();
        timeline->slotIndex = slot;
        float previous = 0.0f;
        for (const Json& key : arrayOf(keys, _where + " keys").GetArray()) {
            AttachmentTimeline::Key read;
            read.time = previous = keyTime(key, previous);
            // A missing or null name becomes empty and skips the check below, so a key can show no
            // attachment.
            read.attachmentName = text(key, "name", std::string(), _where);
            if (!read.attachmentName.empty() && !_knownAttachments.count({slot, read.attachmentName})) {
                fail(_where + " shows an unknown attachment '" + read.attachmentName + "'");
            }
            timeline->keys.push_back(std::move(read));
        }
        return timeline;
    }

    void readEventKeys(const Json& keys)
    {
        auto timeline = std::make_unique<EventTimeline>();
        float previous = 0.0f;
        for (const Json& key : keys.GetArray()) {
            Event event;
            event.time = previous = keyTime(key, previous);
            const std::string name = text(key, "name", std::string(), _where);
            // Resolved against the events declared at the top level, hence those are read before
            // the animations. The key keeps a pointer to the declaration.
            event.data = _data->findEvent(name);
            if (!event.data) {
                fail(_where + " fires an unknown event '" + name + "'");
            }
            // What a key leaves out comes from the declaration: an event declared with an int of 3
            // fires with 3 unless the key has its own.
            event.intValue = integer(key, "int", event.data->intValue, _where);
            event.floatValue = number(key, "float", event.data->floatValue, _where);
            // The fallback is itself optional, which text cannot return, so presence is tested
            // here. A null in the key gives empty text, not the declared one.
            event.stringValue = optionalMember(key, "string")
                ? std::optional<std::string>(text(key, "string", std::string(), _where))
                : event.data->stringValue;
            timeline->events.push_back(std::move(event));
        }
        // Keeps a borrowed pointer beside the owning list; it must be taken before the move below
        // empties the local.
        _animation->eventTimeline = timeline.get();
        addTimeline(std::move(timeline));
    }

    void readDrawOrder(const Json& keys)
    {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        float previous = 0.0f;
        for (const Json& key : keys.GetArray()) {
            DrawOrderTimeline::Key read;
            read.time = previous = keyTime(key, previous);
            // Without offsets the key's order stays an empty list. An empty offsets list instead
            // writes out the setup order in full: 0, 1, 2 for three slots.
            if (const Json* offsets = optionalMember(key, "offsets")) {
                read.drawOrder = drawOrderFromOffsets(arrayOf(*offsets, _where + " offsets"));
            }
            timeline->keys.push_back(std::move(read));
        }
        addTimeline(std::move(timeline));
    }

    /** Listed slots (in slot order) move by their offsets; the others keep their order in the gaps. */
    std::vector<int> drawOrderFromOffsets(const Json& offsets) const
    {
        const int slotCount = int(_data->slots.size());
        // Maps a drawing position to a slot index, with -1 for a position still free. For four
        // slots with slot 0 moved by 2, slot 0 takes position 2 and slots 1, 2 and 3 fill the gaps
        // in turn: the result is 1, 2, 0, 3.
        std::vector<int> order(size_t(slotCount), -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const Json& entry : offsets.GetArray()) {
            const std::string where = "a draw order offset of " + _where;
            const int slot = slotIndex(text(objectOf(entry, where), "slot", std::string(), where), where);
            // original is already one past the last listed slot, so this refuses a repeated slot
            // as well as an earlier one.
            if (slot < original) {
                fail(where + " is out of slot order");
            }
            while (original < slot) {
                unchanged.push_back(original++);
            }
            const float offset = number(entry, "offset", 0.0f, where);
            const float target = float(original) + offset;
            // The range tests stand before the lookup in order, so the index is valid by the time
            // it is used. A fractional offset is refused and not rounded.
            if (offset != std::floor(offset) || target < 0.0f || target >= float(slotCount) || order[size_t(target)] != -1) {
                fail(where + " moves a slot outside the list or onto another");
            }
            // The step past this slot keeps it out of unchanged, so a slot ends up either placed
            // or unchanged, not both.
            order[size_t(target)] = original++;
        }
        while (original < slotCount) {
            unchanged.push_back(original++);
        }
        // Runs from the end because pop_back yields the highest index first, which keeps the
        // others in order. Listed slots hold one distinct position each, so there are exactly as
        // many gaps as unchanged slots.
        for (int position = slotCount - 1; position >= 0; --position) {
            if (order[size_t(position)] == -1) {
                order[size_t(position)] = unchanged.back();
                unchanged.pop_back();
            }
        }
        return order;
    }

    void addTimeline(std::unique_ptr<Timeline> timeline) { _animation->timelines.push_back(std::move(timeline)); }

    // Borrowed, and may be null. The attachments keep pointers to its regions, so it has to
    // outlive the skeleton data.
    const Atlas* _atlas;
    float _scale;
    std::unique_ptr<SkeletonData> _data;
    /** (slot, name) of every attachment in any skin, shown or skipped. */
    std::set<std::pair<int, std::string>> _knownAttachments;
    std::unique_ptr<Animation> _animation;
    // Names the current animation in messages; set by readAnimation before its helpers run.
    std::string _where;
};

} // namespace

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path)
{
    // A file that cannot be read is reported here, without a parse; otherwise the path also serves
    // as the source name in messages.
    const auto json = readWholeFile(path);
    if (!json) {
        _error = "cannot read skeleton file " + path;
        return nullptr;
    }
    return readSkeletonData(*json, path);
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json, const std::string& sourceName)
{
    // Drops the message of an earlier call, so the error is empty after a success.
    _error.clear();
    // A scale that is infinite or not a number would spread into the bone positions and attachment
    // corners.
    if (!std::isfinite(scale)) {
        _error = sourceName + ": the scale is not finite";
        return nullptr;
    }
    rapidjson::Document document;
    // Iterative parsing: deep nesting in a hostile file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // Empty input and text after the end of the root value are parse errors as well. The offset
    // counts from the start of the text.
    if (document.HasParseError()) {
        _error = sourceName + ": " + rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                 std::to_string(document.GetErrorOffset());
        return nullptr;
    }
    try {
        // The document can go when this returns, since the reader copies the names and values it
        // keeps. Exceptions other than ReadError, such as running out of memory, pass on to the
        // caller.
        return SkeletonReader(_atlas, scale).read(document);
    } catch (const ReadError& failure) {
        _error = sourceName + ": " + failure.text;
        return nullptr;
    }
}

} // namespace runtime
} // namespace spine
