#pragma once

namespace brim {

/** Vertex attribute slots of a mesh; slot k is bound to kVertexAttribNames[k]. */
enum MeshVertexAttribSlot : int {
    kAttribPosition = 0,
    kAttribColor = 1,
    kAttribTexCoord = 2,
    kAttribNormal = 3,
    kAttribBlendWeight = 4,
    kAttribBlendIndex = 5,
};

/** One attribute of an interleaved vertex, copied by value. */
struct MeshVertexAttrib {
    int size = 0;               // components
    unsigned int type = 0;      // GL enum of a component
    int vertexAttrib = 0;       // slot
    int attribSizeBytes = 0;
};

}  // namespace brim
