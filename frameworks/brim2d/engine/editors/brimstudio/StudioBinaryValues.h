#pragma once

#include <climits>
#include <cstdlib>

#include "editors/brimstudio/StudioBinaryNode.h"
#include "foundation/Utils.h"

namespace brim::studiobinary {

// Walking a ".csb" tree. Every value is text. Readers convert it as the editor's own
// runtime did (decimal integers, the engine's float reader), but an
// integer text outside int's range saturates instead of being undefined.
inline int toInt(const char* text)
{
    if (!text) return 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

inline float toFloat(const char* text) { return float(utils::atof(text)); }

/** A flag is set when its text reads as the integer 1. */
inline bool toBool(const char* text) { return toInt(text) == 1; }

/** The children of a node, as a range of consecutive records. */
struct NodeChildren {
    const StudioBinaryNode* first;
    int count;
    const StudioBinaryNode* begin() const { return first; }
    const StudioBinaryNode* end() const { return first + count; }
};

inline NodeChildren childrenOf(const StudioBinaryReader& reader, const StudioBinaryNode* node)
{
    const StudioBinaryNode* first = node->getChildren(reader);
    return {first, first ? node->getChildCount() : 0};
}

/** A positional child the record may lack: null then. */
inline const StudioBinaryNode* childAt(const NodeChildren& children, int index)
{
    return index >= 0 && index < children.count ? children.first + index : nullptr;
}

inline const StudioBinaryNode* childAt(const StudioBinaryReader& reader, const StudioBinaryNode* node, int index)
{
    return childAt(childrenOf(reader, node), index);
}

}  // namespace brim::studiobinary
