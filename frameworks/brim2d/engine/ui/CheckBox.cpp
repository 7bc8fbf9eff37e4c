/*
 * Draws a check box from sprites laid over each other: backgrounds for the normal, pressed and
 * disabled looks, and a cross for the enabled and the disabled box. Loading an image stores its
 * name and source and marks it for fitting, which adaptRenderers carries out later. What is
 * visible follows from the press state together with the selected flag, and the press-state
 * callbacks combine the two. A completed tap arrives in releaseUpEvent, which flips the flag,
 * updates the cross and then tells the listener.
 */
#include "ui/CheckBox.h"

#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {

CheckBox::CheckBox() { setTouchEnabled(true); }

CheckBox::~CheckBox() = default;

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    return autoreleasedIfInitialised(box, box->init());
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    auto* box = new CheckBox();
    return autoreleasedIfInitialised(
        box, box->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType));
}

Ref* CheckBox::createInstance() { return create(); }

bool CheckBox::init() {
    // The loads and the selected state work on the renderers, so base initialisation comes first.
    if (!Widget::init()) return false;
    setSelectedState(false);
    return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType) {
    if (!Widget::init()) return false;
    setSelectedState(false);
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

std::string CheckBox::getDescription() const { return "CheckBox"; }

Widget* CheckBox::createCloneInstance() { return create(); }

void CheckBox::initRenderer() {
    // Every image gets a sprite at once, even if no file is ever loaded for it, so the other
    // methods can use the renderers without a null check.
    for (BoxImage& box : _images) {
        box.renderer = Sprite::create();
        addProtectedChild(box.renderer, kSingleRendererZ, kRendererTag);
    }
}

// --- images ----------------------------------------------------------------------------------

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

bool CheckBox::loadImage(ImageIndex index, const std::string& fileName, TextureResType texType) {
    // The image and name loaded before stay as they are, and the false result keeps
    // loadTextureBackGround from resizing the box.
    if (fileName.empty()) return false;
    BoxImage& box = _images[index];
    box.fileName = fileName;
    box.texType = texType;
    // The images are plain sprites, never nine-slice, so there are no cap insets to pass.
    loadRendererImage(box.renderer, false, fileName, texType, Rect::ZERO);
    updateFlippedX();
    updateFlippedY();
    // The new texture may differ in size from the old one, so the earlier fit no longer counts.
    box.fitPending = true;
    return true;
}

void CheckBox::loadTextureBackGround(const std::string& fileName, TextureResType texType) {
    // Only the normal background sets the size of the box; the other images are fitted to it.
    if (loadImage(kBackGround, fileName, texType)) {
        adaptContentSizeToRenderer(image(kBackGround).renderer->getContentSize());
    }
}

void CheckBox::loadTextureBackGroundSelected(const std::string& fileName, TextureResType texType) {
    loadImage(kBackGroundSelected, fileName, texType);
}

void CheckBox::loadTextureFrontCross(const std::string& fileName, TextureResType texType) {
    loadImage(kFrontCross, fileName, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& fileName, TextureResType texType) {
    loadImage(kBackGroundDisabled, fileName, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& fileName, TextureResType texType) {
    loadImage(kFrontCrossDisabled, fileName, texType);
}

// Names the normal background in every state, even while another background is the visible one, so
// the size reported below does not change with a press.
Node* CheckBox::getVirtualRenderer() { return image(kBackGround).renderer; }

Size CheckBox::getVirtualRendererSize() const { return image(kBackGround).renderer->getContentSize(); }

// --- state -------------------------------------------------------------------------------------

void CheckBox::setSelectedState(bool selected) {
    // Sends no event: only releaseUpEvent does, so code can set the state without setting off the
    // listener.
    if (selected == _selected) return;
    _selected = selected;
    image(kFrontCross).renderer->setVisible(selected);
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    // Worked out before the state changes, because the event below needs the new value: an
    // unselected box gives true and sends SELECTED.
    const bool selecting = !_selected;
    setSelectedState(selecting);
    // Sent last, so the listener finds the flag and the cross already updated.
    _listener.sendCallbackFirst(this, selecting ? EventType::SELECTED : EventType::UNSELECTED);
}

// Leaves out the front cross, whose visibility each press state settles for itself.
void CheckBox::showImages(bool backGround, bool backGroundSelected, bool backGroundDisabled, bool crossDisabled) {
    image(kBackGround).renderer->setVisible(backGround);
    image(kBackGroundSelected).renderer->setVisible(backGroundSelected);
    image(kBackGroundDisabled).renderer->setVisible(backGroundDisabled);
    image(kFrontCrossDisabled).renderer->setVisible(crossDisabled);
}

void CheckBox::onPressStateChangedToNormal() {
    showImages(true, false, false, false);
    // Brings back the cross that the disabled state hides, if the box is selected.
    image(kFrontCross).renderer->setVisible(_selected);
}

// The front cross is left alone, so a selected box keeps its cross over the pressed background.
void CheckBox::onPressStateChangedToPressed() { showImages(false, true, false, false); }

void CheckBox::onPressStateChangedToDisabled() {
    // The selected flag carries over to the disabled cross, which takes the place of the front
    // cross hidden below.
    showImages(false, false, true, _selected);
    image(kFrontCross).renderer->setVisible(false);
}

// --- fitting and flipping ------------------------------------------------------------------------

void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    // Every image depends on the box's size, so all are marked; adaptRenderers does the work
    // later.
    for (BoxImage& box : _images) box.fitPending = true;
}

void CheckBox::adaptRenderers() {
    for (BoxImage& box : _images) {
        if (!box.fitPending) continue;
        // The size is read from the sprite at each fit, as no copy is stored when an image is
        // loaded.
        fitRenderer(box.renderer, box.renderer->getContentSize(), *this, false);
        box.fitPending = false;
    }
}

void CheckBox::updateFlippedX() {
    // Covers hidden images too, so a later change of state shows them flipped the right way.
    for (BoxImage& box : _images) box.renderer->setFlippedX(_flippedX);
}

void CheckBox::updateFlippedY() {
    for (BoxImage& box : _images) box.renderer->setFlippedY(_flippedY);
}

// --- cloning ------------------------------------------------------------------------------------------

void CheckBox::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<CheckBox*>(widget);
    // A widget of another type leaves this box unchanged.
    if (!model) return;
    // Each image with its own source, in the order loadTextures uses.
    for (int index = kBackGround; index < kImageCount; ++index) {
        const BoxImage& from = model->_images[index];
        const auto i = static_cast<ImageIndex>(index);
        if (i == kBackGround) {
            // The normal background goes through its public loader because that one also adapts
            // the size of the box. Images the model never loaded have empty names and are skipped.
            loadTextureBackGround(from.fileName, from.texType);
        } else {
            loadImage(i, from.fileName, from.texType);
        }
    }
    setSelectedState(model->_selected);
    // The clone reports to the same listener as the model, but passes itself as the sender.
    _listener = model->_listener;
}

}  // namespace ui
}  // namespace brim
