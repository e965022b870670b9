#!/usr/bin/env bash
# Every long option that a program's help lists, for the program and each subcommand named,
# is written somewhere in its manual page, and so is every range of values the help gives
# ("from 0 to below 100", "above 0 up to 10 V").
#   man-covers-help.sh PAGE PROGRAM [SUBCOMMAND...]
set -u
source "$(dirname "$0")/help-options.bash" || exit 1
page=$1 calc=$2
shift 2
# In roff a hyphen is written \- and a space that must not break \ ; read the page as plain
# text to compare.
text=$(sed 's/\\-/-/g; s/\\ / /g' "$page")
range='(from|above) -?[0-9.]+ (to below|to|up to|and below) -?[0-9.]+( (V|mA|uA|W|ohm|C/W|ppm/K|C))?'
missing=0
for sub in "" "$@"; do
  options=$(help_options "$calc" "$sub")
  case $? in
    0) ;;
    2) echo "note: no subcommand '$sub' in this build, not checked"; continue ;;
    *) echo "FAIL: $calc $sub --help fails"; exit 1 ;;
  esac
  for opt in $options; do
    grep -q -- "$opt\\b" <<<"$text" || { echo "FAIL: ${sub:-main} option $opt is not in $page"; missing=1; }
  done
  while read -r phrase; do
    [[ -z $phrase ]] || grep -qF -- "$phrase" <<<"$text" ||
      { echo "FAIL: ${sub:-main} range '$phrase' is not in $page"; missing=1; }
  done < <("$calc" ${sub:+"$sub"} --help | grep -oE "$range" | sort -u)
done
exit $missing
