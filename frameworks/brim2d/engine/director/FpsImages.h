#pragma once

#include <sys/types.h>

#include <cstddef>

namespace brim {

// The statistics display's digit image: a 999 x 54 RGBA PNG of 12 x 32
// cells in character order from '.', generated at build time.
extern const unsigned char kFpsImagesData[];
extern const std::size_t kFpsImagesDataSize;

// The length of the digit image in bytes.
unsigned int fpsImagesLength();

// Where the digit image the statistics display decodes lies.
void getStatisticsImageData(const unsigned char** data, ssize_t* length);
// Lets tests show how the display copes with other bytes, such as an image
// that does not decode; null restores the built-in image.
void setStatisticsImageData(const unsigned char* data, ssize_t length);

}  // namespace brim
