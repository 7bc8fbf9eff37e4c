// The binary bundle form and its byte cursor: the header checks, the
// section table, the records both forms must agree on, and files whose
// counts and offsets promise more than they hold.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "3d/BundleReader.h"
#include "BundleTestSupport.h"

namespace {

using namespace bundletest;
using brim::Animation3DData;
using brim::BundleReader;
using brim::MeshData;
using brim::SkinData;

// Ten bytes hold two whole 4-byte elements and half of a third. read() copies the half as well and
// counts it, so its result alone does not show that the last element is complete.
TEST(BundleReaderCursor, ReadCountsAPartialLastElement) {
    const char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    BundleReader reader;
    reader.init(bytes, sizeof bytes);
    uint32_t out[3] = {};
    EXPECT_EQ(reader.read(out, 4, 3), 3);
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(std::memcmp(out, bytes, 10), 0);

    // The data readers take whole elements only, and move nothing otherwise.
    reader.rewind();
    EXPECT_FALSE(reader.readExactly(out, 4, 3));
    EXPECT_EQ(reader.tell(), 0);
    // Two whole elements bring the cursor to byte 8. The 2 bytes left count as one more element
    // for read(), and after them it returns 0.
    EXPECT_TRUE(reader.readExactly(out, 4, 2));
    EXPECT_EQ(reader.read(out, 4, 1), 1);
    EXPECT_EQ(reader.read(out, 4, 1), 0);
}

TEST(BundleReaderCursor, SeekStaysWithinTheBytes) {
    const char bytes[8] = {};
    BundleReader reader;
    reader.init(bytes, sizeof bytes);
    // Origins 0, 1 and 2 are the start, the current position and the end, as for fseek. The end
    // itself is a valid position, and three back from 8 is 5.
    EXPECT_TRUE(reader.seek(0, 2));
    EXPECT_TRUE(reader.eof());
    EXPECT_TRUE(reader.seek(-3, 1));
    EXPECT_EQ(reader.tell(), 5);
    struct Refused {
        long offset;
        int origin;
    };
    // Starting from 5 of 8 bytes, these would land past the end (9) or before the start (-1), or
    // name an unknown origin. The last offset has 32 zero low bits, so cutting it to 32 bits would
    // turn it into a valid seek to 0.
    for (const Refused& r : {Refused{9, 0}, Refused{-1, 0}, Refused{4, 1}, Refused{-6, 1}, Refused{1, 2},
                             Refused{-9, 2}, Refused{0, 3}, Refused{long(1) << 40, 0}}) {
        SCOPED_TRACE(std::to_string(r.offset) + " from " + std::to_string(r.origin));
        EXPECT_FALSE(reader.seek(r.offset, r.origin));
        EXPECT_EQ(reader.tell(), 5);
    }

    // A reader that was never given bytes reports position -1 and the end at once, and refuses
    // even a seek to 0.
    BundleReader empty;
    EXPECT_EQ(empty.tell(), -1);
    EXPECT_FALSE(empty.rewind());
    EXPECT_FALSE(empty.seek(0, 0));
    EXPECT_TRUE(empty.eof());
    char line[4];
    EXPECT_EQ(empty.readLine(4, line), nullptr);
}

TEST(BundleReaderCursor, StringsAndLines) {
    // A well-formed string, then a length of 1000 with only 5 bytes behind it.
    const std::string bytes = ByteWriter().str("bone").u32(1000).bytes("short").data();
    BundleReader reader;
    reader.init(bytes.data(), ssize_t(bytes.size()));
    EXPECT_EQ(reader.readString(), "bone");
    // The length field promises more bytes than remain.
    EXPECT_EQ(reader.readString(), "");
    // The failed read uses up the rest, so a caller that ignores the empty string does not go on
    // to parse the leftover bytes as fields.
    EXPECT_TRUE(reader.eof());

    const std::string text = "first line\nsecond";
    reader.init(text.data(), ssize_t(text.size()));
    char line[32];
    EXPECT_STREQ(reader.readLine(32, line), "first line");
    EXPECT_EQ(reader.tell(), 10);  // the newline stays
    // Steps over the newline by hand; without this the next line would start at it.
    reader.seek(1, 1);
    // The size includes the terminator, so a buffer of 4 takes 3 characters.
    EXPECT_STREQ(reader.readLine(4, line), "sec");
}

class BinaryBundle : public BundleTest {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }
};

TEST_F(BinaryBundle, VersionAndSignatureAreChecked) {
    const std::string mesh = meshSection({{0, 3}}, {0, 0, 0}, {0});
    struct Case {
        uint8_t major, minor;
        bool accepted;
    };
    // Numbers the files so that no case depends on what the loader does when it is given the same
    // path twice.
    int n = 0;
    // Versions 0.1 and 0.2 are accepted. 1.1 shows that the major number matters too, not just a
    // familiar minor one.
    for (const Case& c : {Case{0, 2, true}, Case{0, 1, true}, Case{0, 3, false}, Case{1, 1, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        const std::string path = writeFile("v" + std::to_string(n++) + ".c3b", c3bFile({{"m", kMeshType, mesh}}, c.major, c.minor));
        EXPECT_EQ(bundle()->load(path), c.accepted);
        // A log line must appear exactly when the file is refused. loggedAbout drains the log, so
        // a case never sees the lines of the one before.
        EXPECT_EQ(loggedAbout(path), !c.accepted);
    }
    std::string wrongSignature = c3bFile({{"m", kMeshType, mesh}});
    wrongSignature[3] = 'X';
    // In turn: a wrong fourth byte, a signature one byte short, a whole signature with no version
    // after it, and an empty file.
    for (const std::string& bytes : {wrongSignature, std::string("C3B"), std::string("C3B\0", 4), std::string()}) {
        const std::string path = writeFile("s" + std::to_string(n++) + ".c3b", bytes);
        EXPECT_FALSE(bundle()->load(path));
        EXPECT_TRUE(loggedAbout(path));
    }
}

// Asking for "second" still yields the three floats and the one attribute of the first section, so
// the section's id does not choose the mesh.
TEST_F(BinaryBundle, OnlyTheFirstSectionOfATypeIsRead) {
    const std::string path = writeFile(
        "two.c3b", c3bFile({{"first", kMeshType, meshSection({{0, 3}}, {1, 2, 3}, {0})},
                            {"second", kMeshType, meshSection({{0, 3}, {2, 2}}, {4, 5, 6, 7, 8}, {0, 0})}}));
    ASSERT_TRUE(bundle()->load(path));
    MeshData mesh;
    ASSERT_TRUE(bundle()->loadMeshData("second", &mesh));
    EXPECT_EQ(mesh.vertex, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(mesh.attribCount, 1);
}

TEST_F(BinaryBundle, BothFormsGiveTheSameRecords) {
    Model model = gridModel(600, 4, 3);
    // Hangs a node beside the bone chain that no vertex is skinned to, so the skin has a node bone
    // besides the root.
    model.boneTree.children.push_back({"prop", Matrix::translation(0, 9, 0), {}});
    ASSERT_TRUE(bundle()->load(writeFile("models/grid.c3t", toC3t(model))));
    MeshData textMesh, binaryMesh;
    SkinData textSkin, binarySkin;
    Animation3DData textAnimation, binaryAnimation;
    std::string textTexture, binaryTexture;
    // The text records are read out before the next load, which makes the binary file the loader's
    // current bundle.
    ASSERT_TRUE(bundle()->loadMeshData("", &textMesh));
    ASSERT_TRUE(bundle()->loadSkinData("", &textSkin));
    ASSERT_TRUE(bundle()->loadAnimationData("", &textAnimation));
    ASSERT_TRUE(bundle()->loadMaterialData("", &textTexture));
    ASSERT_TRUE(bundle()->load(writeFile("models/grid.c3b", toC3b(model))));
    ASSERT_TRUE(bundle()->loadMeshData("", &binaryMesh));
    ASSERT_TRUE(bundle()->loadSkinData("", &binarySkin));
    ASSERT_TRUE(bundle()->loadAnimationData("", &binaryAnimation));
    ASSERT_TRUE(bundle()->loadMaterialData("", &binaryTexture));

    EXPECT_EQ(binaryMesh.vertex, model.vertices);
    // Exact comparison works because the text form writes floats with enough digits to read back
    // unchanged.
    EXPECT_EQ(binaryMesh.vertex, textMesh.vertex);
    EXPECT_EQ(binaryMesh.indices, textMesh.indices);
    EXPECT_EQ(binaryMesh.numIndex, textMesh.numIndex);
    EXPECT_EQ(binaryMesh.vertexSizeInFloat, textMesh.vertexSizeInFloat);
    ASSERT_EQ(binaryMesh.attribCount, textMesh.attribCount);
    for (int i = 0; i < binaryMesh.attribCount; ++i) {
        EXPECT_EQ(binaryMesh.attribs[i].size, textMesh.attribs[i].size);
        EXPECT_EQ(binaryMesh.attribs[i].vertexAttrib, textMesh.attribs[i].vertexAttrib);
        EXPECT_EQ(binaryMesh.attribs[i].attribSizeBytes, textMesh.attribs[i].attribSizeBytes);
    }
    // The model says just "skin.png"; the loader puts the bundle's own folder in front.
    EXPECT_EQ(binaryTexture, "models/skin.png");
    EXPECT_EQ(binaryTexture, textTexture);

    EXPECT_EQ(binarySkin.skinBoneNames, textSkin.skinBoneNames);
    // Bones listed in the skin go to skinBoneNames. Nodes met only in the tree, here the root and
    // the prop, go to nodeBoneNames.
    EXPECT_EQ(binarySkin.nodeBoneNames, (std::vector<std::string>{"root", "prop"}));
    EXPECT_EQ(binarySkin.nodeBoneNames, textSkin.nodeBoneNames);
    EXPECT_EQ(binarySkin.boneChild, textSkin.boneChild);
    EXPECT_EQ(binarySkin.rootBoneIndex, textSkin.rootBoneIndex);
    EXPECT_EQ(binarySkin.inverseBindPoseMatrices, textSkin.inverseBindPoseMatrices);
    EXPECT_EQ(binarySkin.skinBoneOriginMatrices, textSkin.skinBoneOriginMatrices);
    EXPECT_EQ(binarySkin.nodeBoneOriginMatrices, textSkin.nodeBoneOriginMatrices);

    EXPECT_EQ(binaryAnimation.totalTime, textAnimation.totalTime);
    ASSERT_EQ(binaryAnimation.rotationKeys.size(), 4u);
    for (const auto& [bone, keys] : textAnimation.rotationKeys) {
        // A bone missing from the binary records would be inserted here with no keys and fail on
        // the size, before any key is indexed.
        ASSERT_EQ(binaryAnimation.rotationKeys[bone].size(), keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(binaryAnimation.rotationKeys[bone][k].key, keys[k].key);
            EXPECT_EQ(binaryAnimation.scaleKeys[bone][k].key, textAnimation.scaleKeys[bone][k].key);
            EXPECT_EQ(binaryAnimation.translationKeys[bone][k].key, textAnimation.translationKeys[bone][k].key);
            EXPECT_EQ(binaryAnimation.translationKeys[bone][k].time, keys[k].time);
        }
    }
}

TEST_F(BinaryBundle, ALinkParentNamedNowhereElseBecomesANodeBoneWithoutOrigin) {
    const Matrix identity;
    // Follows the order that toC3b writes: part name, bind shape, the bones, the root with its
    // transform, then the links as child, parent and matrix. The matrices are filled with 2, 3 and
    // 4 so that the checks can tell which one ended up where.
    ByteWriter skin;
    skin.str("body").floats(std::vector<float>(identity.m, identity.m + 16)).u32(1).str("arm");
    skin.floats(std::vector<float>(16, 2.0f)).str("arm").floats(std::vector<float>(16, 3.0f)).u32(1);
    skin.str("hand").str("shoulder").floats(std::vector<float>(16, 4.0f));
    ASSERT_TRUE(bundle()->load(writeFile("link.c3b", c3bFile({{"skin", kSkinType, skin.data()}}))));
    SkinData data;
    ASSERT_TRUE(bundle()->loadSkinData("", &data));
    EXPECT_EQ(data.skinBoneNames, (std::vector<std::string>{"arm"}));
    EXPECT_EQ(data.rootBoneIndex, 0);
    // The root is itself a skin bone, so its transform becomes that bone's origin; the 2s were its
    // inverse bind pose.
    EXPECT_EQ(data.skinBoneOriginMatrices[0].m[0], 3.0f);
    EXPECT_EQ(data.nodeBoneNames, (std::vector<std::string>{"hand", "shoulder"}));
    // There are two node names but one matrix. The link's matrix belongs to the child, so "hand"
    // has an origin and "shoulder" does not.
    ASSERT_EQ(data.nodeBoneOriginMatrices.size(), 1u);
    EXPECT_EQ(data.nodeBoneOriginMatrices[0].m[0], 4.0f);
    // Bone indices run through the skin bones first and then the node bones: arm is 0, hand 1,
    // shoulder 2. The link therefore makes 1 a child of 2.
    EXPECT_EQ(data.boneChild, (std::map<int, std::vector<int>>{{2, {1}}}));
}

// Counts and offsets that promise more than the file holds are refused
// before anything is sized from them, and a cut-short element fails its
// reader, each with a log line naming the file.
TEST_F(BinaryBundle, CountsAndOffsetsBeyondTheFileAreRefused) {
    // Names the step that must refuse the file: the load itself, or one reader after a load that
    // succeeds.
    enum Reader { kLoad, kMesh, kSkin, kAnimation, kMaterial };
    struct Case {
        const char* name;
        Reader reader;
        std::string bytes;
    };
    const auto mesh = [](const ByteWriter& body) { return c3bFile({{"m", kMeshType, body.data()}}); };
    const std::string goodMesh = meshSection({{0, 3}}, {0, 0, 0}, {0});
    std::string pastEnd = c3bFile({{"m", kMeshType, goodMesh}});
    // The one reference's offset field sits after the count, the id and the type.
    const uint32_t farAway = 0x7fffffff;
    // That is byte 19, four bytes before the section at 23. The copy is made with memcpy because
    // the field is not aligned for a uint32_t.
    std::memcpy(&pastEnd[6 + 4 + 4 + 1 + 4], &farAway, 4);
    std::string cutReference = c3bFile({{"m", kMeshType, ""}});
    // The section is empty, so the file ends with its offset field, and dropping 2 bytes leaves
    // half of that field.
    cutReference.resize(cutReference.size() - 2);
    // 0x20000000 attributes of 8 bytes and 0x40000000 floats of 4 bytes both come to 2^32 bytes,
    // which is 0 in 32-bit arithmetic, so a size check done in 32 bits would let them pass. The
    // cut-short cases miss by little: 15 floats of a 16-float matrix, 10 of an 11-float keyframe,
    // 3 bytes of two indices.
    const Case cases[] = {
        {"reference count beyond the file", kLoad, ByteWriter().bytes(std::string("C3B\0", 4)).u8(0).u8(2).u32(0xffffffff).data()},
        {"reference offset past the end", kLoad, pastEnd},
        {"reference cut short", kLoad, cutReference},
        {"empty reference id", kLoad, c3bFile({{"", kMeshType, goodMesh}})},
        {"attribute count beyond the file", kMesh, mesh(ByteWriter().u32(0x20000000))},
        // 570,431,232 components: the byte size overflowed before the check.
        {"attribute size past any real one", kMesh, mesh(ByteWriter().u32(1).u32(0).u32(570431232).u32(3).floats({0, 0, 0}).u32(0))},
        {"no attributes", kMesh, mesh(ByteWriter().u32(0).u32(3).floats({0, 0, 0}).u32(0))},
        {"float count beyond the file", kMesh, mesh(ByteWriter().u32(1).u32(0).u32(3).u32(0x40000000).floats({0, 0, 0}))},
        {"index count beyond the file", kMesh, mesh(ByteWriter().u32(1).u32(0).u32(3).u32(3).floats({0, 0, 0}).u32(0x7fffffff))},
        {"last index half there", kMesh, mesh(ByteWriter().u32(1).u32(0).u32(3).u32(3).floats({0, 0, 0}).u32(2).u8(0).u8(0).u8(1))},
        {"index count half there", kMesh, mesh(ByteWriter().u32(1).u32(0).u32(3).u32(3).floats({0, 0, 0}).u8(1).u8(0))},
        {"bone count beyond the file", kSkin, c3bFile({{"s", kSkinType, ByteWriter().str("b").floats(std::vector<float>(16)).u32(1000000).data()}})},
        {"bind shape cut short", kSkin, c3bFile({{"s", kSkinType, ByteWriter().str("b").floats(std::vector<float>(15)).data()}})},
        {"no root after the bones", kSkin, c3bFile({{"s", kSkinType, ByteWriter().str("b").floats(std::vector<float>(16)).u32(0).data()}})},
        {"keyframe count beyond the file", kAnimation, c3bFile({{"a", kAnimationType, ByteWriter().str("a").f32(1).u32(1).str("bone").u32(0x10000000).data()}})},
        {"keyframe cut short", kAnimation, c3bFile({{"a", kAnimationType, ByteWriter().str("a").f32(1).u32(1).str("bone").u32(1).floats(std::vector<float>(10)).data()}})},
        {"empty texture name", kMaterial, c3bFile({{"t", kMaterialType, ByteWriter().u32(0).data()}})},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("bad" + std::to_string(n++) + ".c3b", c.bytes);
        const bool loaded = bundle()->load(path);
        MeshData meshData;
        SkinData skin;
        Animation3DData animation;
        std::string texture;
        // For the load cases the outcome of the load is the whole result; otherwise the reader
        // runs only if the load succeeded.
        bool read = loaded;
        switch (c.reader) {
        case kLoad: break;
        case kMesh: read = loaded && bundle()->loadMeshData("", &meshData); break;
        case kSkin: read = loaded && bundle()->loadSkinData("", &skin); break;
        case kAnimation: read = loaded && bundle()->loadAnimationData("", &animation); break;
        case kMaterial: read = loaded && bundle()->loadMaterialData("", &texture); break;
        }
        // Damage inside a section must not show at load time, since the file's header and table
        // are intact there. This also keeps a reader case from passing merely because the load
        // failed.
        EXPECT_EQ(loaded, c.reader != kLoad);
        EXPECT_FALSE(read);
        EXPECT_TRUE(loggedAbout(path));
    }
}

TEST_F(BinaryBundle, AMissingSectionFailsQuietly) {
    ASSERT_TRUE(bundle()->load(writeFile("mesh.c3b", c3bFile({{"m", kMeshType, meshSection({{0, 3}}, {0, 0, 0}, {0})}}))));
    // Discards whatever the load logged, so the last check sees only the lines of the three
    // readers.
    logs.take();
    SkinData skin;
    Animation3DData animation;
    std::string texture;
    // A section that is absent is an ordinary result, false and no log line, unlike a damaged one,
    // which has to name its file in the log.
    EXPECT_FALSE(bundle()->loadSkinData("", &skin));
    EXPECT_FALSE(bundle()->loadAnimationData("", &animation));
    EXPECT_FALSE(bundle()->loadMaterialData("", &texture));
    EXPECT_TRUE(logs.take().empty());
}

}  // namespace
