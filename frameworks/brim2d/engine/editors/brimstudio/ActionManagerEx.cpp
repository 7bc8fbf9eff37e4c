/*
 * Keeps the UI actions read from layout files and plays them by layout and action name. Both
 * loaders build a list of ActionObject instances and hand it to store, which files it under the
 * layout's name; lookups then search that one list. One shared instance is created on first use,
 * and destroyInstance stops the actions before dropping it. The lists hold references to the
 * actions, so replacing or clearing a list lets go of them.
 */
#include "editors/brimstudio/ActionManagerEx.h"

#include <rapidjson/document.h>

#include <cstring>

#include "editors/brimstudio/ActionObject.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryValues.h"

namespace brim::brimstudio {

namespace {

ActionManagerEx* sharedManager = nullptr;

// Only a forward slash counts as a separator: "ui/menu/main.json" becomes "main.json", and a name
// without one is returned whole. Layouts with the same file name in different folders therefore
// share one entry.
std::string withoutFolders(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void stopAll(const Vector<ActionObject*>& actions)
{
    for (ActionObject* action : actions) action->stop();
}

}  // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    if (!sharedManager) sharedManager = new ActionManagerEx();
    return sharedManager;
}

void ActionManagerEx::destroyInstance()
{
    if (!sharedManager) return;
    sharedManager->releaseActions();
    // The shared pointer is cleared before the release, so a getInstance call made during
    // destruction would not return the dying manager.
    ActionManagerEx* manager = sharedManager;
    sharedManager = nullptr;
    manager->release();
}

ActionManagerEx::~ActionManagerEx() { _actionDic.clear(); }

void ActionManagerEx::store(const std::string& fileName, Vector<ActionObject*> actions)
{
    Vector<ActionObject*>& stored = _actionDic[withoutFolders(fileName)];
    // The earlier load's widgets are gone or replaced: its actions must not
    // keep running on them, nor be found in place of the new ones.
    stopAll(stored);
    stored = std::move(actions);
}

void ActionManagerEx::loadActionsFromJson(const std::string& fileName, const rapidjson::Value& animation, Ref* root)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    Vector<ActionObject*> actions;
    const int count = json->getArrayCount(animation, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        auto* action = new ActionObject();
        action->loadFromJson(json->getSubObjectAt(animation, "actionlist", i), root);
        actions.pushBack(action);
        // The vector holds its own reference from pushBack, so the one from new is given up here.
        action->release();
    }
    store(fileName, std::move(actions));
}

void ActionManagerEx::loadActionsFromBinary(const std::string& fileName, Ref* root, const StudioBinaryReader& reader,
                                            const StudioBinaryNode* animation)
{
    Vector<ActionObject*> actions;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, animation)) {
        if (std::strcmp(child.getName(reader), "actionlist") != 0) continue;
        for (const StudioBinaryNode& entry : studiobinary::childrenOf(reader, &child)) {
            auto* action = new ActionObject();
            action->loadFromBinary(reader, &entry, root);
            actions.pushBack(action);
            action->release();
        }
        // The first "actionlist" child is the only one read. Without one, the empty list is still
        // stored and replaces the earlier load.
        break;
    }
    store(fileName, std::move(actions));
}

ActionObject* ActionManagerEx::getActionByName(const std::string& fileName, const std::string& actionName) const
{
    // The key is compared as given, so the caller passes "main.json" and not "ui/main.json".
    const auto found = _actionDic.find(fileName);
    if (found == _actionDic.end()) return nullptr;
    for (ActionObject* action : found->second) {
        if (action->getName() == actionName) return action;
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& fileName, const std::string& actionName)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action) action->play();
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& fileName, const std::string& actionName,
                                                CallFunc* callback)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action) action->play(callback);
    return action;
}

void ActionManagerEx::releaseActions()
{
    // Stopping comes first because clearing only drops the manager's references; an action held
    // elsewhere would otherwise go on playing.
    for (const auto& entry : _actionDic) stopAll(entry.second);
    _actionDic.clear();
}

}  // namespace brim::brimstudio
