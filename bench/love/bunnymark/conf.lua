-- The comparison needs a window and the graphics module only.
function love.conf(t)
  t.identity = "tunebrim-bench-bunnymark"
  t.window.width, t.window.height = 800, 600
  t.window.vsync = 0
  t.modules.audio, t.modules.sound, t.modules.joystick = false, false, false
  t.modules.physics, t.modules.video, t.modules.touch = false, false, false
end
