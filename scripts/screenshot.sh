#!/usr/bin/env bash
# Runs a program's window under a virtual X display of its own, framed by a window manager, and
# saves the whole screen as an image once the window is up.
#   scripts/screenshot.sh PROGRAM OUTPUT.png
# Needs Xvfb, openbox, xprop (x11-utils) and ImageMagick's import: `kavrel_setup screenshot`.
set -euo pipefail
if (($# != 2)); then
  sed -n '4p' "$0" >&2
  exit 2
fi
program=$1 output=$2

# shellcheck source=scripts/scratch.sh
source "$(dirname "$0")/scratch.sh"
xvfb_pid='' wm_pid='' program_pid=''
stopped_at_exit=(program_pid wm_pid xvfb_pid)

# -displayfd: the server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $scratch/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s $scratch/display ]] || { echo "Xvfb gave no display in 10 s" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")

openbox >/dev/null 2>&1 &
# shellcheck disable=SC2034  # stopped at exit through stopped_at_exit
wm_pid=$!
# As on a desktop, the window manager is up before the program: a window mapped while it is
# still starting can be left unmanaged.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '# 0x' && break
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
program_pid=$!

# The window manager lists a window once it has framed and mapped it.
for _ in $(seq 200); do
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '# 0x' && break
  kill -0 "$program_pid" 2>/dev/null || { echo "$program ended before showing a window" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '# 0x' || { echo "no window appeared in 20 s" >&2; exit 1; }
sleep 1  # the first paint follows the map
import -window root "$output"
