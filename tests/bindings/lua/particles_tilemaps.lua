-- Particle systems and tile maps made through "cc": the system's own
-- one-number setters, a system built from a property-list table, the batch
-- node's atlas, and the value tables of TMX maps.
local function count(...) return select("#", ...) end

-- The particle system's setScale takes one number: two do nothing.
local fire = cc.ParticleFire:create()
assert(tolua.type(fire) == "cc.ParticleFire")
fire:setScale(2, 3)
assert(fire:getScaleX() == 1 and fire:getScaleY() == 1, "two numbers leave the scale")
fire:setScale(2)
assert(fire:getScaleX() == 2 and fire:getScaleY() == 2)
fire:setRotation(30)
assert(fire:getRotation() == 30)
assert(cc.ParticleSun:createWithTotalParticles(7):getTotalParticles() == 7)
fire:setStartColor({r = 0.5, g = 0.25, b = 1, a = 1})
assert(fire:getStartColor().g == 0.25)
fire:setGravity({x = 3, y = -4})
assert(fire:getGravity().y == -4)
fire:setEmitterMode(1)
assert(fire:getEmitterMode() == 1)

-- A property-list table builds the system; a file name is tried first.
local plist = {
  maxParticles = 12, duration = -1, emitterType = 0, particleLifespan = 2, angle = 90,
  startColorRed = 1, startColorAlpha = 1, finishColorBlue = 1, startParticleSize = 4,
  textureFileName = imagePath, blendFuncSource = 770, blendFuncDestination = 771,
}
local fromTable = cc.ParticleSystemQuad:create(plist)
assert(tolua.type(fromTable) == "cc.ParticleSystemQuad")
assert(fromTable:getTotalParticles() == 12 and fromTable:getAngle() == 90 and fromTable:getLife() == 2)
assert(fromTable:getTexture() ~= nil)
assert(count(cc.ParticleSystemQuad:create(folder .. "/missing.plist")) == 0 or
       cc.ParticleSystemQuad:create(folder .. "/missing.plist") == nil)
assert(tolua.type(cc.ParticleSystemQuad:create()) == "cc.ParticleSystemQuad")

-- The batch node hands out its atlas as the opaque class and takes it back;
-- nil is refused, since the node draws through its atlas.
local batch = cc.ParticleBatchNode:create(imagePath)
local atlas = batch:getTextureAtlas()
assert(tolua.type(atlas) == "cc.TextureAtlas", tolua.type(atlas))
batch:setTextureAtlas(nil)
assert(batch:getTextureAtlas() == atlas)
batch:setTextureAtlas(atlas)
assert(batch:getTextureAtlas() == atlas)
assert(tolua.type(batch:getTexture()) == "cc.Texture2D")

-- A map from TMX text: properties, tile properties keyed by gid, objects.
local tmx = [[<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">
 <properties><property name="level" value="3"/></properties>
 <tileset firstgid="1" name="cells" tilewidth="8" tileheight="8">
  <image source="cells.png" width="16" height="8"/>
  <tile id="11"><properties><property name="kind" value="lava"/></properties></tile>
 </tileset>
 <layer name="ground" width="2" height="1">
  <data><tile gid="1"/><tile gid="2"/></data>
 </layer>
 <objectgroup name="spawns">
  <object name="hero" x="0" y="0" width="8" height="8"/>
  <object name="foe" x="8" y="0"/>
 </objectgroup>
</map>]]
local info = cc.TMXMapInfo:createWithXML(tmx, folder)
assert(tolua.type(info) == "cc.TMXMapInfo")
assert(info.retain == nil, "the map record has no base, so no Ref methods")
local tiles = info:getTileProperties()
assert(type(tiles["12"]) == "table" and tiles["12"].kind == "lava", "keys are decimal strings")
assert(tiles[12] == nil)
info:setTileProperties({["7"] = {kind = "ice"}, ["12"] = tiles["12"]})
local back = info:getTileProperties()
assert(back["7"].kind == "ice" and back["12"].kind == "lava", "read back as integer keys")
assert(#info:getLayers() == 1 and tolua.type(info:getLayers()[1]) == "cc.TMXLayerInfo")
-- A list with one stray element is refused whole.
local layers = info:getLayers()
info:setLayers({layers[1], cc.Node:create()})
assert(#info:getLayers() == 1)
info:setTilesets({cc.TMXObjectGroup:new()})
assert(#info:getTilesets() == 1 and tolua.type(info:getTilesets()[1]) == "cc.TMXTilesetInfo")
info:setObjectGroups({})
assert(#info:getObjectGroups() == 0)

local map = cc.TMXTiledMap:createWithXML(tmx, folder)
assert(tolua.type(map) == "cc.TMXTiledMap")
assert(map:getProperty("level") == "3" or map:getProperty("level") == 3)
assert(map:getProperties().level ~= nil)
assert(map:getMapSize().width == 2 and map:getTileSize().height == 8)
local layer = map:getLayer("ground")
assert(tolua.type(layer) == "cc.TMXLayer" and layer:getLayerName() == "ground")
assert(map:getLayer("sky") == nil)
assert(tolua.type(layer:getTileAt({x = 1, y = 0})) == "cc.Sprite")
assert(layer:getPositionAt({x = 1, y = 0}).x == 8)
assert(tolua.type(layer:getTileSet()) == "cc.TMXTilesetInfo")

local group = map:getObjectGroup("spawns")
local objects = group:getObjects()
assert(#objects == 2 and objects[1].name == "hero" and objects[2].name == "foe", "a 1-based array of tables")
assert(group:getObject("foe").name == "foe")
assert(next(group:getObject("nobody")) == nil, "an empty table for no such object")
group:setObjects({{name = "only"}})
assert(#group:getObjects() == 1 and group:getObjects()[1].name == "only")
map:setObjectGroups({group, cc.Sprite:create()})
assert(#map:getObjectGroups() == 1 and map:getObjectGroups()[1] == group, "a stray element changes nothing")
map:setObjectGroups({})
assert(#map:getObjectGroups() == 0)

-- A label without a font has no atlas yet: the batch node's quad calls it
-- inherits refuse instead of reaching for one.
local bare = cc.Label:create()
bare:insertQuadFromSprite(cc.Sprite:create(), -1)
bare:increaseAtlasCapacity()
bare:removeChildAtIndex(0, true)
assert(bare:getChildrenCount() == 0)
