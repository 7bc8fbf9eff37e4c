#pragma once

#include <cstdint>
#include <string>

#include "ui/NineSliceWidget.h"

namespace brim {
namespace ui {

/**
 * A horizontal progress bar: a share of one image, given in percent, grows
 * from the left (direction 0) or the right edge (direction 1). A plain bar
 * cuts its sprite's texture rectangle to the share; a nine-slice bar sets
 * its preferred width to the share of the bar length.
 *
 * A percent set before the bar has a length is kept and shown once the bar
 * is fitted; a percent outside 0 to 100 is ignored.
 */
class LoadingBar : public NineSliceWidget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    LoadingBar();

    enum class Direction : int32_t { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0.0f);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~LoadingBar() override;

    /** "LoadingBar". */
    std::string getDescription() const override;

    /** An empty name changes nothing. */
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    /** Stored, and applied while nine-slice drawing is on. */
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled);

    Node* getVirtualRenderer() override { return _barRenderer; }
    /** The image's size after its last load. */
    Size getVirtualRendererSize() const override { return _barTextureSize; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void fitBar();
    /** Shows the stored percent on a bar that has a length. */
    void showPercent();
    /** The anchor, flip and place of the growing edge. */
    void placeForDirection();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Node* _barRenderer = nullptr;  // a protected child: a Sprite or a Scale9Sprite
    TextureResType _textureType = TextureResType::LOCAL;
    Size _barTextureSize;
    Rect _capInsets;
    std::string _textureFile;
    bool _barFitPending = true;
};

}  // namespace ui
}  // namespace brim
