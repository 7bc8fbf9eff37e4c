-- Labels and menu items made through "cc": the creators' overloads, the
-- defaults of the short forms, what one setter keeps of another's work,
-- and object arrays that must hold only their class.
local function count(...) return select("#", ...) end
local texture = cc.Director:getInstance():getTextureCache():addImage(imagePath)
assert(tolua.type(texture) == "cc.Texture2D")

-- A shadow with no argument: opaque black, 2 right and 2 down, unblurred.
local label = cc.Label:create()
label:enableShadow()
local r, g, b, a, dx, dy, blur = shadow(label)
assert(r == 0 and g == 0 and b == 0 and a == 1, "opaque black")
assert(dx == 2 and dy == -2 and blur == 0, "offset (2, -2), no blur")
label:enableShadow({r = 255, g = 0, b = 0, a = 255}, {width = 4, height = 5}, 3)
r, g, b, a, dx, dy, blur = shadow(label)
assert(r == 255 and dx == 4 and dy == 5 and blur == 0, "the blur radius is not used")

-- One dimension or one alignment set keeps the other.
label:setDimensions(100, 40)
label:setWidth(60)
assert(label:getWidth() == 60 and label:getHeight() == 40)
assert(label:getDimensions().height == 40)
label:setVerticalAlignment(2)
label:setAlignment(1)
assert(label:getHorizontalAlignment() == 1 and label:getVerticalAlignment() == 2)
label:setAlignment(2, 0)
assert(label:getTextAlignment() == 2 and label:getVerticalAlignment() == 0)
label:setTextColor({r = 1, g = 2, b = 3, a = 4})
assert(label:getTextColor().b == 3 and label:getTextColor().a == 4)

-- A char map from a texture userdata and from the image file: the same cells.
local fromTexture = cc.Label:createWithCharMap(texture, 8, 8, 48)
local fromFile = cc.Label:createWithCharMap(imagePath, 8, 8, 48)
assert(tolua.type(fromTexture) == "cc.Label" and tolua.type(fromFile) == "cc.Label")
for _, charMap in ipairs({fromTexture, fromFile}) do
  charMap:setString("0110")
  assert(charMap:getStringLength() == 4)
  assert(charMap:getContentSize().width == 32, charMap:getContentSize().width)
  assert(tolua.type(charMap:getLetter(1)) == "cc.Sprite")
  assert(charMap:getLetter(40) == nil)
end
assert(count(cc.Label:createWithCharMap(folder .. "/missing.png", 8, 8, 48)) == 0 or
       cc.Label:createWithCharMap(folder .. "/missing.png", 8, 8, 48) == nil)
assert(fromTexture:setCharMap(imagePath, 8, 8, 48) == true)

-- The font atlas is its own opaque class, never the label that was asked.
local atlas = fromTexture:getFontAtlas()
assert(tolua.type(atlas) == "cc.FontAtlas", tolua.type(atlas))
assert(atlas ~= fromTexture)

-- A TTF configuration: the given fields, the rest at their defaults.
local dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
if io.open(dejaVu) then
  local ttf = cc.Label:create()
  assert(ttf:setTTFConfig({fontFilePath = dejaVu, fontSize = 20}) == true)
  local config = ttf:getTTFConfig()
  assert(config.fontSize == 20 and config.outlineSize == 0 and config.distanceFieldEnabled == false)
  ttf:setString("Ab")
  assert(ttf:getContentSize().width > 0)
end
assert(cc.Label:create():setTTFConfig({fontFilePath = folder .. "/none.ttf"}) == false)

-- The char-map label: "_create" takes 0, 2 or 5 arguments; 4 give nothing.
assert(count(cc.LabelAtlas:_create("12", imagePath, 8, 8)) == 0)
assert(tolua.type(cc.LabelAtlas:_create()) == "cc.LabelAtlas")
local digits = cc.LabelAtlas:_create("10", imagePath, 8, 8, 48)
assert(tolua.type(digits) == "cc.LabelAtlas" and digits:getString() == "10")
assert(cc.LabelAtlas:_create():initWithString("1", texture, 8, 8, 48) == true)
assert(cc.LabelAtlas:_create():initWithString("1", folder .. "/missing.png", 8, 8, 48) == false)

-- The default font size reaches items made later, not those already made.
local oldSize = cc.MenuItemFont:getFontSize()
cc.MenuItemFont:setFontSize(40)
local early = cc.MenuItemFont:create("early")
cc.MenuItemFont:setFontSize(20)
local late = cc.MenuItemFont:create("late")
assert(early:getFontSizeObj() == 40 and late:getFontSizeObj() == 20)
early:setFontSizeObj(25)
assert(early:getFontSizeObj() == 25 and cc.MenuItemFont:getFontSize() == 20)
cc.MenuItemFont:setFontSize(oldSize)
assert(tolua.type(early:getLabel()) == "cc.Label", "the label as its own class")

-- Sub-items: a sprite among them fails the call and keeps the old list.
local toggle = cc.MenuItemToggle:create(early)
toggle:setSubItems({late, cc.Sprite:create()})
assert(toggle:getSelectedItem() == early)
toggle:setSubItems({late, early})
toggle:setSelectedIndex(1)
assert(toggle:getSelectedItem() == early and toggle:getSelectedIndex() == 1)
toggle:setSelectedIndex(0)
assert(toggle:getSelectedItem() == late)
assert(tolua.type(toggle:getSelectedItem()) == "cc.MenuItemFont")

-- Menu items answer their state; the menu aligns what it holds.
late:setEnabled(false)
assert(late:isEnabled() == false)
assert(type(late:rect().width) == "number")
