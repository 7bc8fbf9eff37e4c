#pragma once

#include <rapidjson/fwd.h>

namespace brim {

class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

/**
 * What the scene reader hands a component's serialize: one scene-file
 * entry, either a JSON object or the children of a ".csb" component
 * record. Exactly one of the two sources is set; the binary members come
 * with their count, so that positional reads never pass the last one.
 */
struct ComponentLoadData {
    const rapidjson::Value* json = nullptr;
    const StudioBinaryNode* binaryMembers = nullptr;
    int binaryMemberCount = 0;
    const StudioBinaryReader* container = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
