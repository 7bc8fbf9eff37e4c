-- Shader uniforms set by location and by name reach GL with all four
-- components; textures are built from text with a font definition table or
-- a font name and size.
local function count(...) return select("#", ...) end
local vertex = [[
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
]]
local fragment = [[
uniform vec4 u_first;
uniform vec4 u_second;
void main() { gl_FragColor = u_first + u_second; }
]]
local program = cc.GLProgram:createWithByteArrays(vertex, fragment)
assert(tolua.type(program) == "cc.GLProgram")
local state = cc.GLProgramState:getOrCreateWithGLProgram(program)
local location = program:getUniform("u_second").location
assert(location >= 0)
state:setUniformVec4("u_first", {x = 1, y = 2, z = 3, w = 4})
state:setUniformVec4(location, {x = 5, y = 6, z = 7, w = 8})
state:apply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
local function same(name, expected)
  local got = {uniform4(state, name)}
  for i = 1, 4 do
    assert(got[i] == expected[i], name .. "[" .. i .. "] = " .. tostring(got[i]))
  end
end
same("u_first", {1, 2, 3, 4})
same("u_second", {5, 6, 7, 8})
-- A number is a location, not the name "0" of some uniform: the other one stays.
assert(count(state:setUniformVec4("u_first", 7)) == 0)
state:apply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
same("u_first", {1, 2, 3, 4})

-- Text textures: a font definition table, or font name and size with the
-- longer forms adding the box and the alignments.
local fromDefinition = cc.Texture2D:new()
assert(fromDefinition:initWithString("Hi", {fontName = "DejaVu Sans", fontSize = 20}) == true)
assert(fromDefinition:getPixelsWide() > 0 and fromDefinition:getPixelsHigh() > 0)
local fromName = cc.Texture2D:new()
assert(fromName:initWithString("Hi", "DejaVu Sans", 20) == true)
assert(fromName:getPixelsHigh() > 0)
local boxed = cc.Texture2D:new()
assert(boxed:initWithString("Hi", "DejaVu Sans", 20, {width = 64, height = 32}, 2, 1) == true)
assert(boxed:getContentSize().width == 64 and boxed:getContentSize().height == 32)
assert(count(cc.Texture2D:new():initWithString("Hi", 20)) == 0, "a number is no font definition")
assert(cc.Texture2D:new():initWithString("", "DejaVu Sans", 20) == false)
-- Sizes no image can hold are refused before anything is rendered.
assert(cc.Texture2D:new():initWithString("Hi", "DejaVu Sans", 1e9) == false)
assert(cc.Texture2D:new():initWithString("Hi", "DejaVu Sans", 0 / 0) == false)
assert(cc.Texture2D:new():initWithString("Hi", "DejaVu Sans", 20, {width = 40000, height = 8}) == false)
assert(cc.Texture2D:new():initWithString("Hi", {fontName = "DejaVu Sans", fontSize = -1e9}) == false)
