#pragma once
// What the application asks of the audio engine: pausing and resuming the
// background music around the background state, and closing every player
// at exit. Until the engine's audio service is part of the build these do
// nothing.

void pauseBackgroundMusic();
void resumeBackgroundMusic();
void shutDownAudio();
