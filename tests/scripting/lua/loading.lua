-- Scripts come through the search paths, compiled files before sources.
local plain = require "modules.plain"
assert(plain.name == "plain")
assert(plain.loadedAs == "modules.plain", "the module name reaches the chunk")
assert(require "modules.plain" == plain, "a module is loaded once")

local shadowed = require "shadowed"
assert(shadowed.from == "luac", "the .luac file wins over the .lua beside it")

local ok, message = pcall(require, "no.such.module")
assert(not ok and message:find("module 'no.such.module' not found", 1, true), message)

ok, message = pcall(require, "modules.broken")
assert(not ok and message:find("modules/broken.lua", 1, true), message)

assert(select("#", print("print is silent", 1, nil)) == 0)
assert(type(package.preload["socket.core"]) == "function")
assert(type(package.preload["mime.core"]) == "function")

TEST_DONE = true
