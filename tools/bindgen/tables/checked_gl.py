"""The functions of the top-level script module "gl" that follow its plain
conventions, in the checked form (see checked.py): each is (Lua name,
"@entry point argument forms [-> result]"), and its argument error names
the entry point ("#ferror in function 'glClear'."). Numbers feeding enums,
bit fields and object names are uint, other integers (levels, coordinates,
sizes, counts, locations) int, GL booleans given as numbers byte (their low
byte), and "bool" a Lua boolean. "floats:MIN" and "ints:MIN" are a length
and an array table, of which the call reads at least MIN values.

The functions that need more than a row (the buffer, texture and pixel
uploads, the queries that fill buffers, the gen and delete pairs) are
hand-written in scripting/lua/manual/GLModuleBindings.cpp, which registers
this table's functions into the module with its own."""

REGISTER = "register_gl_module_functions"
HEADER = "scripting/lua/manual/GLBindings.h"
MODULE = "gl"
INCLUDES = ["GL/glew.h", "scripting/lua/generated/CheckedArguments.h"]
ERRORS_NAME_THE_CALL = True

FUNCTIONS = [
    # Render state.
    ("activeTexture", "@glActiveTexture uint"),
    ("blendColor", "@glBlendColor float float float float"),
    ("blendEquation", "@glBlendEquation uint"),
    ("blendEquationSeparate", "@glBlendEquationSeparate uint uint"),
    ("blendFunc", "@glBlendFunc uint uint"),
    ("blendFuncSeparate", "@glBlendFuncSeparate uint uint uint uint"),
    ("colorMask", "@glColorMask byte byte byte byte"),
    ("cullFace", "@glCullFace uint"),
    ("depthFunc", "@glDepthFunc uint"),
    ("depthMask", "@glDepthMask byte"),
    ("depthRangef", "@glDepthRangef float float"),
    ("disable", "@glDisable uint"),
    ("enable", "@glEnable uint"),
    ("frontFace", "@glFrontFace uint"),
    ("hint", "@glHint uint uint"),
    ("lineWidth", "@glLineWidth float"),
    ("pixelStorei", "@glPixelStorei uint int"),
    ("polygonOffset", "@glPolygonOffset float float"),
    ("sampleCoverage", "@glSampleCoverage float byte"),
    ("scissor", "@glScissor int int int int"),
    ("stencilFunc", "@glStencilFunc uint int uint"),
    ("stencilFuncSeparate", "@glStencilFuncSeparate uint uint int uint"),
    ("stencilMask", "@glStencilMask uint"),
    ("stencilMaskSeparate", "@glStencilMaskSeparate uint uint"),
    ("stencilOp", "@glStencilOp uint uint uint"),
    ("stencilOpSeparate", "@glStencilOpSeparate uint uint uint uint"),
    ("viewport", "@glViewport int int int int"),
    # Clearing and completion.
    ("clear", "@glClear uint"),
    ("clearColor", "@glClearColor float float float float"),
    ("clearDepthf", "@glClearDepthf float"),
    ("clearStencil", "@glClearStencil int"),
    ("finish", "@glFinish"),
    ("flush", "@glFlush"),
    # Binding, textures, framebuffers.
    ("_bindBuffer", "@glBindBuffer uint uint"),
    ("_bindFramebuffer", "@glBindFramebuffer uint uint"),
    ("_bindRenderbuffer", "@glBindRenderbuffer uint uint"),
    ("_bindTexture", "@glBindTexture uint uint"),
    ("copyTexImage2D", "@glCopyTexImage2D uint int uint int int int int int"),
    ("copyTexSubImage2D", "@glCopyTexSubImage2D uint int int int int int int int"),
    ("framebufferRenderbuffer", "@glFramebufferRenderbuffer uint uint uint uint"),
    ("framebufferTexture2D", "@glFramebufferTexture2D uint uint uint uint int"),
    ("generateMipmap", "@glGenerateMipmap uint"),
    ("renderbufferStorage", "@glRenderbufferStorage uint uint int int"),
    ("texParameterf", "@glTexParameterf uint uint float"),
    ("texParameteri", "@glTexParameteri uint uint int"),
    ("checkFramebufferStatus", "@glCheckFramebufferStatus uint -> uint"),
    ("getError", "@glGetError -> uint"),
    ("isBuffer", "@glIsBuffer uint -> bool"),
    ("isEnabled", "@glIsEnabled uint -> bool"),
    ("isFramebuffer", "@glIsFramebuffer uint -> bool"),
    ("isRenderbuffer", "@glIsRenderbuffer uint -> bool"),
    ("isTexture", "@glIsTexture uint -> bool"),
    # Drawing; first and count are read as unsigned values. Nothing is drawn
    # unless every enabled attribute array reads inside a buffer of its own.
    ("drawArrays", "@glDrawArrays uint uint uint", {"when": "brim::manual::attributesCover(a1, a2)"}),
    # Shaders and programs.
    ("_attachShader", "@glAttachShader uint uint"),
    ("detachShader", "@glDetachShader uint uint"),
    ("_bindAttribLocation", "@glBindAttribLocation uint uint str"),
    ("_compileShader", "@glCompileShader uint"),
    ("_createProgram", "@glCreateProgram -> uint"),
    ("_createShader", "@glCreateShader uint -> uint"),
    ("_deleteProgram", "@glDeleteProgram uint"),
    ("_deleteShader", "@glDeleteShader uint"),
    ("_getAttribLocation", "@glGetAttribLocation uint str -> int"),
    ("_getUniformLocation", "@glGetUniformLocation uint str -> int"),
    ("isProgram", "@glIsProgram uint -> bool"),
    ("isShader", "@glIsShader uint -> bool"),
    ("_linkProgram", "@glLinkProgram uint"),
    ("releaseShaderCompiler", "@glReleaseShaderCompiler"),
    ("_useProgram", "@glUseProgram uint"),
    ("_validateProgram", "@glValidateProgram uint"),
    # Uniform values: a vector array reads count vectors, a matrix one matrix.
    ("uniform1f", "@glUniform1f int float"),
    ("uniform2f", "@glUniform2f int float float"),
    ("uniform3f", "@glUniform3f int float float float"),
    ("uniform4f", "@glUniform4f int float float float float"),
    ("uniform1i", "@glUniform1i int int"),
    ("uniform2i", "@glUniform2i int int int"),
    ("uniform3i", "@glUniform3i int int int int"),
    ("uniform4i", "@glUniform4i int int int int int"),
    ("uniform1fv", "@glUniform1fv int int floats:a1"),
    ("uniform2fv", "@glUniform2fv int int floats:2*a1"),
    ("uniform3fv", "@glUniform3fv int int floats:3*a1"),
    ("uniform4fv", "@glUniform4fv int int floats:4*a1"),
    ("uniform1iv", "@glUniform1iv int int ints:a1"),
    ("uniform2iv", "@glUniform2iv int int ints:2*a1"),
    ("uniform3iv", "@glUniform3iv int int ints:3*a1"),
    ("uniform4iv", "@glUniform4iv int int ints:4*a1"),
    ("uniformMatrix2fv", "@glUniformMatrix2fv int =1 byte floats:4"),
    ("uniformMatrix3fv", "@glUniformMatrix3fv int =1 byte floats:9"),
    ("uniformMatrix4fv", "@glUniformMatrix4fv int =1 bool floats:16"),
    # Vertex attributes.
    ("vertexAttrib1f", "@glVertexAttrib1f uint float"),
    ("vertexAttrib2f", "@glVertexAttrib2f uint float float"),
    ("vertexAttrib3f", "@glVertexAttrib3f uint float float float"),
    ("vertexAttrib4f", "@glVertexAttrib4f uint float float float float"),
    ("vertexAttrib1fv", "@glVertexAttrib1fv uint floats:1"),
    ("vertexAttrib2fv", "@glVertexAttrib2fv uint floats:2"),
    ("vertexAttrib3fv", "@glVertexAttrib3fv uint floats:3"),
    ("vertexAttrib4fv", "@glVertexAttrib4fv uint floats:4"),
    ("enableVertexAttribArray", "@glEnableVertexAttribArray uint"),
    ("disableVertexAttribArray", "@glDisableVertexAttribArray uint"),
]

# Added by GLModuleBindings.cpp: (name, argument counts[, the forms of their
# arguments for the edge-number walk; all numbers when left out]). "len" is a
# length and the table after it the values it counts.
HAND_WRITTEN = [
    ("bufferData", "4", "num len floats num"), ("bufferSubData", "4", "num num len floats"),
    ("compressedTexImage2D", "9", "num num num num num num num len ints"),
    ("compressedTexSubImage2D", "10", "num num num num num num num num len ints"),
    ("_texImage2D", "10", "num num num num num num num num len ints"),
    ("_texSubImage2D", "9,10", "num num num num num num num num len ?ints"),
    ("readPixels", "7", "num num num num num num len"), ("getTexParameter", "2"),
    ("drawElements", "5", "num num num len ints"), ("vertexAttribPointer", "6", "num num num bool num num"),
    ("glEnableVertexAttribs", "1"), ("_createBuffer", "0"),
    ("_createTexture", "0"), ("_createFramebuffer", "1"), ("_createRenderbuffer", "1"), ("_deleteBuffer", "1"),
    ("_deleteFramebuffer", "1"), ("_deleteRenderbuffer", "1"), ("_deleteTexture", "1"),
    ("_shaderSource", "2", "num str"), ("_getProgramParameter", "2"), ("_getShaderParameter", "2"),
    ("_getProgramInfoLog", "1"), ("_getShaderInfoLog", "1"), ("_getShaderSource", "1"), ("_getAttachedShaders", "1"),
    ("_getActiveAttrib", "2"), ("_getActiveUniform", "2"), ("_getUniform", "2"), ("getSupportedExtensions", "0"),
]
