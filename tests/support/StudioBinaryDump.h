#pragma once

// One line that shows a whole ".csb" tree as the reader sees it: each node
// as name<kind> followed by =value, {members} or [elements]. Kinds: n null,
// f false, t true, o object, a array, s string, # number.

#include <string>

#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"

namespace brimtest {

inline void csbDescribe(const brim::StudioBinaryReader& reader, const brim::StudioBinaryNode& node, std::string& out)
{
    static const char kKinds[] = "nftoas#";
    const rapidjson::Type kind = node.getType(reader);
    out.append(node.getName(reader)).append(1, '<').append(1, kKinds[kind]).append(1, '>');
    const int count = node.getChildCount();
    if (kind != rapidjson::kObjectType && kind != rapidjson::kArrayType) {
        out.append(1, '=').append(node.getValue(reader));
    }
    if (count == 0 && kind != rapidjson::kObjectType && kind != rapidjson::kArrayType) {
        return;
    }
    out.append(kind == rapidjson::kArrayType ? "[" : "{");
    const brim::StudioBinaryNode* children = node.getChildren(reader);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            out.append(1, ',');
        }
        csbDescribe(reader, children[i], out);
    }
    out.append(kind == rapidjson::kArrayType ? "]" : "}");
}

inline std::string csbDescribe(const brim::StudioBinaryReader& reader)
{
    std::string out;
    if (const brim::StudioBinaryNode* root = reader.getRootNode()) {
        csbDescribe(reader, *root, out);
    }
    return out;
}

}  // namespace brimtest
