#pragma once

#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "editors/brimstudio/ActionObject.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {

class CallFunc;
class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

/**
 * The named UI actions of every loaded layout, kept under the layout's file
 * name without its folders, so that code plays them by file and action name.
 */
class ActionManagerEx : public Ref {
public:
    static ActionManagerEx* getInstance();
    /** Stops and forgets every action, then deletes the manager. */
    static void destroyInstance();

    ~ActionManagerEx() override;

    /**
     * Reads the actions under "actionlist" of a layout's "animation" object.
     * A layout loaded again under the same name replaces its earlier
     * actions, which are stopped: they belong to the earlier widgets.
     */
    void loadActionsFromJson(const std::string& fileName, const rapidjson::Value& animation, Ref* root);
    /** The same from the "animation" node of a binary layout. */
    void loadActionsFromBinary(const std::string& fileName, Ref* root, const StudioBinaryReader& reader,
                               const StudioBinaryNode* animation);

    /** The first action of that name stored under exactly that file name, or null. */
    ActionObject* getActionByName(const std::string& fileName, const std::string& actionName) const;
    /** That action, played; null when there is none. */
    ActionObject* playActionByName(const std::string& fileName, const std::string& actionName);
    ActionObject* playActionByName(const std::string& fileName, const std::string& actionName, CallFunc* callback);

    /** Stops every action and forgets them all. */
    void releaseActions();

private:
    ActionManagerEx() = default;

    void store(const std::string& fileName, Vector<ActionObject*> actions);

    std::unordered_map<std::string, Vector<ActionObject*>> _actionDic;
};

}  // namespace brimstudio
}  // namespace brim
