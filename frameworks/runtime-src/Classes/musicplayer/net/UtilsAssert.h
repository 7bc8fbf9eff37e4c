#pragma once

namespace musicplayer {

// Broken invariants of the platform utilities are reported, not fatal: the
// callers in this program never pass such values, and a report keeps a
// release build running with a safe fallback result.
void reportUtilsAssert(const char* text, const char* source, int line);

#define UTILS_ASSERT(cond, text, source)                                   \
    ((cond) ? (void)0 : reportUtilsAssert(text, "Classes/musicplayer/net/" source, __LINE__))

}  // namespace musicplayer
