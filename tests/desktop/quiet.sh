#!/bin/sh
# Runs a checker and fails when it fails or says anything at all: validators and groff report
# warnings on a zero exit status, and a warning here is a fault to fix.
out=$("$@" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "exit status $rc: $*" >&2
  exit 1
fi
