#pragma once

namespace musicplayer {

class BaseMediaDecoder;
class BaseMediaProvider;

// The decoder for a provider's format: an MP3Decoder for format 1, else null.
// The owner hands createDecoderForProvider to the player context, so the
// context never sees the concrete decoders that drive it.
BaseMediaDecoder* createDecoderForProvider(BaseMediaProvider* provider);
BaseMediaDecoder* createDecoderForFormat(int format);

}  // namespace musicplayer
