#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {
namespace brimstudio {

class DataReaderHelper;

/** Releases a retained object; the request's hold on its target. */
struct ReleaseRef {
    void operator()(Ref* object) const { object->release(); }
};

/** One background load, from the main thread's file read to its finish there. */
struct AsyncLoadRequest {
    enum Kind : int { kNoReader = -1, kXml = 0, kJson = 1, kBinary = 2 };

    std::string _filePath;
    std::string _basePath;
    /** The whole file; empty when it could not be read or has no reader. */
    std::string _content;
    int _kind = kNoReader;
    std::unique_ptr<Ref, ReleaseRef> _target;
    SEL_SCHEDULE _callback = nullptr;
    /** The manager's flag when the request was made. */
    bool _autoLoadSpriteSheets = false;
    std::string _imagePath;
    std::string _plistPath;
};

/** The records of one file, in the order they were decoded. */
struct DecodedRecords {
    Vector<ArmatureData*> _armatures;
    Vector<AnimationData*> _animations;
    Vector<TextureData*> _textures;
};

/** The state the readers share while decoding one armature file. */
struct LoadContext {
    /** Set for a background load: the decoding runs on its worker. */
    const DataReaderHelper* _loader = nullptr;
    /** The path as given: the key of the manager's file records. */
    std::string _fileName;
    /** The path up to and including its last "/", or empty. */
    std::string _basePath;
    /** Multiplies every position the file gives. */
    float _contentScale = 1.0f;
    /** Of the armature read last: it selects the layout of what follows. */
    float _dataVersion = ArmatureData::kDefaultDataVersion;
    /** The XML root's "version"; 0 without one. */
    float _xmlFormatVersion = 0.0f;
    /** Whether the sprite sheets the file lists are loaded (or queued). */
    bool _autoLoadSpriteSheets = false;
    /** A background load leaves the sheets to the main thread: their names (extension cut) go here. */
    bool _queueSpriteSheets = false;
    std::deque<std::string> _spriteSheetQueue;
    /**
     * A background load keeps its records here and the main thread adds
     * them to the manager, so that the worker never writes the maps the
     * main thread reads.
     */
    bool _holdRecords = false;
    DecodedRecords _records;
    /** Null for a synchronous load. */
    std::unique_ptr<AsyncLoadRequest> _request;

    /** To the manager under its name and this file now, or held for the main thread. */
    void addArmatureData(ArmatureData* armature);
    void addAnimationData(AnimationData* animation);
    void addTextureData(TextureData* texture);
    /** A sheet the file lists (its extension is cut): loaded beside the file now, or queued. */
    void addSpriteSheet(const std::string& listedPath);
    /** Adds the held records to the manager, in their order. Main thread. */
    void addHeldRecords();
};

/**
 * Loads armature export files into the armature data manager, each path
 * once until it is forgotten. The reader is chosen by the extension, which
 * is compared exactly (".XML" is not ".xml").
 *
 * A background load reads the file on the main thread, decodes it on one
 * worker thread, and finishes it on the main thread in a step the loader
 * schedules every frame: the records enter the manager, the sheets load and
 * the progress callback runs, one file per frame.
 */
class DataReaderHelper : public Ref {
public:
    static DataReaderHelper* getInstance();
    /**
     * Forgets every loaded path and deletes the instance. Background loads
     * still pending are decoded and finished first, so their targets get
     * their last progress and are released.
     */
    static void purge();

    ~DataReaderHelper() override;

    /**
     * Reads and decodes the file on this thread, adding its records to the
     * manager. A path already loaded does nothing. A file that cannot be
     * read is logged and not kept as loaded, so a later call tries again.
     * False when the file could not be read or decoded.
     */
    bool loadFile(const std::string& filePath);

    /**
     * Reads the file now and decodes it on the worker. The callback (on the
     * retained target) gets the fraction of the pending batch finished. A
     * path already loaded calls back at once and queues nothing. Image and
     * plist, both given, name a sheet loaded when the file finishes.
     */
    void loadFileAsync(const std::string& imagePath, const std::string& plistPath, const std::string& filePath,
                       Ref* target, SEL_SCHEDULE callback);

    /** Takes the path (its last entry) out of the loaded list, so it can load again. */
    static void forgetFile(const std::string& filePath);
    static bool isFileLoaded(const std::string& filePath);

    /** Decodes an XML export (".xml"); false when the text is no XML document. */
    static bool readXmlExport(const std::string& text, LoadContext& context);
    /** Decodes a JSON export (".json", ".ExportJson"); false when the text is no JSON document. */
    static bool readJsonExport(const std::string& text, LoadContext& context);
    /** Decodes a binary export (".csb"); false when the bytes are no sound container with an object root. */
    static bool readBinaryExport(const std::string& bytes, LoadContext& context);

    /** The main-thread step: finishes at most one decoded file. */
    void finishAsyncLoad(float dt);

    /**
     * The bones of an armature loaded before, as the worker may see them:
     * the newest decoded and not yet finished, else the manager's. False
     * when neither has the name.
     */
    bool copyBoneParents(const std::string& armatureName, BoneParents& parents) const;

    /** Background loads requested and not finished yet. */
    unsigned getPendingCount() const { return _pendingCount; }

private:
    DataReaderHelper() = default;

    void workerLoop();
    void stopWorker();
    /** Whether a decoded file was waiting. */
    bool finishOneLoad();
    float progress() const;
    void scheduleStep();
    void unscheduleStep();

    // Guards the request queue and the quit flag; the worker waits on
    // _wakeWorker for either.
    std::mutex _requestMutex;
    std::condition_variable _wakeWorker;
    std::deque<std::unique_ptr<AsyncLoadRequest>> _requests;
    bool _quit = false;

    // Guards the result queue. The main thread adds a result's records to
    // the manager before it lets go of the lock, so that the worker finds an
    // armature in one or the other.
    mutable std::mutex _resultMutex;
    std::deque<std::unique_ptr<LoadContext>> _results;

    std::thread _worker;
    // Main thread only.
    unsigned _pendingCount = 0;
    unsigned _totalCount = 0;
    bool _stepScheduled = false;
};

}  // namespace brimstudio
}  // namespace brim
