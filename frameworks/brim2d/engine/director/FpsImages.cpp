/*
 * Chooses between the built-in digit image and a replacement.
 */
#include "director/FpsImages.h"

namespace brim {

namespace {

const unsigned char* s_statisticsImage = nullptr;  // null: the built-in image
ssize_t s_statisticsImageLength = 0;

}  // namespace

unsigned int fpsImagesLength()
{
    // Gives the built-in length even while a replacement is set.
    return static_cast<unsigned int>(kFpsImagesDataSize);
}

void getStatisticsImageData(const unsigned char** data, ssize_t* length)
{
    const bool builtIn = s_statisticsImage == nullptr;
    // Either output may be null when the caller needs only the other.
    if (data) {
        *data = builtIn ? kFpsImagesData : s_statisticsImage;
    }
    if (length) {
        *length = builtIn ? static_cast<ssize_t>(kFpsImagesDataSize) : s_statisticsImageLength;
    }
}

void setStatisticsImageData(const unsigned char* data, ssize_t length)
{
    // Only the pointer is kept, so the bytes must outlive their use here.
    s_statisticsImage = data;
    s_statisticsImageLength = data ? length : 0;
}

}  // namespace brim
