// The walk over the handlers that work done on other threads comes back to:
// HTTP requests, WebSocket connections and the updater against local peers,
// the texture cache's and the armature data loader's loads, and the music
// player's events. Each handler lets go of its own object or of the other
// one (whose result is still on its way), or does what the walk's other
// variants do (see ReentrantWalk.h).

#include <filesystem>
#include <string>
#include <vector>

#include "../network/WsTestServer.h"
#include "../platform/TempFolder.h"
#include "../support/TestHttpServer.h"
#include "../support/ZipArchiveWriter.h"
#include "PlayerTestSupport.h"
#include "ReentrantWalk.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "musicplayer/lua/MusicPlayerLua.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace {

using bindtest::WalkKind;

// An armature of one bone and one movement, loaded on the data loader's thread.
const char* const kArmatureExport = R"({
  "content_scale": 1,
  "armature_data": [{"name": "hero", "version": 1.1, "bone_data": [{"name": "body", "parent": ""}]}],
  "animation_data": [{"name": "hero", "mov_data": [{"name": "m", "dr": 2, "lp": false, "mov_bone_data": []}]}],
  "config_file_path": []
})";

// Shared by the rows of kServiceKinds; socket() and updater() each return a ready table of
// functions. letGo clears its slot after the release, so letting go twice releases once. A
// socket's open handler sets off the event under test: it reports the hit for event 0, sends
// "echo" so that a message can come back for event 1, and closes the connection otherwise. It
// looks its socket up in walk.subjects, where a removed one is false and is skipped. Each updater
// takes the next number, so the third one asks for /package3.zip and unpacks into the folder
// ending in storage3/.
const char* const kServiceHelpers = R"(
-- Objects the script keeps with retain, as a game keeps what outlives a frame.
held = {}
function keep(object, i) object:retain() held[i] = object return object end
function letGo(_, i) if held[i] then held[i]:release() held[i] = nil end end
function letGoOfAll() for i in pairs(held) do letGo(nil, i) end end

-- A connection belongs to Lua's collector: letting go is dropping the last reference.
function socket(event)
  return {
    make = function(i)
      local ws = cc.WebSocket:create(wsUrl)
      ws:registerScriptHandler(function()
        if event == 0 then return walk.hit(i) end
        local own = walk.subjects and walk.subjects[i]
        if own and event == 1 then own:sendString("echo") elseif own then own:close() end
      end, 0)
      if event ~= 0 then ws:registerScriptHandler(function() walk.hit(i) end, event) end
      return ws
    end,
    remove = function(_, i) walk.subjects[i] = false collectgarbage() end,
    drop = function(ws) ws:unregisterScriptHandler(event) end,
  }
end

-- Each case updates from package addresses of its own: an installed
-- version would otherwise answer "no new version".
function updater(kind, versionPath)
  return {
    make = function(i)
      updates = (updates or 0) + 1
      local manager = cc.AssetsManager:create(httpUrl .. "/package" .. updates .. ".zip", httpUrl .. versionPath,
                                              storage .. updates .. "/", 0, 0, 0)
      scene:addChild(manager)
      manager:setDelegate(function() walk.hit(i) end, kind)
      manager:update()
      return manager
    end,
    drop = function(manager) manager:setDelegate(function() end, kind) end,
  }
end
)";

// Each row holds a Lua expression that gives a table: make(i) starts the work, returns the subject
// and has its handler call walk.hit(i); remove lets go of a subject; drop takes the handler back
// or replaces it; finish, where there is one, clears up what is left. Textures and armature data
// are known by file name, so there the subject is a string, not an object. Those names are built
// from i, as in async1.png and hero2.json, and must match the files SetUp writes. The updater
// error row asks for /missing, which answer() turns into a 404.
const WalkKind kServiceKinds[] = {
    {"HTTP ready state", R"({
        make = function(i)
          local request = keep(cc.XMLHttpRequest:new(), i)
          request:open("GET", httpUrl .. "/text" .. i)
          request:registerScriptHandler(function() walk.hit(i) end)
          request:send()
          return request
        end,
        remove = letGo,
        drop = function(request) request:unregisterScriptHandler() end,
        finish = letGoOfAll})",
     5000},
    {"WebSocket open", "socket(0)", 5000},
    {"WebSocket message", "socket(1)", 5000},
    {"WebSocket close", "socket(2)", 5000},
    {"updater progress", "updater(0, '/version')", 5000},
    {"updater success", "updater(1, '/version')", 5000},
    {"updater error", "updater(2, '/missing')", 5000},
    {"async texture", R"({
        make = function(i)
          local path = folder .. "async" .. i .. ".png"
          cc.Director:getInstance():getTextureCache():addImageAsync(path, function() walk.hit(i) end)
          return path
        end,
        remove = function(path) cc.Director:getInstance():getTextureCache():removeTextureForKey(path) end,
        drop = function(path) cc.Director:getInstance():getTextureCache():unbindImageAsync(path) end,
        finish = function()
          local cache = cc.Director:getInstance():getTextureCache()
          cache:unbindAllImageAsync()
          for _, path in ipairs(walk.subjects) do cache:removeTextureForKey(path) end
        end})",
     5000},
    {"armature data loaded", R"({
        make = function(i)
          local file = "hero" .. i .. ".json"
          ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync(file, function() walk.hit(i) end)
          return file
        end,
        remove = function(file) ccs.ArmatureDataManager:getInstance():removeArmatureFileInfo(file) end,
        -- A load has no form that takes its function back: the function only runs.
        drop = function() end,
        finish = function() for _, file in ipairs(walk.subjects) do walk.remove(file) end end})",
     5000},
    {"music player event", R"({
        make = function(i)
          local player = keep(zemra.MusicPlayer:create(), i)
          player:registerScriptHandler(function() walk.hit(i) end)
          player:open("song.mp3")
          return player
        end,
        remove = letGo,
        drop = function(player) player:unregisterScriptHandler() end,
        finish = letGoOfAll})",
     5000},
};

// Three updater kinds in six variants, two managers each.
constexpr int kMostUpdates = 3 * 6 * 2;

// Gives the walk its local peers and files. Members are destroyed in reverse order, so both
// servers are gone before the folder is deleted.
class ReentrantWalkServices : public bindtest::ReentrantWalk {
protected:
    // Hides the base class's static function of the same name, so it has to call that one itself.
    static void SetUpTestSuite() {
        ReentrantWalk::SetUpTestSuite();
        // The updater records versions in the settings file, whose place is
        // fixed on first use: in a folder of the run's own.
        static TempFolder settingsHome;
        // Must happen before anything opens the settings file. The folder is static because that
        // place stays in use for the rest of the process, beyond any single test.
        setenv("XDG_DATA_HOME", settingsHome.path().c_str(), 1);
    }

    void SetUp() override {
        // Comes first, because state() and run() are used below.
        ReentrantWalk::SetUp();
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        brim::Image picture;
        ASSERT_TRUE(picture.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8, false));
        // Two files, one for each subject, named as the async texture row builds them.
        for (const char* name : {"async1.png", "async2.png"})
            ASSERT_TRUE(picture.saveToFile(folder.path() + name, false));
        // Both files hold the same armature; they differ in name so that each load can be removed
        // separately.
        for (const char* name : {"hero1.json", "hero2.json"}) folder.write(name, kArmatureExport);
        playertest::Tone tone;
        tone.seconds = 0.5;
        playertest::encodeTone(folder.path(), "song.mp3", tone, "-b 128 --cbr");
        // Sends the player's sound to a file, so the music row needs no audio device.
        playertest::useSink(brim::PcmSinkSettings::Kind::WavFile, 30.0, folder.path() + "out.wav");
        // The updater unpacks into a folder that is there already.
        for (int update = 1; update <= kMostUpdates; ++update)
            ASSERT_TRUE(std::filesystem::create_directory(folder.path() + "storage" + std::to_string(update)));
        // Kept for TearDown, because the next call replaces the whole list.
        searchPaths = brim::FileUtils::getInstance()->getSearchPaths();
        // Lets the scripts use bare names such as "song.mp3" and "hero1.json".
        brim::FileUtils::getInstance()->setSearchPaths({folder.path()});
        // Adds the module behind zemra.MusicPlayer, which the music row needs.
        musicplayer::registerZemraModule(state());
        // storage is a prefix, not a folder: the updater appends its number and a slash, reaching
        // the 3 * 6 * 2 = 36 folders made above. More updates than that would find no folder to
        // unpack into.
        ASSERT_EQ(run("folder = '" + folder.path() + "'\n"
                      "storage = '" + folder.path() + "storage'\n"
                      "httpUrl = '" + http.url("") + "'\n"
                      "wsUrl = '" + ws.url() + "'"),
                  "");
        ASSERT_EQ(run(kServiceHelpers), "");
    }

    // Undoes the process-wide settings first and leaves the base class for last, the reverse of
    // SetUp.
    void TearDown() override {
        // Drops the loaded armature data, so the next test does not find it already there.
        brim::brimstudio::ArmatureDataManager::destroyInstance();
        brim::FileUtils::getInstance()->setSearchPaths(searchPaths);
        brim::clearPcmSinkSettings();
        ReentrantWalk::TearDown();
    }

    // Static, as a reply depends on the request alone. Text and package targets match by prefix,
    // since a number follows (/text1, /package12.zip), while /version must match exactly.
    static TestReply answer(const TestRequest& request) {
        if (request.target.rfind("/text", 0) == 0) return TestHttpServer::serveContent("text", request);
        if (request.target == "/version") return TestHttpServer::serveContent("2", request);
        if (request.target.rfind("/package", 0) == 0)
            return TestHttpServer::serveContent(brimtest::zipArchive({{"walk.txt", "walked"}}), request);
        // Everything else ends here, including the /missing address that brings about the
        // updater's error.
        return TestHttpServer::status("HTTP/1.1 404 Not Found");
    }

    TempFolder folder;
    TestHttpServer http{[](const TestRequest& request, int) { return answer(request); }};
    brim::testing::WsTestServer ws;
    std::vector<std::string> searchPaths;
};

TEST_F(ReentrantWalkServices, HandlersOfWorkDoneElsewhereMayLetGoOfWhatTheyRunFor) {
    // Without the server no socket would open, so the test stops here instead of failing in every
    // WebSocket row.
    ASSERT_TRUE(ws.started());
    walkEvery(kServiceKinds);
}

}  // namespace
