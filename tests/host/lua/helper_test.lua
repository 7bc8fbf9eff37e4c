-- The "helper" library in a real state. SCRATCH is an empty folder of this
-- test, WRITABLE the engine's writable folder, CHOOSER_DIR the folder of a
-- stand-in file chooser, SCRIPT_KEY the key derived for this run.
require "helper"

local function check(label, got, want)
  if got ~= want then
    error(string.format("%s: got %s, want %s", label, tostring(got), tostring(want)), 2)
  end
end

local function exists(path)
  local f = io.open(path, "rb")
  if f then f:close() return true end
  return os.execute("test -d '" .. path .. "'") == 0
end

local function writeFile(path, text)
  local f = assert(io.open(path, "wb"))
  f:write(text)
  f:close()
end

local function readFile(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local text = f:read("*a")
  f:close()
  return text
end

-- The table is complete and nothing else is in it.
local names = {"getUpdatePath", "createDirectory", "deleteFile", "deleteDirectory",
  "setUpdatePath", "getFileData", "xxtea_encrypt", "xxtea_decrypt", "xxtea_sign", "genMD5",
  "resetGame", "getRelativeTime", "band", "bor", "lshift", "rshift", "bnot", "bxor",
  "makeI64", "getOpenFileName", "getMacAddress"}
local count = 0
for _ in pairs(helper) do count = count + 1 end
check("function count", count, #names)
for _, name in ipairs(names) do check("function " .. name, type(helper[name]), "function") end

-- Folders: relative paths land under the writable folder; only the parts a
-- "/" ends are made.
check("update path", helper.getUpdatePath(), WRITABLE .. "update/")
check("relative folders", helper.createDirectory("a/b/"), WRITABLE .. "a/b/")
check("a/b made", exists(WRITABLE .. "a/b"), true)
check("relative without slash", helper.createDirectory("c/d"), WRITABLE .. "c/d")
check("c made", exists(WRITABLE .. "c"), true)
check("d not made", exists(WRITABLE .. "c/d"), false)
check("existing folders count", helper.createDirectory("a/b/"), WRITABLE .. "a/b/")
check("absolute folders", helper.createDirectory(SCRATCH .. "x/y/"), SCRATCH .. "x/y/")
check("x/y made", exists(SCRATCH .. "x/y"), true)
writeFile(SCRATCH .. "plain", "")
check("a file in the way fails", helper.createDirectory(SCRATCH .. "plain/sub/"), nil)
check("createDirectory needs a string", pcall(helper.createDirectory, {}), false)

-- Files.
writeFile(SCRATCH .. "data.bin", "ab\0cd")
check("file bytes", helper.getFileData(SCRATCH .. "data.bin"), "ab\0cd")
check("missing file reads empty", helper.getFileData(SCRATCH .. "missing"), "")
check("getFileData of a table", helper.getFileData({}), nil)
check("deleteFile", helper.deleteFile(SCRATCH .. "data.bin"), true)
check("deleteFile again", helper.deleteFile(SCRATCH .. "data.bin"), nil)
check("deleteFile without a path", helper.deleteFile(), nil)

-- Trees: contents go, dot-folders stay (so the removal fails), links are
-- removed without touching what they point at.
local tree = SCRATCH .. "tree"
helper.createDirectory(tree .. "/sub/deeper/")
writeFile(tree .. "/sub/deeper/f", "x")
writeFile(tree .. "/.hidden-file", "x")
check("tree removed", helper.deleteDirectory(tree), true)
check("tree gone", exists(tree), false)

helper.createDirectory(tree .. "/.git/objects/")
writeFile(tree .. "/other", "x")
check("dot folder blocks removal", helper.deleteDirectory(tree .. "/"), nil)
check("dot folder kept", exists(tree .. "/.git/objects"), true)
check("file beside it removed", exists(tree .. "/other"), false)

local outside = SCRATCH .. "outside"
helper.createDirectory(outside .. "/")
writeFile(outside .. "/keep", "x")
local linked = SCRATCH .. "linked"
helper.createDirectory(linked .. "/")
os.execute("ln -s '" .. outside .. "' '" .. linked .. "/link'")
check("tree with a link removed", helper.deleteDirectory(linked), true)
check("link target untouched", readFile(outside .. "/keep"), "x")
os.execute("ln -s '" .. outside .. "' '" .. SCRATCH .. "toplink'")
check("a link itself is removed", helper.deleteDirectory(SCRATCH .. "toplink"), true)
check("its target stays", readFile(outside .. "/keep"), "x")
os.execute("ln -s '" .. outside .. "' '" .. SCRATCH .. "slashlink'")
check("a link named with a slash is removed", helper.deleteDirectory(SCRATCH .. "slashlink/"), true)
check("its target stays too", readFile(outside .. "/keep"), "x")
check("single file through deleteDirectory", helper.deleteDirectory(outside .. "/keep"), true)
check("empty path", helper.deleteDirectory(""), nil)
check("missing folder", helper.deleteDirectory(SCRATCH .. "nope"), nil)

-- The update folder goes first in package.path every call, and into the
-- search paths once.
local oldPath = package.path
local dir = helper.setUpdatePath()
check("setUpdatePath result", dir, WRITABLE .. "update/")
check("package.path", package.path, dir .. "/?.lua;" .. oldPath)
helper.setUpdatePath()
check("package.path twice", package.path, dir .. "/?.lua;" .. dir .. "/?.lua;" .. oldPath)

-- The cipher: round trips with the script key and with a given key; a wrong
-- key gives "", compressed plain text is inflated.
check("sign", helper.xxtea_sign(), "XXTEA")
local secret = "a secret text that spans several words"
check("script key round trip", helper.xxtea_decrypt(helper.xxtea_encrypt(secret)), secret)
check("given key round trip", helper.xxtea_decrypt(helper.xxtea_encrypt(secret, "k1"), "k1"), secret)
check("script key is the default", helper.xxtea_decrypt(helper.xxtea_encrypt(secret, SCRIPT_KEY)), secret)
check("wrong key", helper.xxtea_decrypt(helper.xxtea_encrypt(secret, "k1"), "k2"), "")
check("empty key means the script key", helper.xxtea_encrypt(secret, ""), helper.xxtea_encrypt(secret))
local zlibHello = "\120\156\203\72\205\201\201\7\0\6\44\2\21"
check("compressed plain text", helper.xxtea_decrypt(helper.xxtea_encrypt(zlibHello)), "hello")
check("encrypt of a number", helper.xxtea_encrypt(5), nil)
check("decrypt of nil", helper.xxtea_decrypt(nil), nil)

-- MD5 against RFC 1321's test suite; the script key is the digest of the
-- key material.
local digests = {
  {"", "d41d8cd98f00b204e9800998ecf8427e"},
  {"abc", "900150983cd24fb0d6963f7d28e17f72"},
  {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  {string.rep("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
}
for _, case in ipairs(digests) do check("md5 " .. case[1], helper.genMD5(case[1]), case[2]) end
check("md5 of a table is of empty text", helper.genMD5({}), digests[1][2])
check("script key", SCRIPT_KEY, helper.genMD5("0123456789abcdef0123456789abcdef"))

-- Local date.
check("one argument", helper.getRelativeTime(1), nil)
check("three arguments", helper.getRelativeTime(1, 2, 3), nil)
local now = os.date("*t")
local date = helper.getRelativeTime(7, 7)
check("current year", date.year, now.year)
check("current month", date.month, now.month)
check("current day", date.day, now.day)
check("wday", date.wday, now.wday - 1)
check("yday", date.yday, now.yday - 1)
local dayAhead = helper.getRelativeTime(86400 * 2, 86400)
local expected = os.date("*t", os.time() + 86400)
check("a day ahead", dayAhead.day, expected.day)

-- Bits on 32-bit signed integers.
local bitCases = {
  {"band", {-1, 255}, 255}, {"bor", {1, 6}, 7}, {"bxor", {5, 3}, 6}, {"bnot", {0}, -1},
  {"rshift", {-16, 2}, -4}, {"lshift", {1, 33}, 2}, {"lshift", {1, 31}, -2147483648},
  {"band", {4294967295, 15}, 15},
}
for _, case in ipairs(bitCases) do
  check(case[1] .. "(" .. table.concat(case[2], ",") .. ")", helper[case[1]](unpack(case[2])), case[3])
end
check("makeI64", helper.makeI64(1, 2), 4294967298)
check("makeI64 high half lost", helper.makeI64(4294967296 + 3, 0), 3 * 4294967296)

-- The "Open" dialog through the stand-in chooser.
os.remove(CHOOSER_DIR .. "choice.txt")
check("cancelled", helper.getOpenFileName(), nil)
local args = readFile(CHOOSER_DIR .. "args.txt")
if not args:find("title=\233\128\137\230\139\169\230\150\135\228\187\182\n", 1, true) then error("title: " .. args) end
if not args:find("filter=mp3 | *.mp3\n", 1, true) then error("default filter: " .. args) end
if not args:find("filter=All | *\n", 1, true) then error("all files: " .. args) end
if args:find("multiple", 1, true) then error("single selection asked for more") end

writeFile(CHOOSER_DIR .. "choice.txt", "/music/one.mp3\n")
check("single choice", helper.getOpenFileName(false), "/music/one.mp3")
check("multi with one choice", helper.getOpenFileName(true, "Songs\0*.mp3;*.ogg\0"), "/music/one.mp3\0\0")
args = readFile(CHOOSER_DIR .. "args.txt")
if not args:find("multiple\n", 1, true) then error("multiple: " .. args) end
if not args:find("filter=Songs | *.mp3 *.ogg\n", 1, true) then error("filter: " .. args) end
writeFile(CHOOSER_DIR .. "choice.txt", "/music/one.mp3\n/music/two.mp3\n")
check("multi choice", helper.getOpenFileName(true), "/music\0one.mp3\0two.mp3\0\0")
os.remove(CHOOSER_DIR .. "choice.txt")

-- The address is the same every time and has one of the two forms.
local mac = helper.getMacAddress()
check("mac stable", helper.getMacAddress(), mac)
if mac ~= "udid-fixed-1234567890" and not mac:match("^%x%x%-%x%x%-%x%x%-%x%x%-%x%x%-%x%x$") then
  error("mac form: " .. mac)
end
