# Build for WebAssembly (wasm32-wasi) with Debian's clang, lld, libc++ for wasm32 and wasi-libc:
#   cmake -S . -B build-wasm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DKAVREL_GUI=OFF
# Programs of the build are .wasm modules; CTest runs them under node's WASI through
# wasi-run.mjs beside this file.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(kavrel_target wasm32-wasi)
find_program(CMAKE_CXX_COMPILER NAMES clang++-19 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET ${kavrel_target})
# Debian installs the target's headers and libraries under /usr/include/wasm32-wasi and
# /usr/lib/wasm32-wasi, which clang finds from the sysroot /usr.
set(CMAKE_SYSROOT /usr)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KAVREL_NODE node)
if(KAVREL_NODE)
  # The flag is for older node (Debian 12's), where WASI is still behind it.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVREL_NODE} --experimental-wasi-unstable-preview1 --no-warnings
      ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)
endif()

# The linker's default stack is 64 KiB, less than the search's recursion takes; a native
# program has 8 MiB. The modules go to the page as they are, without debugging sections.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,stack-size=8388608 -Wl,--strip-debug")
