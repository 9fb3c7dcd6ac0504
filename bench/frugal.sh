#!/usr/bin/env bash
# How frugal the game is on a cheap tablet, measured under a virtual display (Xvfb, Mesa's
# software rasteriser) with the game pinned to two cores, next to a bare SDL + GL window of
# the same size (bench/frugal/bare_gl_window.cpp) run the same way:
#   - idle island (the first level of World 1, --play 0 0): CPU of the game while only the
#     island's idle animations move, in % of one core;
#   - drawing and walking: frames per second while a path is drawn with the mouse, and while
#     the hero walks it;
#   - launch to the first frame showing the island, against launch to the bare window's first
#     frame (median of a few launches each);
#   - peak memory (VmHWM) of the game against the bare window's.
# Needs Xvfb, xdotool and taskset (apt-get install xvfb xdotool). Not run by CI.
#   bench/frugal.sh [BUILD_DIR]      (default: build; FRUGAL_CORES=0,1 picks the cores)
set -euo pipefail

BUILD=${1:-build}
GAME=$BUILD/bin/brookmere
BARE=$BUILD/bin/bare_gl_window
CORES=${FRUGAL_CORES:-0,1}
WIDTH=1280
HEIGHT=720
LAUNCHES=${FRUGAL_LAUNCHES:-5}

for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "frugal.sh: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done
for bin in "$GAME" "$BARE"; do
  [ -x "$bin" ] || { echo "frugal.sh: $bin is not built (cmake --build $BUILD --target brookmere bare_gl_window)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/frugal.XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${FRUGAL_KEEP:-}" ]; then echo "frugal.sh: logs kept in $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

# A free display number, then the virtual screen.
DISPLAY_NUMBER=90
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
  DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
export SDL_AUDIODRIVER=dummy  # sound is mixed as on a device, into nowhere

now_ns() { date +%s%N; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
CLK_TCK=$(getconf CLK_TCK)

# start NAME LOG COMMAND...: runs the command pinned, with its frame log; sets PID and T0.
start() {
  local log=$1
  shift
  T0=$(now_ns)
  BROOKMERE_FRAME_LOG=$log taskset -c "$CORES" "$@" >"$log.out" 2>&1 &
  PID=$!
  PIDS+=("$PID")
}
# first_frame LOG: seconds from T0 to the first drawn frame with a scene loaded (waits for it).
first_frame() {
  local log=$1 line=""
  for _ in $(seq 400); do
    line=$(awk '$2 >= 1 && $3 == 1 {print $1; exit}' "$log" 2>/dev/null || true)
    [ -n "$line" ] && break
    sleep 0.025
  done
  [ -n "$line" ] || { echo "frugal.sh: no frame in $log" >&2; cat "$log.out" >&2; exit 1; }
  echo "scale=3; ($line - $T0) / 1000000000" | bc
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# rates LOG FROM TO: "frames-run-per-second frames-drawn-per-second" between two wall-clock ns.
rates() {
  awk -v from="$2" -v to="$3" '$1 >= from && $1 < to {n++; d += $3}
    END {s = (to - from) / 1e9; printf "%.1f %.1f", n / s, d / s}' "$1"
}

game_args=(--size "${WIDTH}x${HEIGHT}")
# Idle, drawing and walking are measured on the first level of World 1, started directly.
play_args=(--play 0 0)

# Start-up, alternating the two so that both see the same machine.
: >"$WORK/bare_starts"
: >"$WORK/game_starts"
for i in $(seq "$LAUNCHES"); do
  start "$WORK/bare$i.log" "$BARE" --size "${WIDTH}x${HEIGHT}"
  first_frame "$WORK/bare$i.log" >>"$WORK/bare_starts"
  stop "$PID"
  start "$WORK/game$i.log" "$GAME" "${game_args[@]}" --data-dir "$WORK/data$i"
  first_frame "$WORK/game$i.log" >>"$WORK/game_starts"
  stop "$PID"
done
BARE_START=$(median <"$WORK/bare_starts")
GAME_START=$(median <"$WORK/game_starts")

# Peak memory of the bare window after a few seconds of frames.
start "$WORK/bare_mem.log" "$BARE" --size "${WIDTH}x${HEIGHT}"
first_frame "$WORK/bare_mem.log" >/dev/null
sleep 3
BARE_PEAK=$(peak_kib "$PID")
stop "$PID"

# The game: idle, then drawing, then walking, then its peak memory.
start "$WORK/play.log" "$GAME" "${game_args[@]}" "${play_args[@]}" --data-dir "$WORK/play-data"
first_frame "$WORK/play.log" >/dev/null
sleep 4  # the curtain opens, the island settles
# The median of a few windows, so that a burst of other work on the machine counts once.
IDLE_SECONDS=4
for _ in 1 2 3; do
  a=$(ticks "$PID")
  sleep "$IDLE_SECONDS"
  b=$(ticks "$PID")
  echo "scale=1; ($b - $a) * 100 / $CLK_TCK / $IDLE_SECONDS" | bc
done >"$WORK/idle"
IDLE_CPU=$(median <"$WORK/idle")

# The first island of World 1 at 1280 x 720: the hero's cell, and the row of cells east of it.
HERO_X=441
ROW_Y=268
FAR_X=838
xdotool mousemove "$HERO_X" "$ROW_Y"
sleep 0.2
xdotool mousedown 1
DRAW_FROM=$(now_ns)
for _ in 1 2 3; do
  for x in $(seq "$HERO_X" 6 "$FAR_X"); do xdotool mousemove "$x" "$ROW_Y"; sleep 0.004; done
  for x in $(seq "$FAR_X" -6 "$HERO_X"); do xdotool mousemove "$x" "$ROW_Y"; sleep 0.004; done
done
for x in $(seq "$HERO_X" 6 "$FAR_X"); do xdotool mousemove "$x" "$ROW_Y"; sleep 0.004; done
DRAW_TO=$(now_ns)
xdotool mouseup 1
sleep 0.2
xdotool key space
WALK_FROM=$(now_ns)
sleep 2.5
WALK_TO=$(now_ns)
sleep 0.5
GAME_PEAK=$(peak_kib "$PID")
stop "$PID"
read -r DRAW_RUN DRAW_DRAWN <<<"$(rates "$WORK/play.log" "$DRAW_FROM" "$DRAW_TO")"
read -r WALK_RUN WALK_DRAWN <<<"$(rates "$WORK/play.log" "$WALK_FROM" "$WALK_TO")"

echo "Brookmere, frugal figures (${WIDTH}x${HEIGHT}, Xvfb, $(grep -o 'llvmpipe[^)]*)' "$WORK/play.log.out" | head -1 || echo '?'), cores $CORES)"
printf '  idle island CPU:        %5s %% of one core        (target < 5 %%)\n' "$IDLE_CPU"
printf '  drawing:                %5s frames/s run, %s drawn   (target 60)\n' "$DRAW_RUN" "$DRAW_DRAWN"
printf '  walking:                %5s frames/s run, %s drawn   (target 60)\n' "$WALK_RUN" "$WALK_DRAWN"
printf '  launch to first frame:  %5s s, bare window %s s: %s x  (target <= 1.2 x; median of %d)\n' \
  "$GAME_START" "$BARE_START" "$(echo "scale=2; $GAME_START / $BARE_START" | bc)" "$LAUNCHES"
printf '  peak memory:            %5s MiB, bare window %s MiB: +%s MiB  (target <= +30 MiB)\n' \
  "$(echo "scale=1; $GAME_PEAK / 1024" | bc)" "$(echo "scale=1; $BARE_PEAK / 1024" | bc)" \
  "$(echo "scale=1; ($GAME_PEAK - $BARE_PEAK) / 1024" | bc)"
