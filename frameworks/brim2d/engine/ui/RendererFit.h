#pragma once

#include <optional>
#include <string>

#include "foundation/math/Geometry.h"
#include "ui/Widget.h"

namespace brim {

class Label;
class Node;

namespace ui {

// What the leaf widgets (buttons, texts, images, check boxes, bars) share
// about the renderer nodes they keep as protected children: how an image is
// loaded into a plain or a nine-slice renderer, how a renderer is flipped,
// the one rule that fits it to the widget's content size before drawing,
// and how a label renderer takes a widget font name and a widget's size.

/** The tag of every renderer a widget adds as a protected child. */
constexpr int kRendererTag = -1;
/** The z-order of a widget's single renderer (a label, an image). */
constexpr int kSingleRendererZ = -1;

/**
 * Fits a renderer to the widget's content size:
 * - a widget that ignores its custom size shows a plain renderer at scale 1
 *   and leaves a nine-slice one as it is;
 * - otherwise a nine-slice renderer is stretched to the content size, and a
 *   plain one is scaled by content size / texture size on each axis; a
 *   texture without extent keeps scale 1 and its place, and the fit ends;
 * - the renderer is centred on the content box.
 * Returns the scale the fit gave the renderer, or nothing when it set none
 * (a nine-slice renderer left alone, a texture without extent).
 */
std::optional<Vec2> fitRenderer(Node* renderer, const Size& textureSize, const Widget& widget, bool nineSlice);

/**
 * Loads an image into a renderer: a Sprite, or a Scale9Sprite cut by
 * `capInsets`. A file goes through the texture cache, a sprite-frame name
 * through the sprite-frame cache; another kind loads nothing.
 */
void loadRendererImage(Node* renderer, bool nineSlice, const std::string& name, Widget::TextureResType type,
                       const Rect& capInsets);

/** A nine-slice renderer is mirrored by a negative scale, a sprite by its own flag. */
void flipRendererX(Node* renderer, bool nineSlice, bool flipped);
void flipRendererY(Node* renderer, bool nineSlice, bool flipped);

/** The font a widget's text uses until it is given another. */
inline const std::string kDefaultWidgetFontName = "Thonburi";

/**
 * Gives a label the font a widget font name names: the name of an existing
 * file is a TrueType font file, used at `size`; any other name is a system
 * font. True for a TrueType font.
 */
bool setLabelFontName(Label* label, const std::string& name, int size);
/** Resizes the label's TrueType font (to whole points) or its system font. */
void setLabelFontSize(Label* label, bool trueType, float size);

/**
 * A label dimension from a widget extent: whole points, 0 for a negative
 * extent or one that is not a number, and the largest dimension for one
 * beyond it (a plain conversion of those would be undefined).
 */
unsigned int toLabelDimension(float extent);

}  // namespace ui
}  // namespace brim
