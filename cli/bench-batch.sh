#!/usr/bin/env bash
# Speed of kavrel-calc batch on a million generated lines, against one process per
# calculation measured in the same run.   cli/bench-batch.sh KAVREL_CALC [LINES]
set -euo pipefail
calc=$1 lines=${2:-1000000} calls=200
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN {
  srand(1); print "r1,r2,ra,rb,rc,rd,switches"
  for (i = 0; i < n; i++) {
    s = ""; if (rand() < .5) s = s "A"; if (rand() < .5) s = s "B"
    if (rand() < .5) s = s "C"; if (rand() < .5) s = s "D"
    printf "%d,%d,%d,%d,%d,%d,%s\n", 100 + int(rand() * 900), 100 + int(rand() * 9900),
      1000 + int(rand() * 99000), 1000 + int(rand() * 99000), 1000 + int(rand() * 99000),
      1000 + int(rand() * 99000), s
  } }' > "$work/in.csv"

now() { date +%s.%N; }
t0=$(now)
"$calc" batch < "$work/in.csv" > "$work/out.csv"
t1=$(now)
for ((i = 0; i < calls; i++)); do "$calc" --r1 240 --r2 4700 --sa --sc > /dev/null; done
t2=$(now)

awk -v n="$lines" -v calls="$calls" -v t0="$t0" -v t1="$t1" -v t2="$t2" 'BEGIN {
  b = t1 - t0; p = t2 - t1
  per_line = b / n * 1e9; per_call = p / calls * 1e9
  printf "batch: %d lines in %.2f s, %.0f ns a line\n", n, b, per_line
  printf "one process per calculation: %.0f ns a call\n", per_call
  printf "ratio: batch takes %.5f of the time of separate calls\n", per_line / per_call
}'
