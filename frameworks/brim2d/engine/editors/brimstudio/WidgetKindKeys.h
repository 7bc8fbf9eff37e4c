#pragma once

// Small helpers the kind readers share for their own keys.
#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>

#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "foundation/math/Geometry.h"

namespace brim::brimstudio::kindkeys {

inline bool is(const char* name, const char* key) { return std::strcmp(name, key) == 0; }

inline std::uint8_t toByte(int value) { return std::uint8_t(value); }

/** "capInsetsX", "capInsetsY" (0 when absent) and "capInsetsWidth", "capInsetsHeight" of JSON options. */
inline Rect jsonCapInsets(const rapidjson::Value& options, float defaultWidth, float defaultHeight)
{
    const JsonValueAccess& access = *JsonValueAccess::getInstance();
    return Rect(access.getFloatValue(options, "capInsetsX", 0.0f), access.getFloatValue(options, "capInsetsY", 0.0f),
                access.getFloatValue(options, "capInsetsWidth", defaultWidth),
                access.getFloatValue(options, "capInsetsHeight", defaultHeight));
}

/** Collects one cap inset key of a binary walk; false for any other key. */
inline bool collectCapInset(Rect& insets, const char* name, const char* value)
{
    if (is(name, "capInsetsX")) {
        insets.origin.x = studiobinary::toFloat(value);
    } else if (is(name, "capInsetsY")) {
        insets.origin.y = studiobinary::toFloat(value);
    } else if (is(name, "capInsetsWidth")) {
        insets.size.width = studiobinary::toFloat(value);
    } else if (is(name, "capInsetsHeight")) {
        insets.size.height = studiobinary::toFloat(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace brim::brimstudio::kindkeys
