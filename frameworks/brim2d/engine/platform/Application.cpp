#include "platform/Application.h"

#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/linux/PlatformClock.h"
#include "platform/linux/PlatformLocale.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brim {

namespace {

Application* s_sharedApplication = nullptr;

// This desktop build has no emulation layer whose control window could show;
// the hook stays so the run loop keeps its shape on every platform.
void setEmulatorControlWindowShown(bool /*shown*/) {}

// Below this much waiting the loop yields instead of sleeping, so the frame
// starts within a time slice of being due.
constexpr int64_t kSleepMarginTicks = platform::kClockTicksPerSecond / 500;  // 2 ms

void waitTowardsNextFrame(int64_t ticksUntilDue)
{
    if (ticksUntilDue > kSleepMarginTicks) {
        platform::sleepForTicks(ticksUntilDue - kSleepMarginTicks);
    } else {
        platform::yieldThread();
    }
}

}  // namespace

ApplicationProtocol::~ApplicationProtocol()
{
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    if (s_sharedApplication == this) {
        s_sharedApplication = nullptr;
    }
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

int Application::run()
{
    setEmulatorControlWindowShown(false);

    int64_t last = platform::clockTicks();
    if (!onLaunchFinished()) {
        return 0;
    }

    Director* director = Director::getInstance();
    GLView* glView = director->getOpenGLView();
    if (!glView) {
        log("Application: the launch installed no GL view; nothing to run");
        return 0;
    }
    glView->retain();

    while (!glView->windowShouldClose()) {
        const int64_t now = platform::clockTicks();
        const int64_t sinceLast = now - last;
        if (sinceLast > _animationInterval) {
            last = now;
            director->mainLoop();
            glView->pollEvents();
        } else {
            waitTowardsNextFrame(_animationInterval - sinceLast);
        }
    }

    // A Director ended from inside the loop has already purged itself and
    // closed the view, whose context is then no longer ready.
    if (glView->isOpenGLReady()) {
        director->end();
        director->mainLoop();
    }
    glView->release();
    return 1;
}

void Application::setAnimationInterval(double interval)
{
    const int64_t ticks = truncateToInt64(interval * static_cast<double>(platform::kClockTicksPerSecond));
    // NaN and intervals past the clock's range come out negative, like a
    // negative interval: none of them says how long a frame lasts.
    if (ticks < 0) {
        log("Application::setAnimationInterval: %g s is not a frame interval; %g s stays", interval,
            static_cast<double>(_animationInterval) / static_cast<double>(platform::kClockTicksPerSecond));
        return;
    }
    _animationInterval = ticks;
}

LanguageType Application::getCurrentLanguage()
{
    static const std::pair<const char*, LanguageType> kLanguages[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},  {"nn", LanguageType::NORWEGIAN},
        {"no", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    };
    const std::string code = platform::processLanguageCode();
    for (const auto& language : kLanguages) {
        if (code == language.first) {
            return language.second;
        }
    }
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    // Shared by all callers and valid until the next call.
    static char code[3];
    std::strncpy(code, platform::processLanguageCode().c_str(), 2);
    code[2] = '\0';
    return code;
}

ApplicationProtocol::Platform Application::getTargetPlatform()
{
    return Platform::OS_WINDOWS;
}

void Application::setResourceRootPath(const std::string& rootResDir)
{
    _resourceRootPath = rootResDir;
    std::replace(_resourceRootPath.begin(), _resourceRootPath.end(), '\\', '/');
    if (_resourceRootPath.empty() || _resourceRootPath.back() != '/') {
        _resourceRootPath += '/';
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
    searchPaths.insert(searchPaths.begin(), _resourceRootPath);
    fileUtils->setSearchPaths(searchPaths);
}

void Application::setStartupScriptFilename(const std::string& startupScriptFile)
{
    _startupScriptFilename = startupScriptFile;
    std::replace(_startupScriptFilename.begin(), _startupScriptFilename.end(), '\\', '/');
}

int exitStatusForRunResult(int runResult)
{
    return runResult == 1 ? 0 : 1;
}

}  // namespace brim
