/*
 * Adds pack and unpack to Lua's "string" table, turning values into bytes and back as a format
 * text directs. Both walk the format alike: a letter, an optional count, and letters that switch
 * the byte order for what follows. pack collects its bytes in a Lua buffer; unpack drives an
 * Unpacker, which tracks the read position and the number of results pushed, and stops quietly
 * when the data runs out.
 */
#include "LpackModule.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Sizes and byte order follow the 32-bit little-endian build the scripts
// were written for, whatever the host: "l"/"L" stay 4 bytes.
namespace {

enum class Order { Little, Big };

// Longer counts cannot be satisfied by any Lua string and would only risk
// overflow in the position arithmetic.
constexpr size_t kMaxCount = 1u << 30;

// Moves format past the digits it reads. No digits mean 1, while a written 0 means none: "i3"
// gives 3 and "i" gives 1.
size_t readCount(const char*& format) {
    if (!std::isdigit(static_cast<unsigned char>(*format))) {
        return 1;
    }
    size_t count = 0;
    while (std::isdigit(static_cast<unsigned char>(*format))) {
        // Capped at each digit, so a long run of digits stays at kMaxCount once it gets there.
        count = std::min(kMaxCount, count * 10 + static_cast<size_t>(*format - '0'));
        ++format;
    }
    return count;
}

[[noreturn]] void badCode(lua_State* L, char letter) {
    char message[] = "bad code `?'";
    // The array is a writable copy of the text, and index 10 is its question mark.
    message[10] = letter;
    luaL_argerror(L, 1, message);
    std::abort();  // luaL_argerror does not return
}

// 0 means that the letter is no number code; pack and unpack use this, and prefixSize likewise, to
// tell the kinds of letter apart.
size_t numberSize(char letter) {
    switch (letter) {
    case 'c': case 'b': return 1;
    case 'h': case 'H': return 2;
    case 'f': case 'i': case 'I': case 'l': case 'L': return 4;
    case 'd': case 'n': return 8;
    default: return 0;
    }
}

size_t prefixSize(char letter) {
    switch (letter) {
    case 'p': return 1;
    case 'P': return 2;
    case 'a': return 4;
    default: return 0;
    }
}

// Out-of-range doubles wrap like integers instead of hitting the undefined
// float-to-integer conversion.
int64_t wrapToInteger(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double kTwo63 = 9223372036854775808.0;
    if (value >= kTwo63 || value < -kTwo63) {
        // fmod keeps the sign and leaves a value less than 2^64 from zero, so one step of 2^64
        // brings it into range: 2^63 becomes -2^63.
        value = std::fmod(value, 18446744073709551616.0);
        if (value >= kTwo63) value -= 18446744073709551616.0;
        if (value < -kTwo63) value += 18446744073709551616.0;
    }
    return static_cast<int64_t>(value);
}

void putBytes(luaL_Buffer* buffer, const void* bytes, size_t size, Order order) {
    // Eight bytes hold the largest code. The value is copied in the host's order, taken to be
    // little-endian, and reversed for Big: 258 as H is 02 01, or 01 02 after >.
    char copy[8];
    std::memcpy(copy, bytes, size);
    if (order == Order::Big) {
        std::reverse(copy, copy + size);
    }
    luaL_addlstring(buffer, copy, size);
}

template <class T>
void putInteger(luaL_Buffer* buffer, uint64_t value, Order order) {
    const T narrowed = static_cast<T>(value);
    putBytes(buffer, &narrowed, sizeof(T), order);
}

void putNumber(luaL_Buffer* buffer, char letter, double value, Order order) {
    // The codes f, d and n do not use this integer form; they are written from value itself.
    const uint64_t bits = static_cast<uint64_t>(wrapToInteger(value));
    switch (letter) {
    case 'c': putInteger<int8_t>(buffer, bits, order); break;
    case 'b': putInteger<uint8_t>(buffer, bits, order); break;
    case 'h': putInteger<int16_t>(buffer, bits, order); break;
    case 'H': putInteger<uint16_t>(buffer, bits, order); break;
    case 'i': case 'l': putInteger<int32_t>(buffer, bits, order); break;
    case 'I': case 'L': putInteger<uint32_t>(buffer, bits, order); break;
    case 'f': {
        const float f = static_cast<float>(value);
        putBytes(buffer, &f, sizeof f, order);
        break;
    }
    default: putBytes(buffer, &value, sizeof value, order); break;
    }
}

// The prefix can express up to 255 for p and 65535 for P, so longer strings call for a.
void putLengthPrefix(luaL_Buffer* buffer, char letter, size_t length, Order order) {
    switch (letter) {
    case 'p': putInteger<uint8_t>(buffer, length, order); break;
    case 'P': putInteger<uint16_t>(buffer, length, order); break;
    default: putInteger<uint32_t>(buffer, length, order); break;
    }
}

template <class T>
double getInteger(const char* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return static_cast<double>(value);
}

// The caller must have checked that numberSize(letter) bytes are left at data.
double getNumber(char letter, const char* data, Order order) {
    char bytes[8];
    const size_t size = numberSize(letter);
    std::memcpy(bytes, data, size);
    if (order == Order::Big) {
        std::reverse(bytes, bytes + size);
    }
    switch (letter) {
    case 'c': return getInteger<int8_t>(bytes);
    case 'b': return getInteger<uint8_t>(bytes);
    case 'h': return getInteger<int16_t>(bytes);
    case 'H': return getInteger<uint16_t>(bytes);
    case 'i': case 'l': return getInteger<int32_t>(bytes);
    case 'I': case 'L': return getInteger<uint32_t>(bytes);
    case 'f': {
        float f;
        std::memcpy(&f, bytes, sizeof f);
        return f;
    }
    default: {
        double d;
        std::memcpy(&d, bytes, sizeof d);
        return d;
    }
    }
}

bool setsOrder(char letter, Order* order) {
    switch (letter) {
    case '<': case '=': *order = Order::Little; return true;
    case '>': *order = Order::Big; return true;
    default: return false;
    }
}

int pack(lua_State* L) {
    const char* format = luaL_checkstring(L, 1);
    int argument = 2;
    Order order = Order::Little;
    luaL_Buffer buffer;
    // The buffer may keep pieces on top of the stack while it fills, so arguments are read by
    // their index from the bottom.
    luaL_buffinit(L, &buffer);
    while (*format) {
        const char letter = *format++;
        // Read before the letter is judged, so digits after a space, a comma or an order letter
        // are consumed without effect.
        size_t count = readCount(format);
        if (letter == ' ' || letter == ',' || setsOrder(letter, &order)) {
            continue;
        }
        if (numberSize(letter) > 0) {
            for (; count > 0; --count) {
                // Each repeat takes an argument of its own: pack(">H2", 1, 2) gives 00 01 00 02.
                putNumber(&buffer, letter, luaL_checknumber(L, argument++), order);
            }
        } else if (letter == 'z' || letter == 'A') {
            for (; count > 0; --count) {
                size_t length = 0;
                const char* text = luaL_checklstring(L, argument++, &length);
                // For z the extra byte is the zero Lua keeps behind a string. A writes the bare
                // bytes; its count is a number of strings here but a number of bytes in unpack.
                luaL_addlstring(&buffer, text, letter == 'z' ? length + 1 : length);
            }
        } else if (prefixSize(letter) > 0) {
            for (; count > 0; --count) {
                size_t length = 0;
                const char* text = luaL_checklstring(L, argument++, &length);
                putLengthPrefix(&buffer, letter, length, order);
                luaL_addlstring(&buffer, text, length);
            }
        } else {
            badCode(L, letter);
        }
    }
    luaL_pushresult(&buffer);
    return 1;
}

uint32_t readLength(char letter, const char* data, Order order) {
    const size_t size = prefixSize(letter);
    char bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, data, size);
    if (order == Order::Big) {
        std::reverse(bytes, bytes + size);
    }
    switch (letter) {
    case 'p': return static_cast<uint8_t>(bytes[0]);
    case 'P': return static_cast<uint32_t>(getInteger<uint16_t>(bytes));
    default: return static_cast<uint32_t>(getInteger<uint32_t>(bytes));
    }
}

// Walks the data for one unpack call. It points into the Lua string, which has to stay on the
// stack meanwhile. The position may lie past the end, where remaining() gives 0.
class Unpacker {
public:
    Unpacker(lua_State* L, const char* data, size_t length, size_t position)
        : L_(L), data_(data), length_(length), position_(position) {}

    // False once the data runs out: unpacking then stops without error.
    bool unpack(char letter, size_t count) {
        if (letter == 'A') {
            if (count > remaining()) return false;
            push(data_ + position_, count);
            position_ += count;
            return true;
        }
        for (; count > 0; --count) {
            // Results already pushed stay: i3 on 10 bytes gives two numbers and the next position
            // 9.
            if (!unpackOne(letter)) return false;
        }
        return true;
    }

    size_t position() const { return position_; }
    int pushed() const { return pushed_; }
    Order order = Order::Little;

private:
    bool unpackOne(char letter) {
        if (const size_t size = numberSize(letter)) {
            // Checked before anything is pushed, so after a failure the position still points at
            // the item that did not fit.
            if (size > remaining()) return false;
            grow();
            lua_pushnumber(L_, getNumber(letter, data_ + position_, order));
            position_ += size;
            return true;
        }
        if (letter == 'z') {
            if (remaining() == 0) return false;
            const char* start = data_ + position_;
            const void* zero = std::memchr(start, '\0', remaining());
            const size_t size = zero ? static_cast<const char*>(zero) - start : remaining();
            push(start, size);
            // Steps over the closing zero. Without one, the rest of the data is the string and the
            // position ends one beyond the end: z on the 3 bytes abc reports 5.
            position_ += size + 1;
            return true;
        }
        const size_t prefix = prefixSize(letter);
        if (prefix > remaining()) return false;
        const size_t size = readLength(letter, data_ + position_, order);
        // The subtraction cannot go below zero after the check on prefix, while adding prefix to
        // size could overflow a 32-bit size_t.
        if (size > remaining() - prefix) return false;
        push(data_ + position_ + prefix, size);
        position_ += prefix + size;
        return true;
    }

    void push(const char* bytes, size_t size) {
        grow();
        lua_pushlstring(L_, bytes, size);
    }

    // Raises a Lua error instead of overflowing the stack on huge counts.
    void grow() {
        luaL_checkstack(L_, 1, "too many results to unpack");
        // unpack finds the position's slot by this count, so each result has to be counted.
        ++pushed_;
    }

    size_t remaining() const { return position_ < length_ ? length_ - position_ : 0; }

    lua_State* L_;
    const char* data_;
    size_t length_;
    size_t position_;
    int pushed_ = 0;
};

int unpack(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    const char* format = luaL_checkstring(L, 2);
    // A start before the data reads from its beginning rather than before
    // it; one past the end reads nothing and comes back unchanged.
    const lua_Number start = luaL_optnumber(L, 3, 1);
    // NaN counts as a start before the data.
    const size_t position = !(start > 1) ? 0 : static_cast<size_t>(std::min<lua_Number>(start - 1, kMaxCount));
    // Drops extra arguments and fills a missing start with nil, so the slot pushed next is always
    // at index 4, with the results above it.
    lua_settop(L, 3);
    lua_pushnil(L);  // becomes the position once it is known
    Unpacker unpacker(L, data, length, position);
    while (*format) {
        const char letter = *format++;
        const size_t count = readCount(format);
        if (letter == ' ' || letter == ',' || setsOrder(letter, &unpacker.order)) {
            continue;
        }
        // unpackOne takes a letter that is neither a number code nor z for a prefixed string, so
        // unknown ones must be stopped here.
        if (letter != 'A' && letter != 'z' && numberSize(letter) == 0 && prefixSize(letter) == 0) {
            badCode(L, letter);
        }
        if (!unpacker.unpack(letter, count)) {
            break;
        }
    }
    lua_pushnumber(L, static_cast<lua_Number>(unpacker.position() + 1));
    // The position is now on top, above the results and the nil slot. With 2 results the slot is
    // at -4; the position moves into it and so becomes the first value returned.
    lua_replace(L, -unpacker.pushed() - 2);
    return unpacker.pushed() + 1;
}

const luaL_Reg kLpackFunctions[] = {
    {"pack", pack},
    {"unpack", unpack},
    {nullptr, nullptr},
};

}  // namespace

int openLpackModule(lua_State* L) {
    // Adds to the "string" table when it already exists. Strings look up their methods there, so a
    // script can also write data:unpack("i").
    luaL_openlib(L, LUA_STRLIBNAME, kLpackFunctions, 0);
    return 0;
}
