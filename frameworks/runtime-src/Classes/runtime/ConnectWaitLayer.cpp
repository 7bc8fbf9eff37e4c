/*
 * Builds the whole waiting screen in the constructor: it fixes the design resolution, adds the
 * pictures and labels, hooks up touch and then asks for per-frame updates. The picture pointers
 * stay null when decoding fails, and the steps that use them in the constructor check for that.
 * Releasing a touch on the button runs the entry script through the layer's own copy of the host,
 * while update() polls the file server and copies the current file name into the status label.
 */
#include "ConnectWaitLayer.h"

#include "ConfigReader.h"
#include "FileServer.h"
#include "SimulatorShell.h"
#include "VisibleRegion.h"
#include "WaitPictures.h"

#include "2d/Sprite.h"
#include "2d/actions/AppearanceActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/TransformActions.h"
#include "2d/labels/Label.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerTouch.h"
#include "foundation/Log.h"
#include "foundation/Version.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

#include <cmath>

namespace runtime {

namespace {

const brim::Vec2 kLandscapeButton(902, 400);
const brim::Vec2 kPortraitButton(400, 500);
constexpr float kAddressFontSize = 72;
constexpr float kVersionFontSize = 24;
constexpr float kStatusFontSize = 36;
constexpr float kLeftMargin = 72;
constexpr float kAddressBelowTop = 200;
constexpr float kStatusBelowAddress = 72;

// One pulse takes 0.4 + 4 × 0.8 + 0.4 = 4 seconds. It ends at opacity 0, the value the constructor
// gives the sprite, so the repeat has no visible jump. The nullptr ends the argument list.
brim::FiniteTimeAction* shinePulse()
{
    return brim::Sequence::create(brim::DelayTime::create(0.4f), brim::FadeTo::create(0.8f, 200),
                                  brim::FadeTo::create(0.8f, 255), brim::FadeTo::create(0.8f, 200),
                                  brim::FadeTo::create(0.8f, 0), brim::DelayTime::create(0.4f), nullptr);
}

brim::Label* systemLabel(const std::string& text, float size)
{
    brim::Label* label = brim::Label::createWithSystemFont(text, "", size);
    // With the anchor at the lower left corner, the positions set in addLabels() are those of each
    // text's lower left corner.
    label->setAnchorPoint(brim::Vec2(0, 0));
    return label;
}

}  // namespace

ConnectWaitLayer* ConnectWaitLayer::create(const DebugHost& host)
{
    auto* layer = new ConnectWaitLayer(host);
    layer->autorelease();
    return layer;
}

ConnectWaitLayer::ConnectWaitLayer(const DebugHost& host) : _host(host)
{
    init();
    const bool landscape = ConfigReader::getInstance()->isLandscape();
    // The resolution comes before any placement, because the button positions are in its units: x
    // 400 is the middle of the 800 wide portrait screen, y 400 the middle of the 800 high
    // landscape one.
    if (brim::GLView* view = brim::Director::getInstance()->getOpenGLView()) {
        view->setDesignResolutionSize(landscape ? 1280 : 800, landscape ? 800 : 1280, brim::ResolutionPolicy::STRETCH);
    }
    brim::Sprite* background = addPicture(
        "play_background", landscape ? kPlayBackgroundLandscape : kPlayBackgroundPortrait, kBackgroundZ);
    if (background) {
        background->setAnchorPoint(brim::Vec2(0, 0));
    }
    const brim::Vec2 buttonAt = landscape ? kLandscapeButton : kPortraitButton;
    _playButton = addPicture("play_enable", kPlayEnable, kPlayButtonZ);
    _shine = addPicture("Shine", kShine, kShineZ);
    for (brim::Sprite* sprite : {_playButton, _shine}) {
        if (sprite) {
            sprite->setPosition(buttonAt);
        }
    }
    if (_shine) {
        _shine->setOpacity(0);
        _shine->runAction(brim::RepeatForever::create(static_cast<brim::ActionInterval*>(shinePulse())));
    }
    addLabels();
    listenToPlayButton();
    scheduleUpdate();
}

brim::Sprite* ConnectWaitLayer::addPicture(const char* key, const EmbeddedPicture& picture, int z)
{
    // Decoded afresh: both backgrounds share their key, and a texture left
    // from the other orientation would be the wrong shape.
    brim::TextureCache* textures = brim::Director::getInstance()->getTextureCache();
    textures->removeTextureForKey(key);
    brim::Texture2D* texture = nullptr;
    auto* image = new brim::Image();
    if (image->initWithImageData(picture.data, static_cast<ssize_t>(picture.size))) {
        texture = textures->addImage(image, key);
    }
    // Gives up the reference from new, whether or not the decoding worked.
    image->release();
    if (!texture) {
        brim::log("runtime: the waiting screen's picture \"%s\" cannot be decoded", key);
        return nullptr;
    }
    brim::Sprite* sprite = brim::Sprite::createWithTexture(texture);
    addChild(sprite, z);
    return sprite;
}

void ConnectWaitLayer::addLabels()
{
    brim::Label* address = systemLabel("IP: " + getLocalIPAddress(), kAddressFontSize);
    address->setPosition(VisibleRegion::topLeft().x + kLeftMargin, VisibleRegion::topCenter().y - kAddressBelowTop);
    addChild(address, kAddressZ);

    _statusText = kWaitingText;
    const std::string versions =
        std::string("runtimeVersion:") + getRuntimeVersion() + " \nbrim2dVersion:" + brim::brim2dVersion();
    brim::Label* version = systemLabel(versions, kVersionFontSize);
    version->setAlignment(brim::TextHAlignment::LEFT);
    // The anchor is on the left, so the width is subtracted to end the text at the right edge. A
    // width of 300.6 is cut to 300, which lets the text pass the edge by less than one unit.
    version->setPosition(VisibleRegion::rightCenter().x - std::trunc(version->getBoundingBox().size.width),
                         VisibleRegion::bottomRight().y);
    addChild(version, kVersionZ);

    _statusLabel = systemLabel(_statusText, kStatusFontSize);
    _statusLabel->setAlignment(brim::TextHAlignment::LEFT);
    // The status line hangs from the address label: 200 + 72 = 272 units below the top.
    _statusLabel->setPosition(VisibleRegion::topLeft().x + kLeftMargin, address->getPositionY() - kStatusBelowAddress);
    addChild(_statusLabel, kStatusZ);
}

bool ConnectWaitLayer::isOnPlayButton(brim::Touch* touch) const
{
    // The touch goes from view to world to button coordinates, so the test follows the button's
    // current position and scale. It needs a button, which holds because listenToPlayButton() adds
    // no listener without one.
    const brim::Vec2 inWorld = brim::Director::getInstance()->convertToGL(touch->getLocationInView());
    const brim::Vec2 local = _playButton->convertToNodeSpace(inWorld);
    const brim::Size& size = _playButton->getContentSize();
    return brim::Rect(0, 0, size.width, size.height).containsPoint(local);
}

void ConnectWaitLayer::listenToPlayButton()
{
    if (!_playButton) {
        return;
    }
    brim::EventListenerTouchOneByOne* listener = brim::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](brim::Touch* touch, brim::Event*) {
        // Declining the touch here also means that onTouchEnded is not called for it.
        if (!isOnPlayButton(touch)) {
            return false;
        }
        // A quick second tap may stop the animation at scale 0.95; ScaleBy then shrinks to 0.855,
        // but ScaleTo is absolute and still brings the button back to 1.0.
        _playButton->stopAllActions();
        _playButton->runAction(
            brim::Sequence::createWithTwoActions(brim::ScaleBy::create(0.05f, 0.9f), brim::ScaleTo::create(0.125f, 1.0f)));
        return true;
    };
    listener->onTouchEnded = [this](brim::Touch* touch, brim::Event*) {
        // The finger must also lift over the button, so sliding off cancels the start. The null
        // configuration skips the debugger.
        if (isOnPlayButton(touch)) {
            runEntryWithDebugArgs(nullptr, _host);
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, _playButton);
}

void ConnectWaitLayer::update(float)
{
    _statusText = FileServer::getInstance()->getTransferringFileName();
    // With no name to show, the label keeps its last text, which is the waiting message or the
    // last file seen.
    if (!_statusText.empty()) {
        _statusLabel->setString(_statusText);
    }
}

}  // namespace runtime
