-- Signed chunks decrypt with the script key, compressed or not.
for _, name in ipairs { "secret", "secret_zlib", "secret_gzip" } do
    local module = require(name)
    assert(module.answer == 42, name)
end

local ok, message = pcall(require, "wrong_key")
assert(not ok, "a chunk under another key must not load")
assert(message:find("wrong_key.luac: signed chunk does not decrypt", 1, true), message)

TEST_DONE = true
