#!/usr/bin/env bash
# ./play's lifecycle with programs already built: started on a virtual display of its own, it
# must end the game, the server and the display within 5 s of SIGINT, SIGTERM or SIGHUP, when
# the game ends (its window closed, or its display gone), and when whoever started it goes
# away; no process and no temporary file of its own may be left.
# Usage: play_test.sh SOURCE_DIR BUILD_DIR. Exits 77 (skipped) without Xvfb.
set -uo pipefail
# Job control: without it, background jobs start with SIGINT ignored, and ./play could not be
# interrupted as it is from a terminal.
set -m
source_dir=$1 build_dir=$2
command -v Xvfb >/dev/null || { echo "play_test: no Xvfb; skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "play_test: FAILED: $*"; failures=$((failures + 1)); }

# The processes of a run: every descendant of the pid, by pid.
descendants() {
  local pid
  for pid in $(pgrep -P "$1"); do echo "$pid"; descendants "$pid"; done
}
# Waits up to 5 s for the pid to end.
ended_within_5s() {
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# Starts ./play (through a bash that stands for the program that started it) and waits for the
# game, the server and Xvfb; sets starter, play and started.
start_play() {
  local name=$1
  TMPDIR="$work/tmp-$name" GYROLUME_PLAY_PREBUILT="$build_dir" \
    bash -c 'exec "$@" </dev/null >"'"$work/$name.out"'" 2>&1' play_starter \
    bash -c '"$0" --xvfb -- --data-dir "$1"; sleep 60' "$source_dir/play" "$work/data-$name" &
  starter=$!
  mkdir -p "$work/tmp-$name"
  for _ in $(seq 100); do
    play=$(pgrep -P "$starter" -f "$source_dir/play" | head -1)
    [ -n "$play" ] && pgrep -P "$play" -x gyrolume >/dev/null && pgrep -P "$play" -f gyrolume-server >/dev/null &&
      pgrep -P "$play" -x Xvfb >/dev/null && break
    sleep 0.1
  done
  started=$(descendants "$starter" | sort)
}
# Checks that ./play ended and left nothing: none of its processes, no temporary file.
check_clean() {
  local name=$1 pid left
  ended_within_5s "$play" || fail "$name: ./play still runs after 5 s"
  sleep 0.6  # the parent watcher's last sleep
  left=""
  for pid in $started; do
    [ "$pid" = "$play" ] && continue
    [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = sleep ] && continue
    kill -0 "$pid" 2>/dev/null && left+=" $pid($(ps -o comm= -p "$pid"))"
  done
  [ -z "$left" ] || fail "$name: left running:$left"
  [ -z "$(ls -A "$work/tmp-$name")" ] || fail "$name: left files: $(ls -A "$work/tmp-$name")"
  kill "$starter" 2>/dev/null; wait "$starter" 2>/dev/null
  for pid in $started; do kill -KILL "$pid" 2>/dev/null; done
}

for signal in INT TERM HUP; do
  start_play "$signal"
  [ -n "$play" ] || { fail "$signal: ./play did not start the game"; cat "$work/$signal.out"; continue; }
  kill -"$signal" "$play"
  check_clean "$signal"
done

# The game ends as when its window is closed.
start_play closed
kill -TERM "$(pgrep -P "$play" -x gyrolume)"
check_clean closed

# The display goes away under the game.
start_play display
kill -TERM "$(pgrep -P "$play" -x Xvfb)"
check_clean display

# The program that started ./play goes away (as when xvfb-run is stopped).
start_play starter
kill -KILL "$starter"
check_clean starter

[ "$failures" = 0 ] && echo "play_test: 6 passed, 0 failed" || echo "play_test: $((6 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
