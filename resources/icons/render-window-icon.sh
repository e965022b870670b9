#!/bin/sh
# Turns the hand-drawn kavrel-32.xpm into kavrel-32.png, the window's icon: a 4-bit (16-colour)
# palette PNG whose first entry is transparent. Run it after editing the XPM (needs ImageMagick);
# the desktop test compares the two pixel by pixel, so a forgotten run shows up there.
set -eu
cd "$(dirname "$0")"
convert kavrel-32.xpm -strip -define png:bit-depth=4 PNG8:kavrel-32.png
