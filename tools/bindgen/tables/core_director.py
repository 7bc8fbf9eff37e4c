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
            ("getReferenceCount", "-> num",
             "The number of owners the object has; it is deleted when the last one releases it."),
            ("release", "",
             "Gives up one ownership the script took with retain; the object is deleted when the count reaches 0."),
            ("retain", "", "Takes one ownership of the object, keeping it alive until a matching release."),
        ],
    },
    {
        "lua": "cc.Console", "native": "brim::Console", "header": "director/Console.h",
        "methods": [
            ("listenOnFileDescriptor", "int -> bool",
             "Starts the console on a socket already listening; answers false when it runs already or the descriptor is no listening socket."),
            ("listenOnTCP", "int -> bool",
             "Starts the console on the TCP port, on 127.0.0.1 unless the setting brim2d.console.address names another address; answers whether it could."),
            ("log", "cstr", "Copies the line to the clients while the console runs and forwards log lines."),
            ("stop", "", "Stops the console's thread and closes its connections."),
        ],
    },
    {
        "lua": "cc.Director", "native": "brim::Director", "header": "director/Director.h",
        "includes": ["2d/Scene.h", "2d/actions/ActionManager.h", "director/Console.h", "director/EventDispatcher.h",
                     "director/Scheduler.h", "platform/GLView.h", "renderer/TextureCache.h"],
        "methods": [
            ("convertToGL", "vec2 -> vec2",
             "Converts a point from window coordinates (y down) to the scene's coordinates (y up)."),
            ("convertToUI", "vec2 -> vec2",
             "Converts a point from the scene's coordinates (y up) to window coordinates (y down)."),
            ("drawScene", "", "Draws the running scene once; the main loop calls it every frame."),
            ("endToLua", "@end", "Ends the game: the director is purged in the next frame and the host quits."),
            ("getActionManager", "-> obj:cc.ActionManager", "The action manager that runs every node's actions."),
            ("getAnimationInterval", "-> num", "The seconds between frames the main loop aims for."),
            ("getConsole", "-> obj:cc.Console", "The debugging console of the director."),
            ("getContentScaleFactor", "-> num", "How many texture pixels make one point (1 unless set)."),
            ("getDeltaTime", "-> num", "The seconds the last frame took, as updates were given them."),
            ("getEventDispatcher", "-> obj:cc.EventDispatcher",
             "The dispatcher that delivers touches, keys, mouse and custom events."),
            ("getFrameRate", "-> num", "The frames per second measured over the last frames."),
            ("getInstance", "static -> obj:cc.Director", "The one director of the game."),
            ("getMatrix", "enum:brim::MatrixStackType -> mat4",
             "The top of one of the matrix stacks, see {matrix stacks}."),
            ("getNotificationNode", "-> obj:cc.Node", "The node drawn over every scene, or nil."),
            ("getOpenGLView", "-> obj:cc.GLView", "The window the game draws into."),
            ("getRunningScene", "-> obj:cc.Scene", "The scene on screen now, or nil before the first one runs."),
            ("getScheduler", "-> obj:cc.Scheduler", "The scheduler that calls updates and timers every frame."),
            ("getSecondsPerFrame", "-> num", "The seconds the last frame took to compute and draw."),
            ("getTextureCache", "-> obj:cc.TextureCache", "The cache that loads each image file into one texture."),
            ("getTotalFrames", "-> num", "The number of frames drawn since the start."),
            ("getVisibleOrigin", "-> vec2", "The lower left corner of the visible part of the design area, in points."),
            ("getVisibleSize", "-> size", "The size of the visible part of the design area, in points."),
            ("getWinSize", "-> size", "The size of the design area (the window in points)."),
            ("getWinSizeInPixels", "-> size", "The window's size in pixels."),
            ("getZEye", "-> num", "The distance of the eye from the screen plane in the default 3D projection."),
            ("init", "-> bool", "Sets the director up again; the host does this before the game's first script."),
            ("isDisplayStats", "-> bool", "Whether the frame rate and draw counts are drawn in the corner."),
            ("isNextDeltaTimeZero", "-> bool", "Whether the next frame's updates get a delta time of 0."),
            ("isPaused", "-> bool", "Whether the director is paused."),
            ("isSendCleanupToScene", "-> bool",
             "Whether the scene being replaced is cleaned up (its actions and schedules stopped)."),
            ("loadIdentityMatrix", "enum:brim::MatrixStackType", "Resets the top of a matrix stack to the identity."),
            ("loadMatrix", "enum:brim::MatrixStackType mat4",
             "Replaces the top of a matrix stack with the matrix given."),
            ("mainLoop", "", "Runs one frame: updates, actions, physics and drawing (the host calls it)."),
            ("multiplyMatrix", "enum:brim::MatrixStackType mat4",
             "Multiplies the top of a matrix stack by the matrix given."),
            ("pause", "",
             "Pauses the game: schedules, actions, physics and particles stop; input and widgets still work."),
            ("popMatrix", "enum:brim::MatrixStackType", "Pops the top of a matrix stack."),
            ("popScene", "", "Ends the running scene and returns to the scene pushed below it."),
            ("popToRootScene", "", "Pops every pushed scene down to the first one."),
            ("popToSceneStackLevel", "int", "Pops scenes until the stack has the given number of scenes."),
            ("purgeCachedData", "", "Drops the cached textures, sprite frames and fonts nothing uses."),
            ("pushMatrix", "enum:brim::MatrixStackType", "Pushes a copy of the top of a matrix stack."),
            ("pushScene", "obj!:cc.Scene", "Runs a scene over the running one, which stays on the stack for popScene."),
            ("replaceScene", "obj!:cc.Scene",
             "Replaces the running scene (or a transition to it) from the next frame on."),
            ("resetMatrixStack", "", "Empties the matrix stacks back to their identity matrices."),
            ("resume", "", "Resumes a paused game."),
            ("runWithScene", "obj!:cc.Scene", "Runs the first scene; later scenes use replaceScene or pushScene."),
            ("setActionManager", "obj!:cc.ActionManager", "Replaces the action manager."),
            ("setAlphaBlending", "bool", "Turns OpenGL's alpha blending on or off."),
            ("setAnimationInterval", "double", "Sets the seconds between frames (1/60 for 60 frames a second)."),
            ("setContentScaleFactor", "float", "Sets how many texture pixels make one point, from 1/16 to 16 (another value is refused)."),
            ("setDefaultValues", "", "Reads the director's settings from the configuration again."),
            ("setDepthTest", "bool", "Turns OpenGL's depth test on or off."),
            ("setDisplayStats", "bool", "Shows or hides the frame rate and draw counts in the corner."),
            ("setEventDispatcher", "obj!:cc.EventDispatcher", "Replaces the event dispatcher."),
            ("setGLDefaultValues", "", "Sets OpenGL's blending, depth test and projection to the defaults."),
            ("setNextDeltaTimeZero", "bool",
             "Makes the next frame's updates get a delta time of 0 (after a long load)."),
            ("setNotificationNode", "obj:cc.Node", "Sets a node drawn over every scene (nil for none)."),
            ("setOpenGLView", "obj!:cc.GLView", "Sets the window the game draws into."),
            ("setProjection", "enum:brim::Director::Projection", "Sets the projection, see {projections}."),
            ("setScheduler", "obj!:cc.Scheduler", "Replaces the scheduler."),
            ("setViewport", "", "Sets OpenGL's viewport to the design area on the window."),
            ("startAnimation", "", "Starts the main loop's frames again after stopAnimation."),
            ("stopAnimation", "", "Stops drawing frames until startAnimation."),
        ],
    },
    {
        "lua": "cc.Scheduler", "native": "brim::Scheduler", "header": "director/Scheduler.h",
        "methods": [
            ("getTimeScale", "-> num", "The factor every delta time is multiplied by (1 normal)."),
            ("new", "new",
             "Makes a scheduler of its own (the director's is cc.Director:getInstance():getScheduler())."),
            ("setTimeScale", "float",
             "Multiplies every update's delta time by this factor: below 1 slow motion, above 1 fast."),
        ],
    },
    {
        "lua": "cc.Timer", "native": "brim::Timer", "header": "director/Scheduler.h",
        "methods": [
            ("cancel", "", "Unschedules the timer from its scheduler."),
            ("getInterval", "-> num", "The time between two calls, in seconds."),
            ("setInterval", "float", "Sets the time between two calls, in seconds."),
            ("setupTimerWithInterval", "float uint float",
             "Sets the timer to call every interval in seconds, a number of times more after the first (0: once), "
             "after a delay in seconds; the next update starts its clock."),
            ("trigger", "", "Calls the timer's callback now, once."),
            ("update", "float",
             "Advances the timer by a time in seconds, calling its callback when the delay or interval has passed."),
        ],
    },
    {
        "lua": "cc.Application", "native": "brim::Application", "header": "platform/Application.h",
        "methods": [
            ("getCurrentLanguage", "-> num",
             "The user's language from the process's locale as a number (0 English, 1 Chinese, 2 French, 3 Italian, "
             "4 German, 5 Spanish, 6 Dutch, 7 Russian, 8 Korean, 9 Japanese, 10 Hungarian, 11 Portuguese, 12 Arabic, "
             "13 Norwegian, 14 Polish); English for any other."),
            ("getCurrentLanguageCode", "-> str",
             'The user\'s language from the process\'s locale as its two-letter code (such as "en").'),
            ("getInstance", "static -> obj:cc.Application", "The process's one application, which paces the frames."),
            ("getTargetPlatform", "-> num", "The platform the game runs on: 0 on this desktop build."),
            ("setAnimationInterval", "double",
             "Sets the time between frames in seconds (1/60 for 60 frames a second); a negative or NaN one is "
             "refused."),
        ],
    },
    {
        "lua": "cc.GLViewProtocol", "native": "brim::GLViewProtocol", "header": "platform/GLView.h",
        "methods": [
            ("end", "", "Closes the window; the game ends."),
            ("getDesignResolutionSize", "-> size", "The size the scene is laid out in, in points."),
            ("getFrameSize", "-> size", "The window's size in pixels."),
            ("getResolutionPolicy", "-> num",
             "How the design size is fitted into the window, see {resolution policies}."),
            ("getScaleX", "-> num", "Window pixels per design point, across."),
            ("getScaleY", "-> num", "Window pixels per design point, upward."),
            ("getScissorRect", "-> rect", "The scissor box in design points."),
            ("getViewName", "-> str", "The view's name (the window title it was made with)."),
            ("getViewPortRect", "-> rect",
             "Where the design area lies in the window, in frame pixels from the lower left; the whole "
             "window while no resolution policy is chosen."),
            ("getVisibleOrigin", "-> vec2",
             "The lower left corner of the part of the scene the window shows, in points."),
            ("getVisibleRect", "-> rect", "The part of the scene the window shows, in points."),
            ("getVisibleSize", "-> size", "The size of the part of the scene the window shows, in points."),
            ("isOpenGLReady", "-> bool", "Whether the window and its OpenGL context exist."),
            ("isScissorEnabled", "-> bool", "Whether drawing is clipped to the scissor box."),
            ("pollInputEvents", "", "Takes in waiting input; the director does this every frame."),
            ("setDesignResolutionSize", "float float enum:brim::ResolutionPolicy",
             "Lays the scene out in this size, fitted to the window by the policy."),
            ("setFrameSize", "float float", "Resizes the window, in pixels; the design size becomes the same."),
            ("setIMEKeyboardState", "bool", "Shows or hides an on-screen keyboard; this platform has none."),
            ("setScissorInPoints", "float float float float", "Clips drawing to a rectangle of design points."),
            ("setViewName", "str", "Sets the view's name."),
            ("setViewPortInPoints", "float float float float", "Draws into a rectangle of design points."),
            ("swapBuffers", "", "Shows the frame drawn; the director does this every frame."),
        ],
    },
    {
        "lua": "cc.GLView", "native": "brim::GLView", "header": "platform/GLView.h",
        "methods": [
            ("create", "static str -> obj:cc.GLView", "Makes a window with that title."),
            ("createWithFullScreen", "static str -> obj:cc.GLView", "Makes a full-screen window with that title."),
            ("createWithRect", "static str rect -> obj:cc.GLView | str rect float -> obj:cc.GLView",
             "Makes a window with that title and the rectangle's size (zoomed by the factor)."),
        ],
    },
    {
        "lua": "cc.Component", "native": "brim::Component", "header": "2d/Component.h",
        "includes": ["2d/Node.h"],
        "methods": [
            ("create", "static -> obj:cc.Component", "Makes a component, enabled and without a name or owner."),
            ("getName", "-> str", "The component's name, by which its owner finds it."),
            ("getOwner", "-> obj:cc.Node", "The node the component is attached to, or nil."),
            ("init", "-> bool", "Sets up a component; answers true."),
            ("isEnabled", "-> bool",
             "Whether the component is marked enabled (only stored: nothing in the engine reads it)."),
            ("setEnabled", "bool", "Marks the component enabled or not; nothing in the engine reads the mark."),
            ("setName", "str", "Sets the component's name, by which its owner finds it."),
            ("setOwner", "obj:cc.Node",
             "Sets the node the component counts as attached to (not retained), without adding it to that node."),
            ("update", "float", "Steps the component by the seconds given; the base component does nothing."),
        ],
    },
]
