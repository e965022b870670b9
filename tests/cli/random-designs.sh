#!/bin/sh
# random-designs.sh COUNT SEED: COUNT lines of kavrel-calc batch input, the same for the same
# seed on every machine: six resistances of 1 to 100000 ohm with up to two decimals, and
# a random set of closed switches.
awk -v count="$1" -v seed="$2" 'BEGIN {
  state = seed
  for (n = 0; n < count; n++) {
    line = ""
    for (k = 0; k < 6; k++)
      line = line sprintf("%d.%02d,", 1 + next_value() % 100000, next_value() % 100)
    switches = ""
    bits = next_value() % 16
    for (s = 0; s < 4; s++)
      if (int(bits / 2 ^ s) % 2) switches = switches substr("ABCD", s + 1, 1)
    print line switches
  }
}
# A linear congruential generator small enough for awk'"'"'s doubles to hold exactly.
function next_value() {
  state = (state * 16807) % 2147483647
  return state
}'
