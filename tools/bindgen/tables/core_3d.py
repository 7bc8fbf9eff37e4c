"""Meshes, 3D sprites and skeletal animations of the 3D library (method
notation as in core_director.py).

"-> meshattrib" pushes a mesh vertex attribute as a table of "size",
"type", "vertexAttrib" and "attribSizeBytes"."""

GROUP = "3d"

CLASSES = [
    {
        "lua": "cc.Mesh", "native": "brim::Mesh", "header": "3d/Mesh.h",
        "methods": [
            ("getIndexBuffer", "-> num", "The GL name of the mesh's index buffer."),
            ("getIndexCount", "-> num", "The number of vertex indices the mesh draws."),
            ("getIndexFormat", "-> num", "The GL type of an index: 0x1403 (GL_UNSIGNED_SHORT)."),
            ("getMeshVertexAttribCount", "-> num", "The number of attributes each vertex has."),
            # An index outside the list gives a table of zeros.
            ("getMeshVertexAttribute", "int -> meshattrib",
             "The vertex attribute at this index (from 0) as {size=, type=, vertexAttrib=, attribSizeBytes=}; zeros "
             "outside the list."),
            ("getPrimitiveType", "-> num", "The GL primitive the mesh draws: 0x0004 (GL_TRIANGLES)."),
            ("getVertexBuffer", "-> num", "The GL name of the mesh's vertex buffer."),
            ("getVertexSizeInBytes", "-> num", "The size of one interleaved vertex, in bytes."),
            ("hasVertexAttrib", "int -> bool",
             "Whether the vertices have an attribute in this slot: 0 position, 1 colour, 2 texture coordinate, 3 "
             "normal, 4 blend weight, 5 blend index."),
            ("restore", "",
             "Rebuilds the vertex and index buffers from the mesh's own copy after the GL context was lost."),
        ],
    },
    {
        "lua": "cc.Sprite3D", "native": "brim::Sprite3D", "header": "3d/Sprite3D.h",
        "includes": ["3d/Mesh.h", "renderer/Texture2D.h"],
        "methods": [
            ("create", "static str -> obj:cc.Sprite3D | str str -> obj:cc.Sprite3D",
             "Makes a node showing a 3D model file (.obj, .c3t or .c3b), optionally with a texture file in place of "
             "the model's own; nil when the model cannot be loaded."),
            ("getBlendFunc", "-> blend", "The blend function the model is drawn with, as {src=, dst=}."),
            ("getMesh", "-> obj:cc.Mesh", "The mesh of the model's geometry."),
            ("setBlendFunc", "blend", "Sets the blend function the model is drawn with, as {src=, dst=}."),
            ("setTexture", "str | obj:cc.Texture2D",
             "Draws the model with a texture or a texture file (through the texture cache); a file that does not "
             "load clears the texture."),
        ],
    },
    {
        "lua": "cc.Animation3D", "native": "brim::Animation3D", "header": "3d/Animation3D.h",
        "methods": [
            ("create", "static str -> obj:cc.Animation3D | str str -> obj:cc.Animation3D",
             "The first skeletal animation of the 3D model file, shared per file and name (the name picks no other "
             "animation); nil when the file holds no readable one."),
            ("getDuration", "-> num", "How long the animation lasts, in seconds."),
        ],
    },
    {
        "lua": "cc.Animate3D", "native": "brim::Animate3D", "header": "3d/Animate3D.h",
        "methods": [
            ("create", "static obj!:cc.Animation3D -> obj:cc.Animate3D"
                       " | obj!:cc.Animation3D float float -> obj:cc.Animate3D",
             "An action that plays the animation on a skinned cc.Sprite3D's bones, whole or the slice from a start "
             "time lasting that many seconds."),
            ("getSpeed", "-> num", "The playing speed (1 normal), negative while playing backwards."),
            ("getWeight", "-> num", "The weight by which this animation is mixed with others on the same sprite."),
            ("setSpeed", "float", "Sets the playing speed (1 normal); a negative speed plays backwards."),
            ("setWeight", "float", "Sets the weight by which this animation is mixed with others on the same sprite "
                                   "(a negative one counts as positive)."),
        ],
    },
]
