#!/usr/bin/env bash
# Builds Kavrel's .deb, installs it on this Debian machine with apt, runs both programs from
# where the package put them, removes the package again and checks that nothing is left.
#   scripts/test-deb.sh [BUILD_DIR]      (root or sudo; default BUILD_DIR is build-deb)
# It refuses to run where a kavrel package is already installed, so it never removes yours.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kavrel_setup deb

build=${1:-build-deb}
display=:54
version=$(sed -n 's/^set(KAVREL_VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

if dpkg-query -W -f='${Status}' kavrel 2>/dev/null | grep -q 'ok installed'; then
  echo "a kavrel package is installed already; remove it first" >&2
  exit 2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
rm -f "$build"/kavrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(realpath "$build/kavrel_${version}_$(dpkg --print-architecture).deb")
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

# What the package holds, and which of those paths this machine had before (shared folders).
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/\?$')
existed=()
for p in "${paths[@]}"; do
  if [[ -e $p || -L $p ]]; then
    [[ -d $p && ! -L $p ]] || { echo "$p is on this machine already; stopping" >&2; exit 2; }
    existed+=("$p")
  fi
done

xvfb_pid='' kavrel_pid='' installed=''
cleanup() {
  [[ -n $kavrel_pid ]] && kill "$kavrel_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n $installed ]]; then kavrel_as_root apt-get purge -y -q kavrel >/dev/null || true; fi
}
trap cleanup EXIT

kavrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null
installed=1
dpkg-query -W -f='${Version}\n' kavrel | grep -qx "$version" && pass "installed version $version" \
  || fail "installed version is not $version"
mapfile -t listed < <(dpkg -L kavrel)

# The command-line companion, from PATH.
[[ $(command -v kavrel-calc) == /usr/bin/kavrel-calc ]] && pass "kavrel-calc on PATH" || fail "kavrel-calc not in /usr/bin"
kavrel-calc --version | grep -q "$version" && pass "kavrel-calc --version says $version" || fail "kavrel-calc --version"
expected=$'Radj (ohm) 2200.00\nVout (V) 13.75'
[[ $(kavrel-calc) == "$expected" ]] && pass "kavrel-calc gives the default results" || fail "kavrel-calc output: $(kavrel-calc 2>&1)"
[[ $(man -w kavrel-calc) == /usr/share/man/man1/kavrel-calc.1.gz ]] && pass "man finds kavrel-calc(1)" || fail "man -w kavrel-calc"
[[ $(man -w kavrel) == /usr/share/man/man1/kavrel.1.gz ]] && pass "man finds kavrel(1)" || fail "man -w kavrel"
desktop-file-validate /usr/share/applications/org.kavrel.Kavrel.desktop && pass "installed desktop entry validates" \
  || fail "installed desktop entry"
kavrel-designer --version | grep -q "$version" && pass "kavrel-designer --version says $version" || fail "kavrel-designer --version"
[[ $(man -w kavrel-designer) == /usr/share/man/man1/kavrel-designer.1.gz ]] && pass "man finds kavrel-designer(1)" \
  || fail "man -w kavrel-designer"
desktop-file-validate /usr/share/applications/org.kavrel.Designer.desktop && pass "the designer's desktop entry validates" \
  || fail "the designer's desktop entry"
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  # bash loads a command's completion from the standard folder the first time it is needed.
  bash -c 'source /usr/share/bash-completion/bash_completion; __load_completion kavrel-calc; complete -p kavrel-calc' \
    2>/dev/null | grep -q _kavrel_calc && pass "bash loads the kavrel-calc completion" || fail "bash completion not found"
fi

# The window, under a virtual display of its own.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
kavrel_errors=$(mktemp)
DISPLAY=$display QT_QPA_PLATFORM=xcb kavrel >/dev/null 2>"$kavrel_errors" &
kavrel_pid=$!
window=''
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Kavrel Application V1\.1$' 2>/dev/null | head -1) && [[ -n $window ]] && break
  sleep 0.1
done
if [[ -n $window ]]; then
  pass "kavrel shows its window ($(DISPLAY=$display xwininfo -id "$window" | sed -n 's/.*-geometry //p'))"
  wm_class=$(DISPLAY=$display xprop -id "$window" WM_CLASS | sed 's/.*= //')
  startup=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.kavrel.Kavrel.desktop)
  [[ $wm_class == *"\"$startup\"" ]] && pass "WM_CLASS $wm_class matches StartupWMClass" \
    || fail "WM_CLASS $wm_class, StartupWMClass $startup"
else
  fail "no kavrel window appeared on $display"
fi
kill "$kavrel_pid" 2>/dev/null || true
wait "$kavrel_pid" 2>/dev/null || true
kavrel_pid=''
# The package's own copy of the form's font, found where it was installed.
grep -q 'is not installed' "$kavrel_errors" && fail "kavrel fell back: $(cat "$kavrel_errors")" \
  || pass "kavrel found the form's font"
rm -f "$kavrel_errors"

# Remove it, then nothing of the package may remain; folders that were here before may.
kavrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kavrel >/dev/null
installed=''
left=0
for p in "${listed[@]}"; do
  [[ -e $p || -L $p ]] || continue
  [[ " ${existed[*]} " == *" $p "* ]] && continue
  fail "left behind: $p"
  left=1
done
((left == 0)) && pass "purged, nothing left behind (${#listed[@]} paths checked)"
dpkg-query -W kavrel >/dev/null 2>&1 && fail "dpkg still knows kavrel" || true

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package installs, runs and uninstalls cleanly"
