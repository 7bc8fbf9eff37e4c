#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/Ref.h"

namespace brim {
namespace brimstudio {

/** The state the readers share while decoding one armature file. */
struct LoadContext {
    /** The path as given: the key of the manager's file records. */
    std::string _fileName;
    /** The path up to and including its last "/", or empty. */
    std::string _basePath;
    /** Multiplies every position the file gives. */
    float _contentScale = 1.0f;
    /** Of the armature read last: it selects the layout of what follows. */
    float _dataVersion = ArmatureData::kDefaultDataVersion;
    /** Whether the sprite sheets the file lists are loaded (or queued). */
    bool _autoLoadSpriteSheets = false;
    /** A background load adds its records under this lock; null on the main thread. */
    std::mutex* _addDataMutex = nullptr;
    /** A background load leaves the sheets to the main thread: their names (extension cut) go here. */
    bool _queueSpriteSheets = false;
    std::deque<std::string> _spriteSheetQueue;
};

/**
 * Loads armature export files into the armature data manager, each path
 * once until it is forgotten. The reader is chosen by the extension, which
 * is compared exactly (".XML" is not ".xml").
 */
class DataReaderHelper : public Ref {
public:
    static DataReaderHelper* getInstance();
    /** Forgets every loaded path and deletes the instance. */
    static void purge();

    /**
     * Reads and decodes the file on this thread, adding its records to the
     * manager. A path already loaded does nothing. A file that cannot be
     * read is logged and not kept as loaded, so a later call tries again.
     * False when the file could not be read or decoded.
     */
    bool loadFile(const std::string& filePath);

    /** Takes the path (its last entry) out of the loaded list, so it can load again. */
    static void forgetFile(const std::string& filePath);
    static bool isFileLoaded(const std::string& filePath);

    /** Decodes a JSON export (".json", ".ExportJson"); false when the text is no JSON document. */
    static bool readJsonExport(const std::string& text, LoadContext& context);

private:
    DataReaderHelper() = default;
};

}  // namespace brimstudio
}  // namespace brim
