#pragma once

// Reads one fuzzed scene from memory and lets everything it made go again.
// Nothing the input names exists on disk, so no component finds a file:
// what is fuzzed is the reader's walk of the tree, the components' reading
// of their entries and the triggers' (native, as no script engine runs).

#include <string>

#include "2d/Node.h"
#include "editors/brimstudio/SceneReader.h"
#include "editors/brimstudio/TriggerMng.h"
#include "foundation/AutoreleasePool.h"
#include "platform/linux/audio/PcmSink.h"

namespace brimfuzz {

inline void readFuzzedScene(const std::string& data, const char* fileName)
{
    static const bool quietAudio = [] {
        brim::PcmSinkSettings settings;
        settings.kind = brim::PcmSinkSettings::Kind::Clock;
        brim::setPcmSinkSettings(settings);
        return true;
    }();
    (void)quietAudio;
    brim::AutoreleasePool pool;
    brim::brimstudio::SceneReader* reader = brim::brimstudio::SceneReader::getInstance();
    for (int attachType : {0, 1}) {
        if (brim::Node* root = reader->createNodeWithSceneData(data, fileName, attachType)) {
            reader->getNodeByTag(root->getTag() + 1);
        }
    }
    brim::brimstudio::TriggerMng::destroyInstance();
}

}  // namespace brimfuzz
