#pragma once
// The development runtime's waiting screen: the machine's address, the
// versions, the file being uploaded, and a play button that starts the
// entry script once the developer is ready.

#include "2d/Layer.h"
#include "DebugCommands.h"

#include <string>

namespace brim {
class Label;
class Sprite;
}

namespace runtime {

class ConnectWaitLayer : public brim::Layer {
public:
    static constexpr int kBackgroundZ = 9000;
    static constexpr int kAddressZ = 9001;
    static constexpr int kVersionZ = 9002;
    static constexpr int kStatusZ = 9003;
    static constexpr int kShineZ = 9998;
    static constexpr int kPlayButtonZ = 9999;
    static constexpr const char* kWaitingText = "waiting for debugger to connect ...";

    // The built screen; the play button starts the entry through the host.
    static ConnectWaitLayer* create(const DebugHost& host);

    // Shows the uploading file once an upload has begun.
    void update(float delta) override;

    brim::Sprite* playButton() const { return _playButton; }
    brim::Sprite* shine() const { return _shine; }
    brim::Label* statusLabel() const { return _statusLabel; }

private:
    explicit ConnectWaitLayer(const DebugHost& host);

    brim::Sprite* addPicture(const char* key, const struct EmbeddedPicture& picture, int z);
    void addLabels();
    void listenToPlayButton();
    bool isOnPlayButton(brim::Touch* touch) const;

    DebugHost _host;
    brim::Sprite* _playButton = nullptr;  // children: the layer holds them
    brim::Sprite* _shine = nullptr;
    brim::Label* _statusLabel = nullptr;
    std::string _statusText;
};

}  // namespace runtime
