/*
 * Wraps a bool, int, float or double in a reference-counted object so that containers of Ref can
 * hold it. Each box class passes itself to the template as Self, which lets the shared code create
 * and visit the right class. The value is set at construction, and clone makes a new autoreleased
 * box.
 */
#pragma once

#include "deprecated/DataVisitor.h"
#include "foundation/Ref.h"

namespace brim {

/** A scalar held as an engine object, for the containers of the older interface. */
template <class Self, class T>
class BoxedValue : public Ref, public Clonable {
public:
    /** A new box of the value, autoreleased. */
    static Self* create(T value) {
        // Called from the base class, so each box class must keep its constructor public.
        auto* box = new Self(value);
        box->autorelease();
        return box;
    }

    T getValue() const { return _value; }

    // The cast picks the visit overload of the final class; a plain BoxedValue pointer would match
    // none of them.
    virtual void acceptVisitor(DataVisitor& visitor) { visitor.visit(static_cast<const Self*>(this)); }

protected:
    explicit BoxedValue(T value) : _value(value) {}

private:
    T _value;
};

class __Bool : public BoxedValue<__Bool, bool> {
public:
    explicit __Bool(bool value) : BoxedValue(value) {}
    __Bool* clone() const override { return create(getValue()); }
};

class __Integer : public BoxedValue<__Integer, int> {
public:
    explicit __Integer(int value) : BoxedValue(value) {}
    __Integer* clone() const override { return create(getValue()); }
};

class __Float : public BoxedValue<__Float, float> {
public:
    explicit __Float(float value) : BoxedValue(value) {}
    __Float* clone() const override { return create(getValue()); }
};

class __Double : public BoxedValue<__Double, double> {
public:
    explicit __Double(double value) : BoxedValue(value) {}
    __Double* clone() const override { return create(getValue()); }
};

}  // namespace brim
