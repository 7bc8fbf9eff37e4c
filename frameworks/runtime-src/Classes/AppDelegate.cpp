#include "AppDelegate.h"

#include "ConfigReader.h"
#include "ScriptStart.h"
#include "SimulatorShell.h"
#include "audio/SimpleAudioEngine.h"
#include "director/Director.h"
#include "musicplayer/net/Network.h"
#include "foundation/Log.h"
#include "foundation/Version.h"
#include "physics/PhysicsWorld.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"

namespace {

// Says what runs before the window's GL lines: the first thing to check
// when a game folder does not do what its developer expects.
void logStartup(const ConfigReader& config, const brim::Size& window) {
    brim::log("TuneBrim on %s", brim::brim2dVersion());
    brim::log("game folder: %s", brim::FileUtils::getInstance()->getDefaultResourceRootPath().c_str());
    brim::log("entry script: %s", config.getEntryFile().c_str());
    brim::log("window: %.0f x %.0f", window.width, window.height);
}

}  // namespace

AppDelegate::~AppDelegate() {
    BrimAudio::SimpleAudioEngine::destroyInstance();
    // Downloads may still run: their thread must be gone before the
    // program's statics are.
    musicplayer::Network::shutdown();
}

bool AppDelegate::onLaunchFinished() {
    ConfigReader* config = ConfigReader::getInstance();
    if (!config->isInit()) {
        config->readConfig();
    }
    brim::LogLevel level;
    if (config->getLogLevel(&level)) brim::setConfiguredLogLevel(level);
    brim::Director* director = brim::Director::getInstance();
    const brim::Size size = config->getInitViewSize();
    logStartup(*config, director->getOpenGLView()
                            ? director->getOpenGLView()->getFrameSize()
                            : simulator::SimulatorShell::windowSizeFor(size.width, size.height, config->isLandscape()));
    if (!director->getOpenGLView()) {
        createSimulator(config->getInitViewName().c_str(), size.width, size.height, config->isLandscape(), 1.0f);
        // Scripts that draw need a window; without one the launch fails
        // rather than running them blind.
        if (!director->getOpenGLView()) {
            return false;
        }
    }
    director->setAnimationInterval(1.0 / 60);
    // Scenes made with physics by the scripts get a real world.
    brim::PhysicsWorld::registerWorldFactory();
    return startGame(config->getEntryFile().c_str());
}

void AppDelegate::onEnterBackground() {
    brim::Director::getInstance()->stopAnimation();
    BrimAudio::SimpleAudioEngine::getInstance()->pauseMusic();
}

void AppDelegate::onEnterForeground() {
    brim::Director::getInstance()->startAnimation();
    BrimAudio::SimpleAudioEngine::getInstance()->resumeMusic();
}
