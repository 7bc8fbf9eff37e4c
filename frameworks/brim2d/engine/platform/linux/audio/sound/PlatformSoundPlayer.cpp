/*
 * Drives one sound file as a voice of a shared mixer. Opening turns the file's bytes into a voice,
 * either fully decoded or with its decoder attached, and keeps the voice's id; 0 means nothing is
 * open, and the playback calls then leave the mixer alone.
 */
#include "PlatformSoundPlayer.h"

#include "foundation/Data.h"
#include "platform/FileUtils.h"

namespace brim {

PlatformSoundPlayer::PlatformSoundPlayer(Decoding decoding, std::shared_ptr<SoundMixer> mixer)
    : _decoding(decoding), _mixer(std::move(mixer))
{
}

PlatformSoundPlayer::~PlatformSoundPlayer() { close(); }

bool PlatformSoundPlayer::open(const std::string& fullPath)
{
    close();
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    std::vector<uint8_t> bytes(data.getBytes(), data.getBytes() + data.getSize());
    if (_decoding == Decoding::Whole) {
        std::optional<DecodedSound> sound = SoundDecoder::decodeWhole(std::move(bytes), fullPath);
        if (sound)
            _voice = _mixer->addVoice(std::move(*sound), _onEnd);
    } else if (std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(std::move(bytes), fullPath)) {
        _voice = _mixer->addVoice(std::move(decoder), _onEnd);
    }
    // A new voice is silent until it starts, so it starts at this gain.
    if (isOpen())
        _mixer->setVoiceGain(_voice, _gain);
    return isOpen();
}

bool PlatformSoundPlayer::play()
{
    if (!isOpen())
        return false;
    // Raised before the call, so currentPlay() already equals the number the mixer will report for
    // this play.
    _mixer->startVoice(_voice, ++_play);
    return true;
}

void PlatformSoundPlayer::seekToStart()
{
    if (isOpen())
        _mixer->seekVoiceToStart(_voice);
}

void PlatformSoundPlayer::pause()
{
    if (isOpen())
        _mixer->pauseVoice(_voice);
}

void PlatformSoundPlayer::resume()
{
    if (isOpen())
        _mixer->resumeVoice(_voice);
}

void PlatformSoundPlayer::stop()
{
    // If play 3 has just ended and its notice is on the way, the count is now 4 and the notice is
    // recognisably stale.
    ++_play;
    if (isOpen())
        _mixer->stopVoice(_voice);
}

void PlatformSoundPlayer::setGain(float gain)
{
    _gain = gain;
    if (isOpen())
        _mixer->setVoiceGain(_voice, gain);
}

void PlatformSoundPlayer::close()
{
    ++_play;
    if (!isOpen())
        return;
    // End callbacks run under the lock that removeVoice takes, so one in progress finishes first.
    _mixer->removeVoice(_voice);
    _voice = 0;
}

}  // namespace brim
