// The widget classes the editor-data readers create by the class names
// their files store.
#include "foundation/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIScrollView.h"

namespace brim {
namespace ui {

namespace {

// Built, and so registered, in this order before main runs. The base
// widget and the fixed boxes are not made from files by name.
const ObjectFactory::TypeInfo kWidgetClasses[] = {
    {"Layout", &Layout::createInstance},
    {"Button", &Button::createInstance},
    {"CheckBox", &CheckBox::createInstance},
    {"ImageView", &ImageView::createInstance},
    {"Text", &Text::createInstance},
    {"TextAtlas", &TextAtlas::createInstance},
    {"LoadingBar", &LoadingBar::createInstance},
    {"ScrollView", &ScrollView::createInstance},
    {"ListView", &ListView::createInstance},
    {"Slider", &Slider::createInstance},
    {"TextField", &TextField::createInstance},
    {"TextBMFont", &TextBMFont::createInstance},
    {"PageView", &PageView::createInstance},
};

}  // namespace

}  // namespace ui
}  // namespace brim

// Nothing refers to the records, so a program would leave this object in
// the archive: the toolkit's link options name this symbol as undefined,
// which makes every program that links the toolkit take the object.
extern "C" const int brim_ui_widget_class_count =
    static_cast<int>(sizeof(brim::ui::kWidgetClasses) / sizeof(brim::ui::kWidgetClasses[0]));
