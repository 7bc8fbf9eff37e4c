/*
 * Reads armature export files, picks a decoder by extension and passes the decoded records to the
 * armature data manager. loadFile does all of this on the calling thread through a LoadContext
 * that writes to the manager directly. loadFileAsync reads the file, then queues a request for one
 * worker, which decodes into a LoadContext that holds its records and sheet names back.
 * finishAsyncLoad, scheduled while loads are pending, takes one result per frame and adds the
 * records, loads the sheets and runs the callback. Two mutexes guard the request and result
 * queues, while the counters, the loaded list and the scheduling flag belong to the main thread.
 */
#include "editors/brimstudio/DataReaderHelper.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "director/Director.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WholeFile.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {
namespace brimstudio {

namespace {

DataReaderHelper* s_sharedHelper = nullptr;

// Every path whose load has started, apart from the instance: purging the
// instance and forgetting files are separate acts. Main thread only.
std::vector<std::string>& loadedFiles()
{
    static std::vector<std::string> files;
    return files;
}

// Keeps the slash, so that a sheet name can be appended directly: "armature/hero.xml" has its
// slash at index 8 and gives the 9 characters "armature/", while "hero.xml" gives an empty base.
std::string basePathOf(const std::string& filePath)
{
    const size_t slash = filePath.rfind('/');
    return slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
}

// From the last "." on; empty without one, which no reader claims.
std::string extensionOf(const std::string& filePath)
{
    // The search covers the whole path, not just the last part: "hero.v2.json" gives ".json", but
    // "a.b/hero" gives ".b/hero", which kindOf answers with kNoReader.
    const size_t dot = filePath.rfind('.');
    return dot == std::string::npos ? std::string() : filePath.substr(dot);
}

int kindOf(const std::string& extension)
{
    if (extension == ".xml") {
        return AsyncLoadRequest::kXml;
    }
    if (extension == ".json" || extension == ".ExportJson") {
        return AsyncLoadRequest::kJson;
    }
    if (extension == ".csb") {
        return AsyncLoadRequest::kBinary;
    }
    return AsyncLoadRequest::kNoReader;
}

enum class ReadOutcome { kRead, kNoReader, kUnreadable };

// The whole file of a kind some reader takes; logged when there is none or
// the file cannot be read.
ReadOutcome readExport(const std::string& filePath, int& kind, std::string& content)
{
    const std::string extension = extensionOf(filePath);
    kind = kindOf(extension);
    // kind is set before any reading, so a caller sees it even when the read fails; loadFileAsync
    // puts it back to kNoReader in that case.
    if (kind == AsyncLoadRequest::kNoReader) {
        log("DataReaderHelper: %s: no armature reader for the extension \"%s\"", filePath.c_str(), extension.c_str());
        return ReadOutcome::kNoReader;
    }
    // Text mode may translate line ends on some platforms; a binary export has to arrive byte for
    // byte, hence "rb".
    const char* mode = kind == AsyncLoadRequest::kBinary ? "rb" : "r";
    if (!readWholeFile(FileUtils::getInstance()->fullPathForFilename(filePath), mode, content)) {
        log("DataReaderHelper: cannot read armature file %s", filePath.c_str());
        return ReadOutcome::kUnreadable;
    }
    return ReadOutcome::kRead;
}

bool decode(int kind, const std::string& content, LoadContext& context)
{
    switch (kind) {
    case AsyncLoadRequest::kXml:
        return DataReaderHelper::readXmlExport(content, context);
    case AsyncLoadRequest::kJson:
        return DataReaderHelper::readJsonExport(content, context);
    case AsyncLoadRequest::kBinary:
        return DataReaderHelper::readBinaryExport(content, context);
    // Reached with kNoReader, for an unknown extension or an unreadable background file. The
    // worker ignores the false and queues its result all the same, so that the request is still
    // counted as finished.
    default:
        return false;
    }
}

void loadSheet(const std::string& plistPath, const std::string& imagePath, const std::string& fileName)
{
    ArmatureDataManager::getInstance()->addSpriteFrameFromFile(plistPath, imagePath, fileName);
}

}  // namespace

void LoadContext::addArmatureData(ArmatureData* armature)
{
    if (_holdRecords) {
        _records._armatures.pushBack(armature);
    } else {
        ArmatureDataManager::getInstance()->addArmatureData(armature->_name, armature, _fileName);
    }
}

void LoadContext::addAnimationData(AnimationData* animation)
{
    if (_holdRecords) {
        _records._animations.pushBack(animation);
    } else {
        ArmatureDataManager::getInstance()->addAnimationData(animation->_name, animation, _fileName);
    }
}

void LoadContext::addTextureData(TextureData* texture)
{
    if (_holdRecords) {
        _records._textures.pushBack(texture);
    } else {
        ArmatureDataManager::getInstance()->addTextureData(texture->_name, texture, _fileName);
    }
}

void LoadContext::addSpriteSheet(const std::string& listedPath)
{
    // For "armature/hero.xml" listing "hero0.png", the cut name "hero0" leads to
    // "armature/hero0.plist" and "armature/hero0.png". A queued sheet keeps only the cut name;
    // finishOneLoad puts the base path in front later.
    const std::string sheet = DisplayData::changeDisplayToTexture(listedPath);
    if (_queueSpriteSheets) {
        _spriteSheetQueue.push_back(sheet);
    } else {
        const std::string base = _basePath + sheet;
        loadSheet(base + ".plist", base + ".png", _fileName);
    }
}

void LoadContext::addHeldRecords()
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    for (ArmatureData* armature : _records._armatures) {
        manager->addArmatureData(armature->_name, armature, _fileName);
    }
    for (AnimationData* animation : _records._animations) {
        manager->addAnimationData(animation->_name, animation, _fileName);
    }
    for (TextureData* texture : _records._textures) {
        manager->addTextureData(texture->_name, texture, _fileName);
    }
    // Drops the held lists once the manager has been given their records, so a second call would
    // add nothing.
    _records = DecodedRecords();
}

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (!s_sharedHelper) {
        s_sharedHelper = new DataReaderHelper();
    }
    return s_sharedHelper;
}

void DataReaderHelper::purge()
{
    // Cleared even when no instance exists, because loadFile fills the list only through an
    // instance but forgetFile and isFileLoaded work without one.
    loadedFiles().clear();
    // Cleared first: a callback run while the pending loads finish that
    // asks for another load gets a fresh instance.
    DataReaderHelper* helper = s_sharedHelper;
    s_sharedHelper = nullptr;
    if (helper) {
        // Gives up the creation reference. When purge runs inside a progress callback,
        // finishAsyncLoad still holds another one, and the destructor waits until that step ends.
        helper->release();
    }
}

DataReaderHelper::~DataReaderHelper()
{
    // After purge the pointer is already null, or names a newer instance made by a callback, which
    // must not be cleared here.
    if (s_sharedHelper == this) {
        s_sharedHelper = nullptr;
    }
    // The worker is joined first: it empties the request queue before it quits, so the loop below
    // meets every result. The step is unscheduled before the object goes, or the scheduler would
    // call into a deleted loader.
    stopWorker();
    unscheduleStep();
    while (finishOneLoad()) {
    }
}

bool DataReaderHelper::isFileLoaded(const std::string& filePath)
{
    const auto& files = loadedFiles();
    return std::find(files.begin(), files.end(), filePath) != files.end();
}

void DataReaderHelper::forgetFile(const std::string& filePath)
{
    auto& files = loadedFiles();
    const auto last = std::find(files.rbegin(), files.rend(), filePath);
    if (last != files.rend()) {
        // A reverse iterator's base lies one past its element, so the next one's base is the
        // element itself. With the list a, b, a, forgetting "a" erases index 2 and leaves a, b.
        files.erase(std::next(last).base());
    }
}

bool DataReaderHelper::loadFile(const std::string& filePath)
{
    if (isFileLoaded(filePath)) {
        return true;
    }
    int kind = AsyncLoadRequest::kNoReader;
    std::string content;
    const ReadOutcome outcome = readExport(filePath, kind, content);
    if (outcome == ReadOutcome::kUnreadable) {
        return false;
    }
    // A file without a reader is kept as loaded all the same: asking again changes nothing.
    loadedFiles().push_back(filePath);

    LoadContext context;
    context._fileName = filePath;
    context._basePath = basePathOf(filePath);
    context._autoLoadSpriteSheets = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    // The context keeps its defaults for holding and queueing, both false, so records and sheets
    // reach the manager while the decoder runs.
    return decode(kind, content, context);
}

void DataReaderHelper::loadFileAsync(const std::string& imagePath, const std::string& plistPath,
                                     const std::string& filePath, Ref* target, SEL_SCHEDULE callback)
{
    // Paths enter the list when their load starts, so a second request for a file still being
    // decoded also ends here, with the batch's present progress.
    if (isFileLoaded(filePath)) {
        if (target && callback) {
            (target->*callback)(progress());
        }
        return;
    }

    auto request = std::make_unique<AsyncLoadRequest>();
    request->_filePath = filePath;
    request->_basePath = basePathOf(filePath);
    request->_callback = callback;
    // Copied on the main thread, so that the worker uses the value from the time of the request
    // and need not ask the manager.
    request->_autoLoadSpriteSheets = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    request->_imagePath = imagePath;
    request->_plistPath = plistPath;
    // An unreadable file still finishes and reports progress, but is not
    // kept as loaded, so that a later request tries again.
    if (readExport(filePath, request->_kind, request->_content) == ReadOutcome::kUnreadable) {
        request->_kind = AsyncLoadRequest::kNoReader;
    } else {
        loadedFiles().push_back(filePath);
    }
    if (target) {
        // This reference pairs with ReleaseRef. It is given up when the finished context is
        // destroyed, so the target outlives the wait for its callback.
        target->retain();
        request->_target.reset(target);
    }

    // The thread starts with the first queued load and then serves all later ones until
    // stopWorker.
    if (!_worker.joinable()) {
        // The singletons the worker reaches exist before it starts, so it
        // never races the main thread to create one.
        JsonValueAccess::getInstance();
        ArmatureDataManager::getInstance();
        _worker = std::thread(&DataReaderHelper::workerLoop, this);
    }
    // Only the change from none pending to one schedules the step; finishAsyncLoad removes it when
    // the count is back at 0.
    if (_pendingCount == 0) {
        scheduleStep();
    }
    ++_pendingCount;
    ++_totalCount;
    {
        // The lock ends with this block, before the notify, so the woken worker does not run
        // straight into a mutex still held here.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.push_back(std::move(request));
    }
    _wakeWorker.notify_one();
}

void DataReaderHelper::workerLoop()
{
    for (;;) {
        std::unique_ptr<AsyncLoadRequest> request;
        {
            // Held only to wait and to take one request. Decoding runs outside it, so
            // loadFileAsync can queue more files meanwhile.
            std::unique_lock<std::mutex> lock(_requestMutex);
            _wakeWorker.wait(lock, [this] { return _quit || !_requests.empty(); });
            // The quit flag counts only once the queue is empty: what was
            // asked for is decoded first.
            if (_requests.empty()) {
                return;
            }
            request = std::move(_requests.front());
            _requests.pop_front();
        }

        auto context = std::make_unique<LoadContext>();
        context->_fileName = request->_filePath;
        context->_basePath = request->_basePath;
        context->_autoLoadSpriteSheets = request->_autoLoadSpriteSheets;
        context->_queueSpriteSheets = true;
        context->_holdRecords = true;
        // Sheets are queued and records held because both would otherwise go to the manager from
        // this thread.
        context->_loader = this;
        decode(request->_kind, request->_content, *context);
        // Frees the file's text now rather than letting it wait in the result queue along with the
        // decoded records.
        request->_content = std::string();
        // The request travels with its result, so the callback, the extra sheet and the release of
        // the target are all dealt with by finishOneLoad.
        context->_request = std::move(request);

        // Taken only after decoding: copyBoneParents locks the same non-recursive mutex, so a
        // decoder calling it under this lock would hang. With one worker and pushes at the back,
        // results keep the order of the requests.
        std::lock_guard<std::mutex> lock(_resultMutex);
        _results.push_back(std::move(context));
    }
}

void DataReaderHelper::stopWorker()
{
    {
        // The flag is set under the mutex the worker tests it with; otherwise the change could
        // fall between its test and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _quit = true;
    }
    _wakeWorker.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
}

void DataReaderHelper::finishAsyncLoad(float /*dt*/)
{
    // A callback may purge the loader: it lives to the end of this step.
    retain();
    finishOneLoad();
    // The total is reset only when the whole batch is done, so that the next batch counts from 0.
    // The count is read after the callback, which may have queued another file and so keeps the
    // step alive.
    if (_pendingCount == 0) {
        _totalCount = 0;
        unscheduleStep();
    }
    release();
}

bool DataReaderHelper::finishOneLoad()
{
    std::unique_ptr<LoadContext> context;
    {
        // Covers taking the result and adding its records, but not the sheets or the callback, so
        // the worker can push further results while those run.
        std::lock_guard<std::mutex> lock(_resultMutex);
        if (_results.empty()) {
            return false;
        }
        context = std::move(_results.front());
        _results.pop_front();
        // Records first: a callback that builds an armature finds them.
        context->addHeldRecords();
    }
    const AsyncLoadRequest& request = *context->_request;
    if (!request._imagePath.empty() && !request._plistPath.empty()) {
        loadSheet(request._plistPath, request._imagePath, context->_fileName);
    }
    for (const std::string& sheet : context->_spriteSheetQueue) {
        const std::string base = context->_basePath + sheet;
        loadSheet(base + ".plist", base + ".png", context->_fileName);
    }

    // Counted before the callback, so that the reported progress includes this file and the last
    // one of a batch reports 1.
    --_pendingCount;
    if (request._target && request._callback) {
        (request._target.get()->*request._callback)(progress());
    }
    return true;
}

bool DataReaderHelper::copyBoneParents(const std::string& armatureName, BoneParents& parents) const
{
    std::lock_guard<std::mutex> lock(_resultMutex);
    // Both searches run from the back, so the latest decoded armature of that name wins. Found
    // bones overwrite entries of the same name in parents and leave the others.
    for (auto result = _results.rbegin(); result != _results.rend(); ++result) {
        const Vector<ArmatureData*>& armatures = (*result)->_records._armatures;
        for (auto armature = armatures.rbegin(); armature != armatures.rend(); ++armature) {
            if ((*armature)->_name == armatureName) {
                for (const auto& bone : (*armature)->_bones) {
                    parents[bone.first] = bone.second->_parentName;
                }
                return true;
            }
        }
    }
    // Still under the lock, which keeps finishOneLoad from adding held records to the manager
    // during this lookup.
    return ArmatureDataManager::getInstance()->copyBoneParents(armatureName, parents);
}

float DataReaderHelper::progress() const
{
    if (_totalCount == 0) {
        return 1.0f;
    }
    // With 4 files requested and 3 still pending this gives 0.25. The early return avoids dividing
    // by 0 when nothing is queued, as for an already loaded path.
    return float(_totalCount - _pendingCount) / float(_totalCount);
}

void DataReaderHelper::scheduleStep()
{
    Director::getInstance()->getScheduler()->schedule(BRIM_SCHEDULE_SELECTOR(DataReaderHelper::finishAsyncLoad), this,
                                                      0.0f, false);
    _stepScheduled = true;
}

void DataReaderHelper::unscheduleStep()
{
    // The flag lets both finishAsyncLoad and the destructor call this, whichever comes first; the
    // second call does nothing.
    if (_stepScheduled) {
        Director::getInstance()->getScheduler()->unschedule(BRIM_SCHEDULE_SELECTOR(DataReaderHelper::finishAsyncLoad),
                                                            this);
        _stepScheduled = false;
    }
}

}  // namespace brimstudio
}  // namespace brim
