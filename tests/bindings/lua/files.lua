-- Files, search paths, images and the user settings as a game script uses
-- them. The test sets: folder (a fresh folder holding "hello.txt"), pngPath
-- (a 3 x 2 RGBA PNG), and natives.userDefault() for the settings object.

local function count(...) return select("#", ...) end
local function endsWith(text, tail) return text:sub(-#tail) == tail end

-- The file utility: one plain userdata, the same each time.
local files = cc.FileUtils:getInstance()
assert(tolua.type(files) == "cc.FileUtils")
assert(rawequal(files, cc.FileUtils:getInstance()))
local writable = files:getWritablePath()
assert(type(writable) == "string" and endsWith(writable, "/"))
assert(count(cc.FileUtils.getWritablePath(cc.Node:create())) == 0, "a node is no file utility")
assert(count(cc.FileUtils.getWritablePath(cc.FileUtils)) == 0, "the class table is no file utility")

-- Search paths: a 1-based array of strings; a number keeps its text, a boolean is skipped.
files:setSearchPaths({folder, 12, true, "/elsewhere/"})
local paths = files:getSearchPaths()
assert(paths[0] == nil and type(paths[1]) == "string")
assert(paths[1] == folder and endsWith(paths[2], "/12/") and paths[3] == "/elsewhere/",
       table.concat(paths, ";"))
for _, path in ipairs(paths) do assert(type(path) == "string") end
files:addSearchPath("/appended/")
files:addSearchPath("/in-front/", true)
paths = files:getSearchPaths()
assert(paths[1] == "/in-front/" and endsWith(paths[#paths], "/appended/"), table.concat(paths, ";"))
files:setSearchPaths({folder})

files:setSearchResolutionsOrder({"hd"})
files:addSearchResolutionsOrder("sd")
files:addSearchResolutionsOrder("xhd", true)
local orders = files:getSearchResolutionsOrder()
assert(orders[1] == "xhd/" and orders[2] == "hd/" and orders[#orders] == "sd/", table.concat(orders, ";"))
files:setSearchResolutionsOrder({})

-- Names resolve through the search paths.
assert(files:isFileExist("hello.txt") and not files:isFileExist("missing.txt"))
assert(files:fullPathForFilename("hello.txt") == folder .. "hello.txt")
assert(files:getStringFromFile("hello.txt") == "hello")
assert(files:fullPathFromRelativeFile("other.txt", folder .. "hello.txt") == folder .. "other.txt")
assert(files:isAbsolutePath("/abs") == true and files:isAbsolutePath("rel") == false)
files:setPopupNotify(false)
assert(files:isPopupNotify() == false)
files:setPopupNotify(true)
assert(files:isPopupNotify() == true)
files:purgeCachedEntries()

-- A map written into the writable folder reads back the same.
local map = {name = "brim", level = 3, ratio = 0.5, tags = {"a", "b"}, nested = {deep = "yes"}}
local saved = writable .. "bindings-map.plist"
assert(files:writeToFile(map, saved) == true)
local back = files:getValueMapFromFile(saved)
assert(back.name == "brim" and tonumber(back.level) == 3 and tonumber(back.ratio) == 0.5)
assert(back.tags[1] == "a" and back.tags[2] == "b" and #back.tags == 2 and back.nested.deep == "yes")
assert(next(files:getValueMapFromFile(folder .. "missing.plist")) == nil)
assert(files:writeToFile(map, folder .. "no/such/folder/x.plist") == false)
assert(count(files:writeToFile("not a map", saved)) == 0)

-- Images: the PNG reports its size; one argument saves RGB, false keeps the alpha.
local image = cc.Image:new()
assert(tolua.type(image) == "cc.Image")
assert(image:initWithImageFile(pngPath) == true)
assert(image:getWidth() == 3 and image:getHeight() == 2)
assert(image:hasAlpha() == true and image:getBitPerPixel() == 32 and image:getFileType() == 1)
assert(image:isCompressed() == false and image:getNumberOfMipmaps() == 0, image:getNumberOfMipmaps())
assert(image:saveToFile(folder .. "rgb.png") == true)
assert(image:saveToFile(folder .. "rgba.png", false) == true)
local rgb, rgba = cc.Image:new(), cc.Image:new()
assert(rgb:initWithImageFile(folder .. "rgb.png") and rgba:initWithImageFile(folder .. "rgba.png"))
assert(rgb:hasAlpha() == false and rgb:getBitPerPixel() == 24 and rgb:getWidth() == 3)
assert(rgba:hasAlpha() == true and rgba:getBitPerPixel() == 32)
assert(rgb:getRenderFormat() ~= rgba:getRenderFormat())

local empty = cc.Image:new()
assert(empty:initWithImageFile(folder .. "hello.txt") == false, "text is no image")
assert(empty:saveToFile(folder .. "empty.png") == false, "nothing to save")
assert(empty:getWidth() == 0)

-- User settings: defaults for missing keys, then what was set.
local settings = natives.userDefault()
assert(tolua.type(settings) == "cc.UserDefault")
assert(settings:getIntegerForKey("missing", 5) == 5)
assert(settings:getIntegerForKey("missing") == 0)
assert(settings:getStringForKey("missing", nil) == "", "nil passes as the empty string")
assert(settings:getStringForKey("missing", "fallback") == "fallback")
assert(settings:getBoolForKey("missing") == false and settings:getBoolForKey("missing", true) == true)
assert(settings:getFloatForKey("missing", 1.5) == 1.5 and settings:getDoubleForKey("missing") == 0)
settings:setIntegerForKey("level", 7)
settings:setBoolForKey("sound", true)
settings:setFloatForKey("volume", 0.25)
settings:setDoubleForKey("ratio", 2.5)
settings:setStringForKey("player", "ann")
settings:flush()
assert(settings:getIntegerForKey("level", 5) == 7 and settings:getIntegerForKey("level") == 7)
assert(settings:getBoolForKey("sound") == true and settings:getFloatForKey("volume") == 0.25)
assert(settings:getDoubleForKey("ratio", 0) == 2.5 and settings:getStringForKey("player") == "ann")
assert(count(settings:setIntegerForKey("level")) == 0 and settings:getIntegerForKey("level") == 7)
assert(endsWith(cc.UserDefault:getXMLFilePath(), "UserDefault.xml"))
assert(cc.UserDefault:isXMLFileExist() == true)
assert(count(cc.UserDefault.getIntegerForKey(files, "level")) == 0, "a file utility is no settings object")
