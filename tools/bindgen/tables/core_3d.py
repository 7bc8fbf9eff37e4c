"""Meshes, 3D sprites and skeletal animations of the 3D library (method
notation as in core_director.py).

"-> meshattrib" pushes a mesh vertex attribute as a table of "size",
"type", "vertexAttrib" and "attribSizeBytes"."""

GROUP = "3d"

CLASSES = [
    {
        "lua": "cc.Mesh", "native": "brim::Mesh", "header": "3d/Mesh.h",
        "methods": [
            ("getIndexBuffer", "-> num"),
            ("getIndexCount", "-> num"),
            ("getIndexFormat", "-> num"),
            ("getMeshVertexAttribCount", "-> num"),
            # An index outside the list gives a table of zeros.
            ("getMeshVertexAttribute", "int -> meshattrib"),
            ("getPrimitiveType", "-> num"),
            ("getVertexBuffer", "-> num"),
            ("getVertexSizeInBytes", "-> num"),
            ("hasVertexAttrib", "int -> bool"),
            ("restore", ""),
        ],
    },
    {
        "lua": "cc.Sprite3D", "native": "brim::Sprite3D", "header": "3d/Sprite3D.h",
        "includes": ["3d/Mesh.h", "renderer/Texture2D.h"],
        "methods": [
            ("create", "static str -> obj:cc.Sprite3D | str str -> obj:cc.Sprite3D"),
            ("getBlendFunc", "-> blend"),
            ("getMesh", "-> obj:cc.Mesh"),
            ("setBlendFunc", "blend"),
            ("setTexture", "str | obj:cc.Texture2D"),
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
