/*
 * Creates, clones and copies the parameters that tell a parent layout how to place a widget.
 * Cloning is written once, in the base class: clone asks the virtual createCloneInstance for an
 * object of the right kind, then passes itself to that object's virtual copyProperties. The
 * overrides of copyProperties copy the base values first and then their own.
 */
#include "ui/LayoutParameter.h"

namespace brim {
namespace ui {

const Margin Margin::ZERO = Margin();

namespace {

template <typename T>
T* autoreleased(T* parameter) {
    parameter->autorelease();
    return parameter;
}

}  // namespace

// --- LayoutParameter ------------------------------------------------------------

LayoutParameter* LayoutParameter::create() { return autoreleased(new LayoutParameter()); }

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) {
    // A null model changes nothing, here or in the derived copies, where dynamic_cast turns null
    // into null.
    if (model) _margin = model->_margin;
}

// --- LinearLayoutParameter --------------------------------------------------------

LinearLayoutParameter* LinearLayoutParameter::create() {
    return autoreleased(new LinearLayoutParameter());
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind gives only its margin; the gravity here stays as it was.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        _linearGravity = linear->_linearGravity;
    }
}

// --- RelativeLayoutParameter ---------------------------------------------------------

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return autoreleased(new RelativeLayoutParameter());
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

}  // namespace ui
}  // namespace brim
