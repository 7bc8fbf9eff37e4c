/*
 * Builds particle systems from a dictionary or from a plist on disk and checks what comes out:
 * field values, a texture, or a refusal. Tests other than the empty-dictionary and missing-plist
 * ones start from fullDescription(), and those about a special case overwrite just the keys
 * concerned, so a failure points at those keys. The map then goes to create() directly, or through
 * savePlist() and a path when the folder or the file name matters. A refused description shows as
 * a null system and as log lines, so a LogCapture has to exist before create() is called.
 */
#include "particle_test_context.h"

#include <string>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace {

using testing::LogCapture;

// Every key of the format, each with its own value.
ValueMap fullDescription()
{
    ValueMap map;
    // Keys stored as floats are listed together so that one loop can enter them; a key that needs
    // another type is set by hand after the loop.
    const std::vector<std::pair<const char*, float>> numbers = {
        {"angle", 30},
        {"angleVariance", 5},
        {"duration", 2.5f},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},
        {"startColorRed", 0.1f},
        {"startColorGreen", 0.2f},
        {"startColorBlue", 0.3f},
        {"startColorAlpha", 0.4f},
        {"startColorVarianceRed", 0.01f},
        {"startColorVarianceGreen", 0.02f},
        {"startColorVarianceBlue", 0.03f},
        {"startColorVarianceAlpha", 0.04f},
        {"finishColorRed", 0.5f},
        {"finishColorGreen", 0.6f},
        {"finishColorBlue", 0.7f},
        {"finishColorAlpha", 0.8f},
        {"finishColorVarianceRed", 0.05f},
        {"finishColorVarianceGreen", 0.06f},
        {"finishColorVarianceBlue", 0.07f},
        {"finishColorVarianceAlpha", 0.08f},
        {"startParticleSize", 12},
        {"startParticleSizeVariance", 2},
        {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 1},
        {"sourcePositionx", 11},
        {"sourcePositiony", 22},
        {"sourcePositionVariancex", 3},
        {"sourcePositionVariancey", 4},
        {"rotationStart", 10},
        {"rotationStartVariance", 1},
        {"rotationEnd", 90},
        {"rotationEndVariance", 9},
        {"gravityx", -7},
        {"gravityy", 8},
        {"speed", 50},
        {"speedVariance", 5},
        {"radialAcceleration", 13},
        {"radialAccelVariance", 14},
        {"tangentialAcceleration", 15},
        {"tangentialAccelVariance", 16},
        {"maxRadius", 40.75f},
        {"maxRadiusVariance", 4},
        {"minRadius", 10.75f},
        {"minRadiusVariance", 1},
        {"rotatePerSecond", 45.5f},
        {"rotatePerSecondVariance", 5},
        {"particleLifespan", 4},
        {"particleLifespanVariance", 0.5f},
    };
    // Whole numbers such as 770 and 1 are stored as floats too, so the loader has to turn the
    // blend factors into integers itself.
    for (const auto& [key, value] : numbers) {
        map[key] = Value(value);
    }
    // These keep their own types: ints for the pool, the mode and the flip, a bool for the
    // rotation flag, and strings for the names and the image data. Mode 0 is gravity and mode 1 is
    // radius, as the tests below expect. Tests that need a texture overwrite the texture keys.
    map["maxParticles"] = Value(40);
    map["emitterType"] = Value(0);
    map["rotationIsDir"] = Value(true);
    map["configName"] = Value("");
    map["textureFileName"] = Value("");
    map["textureImageData"] = Value("");
    map["yCoordFlipped"] = Value(-1);
    return map;
}

// Adds nothing to the shared context; it gives these tests a suite name of their own.
class ParticleLoadingTest : public testing::ParticleTestContext {};

TEST_F(ParticleLoadingTest, EveryKeyFillsItsFieldInGravityMode)
{
    ParticleSystemQuad* system = ParticleSystemQuad::create(fullDescription());
    ASSERT_NE(system, nullptr);

    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(system->getAngle(), 30);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 5);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc(770, 1));
    // One channel is sampled from each colour, and a different one each time: b, a, r, then g. The
    // "finish" keys are the ones that come back through the End getters.
    EXPECT_FLOAT_EQ(system->getStartColor().b, 0.3f);
    EXPECT_FLOAT_EQ(system->getStartColorVar().a, 0.04f);
    EXPECT_FLOAT_EQ(system->getEndColor().r, 0.5f);
    EXPECT_FLOAT_EQ(system->getEndColorVar().g, 0.06f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 12);
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), 2);
    EXPECT_FLOAT_EQ(system->getEndSize(), 6);
    EXPECT_FLOAT_EQ(system->getEndSizeVar(), 1);
    EXPECT_EQ(system->getPosition(), Vec2(11, 22)) << "the source position places the node";
    // Stays zero because the loaded pair was given to the node and not to the emitter.
    EXPECT_EQ(system->getSourcePosition(), Vec2::ZERO);
    EXPECT_EQ(system->getPosVar(), Vec2(3, 4));
    EXPECT_FLOAT_EQ(system->getStartSpin(), 10);
    EXPECT_FLOAT_EQ(system->getStartSpinVar(), 1);
    EXPECT_FLOAT_EQ(system->getEndSpin(), 90);
    EXPECT_FLOAT_EQ(system->getEndSpinVar(), 9);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getGravity(), Vec2(-7, 8));
    EXPECT_FLOAT_EQ(system->getSpeed(), 50);
    EXPECT_FLOAT_EQ(system->getSpeedVar(), 5);
    EXPECT_FLOAT_EQ(system->getRadialAccel(), 13);
    EXPECT_FLOAT_EQ(system->getRadialAccelVar(), 14);
    EXPECT_FLOAT_EQ(system->getTangentialAccel(), 15);
    EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), 16);
    EXPECT_TRUE(system->getRotationIsDir());
    EXPECT_FLOAT_EQ(system->getStartRadius(), 0) << "radius keys are not read in gravity mode";
    EXPECT_FLOAT_EQ(system->getLife(), 4);
    EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
    // No key holds a rate. It is derived from maxParticles and particleLifespan, 40 / 4 = 10, so
    // changing either number in fullDescription() changes this result.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10) << "total / life";
    EXPECT_EQ(system->getYCoordFlipped(), -1);
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticleLoadingTest, RadiusModeAndTheConfigNameSwitches)
{
    // configName is the input and the other fields are the expected results. The fractions in the
    // base values make the difference visible: with a named configuration maxRadius 40.75 becomes
    // 40, minRadius 10.75 becomes 10 and rotatePerSecond 45.5 becomes 45.
    struct Case {
        const char* configName;
        float startRadius;
        float endRadius;
        float rotatePerSecond;
        uint32_t blendSource;
    };
    // A named configuration writes the radii and the turn as integers and
    // the blend source as a float.
    const Case cases[] = {
        {"", 40.75f, 10.75f, 45.5f, 770},
        {"named", 40, 10, 45, 770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configName);
        ValueMap map = fullDescription();
        map["emitterType"] = Value(1);
        map["configName"] = Value(c.configName);
        // The fraction tells cutting from rounding: 770 is expected in both rows, where rounding
        // would give 771.
        map["blendFuncSource"] = Value(770.9f);
        ParticleSystemQuad* system = ParticleSystemQuad::create(map);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getConfigName(), c.configName);
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
        // maxRadius is read as the start radius and minRadius as the end radius.
        EXPECT_FLOAT_EQ(system->getStartRadius(), c.startRadius);
        // The variances 4, 1 and 5 are whole in the base values, so they are the same in both
        // rows.
        EXPECT_FLOAT_EQ(system->getStartRadiusVar(), 4);
        EXPECT_FLOAT_EQ(system->getEndRadius(), c.endRadius);
        EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 1);
        EXPECT_FLOAT_EQ(system->getRotatePerSecond(), c.rotatePerSecond);
        EXPECT_FLOAT_EQ(system->getRotatePerSecondVar(), 5);
        EXPECT_EQ(system->getBlendFunc().src, c.blendSource);
        EXPECT_EQ(system->getGravity(), Vec2::ZERO) << "gravity keys are not read in radius mode";
    }
}

TEST_F(ParticleLoadingTest, AnEmptyDictionaryMakesAnEmptyGravitySystem)
{
    ParticleSystemQuad* system = ParticleSystemQuad::create(ValueMap());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 0);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getYCoordFlipped(), 1) << "an absent \"yCoordFlipped\" reads as 1";
    // A whole second passes on a pool of size 0, and no particle may be born into it.
    system->update(1);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleLoadingTest, UnusableDescriptionsFailWithALogLine)
{
    // Each row spoils one key of an otherwise loadable description. The field what labels the
    // trace, and logged is the text that must turn up in the log, so a refusal for some other
    // reason does not pass.
    struct Case {
        const char* what;
        const char* key;
        Value value;
        const char* logged;
    };
    // The two image rows stop at successive stages: the first cannot be decoded from base64, while
    // the second can but is not a compressed stream. The stage after those, reading the image
    // itself, has its own test below.
    const Case cases[] = {
        {"an unknown emitter type", "emitterType", Value(2), "emitterType"},
        {"a negative pool", "maxParticles", Value(-5), "maxParticles"},
        {"image data that is not base64", "textureImageData", Value("QUJDR="), "base64"},
        {"image data that does not inflate", "textureImageData", Value("aGVsbG8gd29ybGQh"), "inflate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so a line logged for an earlier row cannot satisfy a later one.
        LogCapture logs;
        ValueMap map = fullDescription();
        map[c.key] = c.value;
        EXPECT_EQ(ParticleSystemQuad::create(map), nullptr);
        // The lines are joined because the text may be in any of them, and the whole log is
        // printed when it is missing.
        std::string all;
        for (const std::string& line : logs.take()) {
            all += line;
        }
        EXPECT_NE(all.find(c.logged), std::string::npos) << all;
    }
}

TEST_F(ParticleLoadingTest, EmbeddedDataThatIsNoImageFailsAndNamesTheFile)
{
    ValueMap map = fullDescription();
    // The text is properly compressed and encoded, so base64 and inflate both succeed and the
    // failure can come only from reading the result as an image.
    map["textureImageData"] = Value(base64(deflated("not an image at all", 31)));
    // Loaded from disk rather than from the map, since only then is there a file name for the
    // message to give.
    const std::string plist = folder.path() + "broken.plist";
    savePlist(plist, map);
    LogCapture logs;
    EXPECT_EQ(ParticleSystemQuad::create(plist), nullptr);
    const std::vector<std::string> lines = logs.take();
    bool named = false;
    for (const std::string& line : lines) {
        // Both words have to be in the same line: a log that names the file in one message and
        // speaks of an image in another does not count.
        named = named || (line.find("broken.plist") != std::string::npos && line.find("image") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

TEST_F(ParticleLoadingTest, MalformedValuesReadAsEmptyWithALogLine)
{
    ValueMap map = fullDescription();
    // Two kinds of bad value: a dictionary where a number belongs, and text that is no number.
    // Neither refuses the description; both fields read as 0.
    map["angle"] = Value(ValueMap{{"nested", Value(1)}});
    map["speed"] = Value("fast");
    LogCapture logs;
    ParticleSystemQuad* system = ParticleSystemQuad::create(map);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getAngle(), 0);
    EXPECT_FLOAT_EQ(system->getSpeed(), 0);
    // Exactly one line for each bad value. It also shows that the remaining keys of the full
    // description load without logging.
    EXPECT_EQ(logs.take().size(), 2u);
}

TEST_F(ParticleLoadingTest, EmbeddedTexturesDecodeFromGzipAndZlib)
{
    // In zlib, 15 asks for the zlib wrapper and 31, which is 15 + 16, for gzip. The dictionary
    // does not say which was used, so the loader has to recognise the wrapper from the data.
    for (int windowBits : {15, 31}) {
        SCOPED_TRACE(windowBits);
        ValueMap map = fullDescription();
        // The encoding runs from the inside out, PNG, then deflate, then base64, and the loader
        // undoes it in reverse. Width 4 and height 2 differ so that swapped dimensions would be
        // noticed.
        map["textureImageData"] = Value(base64(deflated(pngBytes(4, 2, {0, 255, 0, 255}), windowBits)));
        ParticleSystemQuad* system = ParticleSystemQuad::create(map);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 2);
    }
}

TEST_F(ParticleLoadingTest, NamelessEmbeddedTexturesAreNotSharedThroughTheCache)
{
    ValueMap first = fullDescription();
    first["textureImageData"] = Value(base64(deflated(pngBytes(4, 4, {255, 0, 0, 255}), 31)));
    ValueMap second = fullDescription();
    second["textureImageData"] = Value(base64(deflated(pngBytes(8, 8, {0, 0, 255, 255}), 31)));
    ParticleSystemQuad* a = ParticleSystemQuad::create(first);
    ParticleSystemQuad* b = ParticleSystemQuad::create(second);
    ASSERT_TRUE(a && b && a->getTexture() && b->getTexture());
    // The sizes tell the images apart: had the second system picked up the first one's texture,
    // the width would be 4.
    EXPECT_EQ(b->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleLoadingTest, TheTextureIsFoundBesideThePlist)
{
    // textureFileName is what the plist says; fileAt is where the image really lies, relative to
    // the test folder.
    struct Case {
        const char* textureFileName;
        const char* fileAt;
    };
    // A name in another folder, or a bare name, is looked for in the plist's folder.
    const Case cases[] = {
        {"elsewhere/spark.png", "effects/spark.png"},
        {"spark.png", "effects/spark.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textureFileName);
        savePng(folder.path() + c.fileAt, 2, 2, solid(2, 2, {255, 255, 255, 255}));
        ValueMap map = fullDescription();
        map["textureFileName"] = Value(c.textureFileName);
        // Not used: the file is found first.
        map["textureImageData"] = Value("not base64 at all!");
        savePlist(folder.path() + "effects/fx.plist", map);
        ParticleSystemQuad* system = ParticleSystemQuad::create(folder.path() + "effects/fx.plist");
        // The embedded text is not valid base64 and would refuse the description if it were read,
        // so a system here proves that the file was taken instead.
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        // The cache key is the full path at which the file was found, not the name written in the
        // plist.
        EXPECT_EQ(system->getTexture(),
                  Director::getInstance()->getTextureCache()->getTextureForKey(folder.path() + c.fileAt));
        EXPECT_EQ(system->getPlistFile(), folder.path() + "effects/fx.plist");
        // Both rows use the same image path, so the cache is emptied to make the next row find and
        // load the file again.
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
}

TEST_F(ParticleLoadingTest, AMissingTextureFileFallsBackToTheEmbeddedImage)
{
    // Nothing is written to disk here, so the lookup by name has to fail before the embedded image
    // is tried.
    ValueMap map = fullDescription();
    map["textureFileName"] = Value("absent.png");
    map["textureImageData"] = Value(base64(deflated(pngBytes(2, 2, {9, 9, 9, 255}), 15)));
    ParticleSystemQuad* system = ParticleSystemQuad::create(map);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey("absent.png"), system->getTexture())
        << "cached under the texture name";
}

TEST_F(ParticleLoadingTest, AMissingPlistFails)
{
    LogCapture logs;
    EXPECT_EQ(ParticleSystemQuad::create(folder.path() + "nothing.plist"), nullptr);
    // Only the presence of a message is required, not its wording.
    EXPECT_FALSE(logs.take().empty());
}

}  // namespace
}  // namespace brim
