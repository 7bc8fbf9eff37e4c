#pragma once

#include <cstdint>
#include <string>

#include "foundation/Ref.h"

namespace brim {
namespace ui {

/** The space a layout keeps around a widget. */
class Margin {
public:
    Margin() = default;
    Margin(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    void setMargin(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    bool equals(const Margin& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator==(const Margin& other) const { return equals(other); }
    bool operator!=(const Margin& other) const { return !equals(other); }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static const Margin ZERO;
};

/**
 * How a parent layout places one child widget: the margins to keep. The
 * linear and relative kinds add their own placement rules.
 */
class LayoutParameter : public Ref {
public:
    enum class Type : int32_t {
        NONE = 0,
        LINEAR = 1,
        RELATIVE = 2,
    };

    /** A parameter of no kind with zero margins. */
    LayoutParameter() = default;

    /** Autoreleased, with zero margins. */
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

    /** A new autoreleased parameter of the same kind with the same values. */
    LayoutParameter* clone();
    /** A new autoreleased parameter of this class with default values. */
    virtual LayoutParameter* createCloneInstance();
    /** Copies what the model has of this class's values; the kind stays this class's. */
    virtual void copyProperties(LayoutParameter* model);

protected:
    explicit LayoutParameter(Type type) : _layoutParameterType(type) {}

    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

/** For vertical and horizontal layouts: a gravity across the layout's axis. */
class LinearLayoutParameter : public LayoutParameter {
public:
    /**
     * A vertical layout reads the horizontal gravities, a horizontal one the
     * vertical gravities; left and top are the default placements, and a
     * gravity of the other axis acts as none.
     */
    enum class LinearGravity : int32_t {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    LinearLayoutParameter() : LayoutParameter(Type::LINEAR) {}

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearGravity _linearGravity = LinearGravity::NONE;
};

/**
 * For relative layouts: an alignment against the layout or against a
 * sibling that the relative-to-widget name designates by its relative name.
 */
class RelativeLayoutParameter : public LayoutParameter {
public:
    /**
     * 1 to 9 against the layout; 10 to 21 above, to the left of, to the
     * right of and below the sibling. Values above 21 place at the origin.
     */
    enum class RelativeAlign : int32_t {
        NONE = 0,
        PARENT_TOP_LEFT = 1,
        PARENT_TOP_CENTER_HORIZONTAL = 2,
        PARENT_TOP_RIGHT = 3,
        PARENT_LEFT_CENTER_VERTICAL = 4,
        CENTER_IN_PARENT = 5,
        PARENT_RIGHT_CENTER_VERTICAL = 6,
        PARENT_LEFT_BOTTOM = 7,
        PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
        PARENT_RIGHT_BOTTOM = 9,
        LOCATION_ABOVE_LEFTALIGN = 10,
        LOCATION_ABOVE_CENTER = 11,
        LOCATION_ABOVE_RIGHTALIGN = 12,
        LOCATION_LEFT_OF_TOPALIGN = 13,
        LOCATION_LEFT_OF_CENTER = 14,
        LOCATION_LEFT_OF_BOTTOMALIGN = 15,
        LOCATION_RIGHT_OF_TOPALIGN = 16,
        LOCATION_RIGHT_OF_CENTER = 17,
        LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
        LOCATION_BELOW_LEFTALIGN = 19,
        LOCATION_BELOW_CENTER = 20,
        LOCATION_BELOW_RIGHTALIGN = 21,
    };

    RelativeLayoutParameter() : LayoutParameter(Type::RELATIVE) {}

    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

    /** Raised by the relative layout manager once the widget is placed in the current pass. */
    bool isPut() const { return _put; }
    void setPut(bool put) { _put = put; }

    LayoutParameter* createCloneInstance() override;
    /** The put flag belongs to a layout pass and is not copied. */
    void copyProperties(LayoutParameter* model) override;

protected:
    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _put = false;
};

/** What a parent layout asks of a child: the parameter it is placed by. */
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

}  // namespace ui
}  // namespace brim
