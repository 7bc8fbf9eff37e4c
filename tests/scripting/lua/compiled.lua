-- Compiled at build time by the script VM's own compiler.
return "compiled " .. 6 * 7
