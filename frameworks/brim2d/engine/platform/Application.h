#pragma once

#include <cstdint>
#include <string>

namespace brim {

enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
};

class ApplicationProtocol {
public:
    // Scripts compare against these numbers; the desktop build reports 0.
    enum class Platform : int {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
    };

    // Tears down the script engine, then the autorelease pools.
    virtual ~ApplicationProtocol();

    virtual bool onLaunchFinished() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
};

// The one platform application of the process. It paces the frames: the run
// loop calls the Director's main loop once per frame interval and lets the
// window deliver its events.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // 0 when the launch hook fails, 1 once the window has closed.
    int run();

    void setAnimationInterval(double interval) override;
    // The frame interval in clock ticks.
    int64_t getAnimationIntervalTicks() const { return _animationInterval; }

    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;

    void setResourceRootPath(const std::string& rootResDir);
    const std::string& getResourceRootPath() const { return _resourceRootPath; }
    void setStartupScriptFilename(const std::string& startupScriptFile);
    const std::string& getStartupScriptFilename() const { return _startupScriptFilename; }

private:
    int64_t _animationInterval = 0;
    std::string _resourceRootPath;
    std::string _startupScriptFilename;
};

// The process exit status for a result of Application::run: 0 after a normal
// close, non-zero when the launch failed.
int exitStatusForRunResult(int runResult);

}  // namespace brim
