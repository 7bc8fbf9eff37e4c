#pragma once

#include <string>

#include "ui/Widget.h"

namespace brim {

class Label;

namespace ui {

/**
 * A text widget in a bitmap font (a BMFont file). A text set before the
 * font is kept and shown once the font file is given.
 */
class TextBMFont : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    TextBMFont();

    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~TextBMFont() override;

    /** "TextBMFont". */
    std::string getDescription() const override;

    /** An empty name keeps the font; another shows the stored text in the new font. */
    void setFntFile(const std::string& fileName);
    /** Before any font file only stored. */
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    int getStringLength() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Label* _labelBMFontRenderer = nullptr;  // a protected child
    bool _fntFileHasInit = false;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontFitPending = true;
};

}  // namespace ui
}  // namespace brim
