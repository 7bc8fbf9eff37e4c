#include "DecoderFactory.h"

#include "MP3Decoder.h"

namespace musicplayer {

BaseMediaDecoder* createDecoderForFormat(int format)
{
    return format == kFormatMp3 ? new MP3Decoder() : nullptr;
}

BaseMediaDecoder* createDecoderForProvider(BaseMediaProvider* provider)
{
    return provider ? createDecoderForFormat(provider->format) : nullptr;
}

}  // namespace musicplayer
