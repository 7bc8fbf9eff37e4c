#pragma once

#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "editors/brimstudio/ActionTimeline.h"
#include "foundation/Map.h"

namespace brim::brimstudio::timeline {

/**
 * Reads the "action" object of timeline files into ActionTimelines, keeps
 * one per file name and hands out clones of it: the cached action itself
 * is never run.
 */
class ActionTimelineCache {
public:
    /** Makes a new autoreleased key frame from one JSON frame object. */
    using FrameLoader = Frame* (*)(const rapidjson::Value& json);

    static ActionTimelineCache* getInstance();
    /** Releases every cached action; the next getInstance starts afresh. */
    static void destroyInstance();

    ActionTimelineCache() = default;
    ~ActionTimelineCache() = default;
    ActionTimelineCache(const ActionTimelineCache&) = delete;
    ActionTimelineCache& operator=(const ActionTimelineCache&) = delete;

    /** Enters the frame loaders under the frame type names of the files. */
    void init();
    /** Forgets every cached action; the loaders stay. */
    void purge();
    void removeAction(const std::string& fileName);

    /** A new autoreleased clone of the file's action, loading the file when it is not cached. */
    ActionTimeline* createAction(const std::string& fileName);
    /** The cached action of the file, read through the search paths when missing. */
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    /**
     * The cached action of the name; only when there is none is the content
     * read into a new one, cached under the name (an unreadable content gives
     * an empty action, with a log line).
     */
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);

private:
    Timeline* loadTimeline(const rapidjson::Value& json) const;

    std::unordered_map<std::string, FrameLoader> _frameLoaders;
    Map<std::string, ActionTimeline*> _animationActions;
};

}  // namespace brim::brimstudio::timeline
