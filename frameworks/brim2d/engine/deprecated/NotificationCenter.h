#pragma once

#include <string>

#include "foundation/Ref.h"

namespace brim {

class __Array;

/**
 * One registration with the notification centre: a target's member called
 * for a name, optionally only for one sender. Observers registered for
 * scripts carry a script handler id instead of a member. Neither the
 * target nor the sender is retained.
 */
class NotificationObserver : public Ref {
public:
    /** A null sender means any sender. */
    NotificationObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);

    /** Calls the member with the sender, or with the observer's own sender for null. */
    void performSelector(Ref* sender);

    Ref* getTarget() const { return _target; }
    SEL_CallFuncO getSelector() const { return _selector; }
    const std::string& getName() const { return _name; }
    Ref* getSender() const { return _sender; }
    /** 0 for a native observer. */
    int getHandler() const { return _handler; }
    void setHandler(int handler) { _handler = handler; }

private:
    Ref* _target;
    SEL_CallFuncO _selector;
    std::string _name;
    Ref* _sender;
    int _handler = 0;
};

/**
 * The process-wide broadcaster of the older interface: objects register for
 * a notification name and are called when something posts it. Script
 * observers are not called by posts: the script binding finds their handler
 * by name and calls it itself. A target must remove its observers before it
 * dies. Main thread only.
 */
class __NotificationCenter : public Ref {
public:
    /** Created on first use. */
    static __NotificationCenter* getInstance();
    static void destroyInstance();
    static __NotificationCenter* sharedNotificationCenter() { return getInstance(); }
    static void purgeNotificationCenter() { destroyInstance(); }

    __NotificationCenter();
    ~__NotificationCenter() override;

    /** Nothing when the target already observes the name for the same sender. */
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    /** The first observer of the target for the name, whatever its sender. */
    void removeObserver(Ref* target, const std::string& name);
    /** Every observer of the target; how many there were. */
    int removeAllObservers(Ref* target);

    /** Nothing when the target already observes the name (for any sender, null). */
    void registerScriptObserver(Ref* target, int handler, const std::string& name);
    /** Every observer of the target for the name. */
    void unregisterScriptObserver(Ref* target, const std::string& name);

    /**
     * Calls the native observers of the name: for a null sender all of
     * them, else those of that sender and those of any sender. Observers
     * added by the callbacks wait for the next post; observers removed by
     * them are not called any more.
     */
    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* sender);

    int getScriptHandler() const { return _scriptHandler; }
    /** The handler of the first observer of the name, in order of registration (0 included); 0 without one. */
    int getObserverHandlerByName(const std::string& name) const;

private:
    bool observerExisted(Ref* target, const std::string& name, Ref* sender) const;
    void appendObserver(NotificationObserver* observer);

    __Array* _observers;
    int _scriptHandler = 0;
};

}  // namespace brim
