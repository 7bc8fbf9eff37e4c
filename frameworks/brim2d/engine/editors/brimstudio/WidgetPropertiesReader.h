#pragma once

#include <string>

#include <rapidjson/fwd.h>

namespace brim {

class StudioBinaryNode;
class StudioBinaryReader;

namespace ui {
class Widget;
}

namespace brimstudio {

class WidgetReaderProtocol;

/**
 * Builds the widget tree of one layout file of one format generation. The
 * GUI reader makes one for each file it reads.
 */
class WidgetPropertiesReader {
public:
    /** Widget trees nest at most this deep; deeper widgets are dropped with a log line. */
    static constexpr int kMaxDepth = 256;

    virtual ~WidgetPropertiesReader() = default;

    /**
     * The same for both generations: the sprite sheets under "textures", the
     * design size, the tree under "widgetTree", the design size of a
     * zero-sized root layout and the actions under "animation".
     */
    virtual ui::Widget* createWidgetFromJson(const rapidjson::Value& document, const std::string& filePath,
                                             const std::string& fileName);
    virtual ui::Widget* readWidgetTreeFromJson(const rapidjson::Value& data) = 0;
    virtual void applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                     const rapidjson::Value& options) = 0;
    virtual void applyCustomPropertiesFromJson(const std::string& className, ui::Widget* widget,
                                               const rapidjson::Value& customOptions) = 0;
    virtual ui::Widget* createWidgetFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* root,
                                               const std::string& fileName) = 0;
    virtual ui::Widget* readWidgetTreeFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node) = 0;
    virtual void applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                       const StudioBinaryReader& binary, const StudioBinaryNode* options) = 0;

protected:
    /**
     * A root made of a layout that the file gave no size gets the design
     * size as the file wrote it (a zero stays zero).
     */
    static void sizeEmptyRootLayout(ui::Widget* root, float designWidth, float designHeight);
    /** Stores the file's design size: the window size unless both are positive. */
    void storeDesignSize(float designWidth, float designHeight) const;

    std::string _filePath;
    std::string _fileName;
};

/** Files of version 0.2.5.0 and later: one reader per widget kind, by class name. */
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    ui::Widget* readWidgetTreeFromJson(const rapidjson::Value& data) override;
    void applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                             const rapidjson::Value& options) override;
    void applyCustomPropertiesFromJson(const std::string& className, ui::Widget* widget,
                                       const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* root,
                                       const std::string& fileName) override;
    ui::Widget* readWidgetTreeFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node) override;
    void applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, const StudioBinaryReader& binary,
                               const StudioBinaryNode* options) override;
    /** Custom properties come as JSON text in both forms; this one does nothing. */
    virtual void applyCustomPropertiesFromBinary(const std::string& className, ui::Widget* widget,
                                                 const StudioBinaryReader& reader, const StudioBinaryNode* node);

    /** A new autoreleased widget of the class the name stands for, or null. */
    ui::Widget* createWidgetByClassName(const std::string& className) const;
    /** The reader name of a class name of the file ("Label" is read by "TextReader"). */
    static std::string readerNameForClass(const std::string& className);
    /** The reader name of a widget's own class; "" without a widget. */
    static std::string readerNameForWidget(const ui::Widget* widget);
    /** The reader registered under the name, or null. */
    static WidgetReaderProtocol* createReaderByName(const std::string& readerName);

    /**
     * Page views take children as pages, list views as items; any other
     * widget that is no layout places its children from its anchor point.
     */
    void attachChild(ui::Widget* parent, ui::Widget* child) const;

private:
    ui::Widget* readWidgetFromJson(const rapidjson::Value& data, int depth);
    ui::Widget* readWidgetFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node, int depth);
    /** Applies the reader of the class, or of the widget's own class with the custom properties. */
    template <class ApplyReader>
    void applyReaders(const std::string& className, ui::Widget* widget, const char* customProperty,
                      const ApplyReader& apply);
    bool isWithinDepth(int depth) const;
};

/**
 * Files older than 0.2.5.0. Their reading is not built yet: the tree gives
 * no widget, with a log line naming the file.
 */
class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    ui::Widget* readWidgetTreeFromJson(const rapidjson::Value& data) override;
    void applyReaderFromJson(WidgetReaderProtocol*, ui::Widget*, const rapidjson::Value&) override {}
    void applyCustomPropertiesFromJson(const std::string&, ui::Widget*, const rapidjson::Value&) override {}
    ui::Widget* createWidgetFromBinary(const StudioBinaryReader&, const StudioBinaryNode*,
                                       const std::string&) override
    {
        return nullptr;
    }
    ui::Widget* readWidgetTreeFromBinary(const StudioBinaryReader&, const StudioBinaryNode*) override
    {
        return nullptr;
    }
    void applyReaderFromBinary(WidgetReaderProtocol*, ui::Widget*, const StudioBinaryReader&,
                               const StudioBinaryNode*) override
    {
    }

    // Each kind's reader takes the widget and its "options" object.
    void readCommonProperties(ui::Widget* widget, const rapidjson::Value& options) const;
    void readColorProperties(ui::Widget* widget, const rapidjson::Value& options) const;
    void readButton(ui::Widget* widget, const rapidjson::Value& options) const;
    void readCheckBox(ui::Widget* widget, const rapidjson::Value& options) const;
    void readImageView(ui::Widget* widget, const rapidjson::Value& options) const;
    void readLabel(ui::Widget* widget, const rapidjson::Value& options) const;
    void readLabelAtlas(ui::Widget* widget, const rapidjson::Value& options) const;
    void readLabelBMFont(ui::Widget* widget, const rapidjson::Value& options) const;
    void readLoadingBar(ui::Widget* widget, const rapidjson::Value& options) const;
    void readSlider(ui::Widget* widget, const rapidjson::Value& options) const;
    void readTextField(ui::Widget* widget, const rapidjson::Value& options) const;
    void readPanel(ui::Widget* widget, const rapidjson::Value& options) const;
    void readScrollView(ui::Widget* widget, const rapidjson::Value& options) const;

private:
    ui::Widget* readWidgetFromJson(const rapidjson::Value& data, int depth);
    /** A texture name of the options: a sprite frame name with merged textures, else a file of the layout's folder. */
    std::string textureName(const rapidjson::Value& options, const char* key) const;
};

}  // namespace brimstudio
}  // namespace brim
