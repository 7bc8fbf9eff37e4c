#pragma once

namespace brim {

/**
 * Encodes length bytes as NUL-terminated base64 text without line breaks. *out gets a
 * buffer from malloc that the caller frees. Returns the text length (0 and a null *out
 * when the input cannot be encoded).
 */
int base64Encode(const unsigned char* in, unsigned int length, char** out);

/**
 * Decodes base64 text, skipping characters outside the alphabet; decoding ends at the first
 * '='. On success *out gets a buffer from malloc that the caller frees, and the byte count
 * is returned (possibly 0). On bad padding returns 0 and sets *out to null.
 */
int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out);

}  // namespace brim
