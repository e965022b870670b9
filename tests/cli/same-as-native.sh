#!/usr/bin/env bash
# same-as-native.sh ARGUMENTS...
# Stands in for kavrel-calc: runs the native program (KAVREL_NATIVE_CALC) and the candidate
# (KAVREL_CANDIDATE_COMMAND names a file that holds its command one word a line: a program,
# or an emulator, its options and the program) with the same arguments and standard input.
# Where both give the same bytes on standard output and standard error and the same exit
# status, passes that on; otherwise says what differs and exits 125.
set -u
native=$KAVREL_NATIVE_CALC
mapfile -t candidate < "$KAVREL_CANDIDATE_COMMAND"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/in"
"$native" "$@" < "$work/in" > "$work/native.out" 2> "$work/native.err"
native_status=$?
"${candidate[@]}" "$@" < "$work/in" > "$work/candidate.out" 2> "$work/candidate.err"
candidate_status=$?

if [[ $native_status != "$candidate_status" ]] || ! cmp -s "$work/native.out" "$work/candidate.out" ||
   ! cmp -s "$work/native.err" "$work/candidate.err"; then
  {
    echo "kavrel-calc $*: not the same as the native program (exit status $candidate_status, native $native_status)"
    diff "$work/native.out" "$work/candidate.out" | head -n 20
    diff "$work/native.err" "$work/candidate.err" | head -n 20
  } >&2
  exit 125
fi
cat "$work/native.out"
cat "$work/native.err" >&2
exit "$native_status"
