#include "PlayerContext.h"
#include "PlayerInterfaces.h"

#include <algorithm>

namespace musicplayer {

int32_t BaseMediaProvider::seekTarget(int offset, int whence, int32_t current) const
{
    int64_t target;
    if (whence == 0)
        target = offset;
    else if (whence == 1)
        target = int64_t(current) + offset;
    else
        target = int64_t(length) - offset;
    return int32_t(std::clamp<int64_t>(target, 0, std::max<int32_t>(length, 0)));
}

bool BaseMediaDecoder::open(PlayerContext* context)
{
    player = context;
    return true;
}

BaseMediaProvider* BaseMediaDecoder::provider() const { return player ? player->provider : nullptr; }

int BaseMediaDecoder::readInput(int count)
{
    if (count <= 0)
        return 0;
    if (!input.reserve(uint32_t(count)))
        return -1;
    int got = provider()->read(input.writePtr(), count);
    if (got > 0)
        input.commit(uint32_t(std::min(got, count)));
    return got;
}

int BaseMediaDecoder::skipInput(int count)
{
    BaseMediaProvider* source = provider();
    if (source->local) {
        source->seek(count, 1);
        return 0;
    }
    int64_t before = input.unread();
    if (readInput(count) <= 0)
        return -1;
    input.consume(count);
    return int(int64_t(input.unread()) - before);
}

bool BaseMediaDecoder::flushPcm(bool final)
{
    const uint32_t packet = uint32_t(std::max<int32_t>(player->packetSize.load(), 1));
    while (output.unread() >= packet) {
        if (player->playState() == PlayerContext::kStopped)
            return false;
        if (player->pushPcm(output.readPtr(), int(packet)) < int(packet))
            return false;
        output.consume(packet);
    }
    if (final && output.unread() > 0) {
        // After the player thread ended a full queue would never drain.
        if (player->playState() != PlayerContext::kStopped)
            player->pushPcm(output.readPtr(), int(output.unread()));
        output.consume(-1);
    }
    return true;
}

void BaseMediaDecoder::seekFinished(int ms)
{
    input.consume(-1);
    output.consume(-1);
    player->seekDone(ms);
}

int BaseMediaDecoder::getPlayableDuration()
{
    BaseMediaProvider* source = provider();
    int whole = player->getDuration();
    if (!source)
        return whole;
    int usable = source->getLength();
    int total = source->length;
    if (usable == total)
        return whole;
    double part = (usable == 0 || total == 0) ? 0.0 : double(whole) * usable / total;
    return std::min(whole, int(part));
}

}  // namespace musicplayer
