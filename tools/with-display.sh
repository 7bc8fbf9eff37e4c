#!/usr/bin/env bash
# Runs a command with an X display: the current one when set, otherwise a
# private Xvfb server for the command's life. -noreset keeps the server from
# resetting when its last client disconnects: a program that closes its
# window and opens a new one would otherwise find no display while the
# server regenerates (seen under load). The screen holds the tall
# simulator presets (1136 points) at full size: windows are fitted to it.
# BRIM_OWN_DISPLAY=1 asks for a private server even when a display is set:
# for tests whose windows need the keyboard focus to themselves.
if [ -n "${DISPLAY:-}" ] && [ -z "${BRIM_OWN_DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$@"
