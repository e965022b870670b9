#!/usr/bin/env python3
"""Writes a copy of a bitmap-only TrueType font that keeps one strike of it.

    one_strike.py SOURCE.ttf PIXELS_PER_EM OUTPUT.ttf

Qt's font database registers only the first strike of a font with several, so a widget asking
for another size gets the wrong one; a copy with only the wanted strike leaves it no choice.
"""
import sys

from fontTools.ttLib import TTFont


def main(source, ppem, output):
    font = TTFont(source)
    locations, bitmaps = font["EBLC"], font["EBDT"]  # both read before either is changed
    keep = [i for i, strike in enumerate(locations.strikes)
            if strike.bitmapSizeTable.ppemY == ppem]
    if len(keep) != 1:
        sizes = sorted(s.bitmapSizeTable.ppemY for s in locations.strikes)
        sys.exit(f"{source}: no single strike of {ppem} pixels per em (it has {sizes})")
    locations.strikes = [locations.strikes[i] for i in keep]
    bitmaps.strikeData = [bitmaps.strikeData[i] for i in keep]
    if "EBSC" in font:  # how to scale strikes into sizes that are no longer there
        del font["EBSC"]
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
