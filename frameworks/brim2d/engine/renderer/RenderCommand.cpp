/*
 * Two printf debugging aids, one for a command's global order and one that writes raw memory as
 * binary digits.
 */
#include "renderer/RenderCommand.h"

#include <cstdio>

namespace brim {

void RenderCommand::printID() const
{
    std::printf("Command Depth: %f\n", static_cast<double>(_globalOrder));
}

void printBits(std::size_t byteCount, const void* bytes)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    // Testing before decrementing lets the unsigned index end after byte 0; a zero byteCount
    // prints just the newline.
    for (std::size_t i = byteCount; i-- > 0;) {
        for (int bit = 7; bit >= 0; --bit) {
            std::printf("%u", static_cast<unsigned int>((data[i] >> bit) & 1u));
        }
    }
    std::puts("");
}

}  // namespace brim
