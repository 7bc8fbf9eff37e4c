-- The sample game's entry script. It uses what the engine offers scripts so
-- far and grows as more of the engine reaches Lua.

function __G__TRACKBACK__(message)
  io.stderr:write("LUA ERROR: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
  return message
end

require "lpack"
require "helper"
require "ai"

-- Prepare the update folder so downloaded scripts would be found first.
helper.createDirectory("update/")
helper.setUpdatePath()

local started = helper.getRelativeTime(0, 0)
io.stdout:write(string.format("TuneBrim sample started %04d-%02d-%02d %02d:%02d (device %s)\n",
  started.year, started.month, started.day, started.hour, started.min, helper.getMacAddress()))
io.stdout:write("Keys: F5 restart, Ctrl+Q quit, Ctrl+P / Ctrl+L orientation, Ctrl+1..4 zoom, Ctrl+T keep on top, Alt+1..3 screen sizes\n")
io.stdout:flush()
