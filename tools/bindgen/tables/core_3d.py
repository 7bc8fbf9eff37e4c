"""Meshes of the 3D library (method notation as in core_director.py).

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
]
