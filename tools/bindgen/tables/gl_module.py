"""The functions of the top-level script module "gl" that follow its plain
conventions: each row is (Lua name, OpenGL entry point, argument forms and
result form). The entry point also names the function in its argument
error ("#ferror in function 'glClear'.").

Every argument is checked before anything is called, and nothing may follow
the last one. Argument forms, in Lua order:
  enum    a number truncated to an unsigned 32-bit value (enums, bit
          fields, object names)
  int     a number truncated to a signed 32-bit value (levels,
          coordinates, sizes, counts, locations)
  float   a number as a 32-bit float
  glbool  a number whose low byte is the GL boolean
  bool    a Lua boolean (nil is false)
  str     a string; nil is the empty text
  =expr   a fixed value passed without reading a Lua argument
  floats:MIN, ints:MIN
          two Lua arguments, a length and an array table, passed as a
          buffer of that many 32-bit floats or integers (t[k], k = 1 to
          length; missing entries are 0). MIN is the least length the
          entry point reads, an expression over the earlier arguments
          a0, a1, ... (their positions in the row): a shorter or negative
          length is the function's argument error.
The result form after "->": bool (a GL boolean pushed as a Lua boolean),
uint or int (the value as an unsigned or signed number); none returns
nothing.

The functions that need more than a row (the buffer, texture and pixel
uploads, the queries that fill buffers, the gen and delete pairs) are
hand-written in scripting/lua/manual/GLModuleBindings.cpp."""

MODULE = "gl"

FUNCTIONS = [
    # Render state.
    ("activeTexture", "glActiveTexture", "enum"),
    ("blendColor", "glBlendColor", "float float float float"),
    ("blendEquation", "glBlendEquation", "enum"),
    ("blendEquationSeparate", "glBlendEquationSeparate", "enum enum"),
    ("blendFunc", "glBlendFunc", "enum enum"),
    ("blendFuncSeparate", "glBlendFuncSeparate", "enum enum enum enum"),
    ("colorMask", "glColorMask", "glbool glbool glbool glbool"),
    ("cullFace", "glCullFace", "enum"),
    ("depthFunc", "glDepthFunc", "enum"),
    ("depthMask", "glDepthMask", "glbool"),
    ("depthRangef", "glDepthRangef", "float float"),
    ("disable", "glDisable", "enum"),
    ("enable", "glEnable", "enum"),
    ("frontFace", "glFrontFace", "enum"),
    ("hint", "glHint", "enum enum"),
    ("lineWidth", "glLineWidth", "float"),
    ("pixelStorei", "glPixelStorei", "enum int"),
    ("polygonOffset", "glPolygonOffset", "float float"),
    ("sampleCoverage", "glSampleCoverage", "float glbool"),
    ("scissor", "glScissor", "int int int int"),
    ("stencilFunc", "glStencilFunc", "enum int enum"),
    ("stencilFuncSeparate", "glStencilFuncSeparate", "enum enum int enum"),
    ("stencilMask", "glStencilMask", "enum"),
    ("stencilMaskSeparate", "glStencilMaskSeparate", "enum enum"),
    ("stencilOp", "glStencilOp", "enum enum enum"),
    ("stencilOpSeparate", "glStencilOpSeparate", "enum enum enum enum"),
    ("viewport", "glViewport", "int int int int"),
    # Clearing and completion.
    ("clear", "glClear", "enum"),
    ("clearColor", "glClearColor", "float float float float"),
    ("clearDepthf", "glClearDepthf", "float"),
    ("clearStencil", "glClearStencil", "int"),
    ("finish", "glFinish", ""),
    ("flush", "glFlush", ""),
    # Binding, textures, framebuffers.
    ("_bindBuffer", "glBindBuffer", "enum enum"),
    ("_bindFramebuffer", "glBindFramebuffer", "enum enum"),
    ("_bindRenderbuffer", "glBindRenderbuffer", "enum enum"),
    ("_bindTexture", "glBindTexture", "enum enum"),
    ("copyTexImage2D", "glCopyTexImage2D", "enum int enum int int int int int"),
    ("copyTexSubImage2D", "glCopyTexSubImage2D", "enum int int int int int int int"),
    ("framebufferRenderbuffer", "glFramebufferRenderbuffer", "enum enum enum enum"),
    ("framebufferTexture2D", "glFramebufferTexture2D", "enum enum enum enum int"),
    ("generateMipmap", "glGenerateMipmap", "enum"),
    ("renderbufferStorage", "glRenderbufferStorage", "enum enum int int"),
    ("texParameterf", "glTexParameterf", "enum enum float"),
    ("texParameteri", "glTexParameteri", "enum enum int"),
    ("checkFramebufferStatus", "glCheckFramebufferStatus", "enum -> uint"),
    ("getError", "glGetError", "-> uint"),
    ("isBuffer", "glIsBuffer", "enum -> bool"),
    ("isEnabled", "glIsEnabled", "enum -> bool"),
    ("isFramebuffer", "glIsFramebuffer", "enum -> bool"),
    ("isRenderbuffer", "glIsRenderbuffer", "enum -> bool"),
    ("isTexture", "glIsTexture", "enum -> bool"),
    # Drawing; first and count are read as unsigned values.
    ("drawArrays", "glDrawArrays", "enum enum enum"),
    # Shaders and programs.
    ("_attachShader", "glAttachShader", "enum enum"),
    ("detachShader", "glDetachShader", "enum enum"),
    ("_bindAttribLocation", "glBindAttribLocation", "enum enum str"),
    ("_compileShader", "glCompileShader", "enum"),
    ("_createProgram", "glCreateProgram", "-> uint"),
    ("_createShader", "glCreateShader", "enum -> uint"),
    ("_deleteProgram", "glDeleteProgram", "enum"),
    ("_deleteShader", "glDeleteShader", "enum"),
    ("_getAttribLocation", "glGetAttribLocation", "enum str -> int"),
    ("_getUniformLocation", "glGetUniformLocation", "enum str -> int"),
    ("isProgram", "glIsProgram", "enum -> bool"),
    ("isShader", "glIsShader", "enum -> bool"),
    ("_linkProgram", "glLinkProgram", "enum"),
    ("releaseShaderCompiler", "glReleaseShaderCompiler", ""),
    ("_useProgram", "glUseProgram", "enum"),
    ("_validateProgram", "glValidateProgram", "enum"),
    # Uniform values: a vector array reads count vectors, a matrix one matrix.
    ("uniform1f", "glUniform1f", "int float"),
    ("uniform2f", "glUniform2f", "int float float"),
    ("uniform3f", "glUniform3f", "int float float float"),
    ("uniform4f", "glUniform4f", "int float float float float"),
    ("uniform1i", "glUniform1i", "int int"),
    ("uniform2i", "glUniform2i", "int int int"),
    ("uniform3i", "glUniform3i", "int int int int"),
    ("uniform4i", "glUniform4i", "int int int int int"),
    ("uniform1fv", "glUniform1fv", "int int floats:a1"),
    ("uniform2fv", "glUniform2fv", "int int floats:2*a1"),
    ("uniform3fv", "glUniform3fv", "int int floats:3*a1"),
    ("uniform4fv", "glUniform4fv", "int int floats:4*a1"),
    ("uniform1iv", "glUniform1iv", "int int ints:a1"),
    ("uniform2iv", "glUniform2iv", "int int ints:2*a1"),
    ("uniform3iv", "glUniform3iv", "int int ints:3*a1"),
    ("uniform4iv", "glUniform4iv", "int int ints:4*a1"),
    ("uniformMatrix2fv", "glUniformMatrix2fv", "int =1 glbool floats:4"),
    ("uniformMatrix3fv", "glUniformMatrix3fv", "int =1 glbool floats:9"),
    ("uniformMatrix4fv", "glUniformMatrix4fv", "int =1 bool floats:16"),
    # Vertex attributes.
    ("vertexAttrib1f", "glVertexAttrib1f", "enum float"),
    ("vertexAttrib2f", "glVertexAttrib2f", "enum float float"),
    ("vertexAttrib3f", "glVertexAttrib3f", "enum float float float"),
    ("vertexAttrib4f", "glVertexAttrib4f", "enum float float float float"),
    ("vertexAttrib1fv", "glVertexAttrib1fv", "enum floats:1"),
    ("vertexAttrib2fv", "glVertexAttrib2fv", "enum floats:2"),
    ("vertexAttrib3fv", "glVertexAttrib3fv", "enum floats:3"),
    ("vertexAttrib4fv", "glVertexAttrib4fv", "enum floats:4"),
    ("enableVertexAttribArray", "glEnableVertexAttribArray", "enum"),
    ("disableVertexAttribArray", "glDisableVertexAttribArray", "enum"),
]
