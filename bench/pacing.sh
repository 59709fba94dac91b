#!/usr/bin/env bash
# Frame pacing and CPU use of a default animation in the desktop program.
#
#   bench/pacing.sh [--xvfb] [--runs N] [SLIDER]
#
# Builds bench/pacing/pacing_driver.cpp (target rollograph_pacing: the program's own windows
# from the app library, without its main) and runs it: it presses "Setting", then "Start" with
# the slider at SLIDER (default 1, the top: 20 ms per frame), and prints how long the
# animation lasted from the tick that ends its first frame's wait to the return of Roll, and
# the CPU time the process used meanwhile (getrusage, all threads).
#
# By default the windows go to Qt's offscreen platform. --xvfb puts them on a private X server
# (Xvfb), so painting goes through the X11 platform plugin as on a desktop. --runs N repeats the
# measurement in N fresh processes and ends with the medians.
#
# BUILD_DIR (default: build, as ./dev uses) is configured with the GUI if it has no build yet.
set -euo pipefail
cd "$(dirname "$0")/.."

xvfb=0; runs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
slider=${1:-1}
dir=${BUILD_DIR:-build}

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" --target rollograph_pacing >/dev/null
driver=$dir/bench/rollograph_pacing
# The driver's panel keeps its last figure in a folder of this run, not the user's.
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

if [ $xvfb = 0 ]; then
  export QT_QPA_PLATFORM=offscreen
else
  command -v Xvfb >/dev/null || { echo "pacing.sh: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
  d=90; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
  Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
  trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$XDG_DATA_HOME"' EXIT
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
  export DISPLAY=":$d" QT_QPA_PLATFORM=xcb
fi

out=$(mktemp); trap 'rm -f "$out"; rm -rf "$XDG_DATA_HOME"; [ -n "${xpid:-}" ] && kill $xpid 2>/dev/null; wait 2>/dev/null' EXIT
status=0
for _ in $(seq "$runs"); do
  "$driver" "$slider" 2> >(grep -v '^QStandardPaths' >&2) | tee -a "$out" || status=1
done
if [ "$runs" -gt 1 ]; then
  median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  length=$(awk '/animation length/ { print $5 }' "$out" | median)
  cpu=$(awk '/CPU time/ { sub("%", "", $12); print $12 }' "$out" | median)
  echo "median of $runs runs: animation length $length s, CPU $cpu% of one core"
fi
exit $status
