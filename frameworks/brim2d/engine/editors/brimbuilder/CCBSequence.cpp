/*
 * Creates the reference-counted records of a document's timelines and, when they are destroyed,
 * gives up the objects they retained.
 */
#include "editors/brimbuilder/CCBSequence.h"

namespace brim {

namespace {

template <typename T>
T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

}  // namespace

CCBKeyframe* CCBKeyframe::create() { return autoreleased(new CCBKeyframe()); }

CCBKeyframe::~CCBKeyframe() { assignRetained(_object, static_cast<Ref*>(nullptr)); }

CCBSequenceProperty* CCBSequenceProperty::create()
{
    auto* property = new CCBSequenceProperty();
    property->init();
    return autoreleased(property);
}

CCBSequence* CCBSequence::create() { return autoreleased(new CCBSequence()); }

CCBSequence::~CCBSequence()
{
    // Setting null drops this sequence's hold on the track, which lives on while others retain it.
    setCallbackChannel(nullptr);
    setSoundChannel(nullptr);
}

}  // namespace brim
