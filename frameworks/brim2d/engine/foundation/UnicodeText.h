#pragma once

#include <string>
#include <vector>

namespace brim {

/**
 * Text conversions between UTF-8 (how strings cross the engine's
 * interfaces) and UTF-16 (how labels lay text out and look up glyphs),
 * and the code-unit tests line breaking needs. Conversions are strict:
 * ill-formed input fails instead of yielding replacement characters.
 * Stateless; any thread.
 */

/** An embedded U+0000 ends the text. On failure `out` keeps its content. */
bool utf8ToUtf16(const std::string& utf8, std::u16string& out);
/** A leading byte-swapped mark swaps the text, a leading mark is skipped. On failure `out` is cleared. */
bool utf16ToUtf8(const std::u16string& utf16, std::string& out);

/** Code points in the text; 0 when any sequence is truncated or ill-formed. */
int getCharacterCountInUTF8String(const std::string& utf8);
/** -1 for null. */
int getCharacterCountInUTF8CString(const char* utf8);

/**
 * A new zero-terminated array (free with delete[]), or null for null input
 * or a failed conversion. `length` is ignored; `outLength` (may be null)
 * receives the code units before the terminator.
 */
char16_t* utf8ToNewUtf16(const char* utf8, int length, int* outLength);
/** A negative length means up to the terminating 0. Free with delete[]. */
char* utf16ToNewUtf8(const char16_t* utf16, int length);
/** -1 for null. */
int utf16Length(const char16_t* utf16);

std::vector<char16_t> utf16VectorFromArray(const char16_t* utf16);
std::vector<char16_t> utf16VectorFromString(const std::u16string& utf16);

/** Index of the last element other than `c`, or -1. */
int findLastNotChar16(const std::vector<char16_t>& text, char16_t c);
int findLastNotCharInVector(std::vector<char16_t> text, char16_t c);

/** Unicode White_Space. */
bool isWhitespace16(char16_t c);
/** The CJK blocks lines may break between. */
bool isCjk16(char16_t c);
/** The tests above on the low 16 bits. */
bool isWhitespaceChar(int c);
bool isCjkChar(int c);

void trimTrailingWhitespace16(std::vector<char16_t>& text);
/** Nothing for null. */
void trimVectorWhitespace(std::vector<char16_t>* text);
/** Drops the elements from `index` on when it is inside the vector. */
void eraseFromIndex16(std::vector<char16_t>& text, int index);

}  // namespace brim
