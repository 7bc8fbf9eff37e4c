#!/usr/bin/env bash
# Runs a command with an X display: the current one when set, otherwise a
# private Xvfb server for the command's life. -noreset keeps the server from
# resetting when its last client disconnects: a program that closes its
# window and opens a new one would otherwise find no display while the
# server regenerates (seen under load).
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
