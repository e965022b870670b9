#!/usr/bin/env bash
# Runs the calculator on a Wayland session of its own, without a screen: weston's headless
# backend with XWayland. Starts the window twice, once with the session's X display (it must
# come up as an X11 window of 578 x 412 whose frame has a close box only) and once without
# one (it must still open, as a Wayland window), prints what each window is, and saves a
# screenshot of each in OUTPUT_DIR.
#   scripts/try-wayland.sh PROGRAM OUTPUT_DIR
# Needs weston, xwayland, qt6-wayland, x11-utils and xdotool: `kavrel_setup wayland`.
set -euo pipefail
if (($# != 2)); then
  sed -n '7p' "$0" >&2
  exit 2
fi
program=$1 output=$2
mkdir -p "$output"
output=$(cd "$output" && pwd)

# shellcheck source=scripts/scratch.sh
source "$(dirname "$0")/scratch.sh"
weston_pid='' program_pid=''
stopped_at_exit=(program_pid weston_pid)

export XDG_RUNTIME_DIR=$scratch
socket=kavrel-try
# XWayland's sockets live there; an X server creates the folder, weston does not.
[[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
# --debug lets weston-screenshooter and weston-debug in; pixman draws without a GPU.
weston --backend=headless-backend.so --use-pixman --xwayland --debug --idle-time=0 \
  --width=1024 --height=768 --socket=$socket --log="$scratch/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S $scratch/$socket ]] && break
  kill -0 "$weston_pid" 2>/dev/null || { echo "weston did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -S $scratch/$socket ]] || { echo "weston gave no socket in 10 s" >&2; exit 1; }
# XWayland's display is the one whose lock file holds weston's process id.
x_display=''
for _ in $(seq 50); do
  for lock in /tmp/.X*-lock; do
    [[ -f $lock && $(tr -d ' \n' <"$lock") == "$weston_pid" ]] || continue
    x_display=${lock#/tmp/.X}
    x_display=:${x_display%-lock}
  done
  [[ -n $x_display ]] && break
  sleep 0.1
done
[[ -n $x_display ]] || { echo "weston started no XWayland" >&2; exit 1; }

export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
title='Kavrel Application V1.1'
failures=0
check() {  # what, condition as a command
  local what=$1
  shift
  if "$@"; then echo "  ok: $what"; else echo "  FAIL: $what"; failures=$((failures + 1)); fi
}

# The window as weston lists it: its role (xdg_toplevel for a Wayland client, none for an
# X11 one) and where weston put it, frame and shadow included.
scene_line() {
  local scene
  for _ in $(seq 100); do
    scene=$(timeout 5 weston-debug scene-graph 2>/dev/null || true)
    if grep -q "top-level window '$title'" <<<"$scene"; then
      grep -A1 "top-level window '$title'" <<<"$scene" | tr -s '\t\n' '  '
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

screenshot() {  # file name
  sleep 1  # the first paint follows the map
  (cd "$scratch" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1 &&
     mv wayland-screenshot-*.png "$output/$1")
}

stop_program() {  # and wait until weston has taken the window away
  stop_process "$program_pid"
  program_pid=''
  for _ in $(seq 100); do
    timeout 5 weston-debug scene-graph 2>/dev/null | grep -q "top-level window '$title'" || return 0
    sleep 0.1
  done
}

echo "With the X display $x_display (XWayland):"
DISPLAY=$x_display "$program" >"$scratch/x11.log" 2>&1 &
program_pid=$!
if line=$(scene_line); then
  echo "  weston: $line"
  check "an X11 window, not a Wayland one" bash -c '! grep -q "role xdg_toplevel" <<<"$1"' _ "$line"
  window=$(DISPLAY=$x_display xdotool search --name "^$title\$" | head -n 1)
  geometry=$(DISPLAY=$x_display xwininfo -id "$window")
  hints=$(DISPLAY=$x_display xprop -id "$window" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
  check "client 578 x 412" bash -c 'grep -q "Width: 578" <<<"$1" && grep -q "Height: 412" <<<"$1"' _ "$geometry"
  check "fixed size" bash -c 'grep -q "minimum size: 578 by 412" <<<"$1" && grep -q "maximum size: 578 by 412" <<<"$1"' _ "$hints"
  # Motif hints: flags, functions, decorations; decorations 0x20 is minimise, 0x40 maximise.
  decorations=$(sed -n 's/^_MOTIF_WM_HINTS.* = \([^,]*\), \([^,]*\), \([^,]*\),.*/\3/p' <<<"$hints")
  check "frame with a close box only (decorations $decorations)" \
    bash -c '[[ -n $1 ]] && (( ($1 & 0x60) == 0 ))' _ "$decorations"
  screenshot xwayland.png && echo "  screenshot: $output/xwayland.png"
else
  check "a window opened" false
  cat "$scratch/x11.log"
fi
stop_program

echo "Without an X display:"
env -u DISPLAY "$program" >"$scratch/wayland.log" 2>&1 &
program_pid=$!
if line=$(scene_line); then
  echo "  weston: $line"
  check "a Wayland window" bash -c 'grep -q "role xdg_toplevel" <<<"$1"' _ "$line"
  screenshot wayland.png && echo "  screenshot: $output/wayland.png"
else
  check "a window opened" false
  cat "$scratch/wayland.log"
fi
stop_program

((failures == 0)) && echo "wayland: all checks pass"
exit $((failures > 0))
