"""The director, the scheduler and its timers, the application, the view and
its protocol, the console and components.

Each method maps its Lua name to its overloads in the order they are tried,
separated by "|". An overload lists its argument forms, then "->" and its
result form (none when omitted). "static" or "new" before the first overload
makes the method a static function or the constructor; "@name" at the start
of an overload calls that engine operation instead of the Lua name;
"=expr" passes a fixed value without reading a Lua argument ("new @init"
makes the constructor run that init, refusing the call when it fails; "new gc"
is the constructor of a class that is not reference counted, whose userdata
owns the object and deletes it when Lua collects it); "cstr" reads a
string for a C-string parameter and "texname" a texture object for a GL
texture name parameter; "obj!:cc.X" is an object that must not be nil, for
engine operations that cannot take a null pointer; "targeted" before an
action's instance method refuses the call while the action has no target;
the result "=false" answers false without calling the engine; "objs!:cc.X"
is an object array whose every element must be of the class (a list the
engine replaces whole); "vec4", "imap" (a map with integer keys, pushed as
their decimal text), "ttf" and "fontdef" are the table forms of those
engine types and "value" the form of one engine value; "intvec" is
an array table of numbers read as integers (other elements skipped),
"floatvec" the same read as numbers, and the result "objmap" a string-keyed
map of objects, pushed under the same keys; "cobj!:cc.X" is "obj!" read as
a const object, for an operation that only reads it; "catches:T" before the
first overload makes a stop the engine throws as T answer no results, and
"nil:cc.X" of a class no module registers passes a null of X's engine type
(EXTRA_TYPES), which picks among the engine's overloads.
A method marked
"pending" waits for its engine operation and is not registered yet.
tools/bindgen/README.md tables every form: what Lua may pass, how C++ reads
it and what a refused call logs, beside the other kinds of table."""

GROUP = "director"

CLASSES = [
    {
        "lua": "cc.Ref", "native": "brim::Ref", "header": "foundation/Ref.h",
        "methods": [
            ("getReferenceCount", "-> num"),
            ("release", ""),
            ("retain", ""),
        ],
    },
    {
        "lua": "cc.Console", "native": "brim::Console", "header": "director/Console.h",
        "methods": [
            ("listenOnFileDescriptor", "int -> bool"),
            ("listenOnTCP", "int -> bool"),
            ("log", "cstr"),
            ("stop", ""),
        ],
    },
    {
        "lua": "cc.Director", "native": "brim::Director", "header": "director/Director.h",
        "includes": ["2d/Scene.h", "2d/actions/ActionManager.h", "director/Console.h", "director/EventDispatcher.h",
                     "director/Scheduler.h", "platform/GLView.h", "renderer/TextureCache.h"],
        "methods": [
            ("convertToGL", "vec2 -> vec2"),
            ("convertToUI", "vec2 -> vec2"),
            ("drawScene", ""),
            ("endToLua", "@end"),
            ("getActionManager", "-> obj:cc.ActionManager"),
            ("getAnimationInterval", "-> num"),
            ("getConsole", "-> obj:cc.Console"),
            ("getContentScaleFactor", "-> num"),
            ("getDeltaTime", "-> num"),
            ("getEventDispatcher", "-> obj:cc.EventDispatcher"),
            ("getFrameRate", "-> num"),
            ("getInstance", "static -> obj:cc.Director"),
            ("getMatrix", "enum:brim::MatrixStackType -> mat4"),
            ("getNotificationNode", "-> obj:cc.Node"),
            ("getOpenGLView", "-> obj:cc.GLView"),
            ("getRunningScene", "-> obj:cc.Scene"),
            ("getScheduler", "-> obj:cc.Scheduler"),
            ("getSecondsPerFrame", "-> num"),
            ("getTextureCache", "-> obj:cc.TextureCache"),
            ("getTotalFrames", "-> num"),
            ("getVisibleOrigin", "-> vec2"),
            ("getVisibleSize", "-> size"),
            ("getWinSize", "-> size"),
            ("getWinSizeInPixels", "-> size"),
            ("getZEye", "-> num"),
            ("init", "-> bool"),
            ("isDisplayStats", "-> bool"),
            ("isNextDeltaTimeZero", "-> bool"),
            ("isPaused", "-> bool"),
            ("isSendCleanupToScene", "-> bool"),
            ("loadIdentityMatrix", "enum:brim::MatrixStackType"),
            ("loadMatrix", "enum:brim::MatrixStackType mat4"),
            ("mainLoop", ""),
            ("multiplyMatrix", "enum:brim::MatrixStackType mat4"),
            ("pause", ""),
            ("popMatrix", "enum:brim::MatrixStackType"),
            ("popScene", ""),
            ("popToRootScene", ""),
            ("popToSceneStackLevel", "int"),
            ("purgeCachedData", ""),
            ("pushMatrix", "enum:brim::MatrixStackType"),
            ("pushScene", "obj!:cc.Scene"),
            ("replaceScene", "obj!:cc.Scene"),
            ("resetMatrixStack", ""),
            ("resume", ""),
            ("runWithScene", "obj!:cc.Scene"),
            ("setActionManager", "obj!:cc.ActionManager"),
            ("setAlphaBlending", "bool"),
            ("setAnimationInterval", "double"),
            ("setContentScaleFactor", "float"),
            ("setDefaultValues", ""),
            ("setDepthTest", "bool"),
            ("setDisplayStats", "bool"),
            ("setEventDispatcher", "obj!:cc.EventDispatcher"),
            ("setGLDefaultValues", ""),
            ("setNextDeltaTimeZero", "bool"),
            ("setNotificationNode", "obj:cc.Node"),
            ("setOpenGLView", "obj!:cc.GLView"),
            ("setProjection", "enum:brim::Director::Projection"),
            ("setScheduler", "obj!:cc.Scheduler"),
            ("setViewport", ""),
            ("startAnimation", ""),
            ("stopAnimation", ""),
        ],
    },
    {
        "lua": "cc.Scheduler", "native": "brim::Scheduler", "header": "director/Scheduler.h",
        "methods": [
            ("getTimeScale", "-> num"),
            ("new", "new"),
            ("setTimeScale", "float"),
        ],
    },
    {
        "lua": "cc.Timer", "native": "brim::Timer", "header": "director/Scheduler.h",
        "methods": [
            ("cancel", ""),
            ("getInterval", "-> num"),
            ("setInterval", "float"),
            ("setupTimerWithInterval", "float uint float"),
            ("trigger", ""),
            ("update", "float"),
        ],
    },
    {
        "lua": "cc.Application", "native": "brim::Application", "header": "platform/Application.h",
        "methods": [
            ("getCurrentLanguage", "-> num"),
            ("getCurrentLanguageCode", "-> str"),
            ("getInstance", "static -> obj:cc.Application"),
            ("getTargetPlatform", "-> num"),
            ("setAnimationInterval", "double"),
        ],
    },
    {
        "lua": "cc.GLViewProtocol", "native": "brim::GLViewProtocol", "header": "platform/GLView.h",
        "methods": [
            ("end", ""),
            ("getDesignResolutionSize", "-> size"),
            ("getFrameSize", "-> size"),
            ("getResolutionPolicy", "-> num"),
            ("getScaleX", "-> num"),
            ("getScaleY", "-> num"),
            ("getScissorRect", "-> rect"),
            ("getViewName", "-> str"),
            ("getViewPortRect", "-> rect"),
            ("getVisibleOrigin", "-> vec2"),
            ("getVisibleRect", "-> rect"),
            ("getVisibleSize", "-> size"),
            ("isOpenGLReady", "-> bool"),
            ("isScissorEnabled", "-> bool"),
            ("pollInputEvents", ""),
            ("setDesignResolutionSize", "float float enum:brim::ResolutionPolicy"),
            ("setFrameSize", "float float"),
            ("setIMEKeyboardState", "bool"),
            ("setScissorInPoints", "float float float float"),
            ("setViewName", "str"),
            ("setViewPortInPoints", "float float float float"),
            ("swapBuffers", ""),
        ],
    },
    {
        "lua": "cc.GLView", "native": "brim::GLView", "header": "platform/GLView.h",
        "methods": [
            ("create", "static str -> obj:cc.GLView"),
            ("createWithFullScreen", "static str -> obj:cc.GLView"),
            ("createWithRect", "static str rect -> obj:cc.GLView | str rect float -> obj:cc.GLView"),
        ],
    },
    {
        "lua": "cc.Component", "native": "brim::Component", "header": "2d/Component.h",
        "includes": ["2d/Node.h"],
        "methods": [
            ("create", "static -> obj:cc.Component"),
            ("getName", "-> str"),
            ("getOwner", "-> obj:cc.Node"),
            ("init", "-> bool"),
            ("isEnabled", "-> bool"),
            ("setEnabled", "bool"),
            ("setName", "str"),
            ("setOwner", "obj:cc.Node"),
            ("update", "float"),
        ],
    },
]
