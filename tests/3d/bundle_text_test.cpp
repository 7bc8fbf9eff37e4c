// The text bundle form: what each reader hands over, and files whose
// members are missing, mistyped or disagree with their counts.

#include <gtest/gtest.h>

#include <string>

#include "BundleTestSupport.h"

namespace {

using namespace bundletest;
using brim::Animation3DData;
using brim::Mat4;
using brim::MeshData;
using brim::SkinData;

// A member without the outer braces, so tests can join it to others with commas. The attributes
// have 3 + 4 + 2 = 9 components, and vertexsize counts the numbers in the whole vertices array,
// here also 9. GL_HALF and SOMETHING_ELSE are a type and an attribute name that the reader does
// not know.
const std::string kSquareMesh =
    R"("mesh":[{"attributes":[{"size":3,"type":"GL_FLOAT","attribute":"VERTEX_ATTRIB_POSITION"},
                              {"size":4,"type":"GL_UNSIGNED_BYTE","attribute":"VERTEX_ATTRIB_COLOR"},
                              {"size":2,"type":"GL_HALF","attribute":"SOMETHING_ELSE"}],
               "body":[{"vertices":[0,0,0, 1,0,0, 1,1,0],"vertexsize":9,"indices":[0,1,2],"indexnum":3}]}])";

// A skin of two skin bones under a tree that also names two other nodes.
const std::string kSkin = R"("skin":[{"bones":[
        {"node":"hip","bindshape":[2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1]},
        {"node":"knee","bindshape":[1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7]}]},
    {"id":"root","tansform":[1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1],"children":[
        {"id":"hip","tansform":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,20,0,1],"children":[
            {"id":"knee","tansform":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,30,1]},
            {"id":"tail","tansform":[1,0,0,0, 0,1,0,0, 0,0,1,0, 4,4,4,1]}]}]}])";

// The second keyframe of hip has a rotation only, and knee has no keyframes at all, so the reader
// must add keys for each channel separately and accept a bone without any.
const std::string kAnimation = R"("animation":[{"id":"walk","length":1.5,"bones":[
    {"boneId":"hip","keyframes":[
        {"keytime":0,"translation":[1,2,3],"rotation":[0,0,0,1],"scale":[1,1,1]},
        {"keytime":0.5,"rotation":[0,0,0.7071068,0.7071068]}]},
    {"boneId":"knee"}]}])";

class TextBundle : public BundleTest {
protected:
    // Puts one pair of braces around the members, so callers pass them joined by commas, with none
    // at either end. The returned path goes straight to load and is also what the log checks look
    // for.
    std::string writeModel(const std::string& name, const std::string& members) {
        return folder.write(name, "{" + members + "}");
    }
};

TEST_F(TextBundle, ReadsMeshMaterialSkinAndAnimation) {
    const std::string path = writeModel(
        "models/hero.c3t",
        kSquareMesh + R"(,"material":[{"base":[{"filename":"hero.png"}]}],)" + kSkin + "," + kAnimation);
    ASSERT_TRUE(bundle()->load(path));

    MeshData mesh;
    ASSERT_TRUE(bundle()->loadMeshData("", &mesh));
    EXPECT_EQ(mesh.vertexSizeInFloat, 9);
    EXPECT_EQ(mesh.vertex, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(mesh.numIndex, 3);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(mesh.attribCount, 3);
    // 0x1406 is GL_FLOAT and 0x1401 is GL_UNSIGNED_BYTE. The byte sizes count four bytes for each
    // component whatever the type, 3 * 4 = 12 for the position and 4 * 4 = 16 for the colour,
    // because the vertex numbers are all kept as floats.
    EXPECT_EQ(mesh.attribs[0].type, 0x1406u);
    EXPECT_EQ(mesh.attribs[0].attribSizeBytes, 12);
    EXPECT_EQ(mesh.attribs[1].type, 0x1401u);
    EXPECT_EQ(mesh.attribs[1].vertexAttrib, 1);
    EXPECT_EQ(mesh.attribs[1].attribSizeBytes, 16);
    // An unknown type becomes 0 and an unknown attribute name becomes -1, and the read still
    // succeeds, so one odd attribute does not cost the whole mesh.
    EXPECT_EQ(mesh.attribs[2].type, 0u);
    EXPECT_EQ(mesh.attribs[2].vertexAttrib, -1);

    std::string texture;
    ASSERT_TRUE(bundle()->loadMaterialData("", &texture));
    EXPECT_EQ(texture, "models/hero.png");

    SkinData skin;
    ASSERT_TRUE(bundle()->loadSkinData("", &skin));
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"hip", "knee"}));
    // A tree node named like a skin bone gives that bone its origin; the
    // others become node bones after the skin bones.
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root", "tail"}));
    ASSERT_EQ(skin.skinBoneOriginMatrices.size(), 2u);
    // Matrices are column-major with the translation in elements 12, 13 and 14, so hip's 20 is its
    // y and knee's 30 its z, as given in each node's own tansform.
    EXPECT_EQ(skin.skinBoneOriginMatrices[0].m[13], 20);
    EXPECT_EQ(skin.skinBoneOriginMatrices[1].m[14], 30);
    ASSERT_EQ(skin.nodeBoneOriginMatrices.size(), 2u);
    EXPECT_EQ(skin.nodeBoneOriginMatrices[0].m[12], 10);
    EXPECT_EQ(skin.nodeBoneOriginMatrices[1].m[12], 4);
    // Bone indices count the skin bones first: hip 0, knee 1, then root 2 and tail 3. The links
    // therefore read root to hip, then hip to knee and tail, and the root has index 2 although it
    // comes first in the tree.
    EXPECT_EQ(skin.rootBoneIndex, 2);
    EXPECT_EQ(skin.boneChild, (std::map<int, std::vector<int>>{{2, {0}}, {0, {1, 3}}}));
    // Fifteen numbers: the last element keeps the identity's 1.
    ASSERT_EQ(skin.inverseBindPoseMatrices.size(), 2u);
    EXPECT_EQ(skin.inverseBindPoseMatrices[0].m[0], 2);
    EXPECT_EQ(skin.inverseBindPoseMatrices[1].m[12], 5);
    EXPECT_EQ(skin.inverseBindPoseMatrices[1].m[14], 7);
    EXPECT_EQ(skin.inverseBindPoseMatrices[1].m[15], 1);

    Animation3DData animation;
    ASSERT_TRUE(bundle()->loadAnimationData("", &animation));
    EXPECT_FLOAT_EQ(animation.totalTime, 1.5f);
    ASSERT_EQ(animation.rotationKeys["hip"].size(), 2u);
    EXPECT_FLOAT_EQ(animation.rotationKeys["hip"][1].time, 0.5f);
    EXPECT_FLOAT_EQ(animation.rotationKeys["hip"][1].key.z, 0.7071068f);
    // The rotation-only keyframe adds no translation or scale key.
    EXPECT_EQ(animation.translationKeys["hip"].size(), 1u);
    EXPECT_EQ(animation.scaleKeys["hip"].size(), 1u);
    EXPECT_EQ(animation.translationKeys["hip"][0].key.y, 2);
    // This asks with count because operator[] would insert an empty entry and hide whether the
    // reader had made one.
    EXPECT_EQ(animation.rotationKeys.count("knee"), 0u);
}

TEST_F(TextBundle, AFileIsParsedOnceAndItsExtensionIgnoresCase) {
    const std::string path = writeModel("once.c3t", kSquareMesh);
    ASSERT_TRUE(bundle()->load(path));
    // What is on disk now is not looked at: the loaded file stays.
    TempFolder::writeTo(path, "not json");
    ASSERT_TRUE(bundle()->load(path));
    MeshData mesh;
    EXPECT_TRUE(bundle()->loadMeshData("", &mesh));
    EXPECT_EQ(mesh.numIndex, 3);

    const std::string capitals = writeModel("MODEL.C3T", kSquareMesh);
    EXPECT_TRUE(bundle()->load(capitals));
    EXPECT_TRUE(bundle()->loadMeshData("", &mesh));
}

TEST_F(TextBundle, OptionalContentIsAbsentWithoutComplaint) {
    ASSERT_TRUE(bundle()->load(writeModel("plain.c3t", kSquareMesh + R"(,"animation":[])")));
    std::string texture = "untouched";
    SkinData skin;
    Animation3DData animation;
    // Drops the lines logged so far, so the check at the end covers only the three reads below.
    logs.take();
    EXPECT_FALSE(bundle()->loadMaterialData("", &texture));
    EXPECT_EQ(texture, "untouched");
    EXPECT_FALSE(bundle()->loadSkinData("", &skin));
    // An empty animation array counts as no animation, not as a malformed one, which would log a
    // line.
    EXPECT_FALSE(bundle()->loadAnimationData("", &animation));
    EXPECT_TRUE(logs.take().empty());
}

TEST_F(TextBundle, TexturesFollowTheModelFolderOfEachLoad) {
    const std::string material = R"(,"material":[{"base":[{"filename":"t.png"}]}])";
    TempFolder outside;
    const std::string inside = writeModel("deep/er/in.c3t", kSquareMesh + material);
    const std::string away = outside.write("away/out.c3t", "{" + kSquareMesh + material + "}");
    std::string texture;
    ASSERT_TRUE(bundle()->load(inside));
    ASSERT_TRUE(bundle()->loadMaterialData("", &texture));
    EXPECT_EQ(texture, "deep/er/t.png");
    // Outside every search path the model's own folder holds its textures,
    // not the folder of the model loaded before it.
    ASSERT_TRUE(bundle()->load(away));
    ASSERT_TRUE(bundle()->loadMaterialData("", &texture));
    EXPECT_EQ(texture, outside.path() + "away/t.png");
}

TEST_F(TextBundle, FilesThatCannotLoadAreRefusedAndNamed) {
    const std::string broken = folder.write("broken.c3t", "{\"mesh\": [");
    const std::string unknown = folder.write("model.obj", "{}");
    // Four ways to fail: JSON cut off in the middle, an extension that is not known, a name
    // shorter than a whole extension, and a path with no file. A failed load must leave nothing
    // behind that loadMeshData could read, and the log must hold the very path passed in.
    for (const std::string& path : {broken, unknown, std::string("a.c"), folder.path() + "missing.c3t"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(bundle()->load(path));
        EXPECT_TRUE(loggedAbout(path));
        MeshData mesh;
        EXPECT_FALSE(bundle()->loadMeshData("", &mesh));
    }
    // A hostile depth of nesting is refused, not a stack overflow.
    const std::string deep = folder.write("deep.c3t", std::string(200000, '[') + std::string(200000, ']'));
    EXPECT_FALSE(bundle()->load(deep));
    EXPECT_TRUE(loggedAbout(deep));
    MeshData mesh;
    EXPECT_FALSE(bundle()->loadMeshData("", &mesh));
}

// Each malformed member makes its reader answer false with a log line that
// names the file, and never writes past the record's storage.
TEST_F(TextBundle, MalformedMembersFailTheirReader) {
    enum Reader { kMesh, kSkin, kAnimation, kMaterial };
    struct Case {
        const char* name;
        Reader reader;
        std::string members;
    };
    const std::string attributes = R"("attributes":[{"size":3,"type":"GL_FLOAT","attribute":"VERTEX_ATTRIB_POSITION"}])";
    // Puts one body after the valid attribute list, so that a case fails for its body alone.
    const auto mesh = [&](const std::string& body) {
        return R"("mesh":[{)" + attributes + R"(,"body":[{)" + body + "}]}]";
    };
    // A body that agrees with its counts, three numbers for vertexsize 3 and one index for
    // indexnum 1, so the cases that use it fail for their attributes alone.
    const std::string goodBody = R"("vertices":[0,0,0],"vertexsize":3,"indices":[0],"indexnum":1)";
    // Builds a skin of one bone and a tree node of the same name. A case passes sixteen good
    // numbers for one matrix and a bad list for the other, so only one of the two can cause the
    // failure.
    const auto skinWith = [](const std::string& bindshape, const std::string& transform) {
        return R"("skin":[{"bones":[{"node":"a","bindshape":)" + bindshape + R"(}]},{"id":"a","tansform":)" +
               transform + "}]";
    };
    const std::string sixteen = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";
    const std::string seventeen = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,9]";
    // The counts must match the arrays in both directions: 3000 for three numbers would make a
    // user of the record read past the array. Index 65536 is one above what uint16_t holds and
    // would wrap to 0. An attribute size of 570431232 at four bytes each needs 2281724928 bytes,
    // more than the 2147483647 that a 32-bit int can hold.
    const Case cases[] = {
        {"more vertices than vertexsize", kMesh, mesh(R"("vertices":[0,0,0,1,1,1],"vertexsize":3,"indices":[0],"indexnum":1)")},
        {"fewer vertices than vertexsize", kMesh, mesh(R"("vertices":[0,0,0],"vertexsize":3000,"indices":[0],"indexnum":1)")},
        {"more indices than indexnum", kMesh, mesh(R"("vertices":[0,0,0],"vertexsize":3,"indices":[0,0,0,0],"indexnum":1)")},
        {"index above 16 bits", kMesh, mesh(R"("vertices":[0,0,0],"vertexsize":3,"indices":[65536],"indexnum":1)")},
        {"negative index", kMesh, mesh(R"("vertices":[0,0,0],"vertexsize":3,"indices":[-1],"indexnum":1)")},
        {"vertexsize as text", kMesh, mesh(R"("vertices":[0,0,0],"vertexsize":"3","indices":[0],"indexnum":1)")},
        {"vertex as text", kMesh, mesh(R"("vertices":[0,"0",0],"vertexsize":3,"indices":[0],"indexnum":1)")},
        {"no body", kMesh, R"("mesh":[{)" + attributes + "}]"},
        {"body not an array", kMesh, R"("mesh":[{)" + attributes + R"(,"body":{}}])"},
        {"no attributes", kMesh, R"("mesh":[{"body":[{)" + goodBody + "}]}]"},
        {"attribute without size", kMesh, R"("mesh":[{"attributes":[{"type":"GL_FLOAT","attribute":"x"}],"body":[{)" + goodBody + "}]}]"},
        {"attribute size that overflows its bytes", kMesh, R"("mesh":[{"attributes":[{"size":570431232,"type":"GL_FLOAT","attribute":"x"}],"body":[{)" + goodBody + "}]}]"},
        {"no mesh", kMesh, R"("skin":[])"},
        {"mesh not an array", kMesh, R"("mesh":7)"},
        {"bindshape of 17 numbers", kSkin, skinWith(seventeen, sixteen)},
        {"tansform of 17 numbers", kSkin, skinWith(sixteen, seventeen)},
        {"bindshape of text", kSkin, skinWith("[\"1\"]", sixteen)},
        {"skin without a tree", kSkin, R"("skin":[{"bones":[]}])"},
        {"skin without bones", kSkin, R"("skin":[{}])"},
        {"child without id", kSkin, R"("skin":[{"bones":[]},{"id":"r","tansform":[],"children":[{}]}])"},
        {"keyframe rotation of 3", kAnimation, R"("animation":[{"length":1,"bones":[{"boneId":"a","keyframes":[{"keytime":0,"rotation":[0,0,1]}]}]}])"},
        {"animation without length", kAnimation, R"("animation":[{"bones":[]}])"},
        {"material without filename", kMaterial, R"("material":[{"base":[{}]}])"},
    };
    // Gives each case its own file name, since load keeps a file it has already parsed and would
    // not look at new contents under the same path.
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeModel("bad" + std::to_string(fileNumber++) + ".c3t", c.members);
        // Each text is valid JSON, so load itself succeeds and it is left to the reader to refuse
        // the content.
        ASSERT_TRUE(bundle()->load(path));
        MeshData meshData;
        SkinData skin;
        Animation3DData animation;
        std::string texture;
        // Starts as true, the failing answer, so a reader missing from the switch makes the test
        // fail.
        bool read = true;
        switch (c.reader) {
        case kMesh: read = bundle()->loadMeshData("", &meshData); break;
        case kSkin: read = bundle()->loadSkinData("", &skin); break;
        case kAnimation: read = bundle()->loadAnimationData("", &animation); break;
        case kMaterial: read = bundle()->loadMaterialData("", &texture); break;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(loggedAbout(path));
    }
}

}  // namespace
