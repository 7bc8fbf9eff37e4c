#pragma once

// The userdata block of an engine object pushed to Lua. Its first word is
// the object's address, where tolua++ and every reader of a userdata look,
// so the binding library takes it for one of its own. What follows lets a
// bound call check its object without a VM round trip: a tag that tells this
// block from any other userdata, and the ancestry bits of the object's class
// (the ids of the class and its bases, kept by the class table). Checking
// self is then one lua_touserdata, a size and tag test and a bit test.

#include <cstddef>
#include <cstdint>

#include <lua.hpp>

namespace brim {
namespace lua {

/** Word 0 counts the words that follow; bit id of those is set for each
 *  class id the class answers to. */
using AncestryWord = uint64_t;
constexpr int kAncestryWordBits = 64;

struct ObjectBlock {
    void* object;  // null once the engine has freed the object
    uintptr_t tag;
    const AncestryWord* ancestry;  // null while the class has none (not prepared)

    bool isA(int id) const {
        if (!ancestry || id < 0) return false;
        const size_t word = size_t(id) / kAncestryWordBits;
        return word < ancestry[0] && (ancestry[1 + word] >> (id % kAncestryWordBits) & 1) != 0;
    }
};

/** Its address is the tag: no other library's userdata holds an address of
 *  this program at that place by chance. */
inline const char kObjectBlockTag = 0;

inline uintptr_t objectBlockTag() { return reinterpret_cast<uintptr_t>(&kObjectBlockTag); }

/** The first word of the full userdata at index, where every engine object's
 *  userdata (a block or the binding library's own) keeps its address; null
 *  for any other value, and for a userdata too small to hold a word (one of
 *  newproxy's, say), whose memory ends before it. */
inline void** heldWordAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*)) return nullptr;
    return static_cast<void**>(lua_touserdata(L, index));
}

/** The block at index, or null for any other value (another library's
 *  userdata, a light userdata, a plain value). The size test comes first, so
 *  the tag is never read past a smaller block. */
inline ObjectBlock* objectBlockAt(lua_State* L, int index) {
    auto* block = static_cast<ObjectBlock*>(lua_touserdata(L, index));
    if (!block || lua_objlen(L, index) != sizeof(ObjectBlock) || block->tag != objectBlockTag()) return nullptr;
    return block;
}

}  // namespace lua
}  // namespace brim
