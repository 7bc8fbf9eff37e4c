/*
 * Drives the engine frame by frame and holds the services, caches and scenes a frame needs. The
 * run loop calls mainLoop(), which either tears the engine down or draws: measure elapsed time,
 * poll input, update the scheduler, switch scenes, visit, render, swap. Scene calls such as
 * pushScene() and popScene() change the stack and set _nextScene; switchToNextScene() carries the
 * change out inside a drawn frame. end() likewise only raises a flag, which the next mainLoop()
 * turns into purge().
 */
#include "director/Director.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/actions/ActionManager.h"
#include "director/Console.h"
#include "director/DirectorInput.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "platform/Application.h"
#include "platform/Configuration.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/UserDefault.h"
#include "platform/linux/PlatformClock.h"
#include "renderer/FontAtlasCache.h"
#include "renderer/FontFNT.h"
#include "renderer/FontFreeType.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <cmath>
#include <GL/gl.h>

#include <cfloat>
#include <new>

namespace brim {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";

namespace {

DisplayLinkDirector* s_sharedDirector = nullptr;

constexpr int kDefaultFps = 60;

bool readTime(Director::TimeRecord* record)
{
    return platform::readClock(&record->seconds, &record->microseconds);
}

// Scene transitions start and stop their scenes themselves.
bool isTransitionScene(const Scene* scene)
{
    return scene && scene->isTransition();
}

// The renderer's floor reaches the running Director through this.
class DirectorFrameContext final : public FrameContext {
public:
    float contentScaleFactor() const override { return director()->getContentScaleFactor(); }
    Mat4 matrix(MatrixStackType type) const override { return director()->getMatrix(type); }
    void resetMatrixStack() override { director()->resetMatrixStack(); }
    const Size& winSize() const override { return director()->getWinSize(); }
    float frameTime() const override
    {
        // Derived from the frame count, not read from a clock: 120 drawn frames at an interval of
        // 1/60 s give 2 s. Skipped frames add nothing, since drawScene() counts only the ones it
        // draws.
        const Director* running = director();
        return static_cast<float>(running->getTotalFrames() * running->getAnimationInterval());
    }
    Renderer* renderer() const override { return director()->getRenderer(); }
    TextureCache* textureCache() const override { return director()->getTextureCache(); }
    EventDispatcher* eventDispatcher() const override { return director()->getEventDispatcher(); }
    Scheduler* scheduler() const override { return director()->getScheduler(); }

private:
    // Looked up on each call and not stored, so the context follows a Director made anew after the
    // old one was destroyed.
    static Director* director() { return Director::getInstance(); }
};

}  // namespace

FrameContext& frameContext()
{
    static DirectorFrameContext context;
    return context;
}

Director* Director::getInstance()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new (std::nothrow) DisplayLinkDirector();
        if (s_sharedDirector) {
            // The shared pointer is set before init() runs, so code reached from init() that asks
            // for the instance gets this one instead of starting a second.
            s_sharedDirector->init();
        }
    }
    return s_sharedDirector;
}

Director::Director() = default;

namespace {
// Installed while the program loads: the window's first event may come
// before any director runs. A touch, mouse or key event starts or finds the
// running director; typed text goes to the IME without one.
const bool kInputInstalled = DirectorInput::install();
}  // namespace

bool Director::init()
{
    setDefaultValues();

    _runningScene = nullptr;
    _nextScene = nullptr;
    _notificationNode = nullptr;
    _sceneStack.reserve(15);
    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _frames = 0;
    _lastUpdate = new TimeRecord();
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _winSize = Size::ZERO;
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;

    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions advance through the scheduler's update. drawScene() skips that update while paused,
    // so actions stand still with it.
    _scheduler->scheduleUpdate(_actionManager, SYSTEM_PRIORITY, false);

    _eventDispatcher = new EventDispatcher();

    _eventAfterDraw = new EventCustom(EVENT_AFTER_DRAW);
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = new EventCustom(EVENT_AFTER_VISIT);
    _eventAfterVisit->setUserData(this);
    _eventAfterUpdate = new EventCustom(EVENT_AFTER_UPDATE);
    _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged = new EventCustom(EVENT_PROJECTION_CHANGED);
    _eventProjectionChanged->setUserData(this);

    _textureCache = new TextureCache();

    resetMatrixStack();

    _renderer = new Renderer();

    _console = new Console();
    // Console steps run at the scheduler's next update, in the order queued.
    _console->setStepQueue([this](std::function<void()> step) { _scheduler->runInMainThread(step); });
    // Gives the console a first set of values before any frame has run.
    publishConsoleState();
    return true;
}

// Drops what purge() leaves behind. _runningScene and _textureCache are null after purge(), so the
// checks skip them.
Director::~Director()
{
    // First, so no console step is queued into a scheduler being released.
    if (_console) {
        _console->stop();
        _console->setStepQueue(nullptr);
    }
    releaseStatisticsLabels();
    if (_runningScene) {
        _runningScene->release();
    }
    if (_notificationNode) {
        _notificationNode->release();
    }
    if (_scheduler) {
        _scheduler->release();
    }
    if (_actionManager) {
        _actionManager->release();
    }
    // The events are members of the Director, not autoreleased objects.
    for (EventCustom* event : {_eventAfterUpdate, _eventAfterVisit, _eventAfterDraw, _eventProjectionChanged}) {
        if (event) {
            event->release();
        }
    }
    delete _renderer;
    if (_console) {
        _console->release();
    }
    if (_eventDispatcher) {
        _eventDispatcher->release();
    }
    if (_textureCache) {
        _textureCache->release();
    }
    delete _lastUpdate;
    Configuration::destroyInstance();

    if (s_sharedDirector == this) {
        s_sharedDirector = nullptr;
    }
    for (Scene* scene : _sceneStack) {
        scene->release();
    }
}

// Reads the start-up settings, with a fallback for each key that is absent. A projection or PNG
// format string that matches none of the names leaves the current setting as it is.
void Director::setDefaultValues()
{
    Configuration* conf = Configuration::getInstance();

    double fps = conf->getValue("brim2d.fps", Value(kDefaultFps)).asDouble();
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // the division below needs a positive number.
    if (!(fps > 0)) {
        log("Director: ignoring the frame rate %g; using %d", fps, kDefaultFps);
        fps = kDefaultFps;
    }
    _animationInterval = 1.0 / fps;
    _oldAnimationInterval = _animationInterval;

    _displayStats = conf->getValue("brim2d.display_fps", Value(false)).asBool();

    const std::string projection = conf->getValue("brim2d.gl.projection", Value("3d")).asString();
    if (projection == "3d") {
        _projection = Projection::_3D;
    } else if (projection == "2d") {
        _projection = Projection::_2D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    }

    const std::string pngFormat = conf->getValue("brim2d.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pngFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    } else if (pngFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    } else if (pngFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB5A1);
    }
    Texture2D::PVRImagesHavePremultipliedAlpha(
        conf->getValue("brim2d.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// Lifecycle ------------------------------------------------------------------

void Director::end()
{
    // Teardown waits for the next mainLoop(), because end() may be called from a scene or callback
    // that is still executing and that purge() would destroy.
    _purgeDirectorInNextLoop = true;
}

void Director::dispatchDirectorEvent(EventCustom* event)
{
    _eventDispatcher->dispatchEvent(event);
}

void Director::computeDeltaTime()
{
    TimeRecord now;
    // Without a clock reading the delta is zero and drawScene() skips the frame. _lastUpdate and a
    // pending zero request are both kept for the next reading.
    if (!readTime(&now)) {
        _deltaTime = 0.0f;
        return;
    }

    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        // The parts are subtracted as integers before the conversion to float, which keeps
        // precision on large clock values. The microsecond part may be negative: from 1 s 990000
        // to 2 s 6000 gives -0.984 + 1 = 0.016 s.
        const float microseconds = static_cast<float>(now.microseconds - _lastUpdate->microseconds);
        const float seconds = static_cast<float>(now.seconds - _lastUpdate->seconds);
        _deltaTime = microseconds / 1000000.0f + seconds;
        if (!(_deltaTime > 0.0f)) {
            _deltaTime = 0.0f;
        }
    }
    *_lastUpdate = now;
}

void Director::drawScene()
{
    computeDeltaTime();
    // No measurable time has passed, so the frame is dropped: no input, update, drawing or swap,
    // and no count in _totalFrames, which mainLoop() relies on. The first loop after
    // startAnimation() or resume() ends here as well.
    if (_deltaTime < FLT_EPSILON) {
        publishConsoleState();
        return;
    }

    if (_openGLView) {
        _openGLView->pollInputEvents();
    }

    // A pause stops only the scheduler and its event; input, scene switches and drawing go on.
    if (!_paused) {
        _scheduler->update(_deltaTime);
        dispatchDirectorEvent(_eventAfterUpdate);
    }
    publishConsoleState();

    _renderer->clearFrame();

    // Switching after the update lets a scene requested in a scheduled callback appear in this
    // same frame, and keeps the old scene from being exited while those callbacks run.
    if (_nextScene) {
        switchToNextScene();
    }

    pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (_runningScene) {
        _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
        dispatchDirectorEvent(_eventAfterVisit);
    }
    if (_notificationNode) {
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    }
    if (_displayStats) {
        drawStatistics();
    }

    _renderer->render();
    dispatchDirectorEvent(_eventAfterDraw);

    popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    _totalFrames++;

    if (_openGLView) {
        _openGLView->swapBuffers();
    }
    if (_displayStats) {
        // Comes after the buffer swap, so the measured time includes it.
        measureFrameTime();
    }
}

void Director::publishConsoleState()
{
    if (!_console) {
        return;
    }
    Console::EngineState state;
    state.displayStats = _displayStats;
    state.projection = static_cast<int>(_projection);
    state.winSize = _winSize;
    state.winSizeInPixels = getWinSizeInPixels();
    // Without a view these fields keep the defaults of a fresh snapshot, so values of a view that
    // has gone are not carried over.
    if (_openGLView) {
        state.designResolutionSize = _openGLView->getDesignResolutionSize();
        state.resolutionPolicy = static_cast<int>(_openGLView->getResolutionPolicy());
        state.visibleRect = _openGLView->getVisibleRect();
    }
    _console->publishEngineState(state);
}

// Makes _nextScene the running scene; the caller checks that it is not null. Between two plain
// scenes the old one gets both exit calls, then cleanup if asked for, and the new one both enter
// calls. If the next scene is a transition, the old one gets no exit calls here; if the running
// one is a transition, the next gets no enter calls here.
void Director::switchToNextScene()
{
    const bool runningIsTransition = isTransitionScene(_runningScene);
    const bool nextIsTransition = isTransitionScene(_nextScene);

    if (!nextIsTransition && _runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // Not done after pushScene(), because the covered scene is still on the stack and may be
        // shown again with its actions.
        if (_sendCleanupToScene) {
            _runningScene->cleanup();
        }
    }

    if (_runningScene) {
        _runningScene->release();
    }
    _runningScene = _nextScene;
    // The running scene has a reference of its own beside the stack's, so popScene() can drop the
    // stack's at once while the scene runs on until the switch.
    _nextScene->retain();
    _nextScene = nullptr;

    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// Callbacks, actions and events stop first, then the scenes go, then the shared caches, the
// textures and at last the view. The final release() may destroy this object, so nothing may touch
// a member after it.
void Director::purge()
{
    if (_console) {
        _console->stop();
    }
    _scheduler->unscheduleAll();
    // Actions of nodes that never ran (a scroll view's tween off the scene)
    // hold their targets, and each target holds the manager: let them go.
    _actionManager->removeAllActions();
    // Off before the scenes exit, so that events no longer go out during their teardown.
    _eventDispatcher->setEnabled(false);

    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    // A scene handed over but never shown still holds its actions, which
    // hold it in turn: it is cleaned up like the running one.
    if (_nextScene && !_nextScene->isRunning()) {
        _nextScene->cleanup();
    }
    _nextScene = nullptr;

    for (Scene* scene : _sceneStack) {
        scene->release();
    }
    _sceneStack.clear();

    stopAnimation();
    releaseStatisticsLabels();

    // The process-wide caches.
    FontFNT::purgeCachedData();
    FontFreeType::shutdownFreeType();
    destroyRegisteredCaches();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();

    // The cache is waited for before its reference is dropped. The pointer is then cleared so that
    // the destructor does not release it again.
    _textureCache->waitForQuit();
    _textureCache->release();
    _textureCache = nullptr;

    if (_openGLView) {
        // The view lets its window go; the reference is ours to drop.
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }

    release();
}

// Scenes ---------------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director: runWithScene needs a scene; nothing starts");
        return;
    }
    // The first mainLoop() after this has a zero delta and draws nothing, so the scene is entered
    // on a later one, once time has passed.
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        log("Director: pushScene needs a scene; the scene stack is left as it is");
        return;
    }
    _sendCleanupToScene = false;
    scene->retain();
    _sceneStack.push_back(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_sceneStack.empty()) {
        return;
    }
    _sceneStack.back()->release();
    _sceneStack.pop_back();
    // Popping the last scene ends the Director. A running scene stays in _runningScene until
    // purge() exits and cleans it up.
    if (_sceneStack.empty()) {
        end();
        return;
    }
    // The popped scene does not come back, so the switch may clean it up.
    _sendCleanupToScene = true;
    _nextScene = _sceneStack.back();
}

void Director::popToRootScene()
{
    popToSceneStackLevel(1);
}

// Leaves the given number of scenes on the stack and shows the top one. With A, B, C, D stacked, D
// running and level 1, D is taken off and left to the switch, the loop cleans up C and B, and A
// comes next. Level 0 ends the Director; a negative level, or one not below the stack size,
// changes nothing.
void Director::popToSceneStackLevel(int level)
{
    if (level == 0) {
        end();
        return;
    }
    if (level < 0 || static_cast<std::size_t>(level) >= _sceneStack.size()) {
        return;
    }

    // The running scene is exited and cleaned up by the switch.
    if (_sceneStack.back() == _runningScene) {
        _sceneStack.back()->release();
        _sceneStack.pop_back();
    }
    while (_sceneStack.size() > static_cast<std::size_t>(level)) {
        Scene* top = _sceneStack.back();
        if (top->isRunning()) {
            top->onExit();
        }
        top->cleanup();
        _sceneStack.pop_back();
        top->release();
    }
    _nextScene = _sceneStack.back();
    _sendCleanupToScene = true;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director: replaceScene needs a scene; the scene stack is left as it is");
        return;
    }
    // Asking again for the scene already pending must not clean it up or take a second reference.
    if (scene == _nextScene) {
        return;
    }
    if (_sceneStack.empty()) {
        // Nothing to replace: the scene simply starts.
        pushScene(scene);
        return;
    }

    // A pending scene is the top of the stack and the switch will not reach it now, so it is
    // cleaned up here; the stack's reference to it goes with the release below.
    if (_nextScene) {
        if (_nextScene->isRunning()) {
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // Retained before the old top is released, so replacing the top scene with itself cannot
    // destroy it in between.
    scene->retain();
    _sceneStack.back()->release();
    _sceneStack.back() = scene;
    _nextScene = scene;
}

// Timing ---------------------------------------------------------------------

void Director::pause()
{
    // A second pause would save the slow interval as the one to return to, and resume() would then
    // stay at four frames a second.
    if (_paused) {
        return;
    }
    _oldAnimationInterval = _animationInterval;
    // Keep drawing at four frames a second so the window stays alive.
    setAnimationInterval(1 / 4.0);
    _paused = true;
}

void Director::resume()
{
    if (!_paused) {
        return;
    }
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    // setAnimationInterval() asks for a zero delta only when it restarts a running loop; asking
    // here covers a stopped one too.
    setNextDeltaTimeZero(true);
}

// Services -------------------------------------------------------------------

void Director::setScheduler(Scheduler* scheduler)
{
    assignRetained(_scheduler, scheduler);
}

void Director::setActionManager(ActionManager* actionManager)
{
    assignRetained(_actionManager, actionManager);
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    assignRetained(_eventDispatcher, dispatcher);
}

void Director::setNotificationNode(Node* node)
{
    assignRetained(_notificationNode, node);
}

void Director::setOpenGLView(GLView* openGLView)
{
    if (openGLView == _openGLView) {
        return;
    }
    if (openGLView) {
        Configuration::getInstance()->gatherGPUInfo();
    }
    assignRetained(_openGLView, openGLView);
    if (!_openGLView) {
        return;
    }
    updateDesignResolutionSize();
    _renderer->initGLView();
    // purge() disables the dispatcher, so a new view has to enable it again.
    _eventDispatcher->setEnabled(true);
}

void Director::updateDesignResolutionSize()
{
    if (!_openGLView) {
        return;
    }
    _winSize = _openGLView->getDesignResolutionSize();
    makeStatisticsLabels();
    setGLDefaultValues();
}

// A repeated key keeps its place in the list, and with it its turn in destroyRegisteredCaches(),
// which works from the back.
void Director::registerCache(const void* key, CacheHooks hooks)
{
    for (auto& cache : _registeredCaches) {
        if (cache.first == key) {
            cache.second = std::move(hooks);
            return;
        }
    }
    _registeredCaches.emplace_back(key, std::move(hooks));
}

void Director::destroyRegisteredCaches()
{
    // Last registered first, as members are destroyed; a cache may register
    // again once it is made anew.
    std::vector<std::pair<const void*, CacheHooks>> caches;
    caches.swap(_registeredCaches);
    for (auto cache = caches.rbegin(); cache != caches.rend(); ++cache) {
        if (cache->second.destroy) cache->second.destroy();
    }
}

void Director::purgeCachedData()
{
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeCachedData();
    // Without a view, or once purge() has dropped the texture cache, only the font and file caches
    // are purged.
    if (s_sharedDirector && s_sharedDirector->getOpenGLView() && _textureCache) {
        for (const auto& cache : _registeredCaches) {
            if (cache.second.removeUnused) cache.second.removeUnused();
        }
        // Runs after the hooks above, so a texture that only their unused entries held can go in
        // the same call.
        _textureCache->removeUnusedTextures();
        log("%s\n", _textureCache->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

// computeDeltaTime() set _lastUpdate at the start of this frame, so the result is the time spent
// within the frame, not the gap between frames. A failed reading keeps the previous value.
void Director::measureFrameTime()
{
    TimeRecord now;
    if (!readTime(&now)) {
        return;
    }
    _secondsPerFrame = static_cast<float>(now.microseconds - _lastUpdate->microseconds) / 1000000.0f +
                       static_cast<float>(now.seconds - _lastUpdate->seconds);
}

// DisplayLinkDirector ----------------------------------------------------------

void DisplayLinkDirector::mainLoop()
{
    // Cleared before purge(), whose last step may destroy this object. The flag is tested ahead of
    // _animationStopped, so end() takes effect on a stopped animation too.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purge();
    } else if (!_animationStopped) {
        const auto framesBefore = _totalFrames;
        drawScene();
        // A frame skipped for want of time leaves what was queued since the
        // last one (a render texture's capture, a screen capture) to the
        // next: the objects it names live until that one is drawn.
        if (_totalFrames != framesBefore || !_renderer->hasQueuedCommands()) {
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }
}

void DisplayLinkDirector::setAnimationInterval(double interval)
{
    // NaN fails the comparison and is refused with the negative values; zero passes.
    if (!(interval >= 0) || std::isinf(interval)) {
        log("Director::setAnimationInterval: %g s is not a frame interval; refused", interval);
        return;
    }
    _animationInterval = interval;
    // The application is told the interval only in startAnimation(), so a running loop is
    // restarted. A stopped one just keeps the value until it starts.
    if (!_animationStopped) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::startAnimation()
{
    // The time is renewed here and a zero delta requested below, so time spent stopped does not
    // reach the scheduler as one large step.
    readTime(_lastUpdate);
    _animationStopped = false;
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(_animationInterval);
    }
    setNextDeltaTimeZero(true);
}

void DisplayLinkDirector::stopAnimation()
{
    _animationStopped = true;
}

}  // namespace brim
