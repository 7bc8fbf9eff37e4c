#pragma once

#include <cstddef>
#include <string_view>

namespace brim {
namespace ui {

// Counting and cutting text by UTF-8 characters, as the text widgets limit
// and split what they show. A character is a lead byte with the
// continuation bytes after it; a stray continuation byte belongs to the
// character before it, so a cut never splits a sequence and never goes
// past the text's bytes.

inline bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/** The number of characters: the bytes that are not continuation bytes. */
inline std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) {
        if (!isUtf8Continuation(byte)) ++count;
    }
    return count;
}

/** The number of bytes of the first `characters` characters (all of them when there are fewer). */
inline std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    // Leading stray continuation bytes go with the first character.
    while (end < text.size() && isUtf8Continuation(text[end])) ++end;
    for (std::size_t taken = 0; taken < characters && end < text.size(); ++taken) {
        ++end;
        while (end < text.size() && isUtf8Continuation(text[end])) ++end;
    }
    return end;
}

/** The first `characters` characters. */
inline std::string_view utf8Prefix(std::string_view text, std::size_t characters) {
    return text.substr(0, utf8PrefixBytes(text, characters));
}

}  // namespace ui
}  // namespace brim
