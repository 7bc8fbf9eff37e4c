// The XML armature export (".xml"), the oldest form: angles in degrees, y
// pointing down, and key frames of child bones given in their parent's
// space. Everything is read from attributes; a missing one keeps the
// record's default.
#include <tinyxml2.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureReaderSupport.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"

namespace brim {
namespace brimstudio {

namespace {

using tinyxml2::XMLElement;

// The format version from which positions carry the engine's own names.
constexpr float kVersionEngineNames = 2.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

// A null parent visits nothing, so callers can pass a section the root lacks, or the parent track
// of a bone that has none, without a check.
template <class Visit>
void forEachChild(const XMLElement* parent, const char* name, Visit visit)
{
    if (!parent) {
        return;
    }
    for (const XMLElement* child = parent->FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        visit(*child);
    }
}

void readText(const XMLElement& element, const char* name, std::string& field)
{
    if (const char* text = element.Attribute(name)) {
        field = text;
    }
}

// "NaN" is the editor's no easing, and its 2 is the engine's 3.
void readTweenEasing(const XMLElement& element, int& field)
{
    const char* text = element.Attribute("twE");
    if (text && std::strcmp(text, "NaN") == 0) {
        field = 0;
        return;
    }
    // A missing or non-numeric attribute leaves the field untouched, which is why the value goes
    // through a local.
    int easing = 0;
    if (element.QueryIntAttribute("twE", &easing) == tinyxml2::XML_SUCCESS) {
        field = easing == 2 ? 3 : easing;
    }
}

// Modes without a case of their own get {1, 771}. A frame without "bd" never comes here and keeps
// FrameData's own {770, 771}.
BlendFunc blendFuncOf(int mode)
{
    switch (mode) {
    case 0:
        return {770, 771};
    case 3:
        return {774, 771};
    case 5:
        return {1, 769};
    case 8:
        return {770, 1};
    default:
        return {1, 771};
    }
}

// A multiplier in percent and an addition; 255 / 100 rather than 2.55,
// which as a double makes 100 percent 254. Exporters leave out what they
// do not change, and the defaults differ per channel (see the callers).
int channelOf(const XMLElement& color, const char* multiplierName, int defaultMultiplier, const char* additionName,
              int defaultAddition)
{
    const int multiplier = color.IntAttribute(multiplierName, defaultMultiplier);
    const int addition = color.IntAttribute(additionName, defaultAddition);
    // A multiplier of 50 with an addition of 10 gives 127.5 + 10 = 137.5, stored as 137.
    return truncateToInt(multiplier * 255.0 / 100.0 + addition);
}

// Decodes one file. It keeps two things between calls: which attribute names the format version
// uses, and the bone-to-parent names of the armatures, which the animations need to find the
// parent of each track.
class XmlExportDecoder {
public:
    explicit XmlExportDecoder(LoadContext& context) : _context(context) {}

    void decodeRoot(const XMLElement& root)
    {
        // Read before everything else because xName, yName and addTexture choose their attribute
        // names by it. A file without a version counts as 0 and uses the plain names.
        _context._xmlFormatVersion = root.FloatAttribute("version", 0.0f);
        _engineNames = _context._xmlFormatVersion >= kVersionEngineNames;
        // Armatures must come before animations: addAnimation looks up the bone parents that
        // addArmature records here.
        forEachChild(root.FirstChildElement("armatures"), "armature",
                     [this](const XMLElement& armature) { addArmature(armature); });
        forEachChild(root.FirstChildElement("animations"), "animation",
                     [this](const XMLElement& animation) { addAnimation(animation); });
        forEachChild(root.FirstChildElement("TextureAtlas"), "SubTexture",
                     [this](const XMLElement& texture) { addTexture(texture); });
    }

private:
    const char* xName() const { return _engineNames ? "brim2d_x" : "x"; }
    const char* yName() const { return _engineNames ? "brim2d_y" : "y"; }

    void addArmature(const XMLElement& xml)
    {
        Made<ArmatureData> armature;
        readText(xml, "name", armature->_name);
        BoneParents& parents = _fileArmatures[armature->_name];
        // Should the file hold two armatures of one name, the second starts with an empty list
        // instead of mixing its bones with those of the first.
        parents.clear();
        forEachChild(&xml, "b", [&](const XMLElement& boneXml) {
            Made<BoneData> bone = decodeBone(boneXml);
            // Only names are kept, so the later lookup does not depend on the bone records or on
            // who owns them by then.
            parents[bone->_name] = bone->_parentName;
            armature->addBoneData(bone.record);
        });
        _context.addArmatureData(armature.record);
    }

    Made<BoneData> decodeBone(const XMLElement& xml) const
    {
        Made<BoneData> bone;
        readText(xml, "name", bone->_name);
        readText(xml, "parent", bone->_parentName);
        xml.QueryIntAttribute("z", &bone->_zOrder);
        forEachChild(&xml, "d", [&](const XMLElement& displayXml) {
            // The two record types have no common type the conditional could deduce, so one branch
            // is cast to the base pointer. Made then takes over the new record's reference.
            Made<DisplayData> display(displayXml.IntAttribute("isArmature", 0) != 0
                                          ? static_cast<DisplayData*>(new ArmatureDisplayData())
                                          : new SpriteDisplayData());
            readText(displayXml, "name", display->_displayName);
            bone->addDisplayData(display.record);
        });
        return bone;
    }

    // The same file's armatures first (a background load has not added them
    // to the manager yet), then those loaded before.
    const BoneParents* findArmature(const std::string& name)
    {
        const auto inFile = _fileArmatures.find(name);
        if (inFile != _fileArmatures.end()) {
            return &inFile->second;
        }
        BoneParents loaded;
        // With a loader present the question goes through it; otherwise the manager is asked
        // directly. Both fill a local copy, so no reference into the manager's data is held.
        const bool found = _context._loader ? _context._loader->copyBoneParents(name, loaded)
                                            : ArmatureDataManager::getInstance()->copyBoneParents(name, loaded);
        if (!found) {
            return nullptr;
        }
        // Kept so that another animation of this name finds it at once. The returned pointer stays
        // valid as the map grows, since an unordered_map does not move its elements on a rehash.
        return &(_fileArmatures[name] = std::move(loaded));
    }

    void addAnimation(const XMLElement& xml)
    {
        Made<AnimationData> animation;
        readText(xml, "name", animation->_name);
        const BoneParents* bones = findArmature(animation->_name);
        // Without the bone list no track could be matched to a bone or a parent, so the animation
        // is dropped before its movements are read. The Made holder releases the record on return.
        if (!bones) {
            log("DataReaderHelper: %s: animation \"%s\" has no armature; skipped", _context._fileName.c_str(),
                animation->_name.c_str());
            return;
        }
        forEachChild(&xml, "mov", [&](const XMLElement& movement) {
            animation->addMovement(decodeMovement(movement, *bones).record);
        });
        _context.addAnimationData(animation.record);
    }

    Made<MovementData> decodeMovement(const XMLElement& xml, const BoneParents& bones) const
    {
        Made<MovementData> movement;
        readText(xml, "name", movement->_name);
        xml.QueryIntAttribute("dr", &movement->_duration);
        xml.QueryIntAttribute("to", &movement->_durationTo);
        xml.QueryIntAttribute("drTW", &movement->_durationTween);
        int loop = 0;
        // A missing "lp" leaves _loop at its default of true; 0 turns looping off and other
        // numbers turn it on.
        if (xml.QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) {
            movement->_loop = loop != 0;
        }
        readTweenEasing(xml, movement->_tweenEasing);

        forEachChild(&xml, "b", [&](const XMLElement& trackXml) {
            const char* boneName = trackXml.Attribute("name");
            const std::string name = boneName ? boneName : "";
            const auto bone = bones.find(name);
            // A second track of one bone, or one of a bone the armature lacks, is left out.
            if (movement->getMovementBoneData(name) || bone == bones.end()) {
                return;
            }
            // Null for a bone at the top, and also when this movement has no track for the parent.
            // The frames then keep the pose the file gives them.
            const XMLElement* parentTrack = bone->second.empty() ? nullptr : trackNamed(xml, bone->second);
            movement->addMovementBoneData(decodeTrack(trackXml, parentTrack).record);
        });
        return movement;
    }

    // Returns the first track of that name, which agrees with decodeMovement: it keeps the first
    // track of a bone and leaves out later ones.
    static const XMLElement* trackNamed(const XMLElement& movement, const std::string& name)
    {
        for (const XMLElement* track = movement.FirstChildElement("b"); track;
             track = track->NextSiblingElement("b")) {
            const char* trackName = track->Attribute("name");
            if (trackName && name == trackName) {
                return track;
            }
        }
        return nullptr;
    }

    Made<MovementBoneData> decodeTrack(const XMLElement& xml, const XMLElement* parentTrack) const
    {
        Made<MovementBoneData> track;
        readText(xml, "name", track->_name);
        xml.QueryFloatAttribute("sc", &track->_scale);
        xml.QueryFloatAttribute("dl", &track->_delay);
        // Positive delays are lowered by one, so 1 becomes 0 and 3 becomes 2, while zero and
        // negative values stay.
        if (track->_delay > 0) {
            track->_delay -= 1;
        }

        // Gathered up front so that the search below can go on from where the previous child frame
        // stopped. The pointers belong to the XML document, which lives until decoding is over.
        std::vector<const XMLElement*> parentFrames;
        forEachChild(parentTrack, "f", [&](const XMLElement& frame) { parentFrames.push_back(&frame); });

        // The parent frame whose span holds the child frame's start. The
        // sums are wide: a file's durations can add up past an int, and such
        // an index gets the same answer as from the other exports.
        size_t parentIndex = 0;
        int64_t parentStart = 0;
        int parentSpan = 0;
        const XMLElement* parentFrame = nullptr;
        int64_t total = 0;
        forEachChild(&xml, "f", [&](const XMLElement& frameXml) {
            // With parent durations 5 and 10, a child frame at 0 takes the first parent frame, and
            // those at 5 and 12 take the second, which spans 5 to 15. Once the parent frames run
            // out, the last one stays in use for the remaining child frames.
            while (parentIndex < parentFrames.size() &&
                   (!parentFrame || total < parentStart || total >= parentStart + parentSpan)) {
                parentFrame = parentFrames[parentIndex++];
                // Moves the start past the previous frame's span before that span is overwritten.
                // The span begins at 0, so the first parent frame starts at 0.
                parentStart += parentSpan;
                parentFrame->QueryIntAttribute("dr", &parentSpan);
            }
            Made<FrameData> frame = decodeFrame(frameXml, parentFrame);
            // The index is the sum before this frame's own duration is added. Durations 5 and 10
            // give indexes 0 and 5, and the closing frame lands on 15.
            frame->_frameIndex = truncateToInt(double(total));
            total += frame->_duration;
            track->_duration = float(total);
            track->addFrameData(frame.record);
        });
        // Comes after the loop because unwrapping compares neighbouring frames, and their skews
        // must already be relative to the parent. The closing frame then takes its index from the
        // final _duration.
        unwrapSkews(*track.record);
        appendClosingFrame(*track.record);
        return track;
    }

    // Position and angles, converted: y and skewY turn the other way.
    void readPose(const XMLElement& xml, BaseData& pose) const
    {
        xml.QueryFloatAttribute(xName(), &pose._x);
        // Goes through a local so that the sign is turned only for a value really read; a missing
        // attribute leaves the pose as it was.
        float y = 0.0f;
        if (xml.QueryFloatAttribute(yName(), &y) == tinyxml2::XML_SUCCESS) {
            pose._y = -y;
        }
        float skew = 0.0f;
        if (xml.QueryFloatAttribute("kX", &skew) == tinyxml2::XML_SUCCESS) {
            pose._skewX = skew * kRadiansPerDegree;
        }
        if (xml.QueryFloatAttribute("kY", &skew) == tinyxml2::XML_SUCCESS) {
            // A "kY" of 90 becomes about -1.571, where the same number in "kX" gives +1.571.
            pose._skewY = -skew * kRadiansPerDegree;
        }
    }

    Made<FrameData> decodeFrame(const XMLElement& xml, const XMLElement* parentFrame) const
    {
        Made<FrameData> frame;
        readText(xml, "mov", frame->_childMovementName);
        readText(xml, "evt", frame->_eventName);
        readText(xml, "sd", frame->_soundName);
        readText(xml, "sdE", frame->_soundEffectName);
        xml.QueryBoolAttribute("tweenFrame", &frame->_isTween);
        readPose(xml, *frame.record);
        xml.QueryFloatAttribute("cX", &frame->_scaleX);
        xml.QueryFloatAttribute("cY", &frame->_scaleY);
        xml.QueryIntAttribute("dr", &frame->_duration);
        xml.QueryIntAttribute("dI", &frame->_displayIndex);
        xml.QueryIntAttribute("z", &frame->_zOrder);
        xml.QueryFloatAttribute("twR", &frame->_tweenRotate);
        int blend = 0;
        if (xml.QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS) {
            frame->_blendFunc = blendFuncOf(blend);
        }
        // Only the presence of this element sets _hasColor. If it has no attributes, the result is
        // 255 for alpha, red and green, and 100 for blue.
        if (const XMLElement* color = xml.FirstChildElement("colorTransform")) {
            frame->_a = channelOf(*color, "aM", 100, "a", 0);
            frame->_r = channelOf(*color, "rM", 100, "r", 0);
            frame->_g = channelOf(*color, "gM", 100, "g", 0);
            // The exporter's blue pair has defaults of its own: no multiplier, an addition of 100.
            frame->_b = channelOf(*color, "bM", 0, "b", 100);
            frame->_hasColor = true;
        }
        readTweenEasing(xml, frame->_tweenEasing);
        if (parentFrame) {
            // Read anew from the parent's XML, so it is the pose the file states, before any step
            // against the parent's own parent. Only position and skews are filled in; the scale
            // stays 1.
            BaseData parentPose;
            readPose(*parentFrame, parentPose);
            BoneTransformMath::relativeToParent(frame.record, &parentPose);
        }
        return frame;
    }

    void addTexture(const XMLElement& xml) const
    {
        Made<TextureData> texture;
        readText(xml, "name", texture->_name);
        const float pivotX = xml.FloatAttribute(_engineNames ? "brim2d_pX" : "pX", 0.0f);
        const float pivotY = xml.FloatAttribute(_engineNames ? "brim2d_pY" : "pY", 0.0f);
        const float width = xml.FloatAttribute("width", 0.0f);
        const float height = xml.FloatAttribute("height", 0.0f);
        // A sub-image without size has no pivot to speak of: the centre stays.
        if (width != 0.0f && height != 0.0f) {
            // Pixel pivots become fractions of the size, with y counted from the other edge. For a
            // 50 by 100 image, a pivot of 25, 20 gives 0.5 and 0.8.
            texture->_pivotX = pivotX / width;
            texture->_pivotY = (height - pivotY) / height;
        }
        forEachChild(&xml, "con", [&](const XMLElement& contourXml) {
            Made<ContourData> contour;
            forEachChild(&contourXml, "con_vt", [&](const XMLElement& vertex) {
                // The y is negated as in readPose, so contours and poses share one direction.
                contour->addVertex(Vec2(vertex.FloatAttribute("x", 0.0f), -vertex.FloatAttribute("y", 0.0f)));
            });
            texture->addContourData(contour.record);
        });
        _context.addTextureData(texture.record);
    }

    LoadContext& _context;
    // Holds its real value only once decodeRoot has read the version.
    bool _engineNames = false;
    // The bones of every armature this file brought, and of those looked up
    // in the manager.
    std::unordered_map<std::string, BoneParents> _fileArmatures;
};

}  // namespace

// Parses the text and decodes it from the root element. False means no usable document, and
// nothing was added to the context; an animation skipped for lack of an armature still gives true.
bool DataReaderHelper::readXmlExport(const std::string& text, LoadContext& context)
{
    // Must outlive the decoder, which works with pointers to elements this document owns.
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("DataReaderHelper: %s: no XML document (%s, line %d)", context._fileName.c_str(), document.ErrorStr(),
            document.ErrorLineNum());
        return false;
    }
    const XMLElement* root = document.RootElement();
    if (!root) {
        log("DataReaderHelper: %s: the XML document has no root element", context._fileName.c_str());
        return false;
    }
    // A fresh decoder for each file, so armature names noted for one file do not carry over to the
    // next.
    XmlExportDecoder(context).decodeRoot(*root);
    return true;
}

}  // namespace brimstudio
}  // namespace brim
