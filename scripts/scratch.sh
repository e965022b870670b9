# shellcheck shell=bash
# Sourced by the scripts that start servers and programs of their own: a private scratch folder
# in $scratch, and when the script ends, however it ends, each process whose id is in one of the
# variables named in stopped_at_exit (in that order) is stopped and waited for, then the folder
# goes. A script that stops a process early empties its variable, so that an id which may since
# be another process's is never signalled.
scratch=$(mktemp -d)
chmod 700 "$scratch"
stopped_at_exit=()

stop_process() {  # pid, or nothing
  [[ -n ${1:-} ]] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cleanup() {
  local name
  for name in "${stopped_at_exit[@]}"; do
    stop_process "${!name:-}"
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
