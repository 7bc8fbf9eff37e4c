/*
 * Turns a tree of plain structs into one byte string in two passes. The body goes first into a
 * writer whose cached strings gather in a table as they are met; a second writer then joins the
 * header, that finished table and the body bytes. Property and keyframe values are functions that
 * run when their node is reached, so their strings land in the same table. Nothing compares a
 * value with the type number beside it: what the function writes is what the document holds.
 */
#pragma once

// Writes ".ccbi" documents from a tree built in code: the fixtures of the
// BrimBuilder reader's tests and the fuzz seeds.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brimtest {

// The primitive encodings: bit-packed integer codes (lowest bit first, each
// integer padded to a whole byte), typed floats, length-prefixed strings.
class CcbiWriter {
public:
    // Writes one zero bit for each bit below the highest set one, then the value from its highest
    // bit down, so counting the zeros tells a reader the length. The value must not be 0, which
    // has no set bit to end the search. For 5 the bits are 0 0 1 0 1, which fill a byte from its
    // lowest bit up to 0x14.
    CcbiWriter& code(std::uint64_t value)
    {
        int highest = 63;
        while (!(value >> highest & 1)) --highest;
        for (int i = 0; i < highest; ++i) bit(false);
        for (int i = highest; i >= 0; --i) bit(value >> i & 1);
        align();
        return *this;
    }
    // Adding 1 makes 0 encodable, and the 64-bit sum keeps 0xFFFFFFFF from wrapping back to 0.
    CcbiWriter& unsignedInt(std::uint32_t value) { return code(std::uint64_t(value) + 1); }
    CcbiWriter& signedInt(std::int32_t value)
    {
        // Positive n becomes 2n + 1, zero 1 and negative n twice its magnitude: 1, -1, 2, -2 give
        // 3, 2, 5, 4. The wide type leaves room to negate and double the lowest int32.
        const std::int64_t wide = value;
        return code(wide > 0 ? std::uint64_t(2 * wide + 1) : wide == 0 ? 1 : std::uint64_t(-2 * wide));
    }
    CcbiWriter& byte(std::uint8_t value)
    {
        _bytes.push_back(char(value));
        return *this;
    }
    CcbiWriter& boolean(bool value) { return byte(value ? 1 : 0); }
    // The shortest form: the four constants, whole numbers as integers, else all four bytes.
    CcbiWriter& number(float value)
    {
        if (value == 0.0f && !std::signbit(value)) return byte(0);
        if (value == 1.0f) return byte(1);
        if (value == -1.0f) return byte(2);
        if (value == 0.5f) return byte(3);
        // The range test comes first because casting a float beyond int32 is undefined; NaN and
        // the infinities fail it and take the full form. 3.0 becomes the byte 4 and the signed
        // code of 3, 0.25 the byte 5 and its four raw bytes.
        if (std::abs(value) < 1e9f && value == float(std::int32_t(value))) return byte(4).signedInt(std::int32_t(value));
        return fullFloat(value);
    }
    CcbiWriter& fullFloat(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        byte(5);
        // Shifting the bits out of an integer puts the lowest byte first whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i) byte(std::uint8_t(bits >> (8 * i)));
        return *this;
    }
    CcbiWriter& utf8(const std::string& text)
    {
        // The length counts bytes, high byte first: 300 gives 1 and 44. It has two bytes, so a
        // text must stay below 65536 bytes.
        byte(std::uint8_t(text.size() >> 8)).byte(std::uint8_t(text.size()));
        _bytes += text;
        return *this;
    }
    CcbiWriter& raw(const std::string& bytes)
    {
        _bytes += bytes;
        return *this;
    }
    const std::string& bytes() const { return _bytes; }

    // A string-table index; the text joins the table on first use.
    CcbiWriter& cached(const std::string& text)
    {
        auto found = _index.find(text);
        if (found == _index.end()) {
            // The table's size before the push is the new text's position, so map and table agree:
            // the first text gets 0, the next new one 1, a repeat its old number.
            found = _index.emplace(text, std::uint32_t(_table.size())).first;
            _table.push_back(text);
        }
        return unsignedInt(found->second);
    }
    const std::vector<std::string>& table() const { return _table; }

private:
    void bit(bool set)
    {
        // The first bit that needs a byte opens it, so align() only resets the position and whole
        // bytes can follow a code directly.
        if (_bit == 0) _bytes.push_back(0);
        if (set) _bytes.back() = char(std::uint8_t(_bytes.back()) | 1u << _bit);
        _bit = (_bit + 1) % 8;
    }
    void align() { _bit = 0; }

    std::string _bytes;
    int _bit = 0;
    std::map<std::string, std::uint32_t> _index;
    std::vector<std::string> _table;
};

// The part of a document after its string table is written with the same
// writer: its cached strings fill the table as they are written.
using CcbiBody = CcbiWriter;

using CcbiValue = std::function<void(CcbiBody&)>;

struct CcbiProperty {
    int type = 0;
    std::string name;
    CcbiValue value;
    std::uint8_t platform = 0;
};

struct CcbiKeyframe {
    float time = 0.0f;
    int easing = 1;
    float easingOption = 0.0f;
    CcbiValue value;  // as the property's type asks
};

struct CcbiAnimatedProperty {
    int sequenceId = 0;
    std::string name;
    int type = 0;
    std::vector<CcbiKeyframe> keyframes;
};

struct CcbiNode {
    std::string className = "CCNode";
    std::string controllerName;  // written in script-controlled documents only
    int memberTarget = 0;
    std::string memberName;
    std::vector<CcbiAnimatedProperty> animated;
    std::vector<CcbiProperty> properties;
    std::vector<CcbiProperty> extraProperties;
    std::vector<CcbiNode> children;
};

struct CcbiCallbackKeyframe {
    float time = 0.0f;
    std::string name;
    int target = 1;
};

struct CcbiSequence {
    float duration = 1.0f;
    std::string name;
    int id = 0;
    int chainedId = -1;
    std::vector<CcbiCallbackKeyframe> callbacks;
    std::vector<std::string> sounds;  // keyframes at 0 s with pitch, pan, gain 1
};

struct CcbiDocument {
    CcbiNode root;
    std::vector<CcbiSequence> sequences;
    int autoPlayId = -1;
    bool jsControlled = false;
    int version = 5;
};

inline void writeCcbiNode(CcbiBody& body, const CcbiNode& node, bool jsControlled)
{
    body.cached(node.className);
    if (jsControlled) body.cached(node.controllerName);
    body.unsignedInt(std::uint32_t(node.memberTarget));
    if (node.memberTarget != 0) body.cached(node.memberName);

    // Animated properties are stored flat but written nested under their sequence. The map puts
    // sequences in ascending id, while properties of one sequence keep their given order.
    std::map<int, std::vector<const CcbiAnimatedProperty*>> bySequence;
    for (const CcbiAnimatedProperty& property : node.animated) bySequence[property.sequenceId].push_back(&property);
    body.unsignedInt(std::uint32_t(bySequence.size()));
    for (const auto& [sequenceId, properties] : bySequence) {
        body.unsignedInt(std::uint32_t(sequenceId)).unsignedInt(std::uint32_t(properties.size()));
        for (const CcbiAnimatedProperty* property : properties) {
            body.cached(property->name).unsignedInt(std::uint32_t(property->type));
            body.unsignedInt(std::uint32_t(property->keyframes.size()));
            for (const CcbiKeyframe& keyframe : property->keyframes) {
                body.number(keyframe.time).unsignedInt(std::uint32_t(keyframe.easing));
                // Only easings 2 to 7 have an option in the stream; for others easingOption is
                // ignored.
                if (keyframe.easing >= 2 && keyframe.easing <= 7) body.number(keyframe.easingOption);
                if (keyframe.value) keyframe.value(body);
            }
        }
    }

    // Both counts stand before both lists, so the extra properties follow the ordinary ones with
    // nothing between them.
    body.unsignedInt(std::uint32_t(node.properties.size())).unsignedInt(std::uint32_t(node.extraProperties.size()));
    for (const auto* list : {&node.properties, &node.extraProperties}) {
        for (const CcbiProperty& property : *list) {
            body.unsignedInt(std::uint32_t(property.type)).cached(property.name).byte(property.platform);
            if (property.value) property.value(body);
        }
    }
    body.unsignedInt(std::uint32_t(node.children.size()));
    for (const CcbiNode& child : node.children) writeCcbiNode(body, child, jsControlled);
}

inline std::string writeCcbi(const CcbiDocument& document)
{
    // The body is written first because the table, which precedes it in the file, is complete only
    // once the last cached string has been met.
    CcbiBody body;
    body.unsignedInt(std::uint32_t(document.sequences.size()));
    for (const CcbiSequence& sequence : document.sequences) {
        body.number(sequence.duration).cached(sequence.name);
        body.unsignedInt(std::uint32_t(sequence.id)).signedInt(sequence.chainedId);
        body.unsignedInt(std::uint32_t(sequence.callbacks.size()));
        for (const CcbiCallbackKeyframe& callback : sequence.callbacks) {
            body.number(callback.time).cached(callback.name).unsignedInt(std::uint32_t(callback.target));
        }
        body.unsignedInt(std::uint32_t(sequence.sounds.size()));
        for (const std::string& sound : sequence.sounds) body.number(0).cached(sound).number(1).number(1).number(1);
    }
    // Signed, like chainedId, because both default to -1.
    body.signedInt(document.autoPlayId);
    writeCcbiNode(body, document.root, document.jsControlled);

    CcbiWriter file;
    file.raw("ibcc").unsignedInt(std::uint32_t(document.version)).boolean(document.jsControlled);
    file.unsignedInt(std::uint32_t(body.table().size()));
    for (const std::string& text : body.table()) file.utf8(text);
    return file.raw(body.bytes()).bytes();
}

// Property values, by type.
inline CcbiProperty ccbiProperty(int type, std::string name, CcbiValue value, std::uint8_t platform = 0)
{
    return CcbiProperty{type, std::move(name), std::move(value), platform};
}
inline CcbiValue ccbiFloats(std::vector<float> values, std::vector<int> unsignedCodes = {})
{
    // Captures copies, since the function runs long after the caller's arguments are gone.
    return [=](CcbiBody& body) {
        for (float value : values) body.number(value);
        for (int code : unsignedCodes) body.unsignedInt(std::uint32_t(code));
    };
}
inline CcbiValue ccbiSigned(int value)
{
    return [=](CcbiBody& body) { body.signedInt(value); };
}
inline CcbiValue ccbiBytes(std::vector<std::uint8_t> values)
{
    return [=](CcbiBody& body) {
        for (std::uint8_t value : values) body.byte(value);
    };
}
inline CcbiValue ccbiStrings(std::vector<std::string> texts)
{
    return [=](CcbiBody& body) {
        for (const std::string& text : texts) body.cached(text);
    };
}
// A Block (no events) or BlockControl (with events) naming a selector and target.
inline CcbiValue ccbiBlock(std::string selector, int target, int controlEvents = -1)
{
    return [=](CcbiBody& body) {
        body.cached(selector).unsignedInt(std::uint32_t(target));
        // Zero is still written; only a negative mask leaves the field out.
        if (controlEvents >= 0) body.unsignedInt(std::uint32_t(controlEvents));
    };
}

}  // namespace brimtest
