// The scene components: what each render entry makes, the attribute store
// over its file, and the audio component in front of the audio engine
// (clock sink, tones made here).

#include "SceneFileFixture.h"

#include <gtest/gtest.h>

#include "../audio/AudioTestSupport.h"
#include "../support/LogCapture.h"
#include "2d/actions/PositionActions.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/TMXTiledMap.h"
#include "ArmatureExportText.h"
#include "audio/SimpleAudioEngine.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ComAttribute.h"
#include "editors/brimstudio/ComAudio.h"
#include "editors/brimstudio/ComRender.h"
#include "editors/brimstudio/GUIReader.h"
#include "ui/Widget.h"

namespace brim {
namespace testing {
namespace {

using brimstudio::Armature;
using brimstudio::ComAttribute;
using brimstudio::ComAudio;
using brimstudio::ComRender;
using BrimAudio::SimpleAudioEngine;

// Cases run once per value in the suite's instantiation, and form() tells ComponentEntryData
// whether to hold the entry as JSON or as a binary record. A case therefore states one expectation
// that must hold for both forms.
class RenderEntries : public SceneFormTest {
protected:
    // The node a render entry makes, or null when it fails.
    Node* render(const std::string& entry)
    {
        // The entry data lives on the stack and serialize() is handed a pointer into it. What a
        // case reads after this method returns must come from the component or its node, not from
        // the entry.
        ComponentEntryData entryData(entry, form());
        ComRender* component = ComRender::create();
        _component = component;
        // Null stands for two outcomes: serialize() said no, or it succeeded but left the
        // component without a node. A case that expects null does not tell them apart.
        return component->serialize(&entryData.data) ? component->getNode() : nullptr;
    }

    ComRender* _component = nullptr;
};

TEST_P(RenderEntries, SpritesNeedAPngOrPvrFile)
{
    // Both images are written, so the null for hero.jpg below cannot come from an absent file;
    // missing.png covers that case.
    image("hero.png");
    image("hero.jpg");
    Node* sprite = render(spriteEntry("hero.png", "body"));
    ASSERT_NE(dynamic_cast<Sprite*>(sprite), nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(sprite)->getTexture(), textureOf("hero.png"));
    EXPECT_EQ(_component->getName(), "body");
    EXPECT_EQ(render(spriteEntry("hero.jpg")), nullptr) << "an image of another kind is refused by its name";
    EXPECT_EQ(render(spriteEntry("missing.png")), nullptr);
    EXPECT_NE(render(spriteEntry("hero.png")), nullptr);
    EXPECT_EQ(_component->getName(), "CCSprite") << "without a name the class names the component";
}

TEST_P(RenderEntries, SheetSpriteTakesTheNamedFrameOfThePlistsImage)
{
    writeSheet("sheets/hero", "hero_idle.png");
    // An image of the frame's name beside the sheet must not turn the frame name into a path.
    image("hero_idle.png", {1, 200, 1, 255});
    // Resource type 1 changes what the first member means: it names a frame, and the second member
    // gives the plist that defines it.
    auto* sprite = dynamic_cast<Sprite*>(render(componentEntry("CCSprite", {"hero_idle.png", "sheets/hero.plist", 1})));
    ASSERT_NE(sprite, nullptr);
    // The stray image written above has its own texture, so this comparison would fail if the
    // frame name were opened as a file.
    EXPECT_EQ(sprite->getTexture(), textureOf("sheets/hero.png"));
    EXPECT_TRUE(sprite->getTextureRect().equals(Rect(0, 0, 8, 8))) << "the frame, not the whole sheet";

    EXPECT_EQ(render(componentEntry("CCSprite", {"hero_idle.png", "sheets/hero.txt", 1})), nullptr);
    EXPECT_EQ(render(componentEntry("CCSprite", {"no_such_frame", "sheets/hero.plist", 1})), nullptr);
    EXPECT_EQ(render(componentEntry("CCTMXTiledMap", {"map.tmx", "sheets/hero.plist", 1})), nullptr);
}

TEST_P(RenderEntries, TileMapsAndParticleSystemsLoadFromTheirFiles)
{
    image("tiles.png");
    folder.write("map.tmx", R"(<map orientation="orthogonal" width="2" height="2" tilewidth="2" tileheight="2">)"
                            R"(<tileset firstgid="1" tilewidth="2" tileheight="2"><image source="tiles.png"/>)"
                            "</tileset></map>");
    // sourcePositionx is 30 so that the position check means something: a loader that kept the
    // file's value would put the node at x = 30 instead of at zero.
    savePlist(folder.path() + "sparks.plist",
              ValueMap{{"maxParticles", Value(4)}, {"particleLifespan", Value(1.0f)}, {"emitterType", Value(0)},
                       {"sourcePositionx", Value(30.0f)}, {"textureFileName", Value("tiles.png")}});
    folder.write("map.txt", "x");

    auto* map = dynamic_cast<TMXTiledMap*>(render(componentEntry("CCTMXTiledMap", {"map.tmx"})));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize().width, 2);
    auto* particles = dynamic_cast<ParticleSystemQuad*>(render(componentEntry("CCParticleSystemQuad", {"sparks.plist"})));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPosition(), Vec2::ZERO) << "the file's source position is not where the object is";

    EXPECT_EQ(render(componentEntry("CCTMXTiledMap", {"map.txt"})), nullptr);
    EXPECT_EQ(render(componentEntry("CCParticleSystemQuad", {"map.tmx"})), nullptr);
    EXPECT_EQ(render(componentEntry("CCLabel", {"map.tmx"})), nullptr);
    EXPECT_EQ(render(componentEntry("CCSprite", {"map.tmx", "", 2})), nullptr) << "resource type 2";
}

TEST_P(RenderEntries, ArmaturesLoadTheirExportAndPlayTheSelectedMovement)
{
    // One export text feeds both files: hero.ExportJson holds it as it stands and hero.csb holds
    // the tree converted from it. The loop can then ask the same of both, which with the two entry
    // forms gives four combinations.
    const std::string exportText = armatureExportWithFrames("1.1", R"({"fi": 0}, {"fi": 5})");
    folder.write("hero.ExportJson", exportText);
    folder.write("hero.csb", brimtest::writeCsb(brimtest::csbTreeFromJson(exportText.c_str())));
    for (const char* file : {"hero.ExportJson", "hero.csb"}) {
        auto* armature = dynamic_cast<Armature*>(
            render(componentEntry("CCArmature", {file}, "", R"("loop": 0, "selectedactionname": "walk")")));
        ASSERT_NE(armature, nullptr) << file;
        EXPECT_EQ(armature->getName(), "hero");
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "walk") << file;

        auto* still = dynamic_cast<Armature*>(render(componentEntry("CCArmature", {file})));
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->getAnimation()->getCurrentMovementID(), "") << "no action named, none plays";
    }
}

TEST_P(RenderEntries, BrokenArmatureExportsFail)
{
    // The files fail at different depths: text that does not parse, an armature without a name, a
    // list without armatures, and bytes that are no container. hero.xml, asked for below, is not
    // written.
    folder.write("broken.json", "{ not json");
    folder.write("nameless.json", R"({"armature_data": [{}]})");
    folder.write("nameless.csb", brimtest::writeCsb(brimtest::csbTreeFromJson(R"({"armature_data": []})")));
    folder.write("garbage.csb", "not a container");
    LogCapture log;
    EXPECT_EQ(render(componentEntry("CCArmature", {"broken.json"})), nullptr);
    const std::vector<std::string> lines = log.take();
    // Searches the lines instead of comparing the whole list, because the parser may log its own
    // line first. The path is the full one: folder.path() ends with a separator, as the bare
    // concatenation shows.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "read json file[" + folder.path() + "broken.json] error!\n\n"),
              lines.end())
        << "the editor's own line, after the parser's";
    for (const char* file : {"nameless.json", "nameless.csb", "garbage.csb", "hero.xml"}) {
        EXPECT_EQ(render(componentEntry("CCArmature", {file})), nullptr) << file;
    }
}

TEST_P(RenderEntries, GuiComponentsLoadTheirLayout)
{
    const std::string layout = R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
        "options": {"width": 30, "height": 20}, "children": []}})";
    folder.write("hud.json", layout);
    folder.write("hud.csb", brimtest::writeCsb(brimtest::csbTreeFromJson(layout.c_str())));
    // Gets the same valid layout as hud.json, so its null below comes from its name, not from its
    // content.
    folder.write("hud.txt", layout);
    for (const char* file : {"hud.json", "hud.csb"}) {
        auto* widget = dynamic_cast<ui::Widget*>(render(componentEntry("GUIComponent", {file})));
        ASSERT_NE(widget, nullptr) << file;
        EXPECT_EQ(widget->getContentSize(), Size(30, 20));
    }
    EXPECT_EQ(render(componentEntry("GUIComponent", {"hud.txt"})), nullptr);
    EXPECT_EQ(render(componentEntry("GUIComponent", {"missing.json"})), nullptr);
}

TEST_P(RenderEntries, EntriesWithoutTheirPartsFail)
{
    image("hero.png");
    // at() sets a member's index as well as its name, since binary records are read by position:
    // "classname" belongs at 1 and "fileData" at 4. Each text leaves out one of the two, and
    // hero.png exists, so what fails is the gap itself.
    const std::string withoutFileData = PositionalObject().at(1, "classname", quoted("CCSprite")).text();
    const std::string withoutClass = PositionalObject().at(4, "fileData", R"({"path": "hero.png"})").text();
    EXPECT_EQ(render(withoutFileData), nullptr);
    EXPECT_EQ(render(withoutClass), nullptr);
    EXPECT_FALSE(ComRender::create()->serialize(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Forms, RenderEntries, ::testing::Values(SceneForm::kJson, SceneForm::kBinary), formLabel);

TEST_F(SceneFileTest, RemovingARenderComponentRemovesAndCleansUpItsNode)
{
    image("hero.png");
    Node* owner = Node::create();
    Sprite* sprite = Sprite::create(folder.path() + "hero.png");
    // The ten second action is what makes the cleanup visible: the sprite still has one running
    // action when it is removed, and a removal without cleanup would leave that count at 1.
    sprite->runAction(MoveBy::create(10, Vec2(5, 5)));
    ComRender* component = ComRender::create(sprite, "hero");
    ASSERT_TRUE(owner->addComponent(component));
    EXPECT_EQ(sprite->getParent(), owner) << "attaching adds the node";

    EXPECT_TRUE(owner->removeComponent("hero"));
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0) << "removed with cleanup";
}

// --- attributes ------------------------------------------------------------------------------------

class Attributes : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        folder.write("attributes.json",
                     R"({"lives": 3, "speed": 2.5, "boss": true, "title": "cave", "gone": null, "count": 4})");
        attributes = ComAttribute::create();
    }

    ComAttribute* attributes = nullptr;
};

TEST_F(Attributes, ValuesSetInCodeComeBeforeTheFileAndTheFileBeforeTheDefault)
{
    ASSERT_TRUE(attributes->parse("attributes.json"));
    EXPECT_EQ(attributes->getInt("lives", 5), 3);
    EXPECT_EQ(attributes->getInt("absent", 5), 5);
    EXPECT_EQ(attributes->getInt("gone", 5), 0) << "the file holds the key, as null";
    EXPECT_FLOAT_EQ(attributes->getFloat("speed", 9), 2.5f);
    EXPECT_TRUE(attributes->getBool("boss", false));
    EXPECT_EQ(attributes->getString("title", "x"), "cave");

    attributes->setInt("lives", 7);
    attributes->setString("title", "sea");
    attributes->setFloat("ratio", 0.5f);
    // Stored as a boolean and read back as an integer below: getInt() gives 1, not the default 5
    // that the same key gave before this call.
    attributes->setBool("absent", true);
    EXPECT_EQ(attributes->getInt("lives", 5), 7);
    EXPECT_EQ(attributes->getString("title", "x"), "sea");
    EXPECT_FLOAT_EQ(attributes->getFloat("ratio"), 0.5f);
    EXPECT_EQ(attributes->getInt("absent", 5), 1) << "a stored boolean converts";
    EXPECT_EQ(attributes->getString("lives"), "7");
}

TEST_F(Attributes, FileMembersOfOtherKindsReadAsEmpty)
{
    ASSERT_TRUE(attributes->parse("attributes.json"));
    // A key that is present but of another kind gives the empty value of the asked type, not the
    // caller's default: null and 4 give "", and the text "cave" gives false although the default
    // is true. The last check shows that the default is kept for an absent key.
    EXPECT_EQ(attributes->getString("gone", "default"), "");
    EXPECT_EQ(attributes->getString("count", "default"), "");
    EXPECT_FALSE(attributes->getBool("title", true));
    EXPECT_EQ(attributes->getString("absent", "default"), "default");
}

TEST_F(Attributes, EntryReadsItsFile)
{
    folder.write("bad.json", "{ broken");
    for (SceneForm form : {SceneForm::kJson, SceneForm::kBinary}) {
        // Builds a fresh component for each call, so one failed entry cannot affect the next. The
        // entry data dies when the lambda returns, yet getInt() is asked afterwards, so the
        // component has to hold the values itself.
        const auto serialized = [form](const FileData& file) {
            ComponentEntryData entry(componentEntry("CCComAttribute", file, "stats"), form);
            ComAttribute* component = ComAttribute::create();
            return component->serialize(&entry.data) ? component : nullptr;
        };
        ComAttribute* component = serialized({"attributes.json"});
        ASSERT_NE(component, nullptr) << sceneFormName(form);
        EXPECT_EQ(component->getName(), "stats");
        EXPECT_EQ(component->getInt("lives", 0), 3);
        EXPECT_EQ(serialized({"bad.json"}), nullptr);
        EXPECT_EQ(serialized({"missing.json"}), nullptr);
        EXPECT_EQ(serialized({"attributes.json", "", 1}), nullptr) << "resource type 1";
    }
}

// --- audio -----------------------------------------------------------------------------------------

class Audio : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        audiotest::useClockSink();
        audiotest::Tone tone;
        // Thirty seconds keep the theme from running out while a case checks that music plays.
        // With frequency and amplitude at 0, the tone is its constant offset of 4000.
        tone.seconds = 30;
        tone.hz = 0;
        tone.amplitude = 0;
        tone.offset = 4000;
        audiotest::writeTone(folder.path() + "theme.wav", tone);
        tone.seconds = 0.1;
        audiotest::writeTone(folder.path() + "hit.wav", tone);
    }

    void TearDown() override
    {
        // The engine goes before the sink settings it ran with, and the base fixture goes last,
        // the reverse of SetUp(). Since the engine is a singleton, leaving it would carry playing
        // music into the next case.
        SimpleAudioEngine::destroyInstance();
        brim::clearPcmSinkSettings();
        SceneFileTest::TearDown();
    }

    static SimpleAudioEngine* engine() { return SimpleAudioEngine::getInstance(); }
};

TEST_F(Audio, CallsReachTheAudioEngine)
{
    ComAudio* audio = ComAudio::create();
    const std::string theme = folder.path() + "theme.wav";
    // Preloading also makes the file the remembered one, which playBackgroundMusic() without
    // arguments then plays below.
    audio->preloadBackgroundMusic(theme.c_str());
    EXPECT_STREQ(audio->getFile(), theme.c_str());
    EXPECT_FALSE(audio->isLoop());
    audio->setLoop(true);
    audio->playBackgroundMusic();
    EXPECT_TRUE(engine()->isMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    const std::string hit = folder.path() + "hit.wav";
    // The id follows from the file name, so the expected value is computed from the same path and
    // no id has to be written down here.
    EXPECT_EQ(audio->playEffect(hit.c_str()), BrimAudio::soundIdForName(hit.c_str()));
    audio->preloadEffect(hit.c_str());
    EXPECT_STREQ(audio->getFile(), hit.c_str());
    EXPECT_EQ(audio->playEffect(), BrimAudio::soundIdForName(hit.c_str())) << "the remembered file";
    audio->stopAllEffects();
    // The path is passed again because the effect calls have replaced the remembered file with
    // hit.wav.
    audio->playBackgroundMusic(theme.c_str(), true);
    ASSERT_TRUE(engine()->isMusicPlaying());
    audio->end();
    EXPECT_FALSE(engine()->isMusicPlaying()) << "the engine's players are closed";
}

TEST_F(Audio, DetachingStopsTheMusic)
{
    const std::string theme = folder.path() + "theme.wav";
    Node* owner = Node::create();
    ComAudio* audio = ComAudio::create();
    owner->addComponent(audio);
    audio->playBackgroundMusic(theme.c_str(), true);
    ASSERT_TRUE(engine()->isMusicPlaying());
    owner->removeComponent(ComAudio::kDefaultName);
    EXPECT_FALSE(engine()->isMusicPlaying());
}

// Audio is not parameterized, so the parameter is mixed in here and the cases call GetParam()
// where the form fixtures use form().
class AudioScene : public Audio, public ::testing::WithParamInterface<SceneForm> {};

TEST_P(AudioScene, BackgroundAudioStartsWhileTheSceneLoads)
{
    const std::string music = componentEntry("CCBackgroundAudio", {"theme.wav"}, "music", R"("loop": 1)");
    Node* root = readScene(sceneRoot({gameObject(tagged(1), {music})}), GetParam());
    ASSERT_NE(root, nullptr);
    // Nothing has run the scene or updated the node yet, so the music must have been started by
    // the reading itself.
    EXPECT_TRUE(engine()->isMusicPlaying());
    auto* audio = dynamic_cast<ComAudio*>(root->getChildByTag(1)->getComponent("music"));
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getFile(), folder.path() + "theme.wav");
}

TEST_P(AudioScene, EffectEntryPreloadsItsFile)
{
    Node* root = readScene(sceneRoot({gameObject(tagged(1), {componentEntry("CCComAudio", {"hit.wav"})})}), GetParam());
    ASSERT_NE(root, nullptr);
    auto* audio = dynamic_cast<ComAudio*>(root->getChildByTag(1)->getComponent("CCComAudio"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFile(), folder.path() + "hit.wav");
    EXPECT_FALSE(engine()->isMusicPlaying());
}

// The editor's two forms disagree here, and both are kept: an entry without
// a file is refused in JSON and taken, silent, in binary.
TEST_P(AudioScene, EntryWithoutAFileIsRefusedInJsonAndTakenInBinary)
{
    for (const char* className : {"CCBackgroundAudio", "CCComAudio"}) {
        Node* root =
            readScene(sceneRoot({gameObject(tagged(1), {componentEntry(className, {""}, "silent")})}), GetParam());
        // A refused audio entry does not fail the scene: the root and its object are built in both
        // forms, and the component's presence alone tells them apart.
        ASSERT_NE(root, nullptr);
        const bool taken = root->getChildByTag(1)->getComponent("silent") != nullptr;
        EXPECT_EQ(taken, GetParam() == SceneForm::kBinary) << className;
        EXPECT_FALSE(engine()->isMusicPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AudioScene, ::testing::Values(SceneForm::kJson, SceneForm::kBinary), formLabel);

}  // namespace
}  // namespace testing
}  // namespace brim
