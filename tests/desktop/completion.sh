#!/usr/bin/env bash
# Drives the kavrel-calc completion as bash does on Tab, and checks what it offers.
#   completion.sh COMPLETION_FILE [KAVREL_CALC]
# With the program, every long option its help lists must be offered, and nothing else.
set -u
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
source "$(dirname "$0")/help-options.bash" || exit 1
calc=${2:-}
failures=0

offered() {  # words typed so far, the last one being completed -> the sorted offer
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _kavrel_calc kavrel-calc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

expect() {  # case name, expected offer, words...
  local name=$1 want=$2
  shift 2
  local got
  got=$(offered "$@")
  if [[ $got != "$want" ]]; then
    echo "FAIL $name: '$*' offers '$got', expected '$want'"
    failures=$((failures + 1))
  fi
}

expect "switch options" "--sa --sb --sc --sd" kavrel-calc --s
expect "entry options" "--r1 --r2 --ra --rb --rc --rd --read" kavrel-calc --r
expect "subcommands first" "batch design steps" kavrel-calc ""
expect "no subcommand later" "" kavrel-calc --sa s
expect "steps takes no switches" "--seed --switch-ron" kavrel-calc steps --s
expect "distributions" "uniform" kavrel-calc steps --distribution u
expect "a board option's value is the user's" "" kavrel-calc steps --vin ""
expect "a search limit's value is the user's" "" kavrel-calc design --time-limit -
expect "steps options" "--cumulative" kavrel-calc steps --cu
expect "design options" "--search --seed --series --single --steps --stock --switch-ron" kavrel-calc design --s
expect "series names" "E12 E192" kavrel-calc design --series E1
expect "r1 auto in design" "auto" kavrel-calc design --r1 a
expect "r1 search in design" "search" kavrel-calc design --r1 s
shelf=$(mktemp -d) && touch "$shelf/shelf.txt" || exit 1
expect "stock file names" "$shelf/shelf.txt" kavrel-calc design --stock "$shelf/sh"
expect "preferred values' file names" "$shelf/shelf.txt" kavrel-calc design --prefer "$shelf/sh"
rm -r "$shelf"
expect "formats" "csv" kavrel-calc steps --format c
expect "entry text is the user's" "" kavrel-calc --r1 ""
expect "texts after --" "" kavrel-calc --read -- --s

if [[ -n $calc ]]; then
  for sub in "" steps design batch; do
    all=$(offered kavrel-calc ${sub:+"$sub"} --)
    options=$(help_options "$calc" "$sub")
    case $? in
      0) ;;
      2) echo "note: no subcommand '$sub' in this build, not checked"; continue ;;
      *) echo "FAIL: $calc $sub --help fails"; failures=$((failures + 1)); continue ;;
    esac
    for opt in $options; do
      [[ " $all " == *" $opt "* ]] || {
        echo "FAIL help of '${sub:-main}' lists $opt, completion does not offer it"
        failures=$((failures + 1))
      }
    done
    listed=" $(xargs <<<"$options") "
    for opt in $all; do
      [[ $listed == *" $opt "* ]] || {
        echo "FAIL completion offers $opt for '${sub:-main}', its help does not list it"
        failures=$((failures + 1))
      }
    done
  done
fi

((failures == 0)) && echo "completion: all cases pass"
exit $((failures > 0))
