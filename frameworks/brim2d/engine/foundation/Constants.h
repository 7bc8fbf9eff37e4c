#pragma once

namespace brim {

// Ids under which the event dispatcher files each kind of listener.
inline constexpr const char kListenerIdTouchOneByOne[] = "__cc_touch_one_by_one";
inline constexpr const char kListenerIdTouchAllAtOnce[] = "__cc_touch_all_at_once";
inline constexpr const char kListenerIdAcceleration[] = "__cc_acceleration";
inline constexpr const char kListenerIdMouse[] = "__cc_mouse";
inline constexpr const char kListenerIdKeyboard[] = "__cc_keyboard";
inline constexpr const char kListenerIdFocus[] = "__cc_focus_event";

/** Number of 3D vertex attributes that have a shader name. */
inline constexpr int kVertexAttribNameCount = 6;

/**
 * Shader attribute name of each 3D vertex attribute, by attribute index:
 * position, colour, texture coordinates, normal, blend weight, blend index.
 */
inline constexpr const char* const kVertexAttribNames[kVertexAttribNameCount] = {
    "a_position", "a_color", "a_texCoord", "a_normal", "a_blendWeight", "a_blendIndex",
};

}  // namespace brim
