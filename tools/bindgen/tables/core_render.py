"""Textures, the texture cache, shader programs, their cache and their per-node
state (method notation as in core_director.py)."""

GROUP = "render"

CLASSES = [
    {
        "lua": "cc.GLProgram", "native": "brim::GLProgram", "header": "renderer/GLProgram.h",
        "methods": [
            ("bindAttribLocation", "str uint"),
            ("createWithByteArrays", "static cstr cstr -> obj:cc.GLProgram"),
            ("createWithFilenames", "static str str -> obj:cc.GLProgram"),
            ("getAttribLocation", "str -> num"),
            ("getFragmentShaderLog", "-> str"),
            ("getVertexShaderLog", "-> str"),
            ("initWithByteArrays", "cstr cstr -> bool"),
            ("initWithFilenames", "str str -> bool"),
            ("link", "-> bool"),
            ("new", "new"),
            ("reset", ""),
            ("setUniformLocationI32", "int int"),
            ("setUniformsForBuiltins", " | mat4"),
            ("updateUniforms", ""),
            ("use", ""),
        ],
    },
    {
        "lua": "cc.GLProgramCache", "native": "brim::GLProgramCache", "header": "renderer/GLProgramCache.h",
        "includes": ["renderer/GLProgram.h"],
        "methods": [
            ("addGLProgram", "obj:cc.GLProgram str"),
            ("destroyInstance", "static"),
            ("getGLProgram", "str -> obj:cc.GLProgram"),
            ("getInstance", "static -> obj:cc.GLProgramCache"),
            ("loadDefaultGLPrograms", ""),
            ("new", "new"),
            ("reloadDefaultGLPrograms", ""),
        ],
    },
    {
        "lua": "cc.GLProgramState", "native": "brim::GLProgramState", "header": "renderer/GLProgramState.h",
        "includes": ["foundation/math/Vec4.h", "renderer/GLProgram.h", "renderer/Texture2D.h"],
        "methods": [
            ("apply", "mat4"),
            ("applyAttributes", " | bool"),
            ("applyGLProgram", "mat4"),
            ("applyUniforms", ""),
            ("create", "static obj:cc.GLProgram -> obj:cc.GLProgramState"),
            ("getGLProgram", "-> obj:cc.GLProgram"),
            ("getOrCreateWithGLProgram", "static obj:cc.GLProgram -> obj:cc.GLProgramState"),
            ("getOrCreateWithGLProgramName", "static str -> obj:cc.GLProgramState"),
            ("getUniformCount", "-> num"),
            ("getVertexAttribCount", "-> num"),
            ("getVertexAttribsFlags", "-> num"),
            ("setGLProgram", "obj:cc.GLProgram"),
            # The location forms come first: a name that reads as a number is
            # taken as a location.
            ("setUniformFloat", "int float | str float"),
            ("setUniformInt", "int int | str int"),
            ("setUniformMat4", "int mat4 | str mat4"),
            # The name forms come first, so a number is taken as a uniform name.
            ("setUniformTexture", "str uint | str texname | int texname | int uint"),
            ("setUniformVec2", "int vec2 | str vec2"),
            ("setUniformVec3", "int vec3 | str vec3"),
            ("setUniformVec4", "int vec4 | str vec4"),
        ],
    },
    {
        "lua": "cc.Texture2D", "native": "brim::Texture2D", "header": "renderer/Texture2D.h",
        "includes": ["foundation/FontDefinition.h", "platform/Image.h", "renderer/GLProgram.h"],
        "methods": [
            ("drawAtPoint", "vec2"),
            ("drawInRect", "rect"),
            ("generateMipmap", ""),
            ("getBitsPerPixelForFormat", "-> num | enum:brim::PixelFormat -> num"),
            ("getContentSize", "-> size"),
            ("getContentSizeInPixels", "-> size"),
            ("getDefaultAlphaPixelFormat", "static -> num"),
            ("getDescription", "-> str"),
            ("getGLProgram", "-> obj:cc.GLProgram"),
            ("getMaxS", "-> num"),
            ("getMaxT", "-> num"),
            ("getName", "-> num"),
            ("getPixelFormat", "-> num"),
            ("getPixelsHigh", "-> num"),
            ("getPixelsWide", "-> num"),
            ("getStringForFormat", "-> str"),
            ("hasMipmaps", "-> bool"),
            ("hasPremultipliedAlpha", "-> bool"),
            ("initWithImage", "obj:cc.Image -> bool | obj:cc.Image enum:brim::PixelFormat -> bool"),
            ("initWithString", "cstr fontdef -> bool"
                               " | cstr str float =brim::Size::ZERO =brim::TextHAlignment::CENTER"
                               " =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size =brim::TextHAlignment::CENTER =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size enum:brim::TextHAlignment =brim::TextVAlignment::TOP -> bool"
                               " | cstr str float size enum:brim::TextHAlignment enum:brim::TextVAlignment -> bool"),
            ("new", "new"),
            ("PVRImagesHavePremultipliedAlpha", "static bool"),
            ("releaseGLTexture", ""),
            ("setAliasTexParameters", ""),
            ("setAntiAliasTexParameters", ""),
            ("setDefaultAlphaPixelFormat", "static enum:brim::PixelFormat"),
            ("setGLProgram", "obj:cc.GLProgram"),
            ("setMaxS", "float"),
            ("setMaxT", "float"),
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
