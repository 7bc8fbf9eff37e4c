#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace brim {

// Deeper than any file an editor or tool writes, and shallow enough that the
// readers which walk the parsed tree recursively stay well inside a thread's
// stack.
constexpr unsigned kJsonMaxDepth = 1024;

// What a bounded parse found: success, text nested past the limit, or
// RapidJSON's own error with its offset.
struct JsonParseResult {
    bool ok = false;
    bool tooDeep = false;
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0;

    explicit operator bool() const { return ok; }

    // For a log line: "nested deeper than 1024 levels at offset 1024" or the
    // parser's message with its offset.
    std::string describe() const {
        const std::string where = " at offset " + std::to_string(offset);
        if (tooDeep) return "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels" + where;
        return rapidjson::GetParseError_En(code) + where;
    }
};

namespace detail {

// Passes the parser's events to the document and stops the parse once
// arrays and objects nest deeper than the limit, so neither the parse nor
// any later walk of the tree can run out of stack.
template <typename Document>
class DepthLimitedHandler {
public:
    using Ch = typename Document::Ch;

    explicit DepthLimitedHandler(Document& document) : _document(document) {}

    bool tooDeep() const { return _tooDeep; }

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned i) { return _document.Uint(i); }
    bool Int64(int64_t i) { return _document.Int64(i); }
    bool Uint64(uint64_t i) { return _document.Uint64(i); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const Ch* str, rapidjson::SizeType length, bool copy) {
        return _document.RawNumber(str, length, copy);
    }
    bool String(const Ch* str, rapidjson::SizeType length, bool copy) { return _document.String(str, length, copy); }
    bool Key(const Ch* str, rapidjson::SizeType length, bool copy) { return _document.Key(str, length, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { --_depth; return _document.EndObject(count); }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { --_depth; return _document.EndArray(count); }

private:
    bool enter() {
        if (++_depth <= kJsonMaxDepth) return true;
        _tooDeep = true;
        return false;
    }

    Document& _document;
    unsigned _depth = 0;
    bool _tooDeep = false;
};

}  // namespace detail

// Parses a stream into the document with the iterative parser and a nesting
// limit. On failure the document is left null.
template <unsigned kFlags = rapidjson::kParseDefaultFlags, typename Stream>
JsonParseResult parseJsonBounded(rapidjson::Document& document, Stream& stream) {
    JsonParseResult result;
    detail::DepthLimitedHandler<rapidjson::Document> handler(document);
    auto generate = [&](rapidjson::Document& target) {
        (void)target;
        rapidjson::Reader reader;
        const rapidjson::ParseResult parsed = reader.Parse<kFlags | rapidjson::kParseIterativeFlag>(stream, handler);
        result.ok = !parsed.IsError();
        result.tooDeep = handler.tooDeep();
        result.code = parsed.Code();
        result.offset = parsed.Offset();
        return result.ok;
    };
    document.SetNull();
    document.Populate(generate);
    if (!result.ok) document.SetNull();
    return result;
}

// The same over text that need not end in a zero.
template <unsigned kFlags = rapidjson::kParseDefaultFlags>
JsonParseResult parseJsonBounded(rapidjson::Document& document, const char* text, std::size_t length) {
    rapidjson::MemoryStream stream(text ? text : "", text ? length : 0);
    return parseJsonBounded<kFlags>(document, stream);
}

}  // namespace brim
