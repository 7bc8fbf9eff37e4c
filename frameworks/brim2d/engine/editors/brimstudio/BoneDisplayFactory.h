#pragma once

#include <string>

namespace brim {

class ParticleSystemQuad;

namespace brimstudio {

class Armature;
class Bone;
class DecorativeDisplay;
class DisplayData;
class Skin;

/** Makes, adds and updates a bone's displays by their type. */
class BoneDisplayFactory {
public:
    /** How many armatures may hold one another as bone displays. */
    static constexpr int kMaxArmatureNesting = 32;

    /** A copy of data of its own kind becomes the entry's record, and the display is made from it. */
    static void addDisplay(Bone* bone, DecorativeDisplay* entry, DisplayData* data);
    static void createDisplay(Bone* bone, DecorativeDisplay* entry);
    /** Anchors the skin on the image's pivot and gives the entry the image's contours. */
    static void attachTextureData(Bone* bone, DecorativeDisplay* entry, const std::string& displayName, Skin* skin);
    /** Called by every bone update; dirty when the bone or its armature moved. */
    static void updateDisplay(Bone* bone, float delta, bool dirty);

private:
    static void createSpriteDisplay(Bone* bone, DecorativeDisplay* entry);
    static void createArmatureDisplay(Bone* bone, DecorativeDisplay* entry);
    static void createParticleDisplay(Bone* bone, DecorativeDisplay* entry);
    static void updateArmatureDisplay(Bone* bone, Armature* armature, float delta);
    static void updateParticleDisplay(Bone* bone, ParticleSystemQuad* system, float delta);
    static void updateContours(Bone* bone);
};

}  // namespace brimstudio
}  // namespace brim
