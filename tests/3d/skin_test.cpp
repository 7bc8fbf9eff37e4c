// Skeletons: how bones blend the poses animations leave on them, the
// palette rows they hand the skinning program, and skins built from bundle
// records (the cache, and records that name bones that do not exist).

#include <gtest/gtest.h>

#include <cmath>

#include "3d/MeshSkin.h"
#include "foundation/AutoreleasePool.h"

#include "../support/LogCapture.h"
#include "BundleTestSupport.h"

namespace {

using namespace bundletest;
using brim::Bone3D;
using brim::Mat4;
using brim::MeshSkin;
using brim::MeshSkinDataCache;
using brim::Quaternion;
using brim::SkinData;
using brim::Vec3;
using brim::Vec4;

class SkinTest : public BundleTest {
protected:
    // Records in the skin cache are found by file name, so one left over could answer for a file
    // of the same name in a later test. The pool is cleared to let go of the bones and skins that
    // tests create and do not release.
    void TearDown() override {
        MeshSkinDataCache::destroyInstance();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        BundleTest::TearDown();
    }
};

Vec3 translationOf(const Mat4& m) { return Vec3(m.m[12], m.m[13], m.m[14]); }

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

const float kNoRotation[4] = {0, 0, 0, 1};
const float kUnitScale[3] = {1, 1, 1};

TEST_F(SkinTest, BlendStatesMixByWeight) {
    Bone3D* bone = Bone3D::create("b");
    const float first[3] = {4, 0, 0}, second[3] = {0, 8, 0};
    // Only the addresses of these ints matter: they tell the bone which animation a state came
    // from.
    int sourceA = 0, sourceB = 0;
    bone->setAnimationValue(first, kNoRotation, kUnitScale, &sourceA, 1.0f);
    bone->setAnimationValue(second, kNoRotation, kUnitScale, &sourceB, 3.0f);
    // The weights are divided by their sum and need not add up to 1: x is 4 * 1 / 4 = 1 and y is 8
    // * 3 / 4 = 6.
    expectNear(translationOf(bone->getWorldMat()), Vec3(1, 6, 0));

    // One state is taken as it stands: its weight does not scale it.
    bone->setWorldMatDirty();
    // Only sourceA is set in this round. The result has no share of sourceB's (0, 8, 0), so the
    // states of the first round no longer count.
    bone->setAnimationValue(first, nullptr, nullptr, &sourceA, 0.5f);
    expectNear(translationOf(bone->getWorldMat()), Vec3(4, 0, 0));

    // A source keeps one state: a second call replaces the first.
    bone->setWorldMatDirty();
    bone->setAnimationValue(first, nullptr, nullptr, &sourceA, 1.0f);
    bone->setAnimationValue(second, nullptr, nullptr, &sourceA, 1.0f);
    expectNear(translationOf(bone->getWorldMat()), Vec3(0, 8, 0));
}

TEST_F(SkinTest, CrossFadedRotationsKeepTheBoneRigid) {
    // Halfway between no turn and a quarter turn about z: the blended matrix
    // must still be a rotation (unit columns), not a shrunken one; and -q,
    // the same rotation as q, must not cancel it.
    const float quarter[4] = {0, 0, std::sin(float(M_PI) / 4), std::cos(float(M_PI) / 4)};
    const float negatedQuarter[4] = {-quarter[0], -quarter[1], -quarter[2], -quarter[3]};
    struct Case {
        const char* name;
        const float* second;
        float expectedAngle;
    };
    // A quaternion holds half the angle, so a quarter turn uses the sine and cosine of pi / 4.
    // Halfway from no turn to it is pi / 4. Between q and -q nothing turns, so the angle stays pi
    // / 2, while adding the two as they stand would give a zero quaternion.
    const Case cases[] = {{"identity and quarter", quarter, float(M_PI) / 4},
                          {"quarter and its negation", negatedQuarter, float(M_PI) / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bone3D* bone = Bone3D::create("b");
        int sourceA = 0, sourceB = 0;
        const float* first = c.second == quarter ? kNoRotation : quarter;
        bone->setAnimationValue(nullptr, first, kUnitScale, &sourceA, 1.0f);
        bone->setAnimationValue(nullptr, c.second, kUnitScale, &sourceB, 1.0f);
        const Mat4& m = bone->getWorldMat();
        // The first column must have length 1. In the first case averaging the two matrices would
        // give (0.5, 0.5), a length of about 0.71.
        EXPECT_NEAR(std::hypot(m.m[0], m.m[1]), 1.0f, 1e-5f);
        EXPECT_NEAR(std::atan2(m.m[1], m.m[0]), c.expectedAngle, 1e-4f);
    }
}

TEST_F(SkinTest, WeightsSummingToZeroLeaveTheLocalPose) {
    Bone3D* bone = Bone3D::create("b");
    bone->setOriPose(Mat4::IDENTITY);
    const float at[3] = {2, 3, 4};
    int source = 0;
    bone->setAnimationValue(at, nullptr, nullptr, &source, 1.0f);
    // Takes up the first state, so the local translation is (2, 3, 4) before the second round.
    // There the only weight is 0, and dividing by the sum would give no usable number. The bone
    // must keep its local pose and not fall back to the original one at (0, 0, 0).
    bone->getWorldMat();
    bone->setWorldMatDirty();
    bone->setAnimationValue(at, nullptr, nullptr, &source, 0.0f);
    expectNear(translationOf(bone->getWorldMat()), Vec3(2, 3, 4));
}

TEST_F(SkinTest, PaletteRowsAreTheTopOfWorldTimesInverseBindPose) {
    SkinData data;
    data.skinBoneNames = {"still", "moved"};
    data.inverseBindPoseMatrices = {Mat4::IDENTITY, Mat4::IDENTITY};
    Mat4 shifted;
    Mat4::createTranslation(Vec3(5, 6, 7), &shifted);
    data.skinBoneOriginMatrices = {Mat4::IDENTITY, shifted};
    data.boneChild = {{0, {1}}};
    data.rootBoneIndex = 0;
    MeshSkin* skin = MeshSkin::create("absent.c3b", "");
    EXPECT_EQ(skin, nullptr);

    // The cache key is the full path followed by #, for an empty second argument of create. With
    // the record stored under it, create needs no m.c3b on disk.
    MeshSkinDataCache::getInstance()->addMeshSkinData(brim::FileUtils::getInstance()->fullPathForFilename("m.c3b") + "#",
                                                      data);
    skin = MeshSkin::create("m.c3b", "");
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->getMatrixPaletteSize(), 6);
    const Vec4* rows = skin->getMatrixPalette();
    // Three rows for each bone, each with three axis entries and one translation entry. The second
    // bone is moved by (5, 6, 7), which fills the last column of rows 3 to 5. The fourth matrix
    // row is left out, as it is 0, 0, 0, 1 for these poses.
    const Vec4 expected[6] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], expected[i]);
    }

    // Bones added later get palette rows too.
    skin->addSkinBone(Bone3D::create("late"));
    EXPECT_EQ(skin->getMatrixPaletteSize(), 9);
    EXPECT_EQ(skin->getMatrixPalette()[6], Vec4(1, 0, 0, 0));
}

// Bones pose their children by recursion: a chain of parents longer than
// they walk is refused with the skin, not walked.
TEST_F(SkinTest, ABoneChainDeeperThanBonesWalkRefusesTheSkin) {
    for (int links : {MeshSkin::kDeepestBoneChain, MeshSkin::kDeepestBoneChain + 1}) {
        SCOPED_TRACE(links);
        SkinData data;
        data.skinBoneNames = {"skin"};
        // Bone 0 is the skin bone, so node bone n1 has index 1, and each bone has the next one as
        // its only child. The last bone has as many ancestors as there are links, which tries the
        // limit and one past it.
        for (int i = 1; i <= links; ++i) {
            data.nodeBoneNames.push_back("n" + std::to_string(i));
            data.boneChild[i - 1] = {i};
        }
        data.rootBoneIndex = 0;
        const std::string file = "chain" + std::to_string(links) + ".c3b";
        MeshSkinDataCache::getInstance()->addMeshSkinData(brim::FileUtils::getInstance()->fullPathForFilename(file) + "#",
                                                          data);
        brim::testing::LogCapture log;
        MeshSkin* skin = MeshSkin::create(file, "");
        if (links <= MeshSkin::kDeepestBoneChain) {
            ASSERT_NE(skin, nullptr);
            // The deepest bone depends on the pose of each bone above it, so this walks the
            // longest chain allowed.
            skin->getBoneByIndex(unsigned(links))->getWorldMat();
            EXPECT_TRUE(log.take().empty());
        } else {
            EXPECT_EQ(skin, nullptr);
            EXPECT_EQ(log.take().size(), 1u);
        }
    }
}

TEST_F(SkinTest, BoneIndicesCountSkinBonesFirst) {
    SkinData data;
    data.skinBoneNames = {"a", "b"};
    data.nodeBoneNames = {"root", "b"};
    // Index 2 is the node bone root and index 3 the node bone that is also named b, since the skin
    // bones take 0 and 1.
    data.boneChild = {{2, {0, 1, 3}}};
    data.rootBoneIndex = 2;  // node bone 0
    auto* skin = MeshSkin::create("absent.c3b", "");
    ASSERT_EQ(skin, nullptr);
    MeshSkinDataCache::getInstance()->addMeshSkinData(brim::FileUtils::getInstance()->fullPathForFilename("t.c3b") + "#",
                                                      data);
    skin = MeshSkin::create("t.c3b", "");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getBoneCount(), 4u);
    EXPECT_EQ(skin->getBoneByIndex(2), skin->getRootBone());
    EXPECT_EQ(skin->getBoneByIndex(4), nullptr);
    EXPECT_EQ(skin->getBoneByIndex(unsigned(-1)), nullptr);
    EXPECT_EQ(skin->getBoneByName("b"), skin->getBoneByIndex(1));  // the skin bone wins
    EXPECT_EQ(skin->getBoneIndex(skin->getBoneByIndex(3)), 3);
    EXPECT_EQ(skin->getRootBone()->getChildBoneCount(), 3u);
    // Missing node-bone origin matrices are identity.
    EXPECT_EQ(skin->getRootBone()->getWorldMat(), Mat4::IDENTITY);

    Bone3D* root = skin->getRootBone();
    // This bone is already a child of root, so adding it again must not list it twice. Removing it
    // also clears its parent.
    root->addChildBone(skin->getBoneByIndex(0));
    EXPECT_EQ(root->getChildBoneCount(), 3u);
    root->removeChildBone(skin->getBoneByIndex(0));
    EXPECT_EQ(root->getChildBoneCount(), 2u);
    EXPECT_EQ(skin->getBoneByIndex(0)->getParentBone(), nullptr);
}

TEST_F(SkinTest, RecordsWhoseLinksNameNoBoneOrNoTreeAreRejected) {
    struct Case {
        const char* name;
        std::map<int, std::vector<int>> links;
        int root;
    };
    // With three skin bones the valid indices are 0 to 2. In the cycle, bones 1 and 2 have one
    // parent each, so a check for two parents does not find it, and a walk that starts at root 0
    // does not reach it either.
    const Case cases[] = {
        {"root past the bones", {}, 3},
        {"no root", {}, -1},
        {"child past the bones", {{0, {7}}}, 0},
        {"parent past the bones", {{9, {1}}}, 0},
        {"negative child", {{0, {-1}}}, 0},
        {"two parents", {{0, {2}}, {1, {2}}}, 0},
        {"a cycle", {{1, {2}}, {2, {1}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinData data;
        data.skinBoneNames = {"a", "b", "c"};
        data.boneChild = c.links;
        data.rootBoneIndex = c.root;
        const std::string file = std::string(c.name) + ".c3b";
        MeshSkinDataCache::getInstance()->addMeshSkinData(
            brim::FileUtils::getInstance()->fullPathForFilename(file) + "#", data);
        EXPECT_EQ(MeshSkin::create(file, ""), nullptr);
        // Taking the lines also empties the capture, so the next case must log a line of its own.
        EXPECT_FALSE(logs.take().empty());
    }
}

TEST_F(SkinTest, TwoSkinsOfOneFileReadTheBundleOnce) {
    Model model = squareModel();
    model.hasSkin = true;
    // The inverse bind pose moves hip by -1 along x and the tree moves it by 1, so the two cancel
    // and the first palette row ends in 0.
    model.skinBones = {{"hip", Matrix::translation(-1, 0, 0)}};
    model.boneTree = {"root", Matrix(), {{"hip", Matrix::translation(1, 2, 3), {}}}};
    const std::string path = folder.write("man.c3b", toC3b(model));
    MeshSkin* first = MeshSkin::create("man.c3b", "");
    ASSERT_NE(first, nullptr);

    // With the bundle dropped and the file overwritten, only the cached record can still build the
    // second skin. The record is shared but the bones are not: each skin has its own hip, so
    // posing one does not move the other.
    brim::Bundle3D::destroyInstance();
    TempFolder::writeTo(path, "not a bundle");
    MeshSkin* second = MeshSkin::create("man.c3b", "");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getBoneByName("hip"), first->getBoneByName("hip"));
    expectNear(translationOf(second->getBoneByName("hip")->getWorldMat()), Vec3(1, 2, 3));
    // The palette row of hip: world (1,2,3) after the inverse bind pose (-1,0,0).
    EXPECT_EQ(second->getMatrixPalette()[0], Vec4(1, 0, 0, 0));
}

}  // namespace
