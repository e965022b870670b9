#!/usr/bin/env bash
# Kavrel's one entry point for developers: installs what is missing (Debian 12 packages),
# builds, and then runs the window, the tests, the benchmarks or a screenshot.
#   ./dev.sh run         build and open the window
#   ./dev.sh test        build and run every test headless (also under ASan/UBSan, plus the fuzzer,
#                        kavrel-calc cross-built for arm64 under qemu and for WebAssembly under node)
#   ./dev.sh web         build the web page and serve it on 127.0.0.1 (port KAVREL_PORT, 8080)
#   ./dev.sh screenshot  run the window under a virtual display and save kavrel.png
#   ./dev.sh wayland     run it on a headless Wayland session, with and without XWayland
#   ./dev.sh bench       build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

run_tests() {  # dir
  ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 300
}

case "${1:-run}" in
  run)
    kavrel_setup runtime
    configure_and_build build -DBUILD_TESTING=OFF  # the tests' tools are the test set-up's
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
      echo "No display here: try './dev.sh screenshot' to run the window under a virtual display." >&2
      exit 1
    fi
    exec build/app/kavrel
    ;;
  test)
    kavrel_setup test
    # The sanitizer run also takes the integer extended precision, so the whole suite runs on
    # both paths: integers here, the x87 unit in build/.
    configure_and_build build-asan -DBUILD_TESTING=ON -DKAVREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
      -DKAVREL_SOFT_EXTENDED=ON
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    if [[ -f fuzz/CMakeLists.txt ]]; then
      configure_and_build build-fuzz -DKAVREL_FUZZ=ON -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
      ctest --test-dir build-fuzz --output-on-failure
    fi
    configure_and_build build -DBUILD_TESTING=ON
    if [[ $(uname -m) == x86_64 ]]; then
      # kavrel-calc for arm64, run through qemu-user and held byte for byte to build/'s.
      configure_and_build build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DKAVREL_GUI=OFF -DKAVREL_NATIVE_BUILD="$PWD/build"
      run_tests build-arm64
    fi
    # kavrel-calc for WebAssembly, run under node and held byte for byte to build/'s.
    configure_and_build build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DKAVREL_GUI=OFF \
      -DKAVREL_NATIVE_BUILD="$PWD/build"
    run_tests build-wasm
    run_tests build   # last, so the run ends with its summary
    ;;
  web)
    kavrel_setup web
    configure_and_build build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DKAVREL_GUI=OFF
    exec node web/serve.mjs build-wasm/web/site "${KAVREL_PORT:-8080}"
    ;;
  screenshot)
    kavrel_setup screenshot
    configure_and_build build -DBUILD_TESTING=OFF
    scripts/screenshot.sh build/app/kavrel kavrel.png
    echo "saved kavrel.png"
    ;;
  wayland)
    kavrel_setup wayland
    configure_and_build build -DBUILD_TESTING=OFF
    scripts/try-wayland.sh build/app/kavrel wayland-screenshots
    ;;
  bench)
    kavrel_setup test
    configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    for b in build-bench/bench/kavrel-bench-*; do [[ -x $b ]] && "$b"; done
    # The web page's figures, under node and in headless Chromium, against build-bench/'s.
    configure_and_build build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DKAVREL_GUI=OFF
    node bench/web_bench.mjs build-wasm/web/site "$(command -v chromium-headless-shell || command -v chromium)" \
      build-bench/cli/kavrel-calc build-bench/bench/kavrel-web-reference
    ;;
  *)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
