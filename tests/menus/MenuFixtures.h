#pragma once

#include <functional>
#include <string>
#include <vector>

#include "2d/MenuItem.h"
#include "foundation/ScriptSupport.h"

namespace brim {
namespace testing {

// A plain item of a given size that writes down what the menu does to it,
// as "<name>:<what>", into a journal the test owns.
class JournalItem : public MenuItem {
public:
    static JournalItem* create(std::vector<std::string>* journal, const std::string& name,
                               const Size& size = Size(100, 40))
    {
        auto* item = new JournalItem(journal);
        item->initWithCallback(MenuCallback());
        item->setName(name);
        item->setContentSize(size);
        item->autorelease();
        return item;
    }

    ~JournalItem() override { note("deleted"); }

    void selected() override
    {
        MenuItem::selected();
        note("selected");
    }
    void unselected() override
    {
        MenuItem::unselected();
        note("unselected");
        if (onUnselected) {
            onUnselected();
        }
    }
    void activate() override
    {
        note("activate");
        MenuItem::activate();
    }

    // Runs after each unselection, as a subclass's own work would.
    std::function<void()> onUnselected;

private:
    explicit JournalItem(std::vector<std::string>* journal) : _journal(journal) {}
    void note(const char* what) { _journal->push_back(getName() + ":" + what); }

    std::vector<std::string>* _journal;
};

// A Lua-typed script engine that writes "script:1 tag <n>" for every menu
// event, reading the tag from the item the event is about, as the Lua
// engine does (other events are left out); installed for the life of the object. Items made while it is
// installed send their script events to it.
class TagReadingScriptEngine : public ScriptEngineProtocol {
public:
    explicit TagReadingScriptEngine(std::vector<std::string>* journal) : _journal(journal)
    {
        ScriptEngineManager::getInstance()->setScriptEngine(this);
    }
    // Uninstalling deletes the engine.
    static void uninstall() { ScriptEngineManager::getInstance()->setScriptEngine(nullptr); }

    int getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(int, const char*) override { return false; }
    int sendEvent(ScriptEvent* event) override
    {
        if (event->type != kMenuClickedEvent) {
            return 0;
        }
        auto* data = static_cast<BasicScriptData*>(event->data);
        const int tag = static_cast<Node*>(data->nativeObject)->getTag();
        _journal->push_back("script:" + std::to_string(int(event->type)) + " tag " + std::to_string(tag));
        return 0;
    }

private:
    std::vector<std::string>* _journal;
};

}  // namespace testing
}  // namespace brim
