/*
 * Reads a Lua table constructor made of literals into a DebugValue tree without running it as Lua,
 * and pushes such a tree onto a Lua stack. LiteralReader descends recursively over one shared
 * position: readTable() takes a key and a value in turn, and a nested table leads back to it
 * through readValue(). The first false ends the whole reading. Values without a key keep an empty
 * one in the tree and get their number only in pushDebugValue().
 */
#include "DebugConfig.h"

#include <lua.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace runtime {

namespace {

// Deep enough for any configuration; shallow enough that neither the
// reader's recursion nor the Lua stack can run out.
constexpr int kMaxDepth = 32;

// Good for a single readWhole(), since the position is not reset. The text is held by reference
// and must outlive the reader.
class LiteralReader {
public:
    explicit LiteralReader(const std::string& text) : _text(text) {}

    bool readWhole(DebugValue* value)
    {
        skipSpace();
        // The outermost value must be a table, and only white space may follow it: "{} x" is
        // refused.
        if (peek() != '{' || !readTable(value, 0)) {
            return false;
        }
        skipSpace();
        return _at == _text.size();
    }

private:
    // Gives a zero byte at the end, so callers can compare without a bounds check. A zero byte
    // inside the text looks the same, which is why the loops ask atEnd() instead.
    char peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
    bool atEnd() const { return _at >= _text.size(); }

    void skipSpace()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(_text[_at]))) {
            ++_at;
        }
    }

    bool readValue(DebugValue* value, int depth)
    {
        skipSpace();
        const char c = peek();
        if (c == '{') {
            return readTable(value, depth + 1);
        }
        if (c == '"' || c == '\'') {
            value->kind = DebugValue::Kind::String;
            return readString(&value->text);
        }
        if (c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
            return readNumber(value);
        }
        // Of the bare words only true and false are values; nil, variables and function calls are
        // refused.
        std::string word;
        if (!readName(&word)) {
            return false;
        }
        if (word == "true" || word == "false") {
            value->kind = DebugValue::Kind::Boolean;
            value->flag = word == "true";
            return true;
        }
        return false;
    }

    bool readTable(DebugValue* table, int depth)
    {
        // The outermost table has depth 0, so 33 nested levels are read and a 34th is refused.
        if (depth > kMaxDepth) {
            return false;
        }
        table->kind = DebugValue::Kind::Table;
        ++_at;  // '{'
        for (;;) {
            skipSpace();
            // Looking for the end at the start of each round allows a trailing separator, as in
            // {1,}. In {,} no value can be read at the comma, so it is refused.
            if (peek() == '}') {
                ++_at;
                return true;
            }
            DebugValue key;
            if (!readKey(&key, depth)) {
                return false;
            }
            DebugValue value;
            if (!readValue(&value, depth)) {
                return false;
            }
            // Stored only once both are read, so keys and values keep the same length;
            // pushDebugValue() relies on matching indexes.
            table->keys.push_back(std::move(key));
            table->values.push_back(std::move(value));
            skipSpace();
            if (peek() == ',' || peek() == ';') {
                ++_at;
            } else if (peek() != '}') {
                // Reached for {1 2}, and also at the end of the text, so an unclosed table is
                // refused.
                return false;
            }
        }
    }

    // "[literal] =", "name =", or nothing before a positional value.
    bool readKey(DebugValue* key, int depth)
    {
        if (peek() == '[') {
            ++_at;
            if (!readValue(key, depth) || key->kind == DebugValue::Kind::Table) {
                return false;
            }
            skipSpace();
            if (peek() != ']') {
                return false;
            }
            ++_at;
            return readEquals();
        }
        // A name may be a key or the start of a value, so the position is remembered. In {true} no
        // "=" follows, the reader steps back, and readValue() reads the word again. With {true=1}
        // it steps back too, and the "=" after the value is then refused.
        const std::size_t start = _at;
        std::string name;
        if (readName(&name)) {
            skipSpace();
            if (peek() == '=' && name != "true" && name != "false") {
                key->kind = DebugValue::Kind::String;
                key->text = name;
                return readEquals();
            }
        }
        _at = start;
        return true;
    }

    bool readEquals()
    {
        skipSpace();
        if (peek() != '=') {
            return false;
        }
        ++_at;
        return true;
    }

    bool readName(std::string* name)
    {
        const char c = peek();
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
        const std::size_t start = _at;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
            ++_at;
        }
        name->assign(_text, start, _at - start);
        return true;
    }

    bool readNumber(DebugValue* value)
    {
        const std::size_t start = _at;
        if (peek() == '-') {
            ++_at;
        }
        // Takes the longest run that could be a number and leaves the judgement to strtod. A sign
        // inside counts only after an exponent letter, so "1e-5" is one run, while "1-2" stops
        // after the 1 and fails as a missing separator.
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '.' ||
                            ((peek() == '+' || peek() == '-') && (_text[_at - 1] == 'e' || _text[_at - 1] == 'E')))) {
            ++_at;
        }
        const std::string digits = _text.substr(start, _at - start);
        char* end = nullptr;
        errno = 0;
        // The whole run must be used: "12abc" stops at "a" and is refused, as is a lone "-".
        // "1e999" overflows to infinity and fails the finite check.
        const double number = std::strtod(digits.c_str(), &end);
        // strtod also reads "inf" and "nan", which Lua would read as names.
        if (digits.empty() || *end != '\0' || !std::isfinite(number)) {
            return false;
        }
        value->kind = DebugValue::Kind::Number;
        value->number = number;
        return true;
    }

    bool readString(std::string* text)
    {
        const char quote = _text[_at++];
        while (!atEnd()) {
            const char c = _text[_at++];
            if (c == quote) {
                return true;
            }
            // A bare line break ends the reading with a failure; one written after a backslash is
            // kept by readEscape().
            if (c == '\n') {
                return false;
            }
            if (c != '\\') {
                text->push_back(c);
            } else if (!readEscape(text)) {
                return false;
            }
        }
        return false;
    }

    bool readEscape(std::string* text)
    {
        if (atEnd()) {
            return false;
        }
        const char c = _text[_at++];
        switch (c) {
        case 'n': text->push_back('\n'); return true;
        case 't': text->push_back('\t'); return true;
        case 'r': text->push_back('\r'); return true;
        case 'a': text->push_back('\a'); return true;
        case 'b': text->push_back('\b'); return true;
        case 'f': text->push_back('\f'); return true;
        case 'v': text->push_back('\v'); return true;
        case '\\': case '"': case '\'': case '\n': text->push_back(c); return true;
        default: break;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        // A decimal escape has at most three digits: \0659 gives 65, the letter A, followed by a
        // plain 9. A value such as \300 does not fit a byte and is refused.
        int code = c - '0';
        for (int i = 0; i < 2 && std::isdigit(static_cast<unsigned char>(peek())); ++i) {
            code = code * 10 + (_text[_at++] - '0');
        }
        if (code > 255) {
            return false;
        }
        text->push_back(static_cast<char>(code));
        return true;
    }

    const std::string& _text;
    std::size_t _at = 0;
};

}  // namespace

bool readLuaTableLiteral(const std::string& text, DebugValue* value)
{
    *value = DebugValue();
    // After a failure the value may be partly filled, so it must not be used unless the result is
    // true.
    return LiteralReader(text).readWhole(value);
}

void pushDebugValue(lua_State* L, const DebugValue& value)
{
    // Each level holds at most a table, a key and a value at once, and nested calls reserve their
    // own three. A failure raises a Lua error, so the caller has to run this in a protected call.
    luaL_checkstack(L, 3, "debug configuration");
    switch (value.kind) {
    case DebugValue::Kind::String:
        lua_pushlstring(L, value.text.data(), value.text.size());
        return;
    case DebugValue::Kind::Number:
        lua_pushnumber(L, value.number);
        return;
    case DebugValue::Kind::Boolean:
        lua_pushboolean(L, value.flag ? 1 : 0);
        return;
    case DebugValue::Kind::Table:
        break;
    case DebugValue::Kind::None:
        lua_pushnil(L);
        return;
    }
    lua_newtable(L);
    int position = 0;
    for (std::size_t i = 0; i < value.values.size(); ++i) {
        // Only values without a key advance the count: {10, x=5, 20} gives 10 at 1, 5 at "x" and
        // 20 at 2.
        if (value.keys[i].kind == DebugValue::Kind::None) {
            lua_pushnumber(L, ++position);
        } else {
            pushDebugValue(L, value.keys[i]);
        }
        pushDebugValue(L, value.values[i]);
        // Pops the key and the value, leaving the table on top, so each call adds exactly one
        // value to the stack. A repeated key keeps its last value.
        lua_rawset(L, -3);
    }
}

}  // namespace runtime
