#!/usr/bin/env bash
# Runs a command with an X display: the current one when set, otherwise a
# private Xvfb server for the command's life.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
