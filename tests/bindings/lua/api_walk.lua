-- Lists every name scripts reach in a running game: module and class
-- functions (own, not inherited) and numbers, one per line, into API_WALK_OUT.
local out = assert(io.open(os.getenv("API_WALK_OUT"), "w"))
local standard = {}
for _, name in ipairs({"_G", "_VERSION", "assert", "collectgarbage", "dofile", "error", "gcinfo",
    "getfenv", "getmetatable", "ipairs", "load", "loadfile", "loadstring", "module", "newproxy",
    "next", "pairs", "pcall", "print", "rawequal", "rawget", "rawset", "require", "select",
    "setfenv", "setmetatable", "tonumber", "tostring", "type", "unpack", "xpcall", "coroutine",
    "debug", "io", "math", "os", "package", "string", "table", "bit", "jit", "arg"}) do
  standard[name] = true
end
for _, name in ipairs({"ai", "helper", "lpack"}) do pcall(require, name) end
local function kindOf(value)
  local t = type(value)
  if t == "function" then return "function" end
  if t == "number" then return "number" end
  return nil
end
local seen = {}
local function classFunctions(path, class)
  if seen[class] then return end
  seen[class] = true
  local base = getmetatable(class)
  for name, value in pairs(class) do
    if type(name) == "string" and name:sub(1, 2) ~= "__" and name:sub(1, 1) ~= "." then
      local inherited = type(base) == "table" and rawget(base, name) == value
      local kind = kindOf(value)
      if kind and not inherited then out:write(path, ".", name, " ", kind, "\n") end
      if type(value) == "table" and name ~= "tolua_ubox" then classFunctions(path .. "." .. name, value) end
    end
  end
end
for name, value in pairs(_G) do
  if type(name) == "string" and not standard[name] then
    if type(value) == "table" then classFunctions(name, value)
    elseif kindOf(value) then out:write(name, " ", kindOf(value), "\n") end
  end
end
for _, name in ipairs({"ai", "helper", "lpack"}) do
  if type(package.loaded[name]) == "table" then classFunctions(name, package.loaded[name]) end
end
for _, name in ipairs({"pack", "unpack"}) do
  if type(string[name]) == "function" then out:write("string.", name, " function\n") end
end
out:close()
io.stdout:write("api walk done\n")
io.stdout:flush()
