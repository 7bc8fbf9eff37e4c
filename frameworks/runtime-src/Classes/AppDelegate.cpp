#include "AppDelegate.h"

#include "BackgroundAudio.h"
#include "ConfigReader.h"
#include "ScriptStart.h"
#include "SimulatorShell.h"
#include "director/Director.h"
#include "extensions/platform/utils/Network.h"

AppDelegate::~AppDelegate() {
    shutDownAudio();
    // Downloads may still run: their thread must be gone before the
    // program's statics are.
    CNetwork::shutdown();
}

bool AppDelegate::onLaunchFinished() {
    ConfigReader* config = ConfigReader::getInstance();
    if (!config->isInit()) {
        config->readConfig();
    }
    brim::Director* director = brim::Director::getInstance();
    if (!director->getOpenGLView()) {
        const brim::Size size = config->getInitViewSize();
        createSimulator(config->getInitViewName().c_str(), size.width, size.height, config->isLandscape(), 1.0f);
        // Scripts that draw need a window; without one the launch fails
        // rather than running them blind.
        if (!director->getOpenGLView()) {
            return false;
        }
    }
    director->setAnimationInterval(1.0 / 60);
    return startGame(config->getEntryFile().c_str());
}

void AppDelegate::onEnterBackground() {
    brim::Director::getInstance()->stopAnimation();
    pauseBackgroundMusic();
}

void AppDelegate::onEnterForeground() {
    brim::Director::getInstance()->startAnimation();
    resumeBackgroundMusic();
}
