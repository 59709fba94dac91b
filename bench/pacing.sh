#!/usr/bin/env bash
# Frame pacing and CPU use of a default animation in the desktop program.
#
#   bench/pacing.sh [--xvfb] [SLIDER]
#
# Builds bench/pacing/pacing_driver.cpp (target rollograph_pacing: the program's own windows
# from the app library, without its main) and runs it: it presses "Setting", then "Start" with
# the slider at SLIDER (default 1, the top: 20 ms per frame), and prints how long the
# animation lasted from the tick that ends its first frame's wait to the return of Roll, and
# the CPU time the process used meanwhile (getrusage, all threads).
#
# By default the windows go to Qt's offscreen platform. --xvfb puts them on a private X server
# (Xvfb), so painting goes through the X11 platform plugin as on a desktop.
#
# BUILD_DIR (default: build, as ./dev uses) is configured with the GUI if it has no build yet.
set -euo pipefail
cd "$(dirname "$0")/.."

xvfb=0
if [ "${1:-}" = --xvfb ]; then xvfb=1; shift; fi
slider=${1:-1}
dir=${BUILD_DIR:-build}

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$dir" --target rollograph_pacing >/dev/null
driver=$dir/bench/rollograph_pacing

if [ $xvfb = 0 ]; then
  QT_QPA_PLATFORM=offscreen "$driver" "$slider" 2> >(grep -v '^QStandardPaths' >&2)
  exit
fi

command -v Xvfb >/dev/null || { echo "pacing.sh: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
d=90; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
DISPLAY=":$d" QT_QPA_PLATFORM=xcb "$driver" "$slider" 2> >(grep -v '^QStandardPaths' >&2)
