#pragma once

#include <cassert>
#include <cstdlib>

#include "foundation/Log.h"

// Ownership helpers for engine objects and plain heap pointers. Each tests
// for null, so they can be used on members that may never have been set.

#define BRIM_SAFE_DELETE(p) \
    do {                    \
        delete (p);         \
        (p) = nullptr;      \
    } while (0)

#define BRIM_SAFE_DELETE_ARRAY(p) \
    do {                          \
        delete[] (p);             \
        (p) = nullptr;            \
    } while (0)

#define BRIM_SAFE_FREE(p) \
    do {                  \
        free(p);          \
        (p) = nullptr;    \
    } while (0)

#define BRIM_SAFE_RELEASE(p)    \
    do {                        \
        if (p) (p)->release();  \
    } while (0)

#define BRIM_SAFE_RELEASE_NULL(p) \
    do {                          \
        if (p) {                  \
            (p)->release();       \
            (p) = nullptr;        \
        }                         \
    } while (0)

#define BRIM_SAFE_RETAIN(p)    \
    do {                       \
        if (p) (p)->retain();  \
    } while (0)

// Debug-only check of a caller's promise: logs the message, then stops in
// the C library's assert. Compiled out with NDEBUG, so the condition must
// have no side effects.
#ifndef NDEBUG
#define BRIM_ASSERT(cond, msg)                                                    \
    do {                                                                          \
        if (!(cond)) {                                                            \
            ::brim::log("Assert failed: %s (%s:%d)", (msg), __FILE__, __LINE__);  \
            assert(cond);                                                         \
        }                                                                         \
    } while (0)
#else
#define BRIM_ASSERT(cond, msg) \
    do {                       \
    } while (0)
#endif

#define BRIM_BREAK_IF(cond) \
    if (cond) break
