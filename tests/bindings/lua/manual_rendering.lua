-- The hand-written rendering calls: blend functions seen in the pixels,
-- uniforms read back from GL, attribute pointers, asynchronous loads, draw
-- node polygons, a batch node's sprites and tile data. The scene behind is
-- red; pixels are read at the window's centre.
local function count(...) return select("#", ...) end
local function near(a, b, tolerance) return math.abs(a - b) <= (tolerance or 2) end
local scene = cc.Director:getInstance():getRunningScene()
local function centre()
  frames(1)
  return {pixel(0.5, 0.5)}
end

-- Half-transparent blue over red: copied, then blended, and a single argument changes nothing.
local veil = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 128}, 480, 320)
scene:addChild(veil)
veil:setBlendFunc(1, 0)  -- ONE, ZERO: the layer's colour as it is
local colour = centre()
assert(colour[1] == 0 and colour[3] == 255, table.concat(colour, ","))
veil:setBlendFunc(770, 771)  -- SRC_ALPHA, ONE_MINUS_SRC_ALPHA
colour = centre()
assert(near(colour[1], 127, 3) and near(colour[3], 128, 3), table.concat(colour, ","))
veil:setBlendFunc(1)
colour = centre()
assert(near(colour[1], 127, 3), "one argument leaves the blend function")
veil:removeFromParent()

-- Uniforms: vec2 and vec4 from numbers, integer vectors and matrices from tables.
local vertex = [[
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
]]
local fragment = [[
uniform vec2 u_pair;
uniform vec4 u_four;
uniform ivec2 u_ints[2];
uniform mat2 u_mats[2];
void main() {
  float i = float(u_ints[0].x + u_ints[1].y);
  gl_FragColor = vec4(u_pair, i, u_mats[0][0][0] + u_mats[1][1][1]) + u_four;
}
]]
local program = cc.GLProgram:createWithByteArrays(vertex, fragment)
program:retain()  -- the frames below drain the pool
local name = program:getProgram()
assert(type(name) == "number" and name > 0)
local pair = program:getUniform("u_pair")
assert(type(pair) == "table" and type(pair.location) == "number" and pair.name == "u_pair", tostring(pair))
assert(program:getUniform("u_missing") == nil and count(program:getUniform(5)) == 0)
assert(program:getVertexAttrib("a_position").index >= 0 and program:getVertexAttrib("a_none") == nil)
program:use()
program:setUniformLocationF32(pair.location, 0.5, 0.25)
local x, y = uniformValues(name, "u_pair", 2, "float")
assert(x == 0.5 and y == 0.25, x .. "," .. y)
local four = program:getUniform("u_four").location
program:setUniformLocationF32(four, 1, 2, 3, 4)
local v = {uniformValues(name, "u_four", 4, "float")}
assert(v[1] == 1 and v[2] == 2 and v[3] == 3 and v[4] == 4)
local ints = program:getUniform("u_ints[0]") or program:getUniform("u_ints")
program:setUniformLocationWith2iv(ints.location, {1, 2, 3, 4}, 2)
local i0 = {uniformValues(name, "u_ints[0]", 2, "int")}
local i1 = {uniformValues(name, "u_ints[1]", 2, "int")}
assert(i0[1] == 1 and i0[2] == 2 and i1[1] == 3 and i1[2] == 4, table.concat(i0, ",") .. ";" .. table.concat(i1, ","))
local mats = program:getUniform("u_mats[0]") or program:getUniform("u_mats")
program:setUniformLocationWithMatrix2fv(mats.location, {1, 2, 3, 4, 5, 6}, 2)
local m1 = {uniformValues(name, "u_mats[1]", 4, "float")}
assert(m1[1] == 5 and m1[2] == 6 and m1[3] == 0 and m1[4] == 0, "fields past the table read as 0")
program:setUniformLocationWith2iv(ints.location, {9, 9}, 2 ^ 31)
assert(uniformValues(name, "u_ints[0]", 1, "int") == 1, "a count no shader holds sets nothing")
program:setUniformLocationWith2iv(ints.location, {}, 0)
program:setUniformLocationWithMatrix2fv(mats.location, {}, 0)
assert(uniformValues(name, "u_ints[0]", 1, "int") == 1, "a count of 0 sets nothing")

-- Texture parameters take the four GL numbers.
local texture = cc.Director:getInstance():getTextureCache():addImage(imagePath)
texture:setTexParameters(9728, 9728, 33071, 33071)
assert(count(texture:setTexParameters(9728, 9728, 33071)) == 0)

-- Asynchronous loads: the function is called once, with nil for a missing file.
local cache = cc.Director:getInstance():getTextureCache()
local loads = {}
cache:addImageAsync(folder .. "/missing.png", function(loaded) loads[#loads + 1] = tostring(loaded) end)
cache:addImageAsync(imagePath, function(loaded) loads[#loads + 1] = tolua.type(loaded) end)
for _ = 1, 1000 do
  if #loads >= 2 then break end
  rest()
end
frames(3)
table.sort(loads)
assert(#loads == 2 and loads[1] == "cc.Texture2D" and loads[2] == "nil", table.concat(loads, ","))

-- Draw node polygons: a count past the table's end draws nothing.
local square = {{x = 200, y = 120}, {x = 280, y = 120}, {x = 280, y = 200}, {x = 200, y = 200}}
local green, white = {r = 0, g = 1, b = 0, a = 1}, {r = 1, g = 1, b = 1, a = 1}
local drawNode = cc.DrawNode:create()
scene:addChild(drawNode)
drawNode:drawPolygon(square, 5, green, 0, white)
colour = centre()
assert(colour[1] == 255 and colour[2] == 0, "nothing drawn: " .. table.concat(colour, ","))
drawNode:drawPolygon(square, 4, green, 0, white)
colour = centre()
assert(colour[1] == 0 and colour[2] == 255, "the square: " .. table.concat(colour, ","))
drawNode:removeFromParent()

-- A batch node's sprites, pushed without a retain of their own.
local batch = cc.SpriteBatchNode:create(imagePath)
local one, two = cc.Sprite:createWithTexture(batch:getTexture()), cc.Sprite:createWithTexture(batch:getTexture())
batch:addChild(one)
batch:addChild(two)
local references = one:getReferenceCount()
local descendants = batch:getDescendants()
assert(#descendants == 2 and descendants[1] == one and descendants[2] == two)
for _ = 1, 3 do batch:getDescendants() end
assert(one:getReferenceCount() == references, "no retain per call")
assert(#cc.SpriteBatchNode:create(imagePath):getDescendants() == 0)

-- Tile data: the gid with its flags, and tiles replaced from a table.
local tmx = [[<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="cells" tilewidth="8" tileheight="8">
  <image source="cells.png" width="16" height="8"/>
  <tile id="1"><properties><property name="kind" value="water"/></properties></tile>
 </tileset>
 <layer name="ground" width="2" height="2">
  <data><tile gid="1"/><tile gid="2147483650"/><tile gid="2"/><tile gid="1"/></data>
 </layer>
</map>]]
local map = cc.TMXTiledMap:createWithXML(tmx, folder)
local layer = map:getLayer("ground")
local gid, flags = layer:getTileGIDAt({x = 1, y = 0})
assert(gid == 2 and flags == 0, "without the second argument the flags are 0")
gid, flags = layer:getTileGIDAt({x = 1, y = 0}, 0)
assert(gid == 2 and flags == 2147483648, "the horizontal flip: " .. flags)
assert(count(layer:getTileGIDAt()) == 0)
layer:setTiles({2, 1})
assert(layer:getTileGIDAt({x = 0, y = 0}) == 2 and layer:getTileGIDAt({x = 1, y = 0}) == 1)
assert(layer:getTileGIDAt({x = 0, y = 1}) == 0 and layer:getTileGIDAt({x = 1, y = 1}) == 0, "padded with 0")
assert(tolua.type(layer:getTileAt({x = 0, y = 0})) == "cc.Sprite" and layer:getTileAt({x = 1, y = 1}) == nil)
layer:setTiles({1, 1, 1, 1, 2, 2, 2})
assert(layer:getTileGIDAt({x = 1, y = 1}) == 1, "gids past the layer are dropped")
assert(map:getPropertiesForGID(2).kind == "water" and count(map:getPropertiesForGID(7)) == 0)

-- The orbit camera's spherical position, the three arguments ignored.
local camera = cc.OrbitCamera:create(1, 10, 0, 0, 90, 0, 0)
camera:startWithTarget(cc.Node:create())
assert(count(camera:sphericalRadius(0, 0, 0)) == 3)
assert(count(camera:sphericalRadius()) == 0)

-- Attribute pointers from a table (last: reading them back leaves GL's
-- attribute state to the test): only a table of the given length is
-- taken, and the state keeps the values for as long as it draws with them.
local state = cc.GLProgramState:create(program)
state:setVertexAttribPointer("a_position", 2, 5126, false, 0, {0, 0, 1, 0, 1, 1}, 5)
assert(count(appliedAttribute(state, "a_position", 6)) == 0, "a length that differs sets nothing")
state:setVertexAttribPointer("a_position", 2, 5126, false, 0, {0, 0.5, 1, 0, 1, 1}, 6)
collectgarbage()
local applied = {appliedAttribute(state, "a_position", 6)}
assert(#applied == 6 and applied[2] == 0.5 and applied[6] == 1, table.concat(applied, ","))
program:release()
