#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "renderer/FrameContext.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace brim {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The engine's conductor: owns the per-frame services, holds the GL view and
// the scene stack, and draws one frame each time the run loop calls mainLoop.
class Director : public Ref {
public:
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_UPDATE;

    enum class Projection : int {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // Seconds and microseconds of the engine's monotonic clock.
    struct TimeRecord {
        int64_t seconds = 0;
        int64_t microseconds = 0;
    };

    static Director* getInstance();

    Director();
    ~Director() override;
    virtual bool init();

    // Lifecycle ------------------------------------------------------------
    void end();
    virtual void mainLoop() = 0;
    void drawScene();

    // Scenes: every operation only records the change; the switch happens in
    // the next drawn frame.
    Scene* getRunningScene() const { return _runningScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    std::size_t getSceneStackSize() const { return _sceneStack.size(); }
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    void replaceScene(Scene* scene);

    // Timing ---------------------------------------------------------------
    double getAnimationInterval() const { return _animationInterval; }
    virtual void setAnimationInterval(double interval) = 0;
    virtual void startAnimation() = 0;
    virtual void stopAnimation() = 0;
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    float getDeltaTime() const { return _deltaTime; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    float getFrameRate() const { return _frameRate; }

    // Services -------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    Renderer* getRenderer() const { return _renderer; }
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* openGLView);
    // The installed view refitted its design area: the window size follows
    // the new design size, and the statistics labels and GL defaults are made
    // again for it. Nothing happens without a view.
    void updateDesignResolutionSize();
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    // Configuration and caches ---------------------------------------------
    void setDefaultValues();
    void purgeCachedData();
    /**
     * What the Director does with a cache of the floors above it (the sprite
     * frames, the animations, the drawing primitives' program): the unused
     * entries go when cached data is purged, the cache itself when the
     * Director ends.
     */
    struct CacheHooks {
        std::function<void()> removeUnused;
        std::function<void()> destroy;
    };
    /** One registration per key (the cache's own address, say); a second replaces the first. */
    void registerCache(const void* key, CacheHooks hooks);
    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    // The statistics labels in the lower left corner: null before a view is
    // set and when the digit image does not decode.
    LabelAtlas* getFPSLabel() const { return _fpsLabel; }
    LabelAtlas* getDrawnBatchesLabel() const { return _drawnBatchesLabel; }
    LabelAtlas* getDrawnVerticesLabel() const { return _drawnVerticesLabel; }

    // Matrix stacks --------------------------------------------------------
    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    void multiplyMatrix(MatrixStackType type, const Mat4& mat);
    Mat4 getMatrix(MatrixStackType type) const;
    void resetMatrixStack();

    // Projection and geometry ----------------------------------------------
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    float getZEye() const;
    void setViewport();
    const Size& getWinSize() const { return _winSize; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Both conversions need a view.
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);

    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

protected:
    void purge();
    void computeDeltaTime();
    void switchToNextScene();
    void drawStatistics();
    void measureFrameTime();
    void makeStatisticsLabels();
    void releaseStatisticsLabels();
    void destroyRegisteredCaches();
    Mat4 computeGLToClipTransform() const;
    std::vector<Mat4>* stackFor(MatrixStackType type);
    void dispatchDirectorEvent(EventCustom* event);
    // Hands the console the values its replies read on its own thread.
    void publishConsoleState();

    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;

    bool _purgeDirectorInNextLoop = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;

    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;

    double _animationInterval = 1.0 / 60;
    double _oldAnimationInterval = 1.0 / 60;

    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    LabelAtlas* _fpsLabel = nullptr;  // the statistics labels, one reference each
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;

    bool _paused = false;
    unsigned int _totalFrames = 0;
    unsigned int _frames = 0;
    float _secondsPerFrame = 0.0f;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;  // held by the stack, not by this pointer
    bool _sendCleanupToScene = false;
    std::vector<Scene*> _sceneStack;  // each retained
    std::vector<std::pair<const void*, CacheHooks>> _registeredCaches;

    TimeRecord* _lastUpdate = nullptr;
    bool _nextDeltaTimeZero = false;

    Projection _projection = Projection::DEFAULT;
    Size _winSize;
    float _contentScaleFactor = 1.0f;

    Node* _notificationNode = nullptr;
    Renderer* _renderer = nullptr;
    Console* _console = nullptr;
};

// Ties the Director's frame interval to the application's run loop.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    void mainLoop() override;
    void setAnimationInterval(double interval) override;
    void startAnimation() override;
    void stopAnimation() override;

    bool isAnimationStopped() const { return _animationStopped; }

protected:
    bool _animationStopped = false;
};

}  // namespace brim
