#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <rapidjson/fwd.h>

#include "foundation/Map.h"
#include "foundation/ObjectFactory.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/math/Geometry.h"

namespace brim {

namespace ui {
class Widget;
}

namespace brimstudio {

/**
 * Turns a UI layout exported by the editor, JSON or binary (".csb"), into a
 * widget tree: it loads the sprite sheets the file lists, records the
 * file's design size, lets one reader per widget kind apply each widget's
 * properties, attaches children by the editor's placement rules and hands
 * the file's "animation" part to the UI action manager.
 *
 * Files of version 0.2.5.0 and later are read widget by widget; older JSON
 * files go to the old-format reader. Every failure gives null, with a log
 * line naming the file when the file itself is at fault.
 */
class GUIReader : public Ref {
public:
    /**
     * Called on the parser object for a custom widget with the widget's
     * class name, the widget and its "customProperty" document.
     */
    using ParseCallback = void (Ref::*)(const std::string& className, Ref* widget,
                                        const rapidjson::Value& customOptions);

    /** Made on first use, which enters the widget readers into the object factory. */
    static GUIReader* getInstance();
    static void destroyInstance();

    ~GUIReader() override;

    /** The root widget (autoreleased) of a JSON layout, or null. */
    ui::Widget* widgetFromJsonFile(const std::string& fileName);
    /** The root widget (autoreleased) of a binary layout, or null. */
    ui::Widget* widgetFromBinaryFile(const std::string& fileName);
    /**
     * The same from a layout already in memory; fileName names it for the
     * design size, the actions and log lines. The folder prefix is left as
     * it is.
     */
    ui::Widget* widgetFromJsonText(const std::string& text, const std::string& fileName);
    ui::Widget* widgetFromBinaryData(const unsigned char* data, std::size_t size, const std::string& fileName);

    /** "a.b.c.d" as a*1000 + b*100 + c*10 + d; a text shorter than 7 characters gives 0. */
    static int getVersionInteger(const char* versionText);

    /** The folder (ending in "/", or empty) of the layout being read; its local resource names start with it. */
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& filePath) { _filePath = filePath; }

    void storeDesignSize(const std::string& fileName, const Size& size);
    /** (0, 0) for a file whose design size was never stored. */
    Size getDesignSize(const std::string& fileName) const;

    /**
     * Registers className with createFunction in the object factory; with an
     * object and a callback, the callback is called on the object (which is
     * kept retained) for every widget of that class read. A parser already
     * registered under the name stays.
     */
    void registerCustomWidget(const std::string& className, ObjectFactory::Instance createFunction, Ref* object,
                              ParseCallback callback);

    /** The callback registered for className on its object; false when either is missing. */
    bool callCustomParser(const std::string& className, Ref* widget, const rapidjson::Value& customOptions);

private:
    GUIReader();

    std::string _filePath;
    ValueMap _designSizes;
    std::map<std::string, ParseCallback> _customParsers;
    Map<std::string, Ref*> _customParserObjects;
};

}  // namespace brimstudio
}  // namespace brim
