-- A script builds a scene of layers and sprites from an image file and reads
-- back what it set. The test gives it imagePath, a 16 x 8 image whose left
-- half is green and right half blue.

local function count(...) return select('#', ...) end

local director = cc.Director:getInstance()
assert(director == cc.Director:getInstance(), "one userdata for the director")

local cache = director:getTextureCache()
assert(tolua.type(cache) == "cc.TextureCache")
local texture = cache:addImage(imagePath)
assert(tolua.type(texture) == "cc.Texture2D", tostring(tolua.type(texture)))
assert(cache:addImage(imagePath) == texture, "the cache shares one texture per file")
assert(cache:getTextureForKey(imagePath) == texture)
assert(texture:getPixelsWide() == 16 and texture:getPixelsHigh() == 8)
local size = texture:getContentSize()
assert(size.width == 16 and size.height == 8)
assert(texture:getBitsPerPixelForFormat() == texture:getBitsPerPixelForFormat(texture:getPixelFormat()))
assert(cache:getTextureForKey("no such key") == nil)
assert(cache:addImage("no/such/image.png") == nil)

local scene = cc.Scene:create()
local background = cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 64, 64)
assert(tolua.type(background) == "cc.LayerColor")
local s = background:getContentSize()
assert(s.width == 64 and s.height == 64)
background:changeWidthAndHeight(64, 48)
assert(background:getContentSize().height == 48)
background:changeHeight(64)
scene:addChild(background, -1, 1)

-- Sprites from the file, from the texture with a rectangle, from a frame.
local whole = cc.Sprite:create(imagePath)
assert(tolua.type(whole) == "cc.Sprite")
assert(whole:getTexture() == texture)
local r = whole:getTextureRect()
assert(r.x == 0 and r.width == 16 and r.height == 8)
whole:setPosition(16, 16)
background:addChild(whole, 1, 10)

local blue = cc.Sprite:createWithTexture(texture, {x = 8, y = 0, width = 8, height = 8})
assert(blue:isTextureRectRotated() == false, "two arguments pass rotated false")
assert(blue:getTextureRect().x == 8)
blue:setPosition(48, 48)
background:addChild(blue, 2, 11)

local frame = cc.SpriteFrame:create(imagePath, {x = 0, y = 0, width = 8, height = 8})
assert(tolua.type(frame) == "cc.SpriteFrame")
assert(frame:getTexture() == texture)
assert(frame:getRect().width == 8)
local copy = frame:clone()
assert(copy ~= frame and copy:getRect().width == 8)
local green = cc.Sprite:createWithSpriteFrame(frame)
assert(green:isFrameDisplayed(frame))
assert(green:getSpriteFrame() ~= nil)
green:setPosition(48, 16)
background:addChild(green, 3, 12)
assert(count(cc.Sprite:create(imagePath, {})) == 1)
assert(count(cc.Sprite:create({})) == 0, "a table is no file name")

-- A child got back by tag is the sprite's own userdata, of its own class.
for tag, sprite in pairs({[10] = whole, [11] = blue, [12] = green}) do
    local child = background:getChildByTag(tag)
    assert(tolua.type(child) == "cc.Sprite", tolua.type(child))
    assert(child == sprite and child == background:getChildByTag(tag))
    assert(child:getTexture() == texture, "sprite methods on a child got as a node")
end
local kinds = {}
for _, child in ipairs(scene:getChildren()) do kinds[#kinds + 1] = tolua.type(child) end
assert(table.concat(kinds, ",") == "cc.LayerColor")

-- The frame cache: a string names a cached frame, an object is used as is.
local frames = cc.SpriteFrameCache:getInstance()
assert(frames == cc.SpriteFrameCache:getInstance())
frames:addSpriteFrame(copy, "left.png")
assert(frames:getSpriteFrame("left.png") == copy)
assert(frames:getSpriteFrame("missing.png") == nil)
blue:setSpriteFrame("left.png")
assert(blue:isFrameDisplayed(copy) and blue:getTextureRect().x == 0)
blue:setSpriteFrame(cc.SpriteFrame:createWithTexture(texture, {x = 8, y = 0, width = 8, height = 8}))
assert(blue:getTextureRect().x == 8)
blue:setSpriteFrame("missing.png")
assert(blue:getTextureRect().x == 8, "an unknown frame name changes nothing")

-- Flags and texture rectangles.
whole:setFlippedX(true)
assert(whole:isFlippedX() and not whole:isFlippedY())
whole:setFlippedX(false)
whole:setTextureRect({x = 0, y = 0, width = 16, height = 8}, false, {width = 16, height = 8})
assert(whole:getTextureRect().width == 16)

-- Animations: frames read from arrays skip elements of other classes.
local animation = cc.Animation:createWithSpriteFrames({frame, 5, scene, copy})
assert(tolua.type(animation) == "cc.Animation")
assert(animation:getDelayPerUnit() == 0 and animation:getLoops() == 1, "defaults: delay 0, one loop")
local animationFrames = animation:getFrames()
assert(#animationFrames == 2 and tolua.type(animationFrames[1]) == "cc.AnimationFrame")
assert(animationFrames[2]:getSpriteFrame() == copy)
local timed = cc.Animation:createWithSpriteFrames({frame, copy}, 0.25, 3)
assert(timed:getDelayPerUnit() == 0.25 and timed:getLoops() == 3 and timed:getDuration() == 0.5)
local info = cc.AnimationFrame:create(frame, 2, {n = 5})
assert(info:getUserInfo().n == "5", "numbers given by a script come back as strings")
info:setUserInfo({name = "step"})
assert(info:getUserInfo().name == "step" and info:getUserInfo().n == nil)
local built = cc.Animation:create({info, "x"}, 0.5)
assert(built:getLoops() == 1 and #built:getFrames() == 1 and built:getTotalDelayUnits() == 2)
built:setFrames({info, info:clone()})
assert(#built:getFrames() == 2)
assert(built:clone() ~= built and #built:clone():getFrames() == 2)

local animations = cc.AnimationCache:getInstance()
local separate = cc.AnimationCache:new()
assert(tolua.type(separate) == "cc.AnimationCache" and separate ~= animations)
animations:addAnimation(timed, "walk")
assert(animations:getAnimation("walk") == timed)
assert(separate:getAnimation("walk") == nil)
assert(animations:getAnimation("run") == nil)

-- A gradient layer and a draw node sit among the sprites.
local gradient = cc.LayerGradient:create({r = 0, g = 0, b = 0, a = 255}, {r = 255, g = 255, b = 255, a = 128},
    {x = 1, y = 0})
gradient:setStartOpacity(300)
assert(gradient:getStartOpacity() == 44 and gradient:getEndOpacity() == 128)
assert(gradient:getVector().x == 1 and gradient:getEndColor().g == 255)
gradient:setVisible(false)
scene:addChild(gradient, 5)
local draw = cc.DrawNode:create()
draw:drawDot({x = 4, y = 60}, 2, {r = 1, g = 1, b = 1, a = 1})
scene:addChild(draw, 6, 40)
assert(tolua.type(scene:getChildByTag(40)) == "cc.DrawNode")

_G.spriteScene = scene
scene:retain()
