#include "editors/brimbuilder/CCBAnimationManager.h"

#include "2d/Node.h"

namespace brim {

namespace {

const Value kNoValue;

void releaseAll(std::unordered_map<std::string, Ref*>& objects)
{
    for (auto& entry : objects) {
        if (entry.second) entry.second->release();
    }
    objects.clear();
}

}  // namespace

CCBAnimationManager::CCBAnimationManager() = default;

CCBAnimationManager::~CCBAnimationManager()
{
    for (auto& entry : _objects) releaseAll(entry.second);
}

CCBSequence* CCBAnimationManager::getSequence(int sequenceId) const
{
    for (CCBSequence* sequence : _sequences) {
        if (sequence->getSequenceId() == sequenceId) return sequence;
    }
    return nullptr;
}

int CCBAnimationManager::getSequenceId(const std::string& sequenceName) const
{
    for (CCBSequence* sequence : _sequences) {
        if (sequence->getName() == sequenceName) return sequence->getSequenceId();
    }
    return -1;
}

float CCBAnimationManager::getSequenceDuration(const std::string& sequenceName) const
{
    CCBSequence* sequence = getSequence(getSequenceId(sequenceName));
    return sequence ? sequence->getDuration() : 0.0f;
}

Size CCBAnimationManager::getContainerSize(Node* node) const
{
    return node ? node->getContentSize() : _rootContainerSize;
}

void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    (void)tweenDuration;
    CCBSequence* sequence = getSequence(sequenceId);
    if (sequence) _runningSequence = sequence;
}

const char* CCBAnimationManager::getRunningSequenceName() const
{
    return _runningSequence ? _runningSequence->getName().c_str() : nullptr;
}

void CCBAnimationManager::addNode(Node* node, CCBNodeSequences sequences)
{
    _nodeSequences[node] = std::move(sequences);
}

const CCBNodeSequences* CCBAnimationManager::getNodeSequences(Node* node) const
{
    auto found = _nodeSequences.find(node);
    return found == _nodeSequences.end() ? nullptr : &found->second;
}

void CCBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName)
{
    _baseValues[node][propertyName] = value;
}

const Value& CCBAnimationManager::getBaseValue(Node* node, const std::string& propertyName) const
{
    auto values = _baseValues.find(node);
    if (values == _baseValues.end()) return kNoValue;
    auto value = values->second.find(propertyName);
    return value == values->second.end() ? kNoValue : value->second;
}

void CCBAnimationManager::setObject(Ref* object, Node* node, const std::string& propertyName)
{
    Ref*& slot = _objects[node][propertyName];
    assignRetained(slot, object);
}

Ref* CCBAnimationManager::getObject(Node* node, const std::string& propertyName) const
{
    auto objects = _objects.find(node);
    if (objects == _objects.end()) return nullptr;
    auto object = objects->second.find(propertyName);
    return object == objects->second.end() ? nullptr : object->second;
}

void CCBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode)
{
    if (auto values = _baseValues.find(fromNode); values != _baseValues.end()) {
        _baseValues[toNode] = std::move(values->second);
        _baseValues.erase(fromNode);
    }
    if (auto objects = _objects.find(fromNode); objects != _objects.end()) {
        NodeObjects moved = std::move(objects->second);
        _objects.erase(fromNode);
        releaseAll(_objects[toNode]);
        _objects[toNode] = std::move(moved);
    }
    if (auto sequences = _nodeSequences.find(fromNode); sequences != _nodeSequences.end()) {
        CCBNodeSequences moved = std::move(sequences->second);
        _nodeSequences.erase(fromNode);
        _nodeSequences[toNode] = std::move(moved);
    }
}

void CCBAnimationManager::addDocumentOutletNode(Node* node) { _documentOutletNodes.pushBack(node); }

void CCBAnimationManager::addDocumentCallbackNode(Node* node) { _documentCallbackNodes.pushBack(node); }

}  // namespace brim
