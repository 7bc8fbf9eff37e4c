#pragma once

#include <string>

#include "editors/brimstudio/WidgetReaderProtocol.h"
#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/math/Vec2.h"

namespace brim {
namespace brimstudio {

/**
 * Reads the properties every widget has (size and position with their
 * percent forms, tag, name, visibility, scale, rotation, z-order, layout
 * parameter, colour, opacity, anchor, flipping) from both layout forms, and
 * gives the kind readers their shared tools. It serves widgets of classes
 * without a reader of their own (custom widgets).
 *
 * A binary read collects size, position, colour, opacity and anchor between
 * beginBasicProperties and endBasicProperties, which applies them in the
 * order the widget needs. The begin bracket takes every collected value from
 * the widget itself, so a key a node lacks leaves the widget's own value:
 * nothing one widget set crosses to the next widget the shared reader reads.
 *
 * Every reader is a singleton; the object factory hands it out under the
 * reader's name.
 */
class WidgetReader : public Ref, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    static void destroyInstance();
    /** The object factory's entry: the singleton. */
    static Ref* createInstance();

    void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                 const StudioBinaryNode* options) override;
    /** Opacity, colour, anchor point and flipping; every kind reader's last JSON step. */
    virtual void setColorPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options);
    /** Absent coordinates keep the widget's own; nothing is set when both are absent. */
    void setAnchorPointFromJson(ui::Widget* widget, const rapidjson::Value& options);

    void beginBasicProperties(ui::Widget* widget);
    void endBasicProperties(ui::Widget* widget);

    /**
     * The texture name of a JSON resource descriptor: the string member key
     * prefixed with the layout's folder for a file (type 0), bare for a
     * sprite frame name (type 1); "" without a name or for another type.
     */
    static std::string resolveResourcePath(const rapidjson::Value& descriptor, const char* key, int resourceType);
    /**
     * The same for a binary descriptor, whose path is its child 0. A path
     * shorter than three characters, or a missing child, gives "".
     */
    static std::string resolveResourcePath(const StudioBinaryReader& reader, const StudioBinaryNode* descriptor,
                                           int resourceType);
    /** The resource type of a binary descriptor (its child 2); -1 when it has none. */
    static int resourceTypeOf(const StudioBinaryReader& reader, const StudioBinaryNode* descriptor);

protected:
    WidgetReader() = default;

    /**
     * Applies or collects one key of the table every widget shares; false
     * when the node names another key.
     */
    bool readBasicProperty(ui::Widget* widget, const StudioBinaryReader& reader, const StudioBinaryNode& node);
    /** The colour keys of a kind reader's walk; false for any other key. */
    bool readColorProperty(ui::Widget* widget, const StudioBinaryReader& reader, const StudioBinaryNode& node);

    void setAdaptScreen(bool adaptScreen) { _isAdaptScreen = adaptScreen; }
    /** The widget colour and opacity the current binary walk collected. */
    const Color3B& collectedColor() const { return _color; }
    int collectedOpacity() const { return _opacity; }

private:
    bool collectBasicProperty(const char* name, const char* value);
    static bool applyBasicProperty(ui::Widget* widget, const char* name, const char* value);
    static void setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options);
    static void setLayoutParameterFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                             const StudioBinaryNode& node);

    Vec2 _sizePercent;
    Vec2 _positionPercent;
    float _width = 0.0f;
    float _height = 0.0f;
    Color3B _color = Color3B::WHITE;
    int _opacity = 255;
    Vec2 _position;
    bool _isAdaptScreen = false;
    Vec2 _anchorPoint;
};

/**
 * A reader class with its own singleton: Derived is the reader, Base the
 * reader it builds on.
 */
template <class Derived, class Base>
class SharedWidgetReader : public Base {
public:
    static Derived* getInstance()
    {
        if (!s_shared) s_shared = new Derived();
        return s_shared;
    }
    static void destroyInstance()
    {
        Derived* shared = s_shared;
        s_shared = nullptr;
        if (shared) shared->release();
    }
    static Ref* createInstance() { return getInstance(); }

private:
    static inline Derived* s_shared = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
