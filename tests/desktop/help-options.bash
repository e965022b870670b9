# Sourced by the desktop tests that compare against kavrel-calc's help.
# help_options KAVREL_CALC SUBCOMMAND prints each long option that help lists, once, sorted
# (an empty SUBCOMMAND: the program's own help). Status 2: this build has no such
# subcommand; 1: the help failed.
help_options() {
  local help
  help=$("$1" ${2:+"$2"} --help 2>&1)
  case $? in
    0) grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u ;;
    2) [[ -n $2 ]] && return 2 ;&
    *) return 1 ;;
  esac
}
