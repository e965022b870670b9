# Sourced by dev.sh: installs the Debian 12 packages a step needs, only when some are missing.

kavrel_packages_runtime=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
                         qt6-svg-dev libgl-dev fonts-liberation fonts-wine python3-fonttools librsvg2-bin)
kavrel_packages_test=("${kavrel_packages_runtime[@]}" locales clang libclang-rt-14-dev
                      libbenchmark-dev libxcb1-dev pkg-config xvfb xauth desktop-file-utils appstream poppler-utils
                      groff-base man-db bash-completion ngspice)
# On x86-64 the tests also cross-build kavrel-calc for arm64 and run it under qemu-user.
if [[ $(uname -m) == x86_64 ]]; then
  kavrel_packages_test+=(g++-aarch64-linux-gnu qemu-user-static)
fi
# The web page: the core for WebAssembly, node to run it, a real browser for the page's tests.
kavrel_packages_web=(cmake ninja-build clang-19 lld-19 libc++-19-dev-wasm32 libc++abi-19-dev-wasm32
                     libclang-rt-19-dev-wasm32 wasi-libc libfast-float-dev nodejs chromium-headless-shell)
kavrel_packages_test+=("${kavrel_packages_web[@]}")
kavrel_packages_screenshot=("${kavrel_packages_runtime[@]}" xvfb imagemagick openbox x11-utils)
kavrel_packages_wayland=("${kavrel_packages_runtime[@]}" weston xwayland qt6-wayland x11-utils xdotool)
kavrel_packages_deb=("${kavrel_packages_runtime[@]}" xvfb x11-utils xdotool desktop-file-utils man-db)

kavrel_as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

kavrel_setup() {  # runtime | test | web | screenshot | wayland | deb
  local -n wanted="kavrel_packages_$1"
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    kavrel_as_root apt-get update -q
    kavrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [[ $1 == test ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    # The comma-decimal locale is a test input: nothing may read or write its commas.
    kavrel_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}
