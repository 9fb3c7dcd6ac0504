#!/usr/bin/env bash
# Starts the game, or explains why it cannot open a window here.
set -u
bin="$1"; shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "brookmere: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game cannot open its window." >&2
  echo "  On a desktop, run 'make run' from a graphical session." >&2
  echo "  Without a display: '$bin --headless --frames 600' runs the game with no window," >&2
  echo "  and 'SDL_VIDEODRIVER=offscreen $bin --frames 60 --screenshot shot.png' renders a picture." >&2
  exit 1
fi
exec "$bin" "$@"
