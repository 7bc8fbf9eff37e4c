"""Textures, the texture cache, shader programs, their cache and their per-node
state (method notation as in core_director.py)."""

GROUP = "render"

CLASSES = [
    {
        "lua": "cc.GLProgram", "native": "brim::GLProgram", "header": "renderer/GLProgram.h",
        "methods": [
            ("bindAttribLocation", "str uint",
             "Binds the vertex attribute of that name to that index; it takes effect at the next link."),
            ("createWithByteArrays", "static cstr cstr -> obj:cc.GLProgram",
             "Makes a program from the vertex and fragment shader sources, compiled and linked; nil when a shader "
             "does not compile or the program does not link."),
            ("createWithFilenames", "static str str -> obj:cc.GLProgram",
             "As createWithByteArrays, reading the sources from the two files."),
            ("getAttribLocation", "str -> num", "The index of the vertex attribute of that name, or -1."),
            ("getFragmentShaderLog", "-> str", "The fragment shader's compile log."),
            ("getVertexShaderLog", "-> str", "The vertex shader's compile log."),
            ("initWithByteArrays", "cstr cstr -> bool",
             "Compiles the vertex and fragment shader sources into the program, not yet linked; false when one "
             "does not compile."),
            ("initWithFilenames", "str str -> bool", "As initWithByteArrays, reading the sources from the two files."),
            ("link", "-> bool",
             "Links the program with the standard attributes at their fixed indices and reads its attributes and "
             "uniforms; false when it does not link."),
            ("new", "new", "Makes an empty program; initWithByteArrays or initWithFilenames, then link, set it up."),
            ("reset", "", "Forgets the program's OpenGL objects without deleting them, after the context was lost."),
            ("setUniformLocationI32", "int int", "Sends an integer to the uniform at that location."),
            ("setUniformsForBuiltins", " | mat4",
             "Sends the built-in uniforms (matrices, time) for the model-view matrix given, else the top of the "
             "model-view stack."),
            ("updateUniforms", "",
             "Looks up the built-in uniforms after a link and points the built-in samplers at texture units 0 to 3."),
            ("use", "", "Makes the program the current OpenGL program."),
        ],
    },
    {
        "lua": "cc.GLProgramCache", "native": "brim::GLProgramCache", "header": "renderer/GLProgramCache.h",
        "includes": ["renderer/GLProgram.h"],
        "methods": [
            ("addGLProgram", "obj:cc.GLProgram str", "Keeps the program under the key, replacing one kept there."),
            ("destroyInstance", "static",
             "Drops the process's program cache; the next getInstance compiles the built-in programs again."),
            ("getGLProgram", "str -> obj:cc.GLProgram", "The program kept under the key, or nil."),
            ("getInstance", "static -> obj:cc.GLProgramCache",
             "The process's program cache, with the engine's built-in programs compiled at its first call."),
            ("loadDefaultGLPrograms", "",
             "Compiles the engine's built-in programs into the cache; keys already present keep their program."),
            ("new", "new", "Makes an empty cache of its own, apart from the process's one."),
            ("reloadDefaultGLPrograms", "",
             "Rebuilds the built-in programs in place after the OpenGL context was lost, so holders keep them."),
        ],
    },
    {
        "lua": "cc.GLProgramState", "native": "brim::GLProgramState", "header": "renderer/GLProgramState.h",
        "includes": ["foundation/math/Vec4.h", "renderer/GLProgram.h", "renderer/Texture2D.h"],
        "methods": [
            ("apply", "mat4",
             "Uses the program with the built-in uniforms for the model-view matrix, then feeds the vertex "
             "attributes and the uniform values."),
            ("applyAttributes", " | bool",
             "Points the vertex attributes at their data; with false, enabling the attribute arrays is left to "
             "the caller."),
            ("applyGLProgram", "mat4", "Uses the program and sends its built-in uniforms for the model-view matrix."),
            ("applyUniforms", "", "Sends every uniform value the state holds to the program."),
            ("create", "static obj:cc.GLProgram -> obj:cc.GLProgramState",
             "Makes a state of its own for the program; nil without a program."),
            ("getGLProgram", "-> obj:cc.GLProgram", "The program the state feeds."),
            ("getOrCreateWithGLProgram", "static obj:cc.GLProgram -> obj:cc.GLProgramState",
             "The state shared by everything drawing with the program, made at the first call."),
            ("getOrCreateWithGLProgramName", "static str -> obj:cc.GLProgramState",
             "As getOrCreateWithGLProgram, for the program cache's program of that key; nil when there is none."),
            ("getUniformCount", "-> num", "How many of the program's own uniforms (not the built-in ones) the state "
                                          "holds values for."),
            ("getVertexAttribCount", "-> num", "How many of the program's vertex attributes the state holds."),
            ("getVertexAttribsFlags", "-> num",
             "The vertex attributes the state feeds itself, one bit per attribute index."),
            ("setGLProgram", "obj:cc.GLProgram",
             "Feeds another program, forgetting the values and attributes set for the old one."),
            # The location forms come first: a name that reads as a number is
            # taken as a location.
            ("setUniformFloat", "int float | str float",
             "Sets the number the uniform of that location or name gets at every apply; one the program lacks "
             "changes nothing."),
            ("setUniformInt", "int int | str int", "As setUniformFloat, for an integer uniform."),
            ("setUniformMat4", "int mat4 | str mat4", "As setUniformFloat, for a 4 x 4 matrix uniform."),
            # The name forms come first, so a number is taken as a uniform name.
            ("setUniformTexture", "str uint | str texname | int texname | int uint",
             "Binds the texture (or OpenGL texture name) to the sampler uniform at every apply, on texture unit 1, "
             "2, 3 ... in the order the samplers are first set."),
            ("setUniformVec2", "int vec2 | str vec2", "As setUniformFloat, for a two-component vector uniform."),
            ("setUniformVec3", "int vec3 | str vec3", "As setUniformFloat, for a three-component vector uniform."),
            ("setUniformVec4", "int vec4 | str vec4", "As setUniformFloat, for a four-component vector uniform."),
        ],
    },
    {
        "lua": "cc.Texture2D", "native": "brim::Texture2D", "header": "renderer/Texture2D.h",
        "includes": ["foundation/FontDefinition.h", "platform/Image.h", "renderer/GLProgram.h"],
        "methods": [
            ("drawAtPoint", "vec2", "Draws the texture now with its lower left corner at the point."),
            ("drawInRect", "rect", "Draws the texture now into the rectangle."),
            ("generateMipmap", "", "Makes the texture's smaller copies, for drawing it scaled down smoothly."),
            ("getBitsPerPixelForFormat", "-> num | enum:brim::PixelFormat -> num",
             "The bits per pixel of its pixel format (or of the one given)."),
            ("getContentSize", "-> size", "The image's size in points."),
            ("getContentSizeInPixels", "-> size", "The image's size in pixels."),
            ("getDefaultAlphaPixelFormat", "static -> num",
             "The pixel format images with alpha are loaded in, see {texture pixel formats}."),
            ("getDescription", "-> str", "A text naming the texture, its OpenGL name and size."),
            ("getGLProgram", "-> obj:cc.GLProgram", "The shader program drawAtPoint and drawInRect use."),
            ("getMaxS", "-> num", "How far across the texture the image reaches, 0 to 1."),
            ("getMaxT", "-> num", "How far up the texture the image reaches, 0 to 1."),
            ("getName", "-> num", "The OpenGL texture name."),
            ("getPixelFormat", "-> num", "The texture's pixel format, see {texture pixel formats}."),
            ("getPixelsHigh", "-> num", "The texture's height in pixels."),
            ("getPixelsWide", "-> num", "The texture's width in pixels."),
            ("getStringForFormat", "-> str", "The name of the texture's pixel format."),
            ("hasMipmaps", "-> bool", "Whether the texture has its smaller copies."),
            ("hasPremultipliedAlpha", "-> bool", "Whether the colours are stored multiplied by their alpha."),
            ("initWithImage", "obj:cc.Image -> bool | obj:cc.Image enum:brim::PixelFormat -> bool",
             "Makes a texture made with new from an image (in the pixel format given); true when it did."),
            ("initWithString", "cstr fontdef -> bool"
                               " | cstr str float =brim::Size::ZERO =brim::TextHAlignment::CENTER"
                               " =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size =brim::TextHAlignment::CENTER =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size enum:brim::TextHAlignment =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size enum:brim::TextHAlignment enum:brim::TextVAlignment -> bool",
             "Makes a texture made with new from text in a system font; true when it did."),
            ("new", "new", "Makes an empty texture; fill it with initWithImage or initWithString."),
            ("PVRImagesHavePremultipliedAlpha", "static bool",
             "Sets whether PVR images are read as having premultiplied alpha."),
            ("releaseGLTexture", "", "Frees the OpenGL texture; the object stays, empty."),
            ("setAliasTexParameters", "",
             "Draws the texture scaled with sharp pixels (nearest filtering), for pixel art."),
            ("setAntiAliasTexParameters", "", "Draws the texture scaled smoothly (linear filtering), the default."),
            ("setDefaultAlphaPixelFormat", "static enum:brim::PixelFormat",
             "Sets the pixel format later images with alpha are loaded in."),
            ("setGLProgram", "obj:cc.GLProgram", "Sets the shader program drawAtPoint and drawInRect use."),
            ("setMaxS", "float", "Sets how far across the texture the image reaches."),
            ("setMaxT", "float", "Sets how far up the texture the image reaches."),
        ],
    },
    {
        "lua": "cc.TextureCache", "native": "brim::TextureCache", "header": "renderer/TextureCache.h",
        "includes": ["platform/Image.h", "renderer/Texture2D.h"],
        "methods": [
            ("addImage", "str -> obj:cc.Texture2D | obj:cc.Image str -> obj:cc.Texture2D",
             "The texture of an image file (or of an image under a key), loaded once and kept; nil when it fails."),
            ("getCachedTextureInfo", "-> str", "One line per texture kept with its size and memory, then the totals."),
            ("getDescription", "-> str", "A text naming the cache and how many textures it keeps."),
            ("getTextureForKey", "str -> obj:cc.Texture2D", "The texture kept under the file name or key, or nil."),
            ("new", "new", "Makes a cache of its own, apart from the director's."),
            ("reloadTexture", "str -> bool", "Loads the file's texture again from its file; true when it did."),
            ("removeAllTextures", "", "Forgets every texture kept."),
            ("removeTexture", "obj:cc.Texture2D", "Forgets the texture."),
            ("removeTextureForKey", "str", "Forgets the texture kept under the file name or key."),
            ("removeUnusedTextures", "", "Forgets the textures nothing but the cache holds."),
            ("unbindAllImageAsync", "", "Drops the callbacks of every addImageAsync still loading."),
            ("unbindImageAsync", "str", "Drops the callback of the file's addImageAsync still loading."),
            ("waitForQuit", "", "Lets the loader thread finish the loads it has, then waits for it to end."),
        ],
    },
]
