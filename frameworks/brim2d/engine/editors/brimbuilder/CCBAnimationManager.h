#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "2d/Node.h"
#include "2d/actions/CallFuncActions.h"
#include "editors/brimbuilder/CCBSequence.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class ActionInterval;
class Sequence;
class CCBKeyframe;
class Node;

/** Told the name of every sequence that ends. */
class CCBAnimationManagerDelegate {
public:
    virtual ~CCBAnimationManagerDelegate() = default;
    virtual void animationSequenceCompleted(const char* name) = 0;
};

/** A node's keyframed properties of one sequence, by property name. */
using CCBSequenceProperties = Map<std::string, CCBSequenceProperty*>;
/** A node's keyframed properties, by sequence id. */
using CCBNodeSequences = std::unordered_map<int, CCBSequenceProperties>;

/**
 * What one ".ccbi" document says about its timelines: the sequences, the
 * keyframes of every node, the values animated properties had in the file
 * (base values and objects), and the named nodes and callbacks a
 * script-controlled document lists. Nodes are keys only, never retained:
 * the document's tree owns them. Each node tells the manager of its end,
 * which then forgets it, so a node a script freed is skipped.
 */
class CCBAnimationManager : public Ref {
public:
    CCBAnimationManager();
    ~CCBAnimationManager() override;
    /** Forgets the completion callback and its target. */
    virtual bool init();

    bool isJSControlled() const { return _jsControlled; }
    void setJSControlled(bool jsControlled) { _jsControlled = jsControlled; }
    /** Not retained. */
    Ref* getOwner() const { return _owner; }
    void setOwner(Ref* owner) { _owner = owner; }

    Vector<CCBSequence*>& getSequences() { return _sequences; }
    void setSequences(const Vector<CCBSequence*>& sequences) { _sequences = sequences; }
    /** The first sequence with the id, or null. */
    CCBSequence* getSequence(int sequenceId) const;
    /** The id of the first sequence with the name, or -1. */
    int getSequenceId(const std::string& sequenceName) const;
    /** 0 when no sequence has the name. */
    float getSequenceDuration(const std::string& sequenceName) const;
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int sequenceId) { _autoPlaySequenceId = sequenceId; }

    /** Not retained; null once the root has been freed. */
    Node* getRootNode() const { return _rootNode; }
    void setRootNode(Node* rootNode);
    const Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const Size& size) { _rootContainerSize = size; }
    /** The node's content size, or the root container size for no node. */
    Size getContainerSize(Node* node) const;

    /**
     * Plays a sequence: every keyframed node stops what it ran and animates
     * from its first keyframe (moving there over the tween), properties the
     * sequence leaves alone return to their file values, and the callback
     * and sound tracks start on the root node. An unknown id does nothing.
     */
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration);
    void runAnimationsForSequenceNamed(const std::string& name);
    void runAnimations(int sequenceId, float tweenDuration);
    void runAnimations(const std::string& name);
    void runAnimations(const std::string& name, float tweenDuration);
    /** The running sequence's name, or null when none runs. */
    const char* getRunningSequenceName() const;
    const std::string& getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }

    /** Retained when it is also a Ref. */
    void setDelegate(CCBAnimationManagerDelegate* delegate);
    CCBAnimationManagerDelegate* getDelegate() const { return _delegate; }
    /** Called on the (retained) target after the delegate whenever a sequence ends. */
    void setAnimationCompletedCallback(Ref* target, SEL_CallFunc callback);
    /** Keeps the action run by the callback keyframe with the key "target type:name"; retained. */
    void setCallFunc(CallFunc* callFunc, const std::string& callbackKey);
    /** The track actions of a sequence's channels; null when a channel yields none. */
    Sequence* actionForCallbackChannel(CCBSequenceProperty* channel);
    Sequence* actionForSoundChannel(CCBSequenceProperty* channel);
    void debug() {}

    /** Replaces whatever keyframes the node had. */
    void addNode(Node* node, CCBNodeSequences sequences);
    /** The node's keyframed properties, or null when it has none. */
    const CCBNodeSequences* getNodeSequences(Node* node) const;
    void setBaseValue(const Value& value, Node* node, const std::string& propertyName);
    /** None when nothing was recorded. */
    const Value& getBaseValue(Node* node, const std::string& propertyName) const;
    /** Retains the object, releasing what was stored under the name. */
    void setObject(Ref* object, Node* node, const std::string& propertyName);
    Ref* getObject(Node* node, const std::string& propertyName) const;
    /** The base values, objects and keyframes of one node become another's. */
    void moveAnimationsFromNode(Node* fromNode, Node* toNode);

    void addDocumentOutletName(const std::string& name) { _documentOutletNames.emplace_back(name); }
    void addDocumentOutletNode(Node* node);
    void addDocumentCallbackName(const std::string& name) { _documentCallbackNames.emplace_back(name); }
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackControlEvents(int controlEvents) { _documentCallbackControlEvents.emplace_back(controlEvents); }
    const ValueVector& getDocumentOutletNames() const { return _documentOutletNames; }
    /** The outlet nodes still alive, in the order of their names. */
    Vector<Node*> getDocumentOutletNodes() const;
    const ValueVector& getDocumentCallbackNames() const { return _documentCallbackNames; }
    /** The callback nodes still alive, in the order of their names. */
    Vector<Node*> getDocumentCallbackNodes() const;
    const ValueVector& getDocumentCallbackControlEvents() const { return _documentCallbackControlEvents; }
    /** "target type:name" of every callback keyframe of a script-controlled document. */
    ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }
    const std::string& getDocumentControllerName() const { return _documentControllerName; }
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }

private:
    using NodeObjects = std::unordered_map<std::string, Ref*>;

    void sequenceCompleted();
    void setFirstFrame(Node* node, CCBSequenceProperty* property, float tweenDuration);
    void runAction(Node* node, CCBSequenceProperty* property, float tweenDuration);
    ActionInterval* getAction(CCBKeyframe* from, CCBKeyframe* to, const std::string& name, Node* node);
    ActionInterval* getEaseAction(ActionInterval* action, int easingType, float easingOption);
    void setAnimatedProperty(const std::string& name, Node* node, const Value& value, Ref* object,
                             float tweenDuration);
    Vec2 absolutePositionOf(Node* node, const ValueVector& xy) const;
    Vec2 scaleOf(Node* node, const ValueVector& xy) const;
    /** Has the node tell this manager of its end, once per node. */
    void watchNode(Node* node);
    /** Drops everything kept for a node that is being freed. */
    void forgetNode(Node* node);
    void reportGoneNodes(int sequenceId) const;
    /** Drops a freed node from a named list, with its entries at the same place. */
    static void forgetListed(Node* node, std::vector<Node*>& nodes, std::initializer_list<ValueVector*> alongside);

    bool _jsControlled = false;
    Ref* _owner = nullptr;
    Vector<CCBSequence*> _sequences;
    std::unordered_map<Node*, CCBNodeSequences> _nodeSequences;
    std::unordered_map<Node*, ValueMap> _baseValues;
    std::unordered_map<Node*, NodeObjects> _objects;  // each object retained
    int _autoPlaySequenceId = 0;
    Node* _rootNode = nullptr;
    // The nodes whose end this manager learns of, and per sequence the
    // number of its animated nodes that ended before it ran.
    std::unordered_set<Node*> _watchedNodes;
    std::unordered_map<int, int> _goneNodesBySequence;
    Size _rootContainerSize;
    CCBSequence* _runningSequence = nullptr;
    // Named nodes of the document, not retained either: the root is one of
    // them as often as not, and it holds this manager as its user object.
    ValueVector _documentOutletNames;
    std::vector<Node*> _documentOutletNodes;
    ValueVector _documentCallbackNames;
    std::vector<Node*> _documentCallbackNodes;
    ValueVector _documentCallbackControlEvents;
    ValueVector _keyframeCallbacks;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    CCBAnimationManagerDelegate* _delegate = nullptr;  // retained when a Ref
    Map<std::string, CallFunc*> _keyframeCallFuncs;
    SEL_CallFunc _animationCompleteCallback = nullptr;
    Ref* _target = nullptr;  // retained
};

}  // namespace brim
