#pragma once

#include <string>

#include "ui/NineSliceWidget.h"

namespace brim {
namespace ui {

/**
 * One image, drawn as a plain Sprite or, with nine-slice drawing on, as a
 * Scale9Sprite stretched to the widget's size. A nine-slice image view
 * always takes its custom size; switching nine-slice drawing reloads the
 * stored image into the new kind of renderer with the stored cap insets.
 */
class ImageView : public NineSliceWidget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    ImageView();

    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~ImageView() override;

    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    /** "ImageView". */
    std::string getDescription() const override;

    /** An empty name changes nothing. */
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    /** Only a plain sprite is cut; the stored image size stays. */
    void setTextureRect(const Rect& rect);
    /** Stored, and applied while nine-slice drawing is on. */
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled);

    Node* getVirtualRenderer() override { return _imageRenderer; }
    /** The image's size after its last load. */
    Size getVirtualRendererSize() const override { return _imageTextureSize; }

    const std::string& getFileName() const { return _textureFile; }
    TextureResType getTextureType() const { return _imageTexType; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    Rect _capInsets;
    Node* _imageRenderer = nullptr;  // a protected child: a Sprite or a Scale9Sprite
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageFitPending = true;
};

}  // namespace ui
}  // namespace brim
