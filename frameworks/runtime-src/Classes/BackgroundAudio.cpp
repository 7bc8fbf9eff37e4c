#include "BackgroundAudio.h"

// The engine's SimpleAudioEngine takes over these three calls once it
// exists; nothing plays before then, so there is nothing to pause or close.
void pauseBackgroundMusic() {}
void resumeBackgroundMusic() {}
void shutDownAudio() {}
