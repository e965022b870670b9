#!/usr/bin/env bash
# Installs the build into a scratch tree and checks that the pieces find each other there:
# the desktop entry's Exec and Icon, the metainfo's launchable (appstreamcli validate-tree),
# every icon size, the manual pages, the completion, and the program's font.
#   install-tree.sh BUILD_DIR SCRATCH_DIR PROGRAM...
# CMAKE and APPSTREAMCLI name the tools the build found; by default, those on PATH.
set -u
cmake=${CMAKE:-cmake} appstreamcli=${APPSTREAMCLI:-appstreamcli}
build=$1 scratch=$2
shift 2
rm -rf "$scratch"
DESTDIR=$scratch "$cmake" --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
usr=$scratch/usr
failures=0
need() {  # path, what it is
  [[ -f $usr/$1 ]] || { echo "FAIL: $2 missing: /usr/$1"; failures=$((failures + 1)); }
}

entry=$usr/share/applications/org.kavrel.Kavrel.desktop
need share/applications/org.kavrel.Kavrel.desktop "desktop entry"
main_group() {  # a desktop entry's key in its [Desktop Entry] group, not in an action's
  sed -n '/^\[Desktop Entry\]/,/^\[Desktop Action/s/^'"$1"'=//p' "$2"
}
icon=$(main_group Icon "$entry")
for size in 16 22 24 32 48 64 128 256; do
  need "share/icons/hicolor/${size}x${size}/apps/$icon.png" "icon $size"
done
need "share/icons/hicolor/scalable/apps/$icon.svg" "scalable icon"
for program in "$@"; do
  need "bin/$program" "program"
done
if [[ " $* " == *" kavrel "* ]]; then
  [[ $(main_group Exec "$entry") == kavrel ]] || { echo "FAIL: Exec is not kavrel"; failures=$((failures + 1)); }
fi
if [[ " $* " == *" kavrel-designer "* ]]; then
  designer=$usr/share/applications/org.kavrel.Designer.desktop
  need share/applications/org.kavrel.Designer.desktop "designer's desktop entry"
  [[ $(main_group Exec "$designer" | cut -d' ' -f1) == kavrel-designer ]] || { echo "FAIL: the designer's Exec is not kavrel-designer"; failures=$((failures + 1)); }
  icon=$(main_group Icon "$designer")
  for size in 16 22 24 32 48 64 128 256; do
    need "share/icons/hicolor/${size}x${size}/apps/$icon.png" "designer icon $size"
  done
  need "share/icons/hicolor/scalable/apps/$icon.svg" "designer's scalable icon"
  need share/man/man1/kavrel-designer.1.gz "manual page"
  need share/mime/packages/org.kavrel.Designer.xml "design file type"
  # The entry opens the type the package declares.
  type=$(sed -n 's/.*mime-type type="\([^"]*\)".*/\1/p' "$usr/share/mime/packages/org.kavrel.Designer.xml")
  grep -q "^MimeType=.*$type;" "$designer" || { echo "FAIL: the designer's entry does not open $type"; failures=$((failures + 1)); }
  grep -q '^Exec=kavrel-designer$' "$entry" || { echo "FAIL: the calculator's entry has no action starting the designer"; failures=$((failures + 1)); }
fi
need share/man/man1/kavrel.1.gz "manual page"
need share/man/man1/kavrel-calc.1.gz "manual page"
gzip -t "$usr"/share/man/man1/*.gz || failures=$((failures + 1))
need share/bash-completion/completions/kavrel-calc "bash completion"
need share/doc/kavrel/copyright "licence"
need share/kavrel/fonts/ms_sans_serif_16.ttf "the form's font"
need share/kavrel/fonts/ms_sans_serif.copyright "the form's font's copyright file"
if [[ " $* " == *" kavrel "* ]]; then
  # The program finds its font beside itself, wherever the tree is, with no data path to help.
  notes=$(XDG_DATA_DIRS=$scratch/none XDG_DATA_HOME=$scratch/none QT_QPA_PLATFORM=offscreen \
          timeout 3 "$usr/bin/kavrel" 2>&1 >/dev/null)
  [[ $notes != *"is not installed"* ]] || { echo "FAIL: the installed kavrel: $notes"; failures=$((failures + 1)); }
fi

out=$("$appstreamcli" validate-tree --no-net --strict "$usr" 2>&1) || { echo "$out"; failures=$((failures + 1)); }

((failures == 0)) && echo "install tree: complete and consistent"
exit $((failures > 0))
