# Cross build for 64-bit Arm Linux with Debian's cross compiler (g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DKAVREL_GUI=OFF
# Programs of the build run through qemu-user (qemu-user-static) when CTest starts them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(kavrel_target aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${kavrel_target}-g++)

# Debian installs the target's headers and libraries under /usr/<triplet>.
set(CMAKE_FIND_ROOT_PATH /usr/${kavrel_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KAVREL_QEMU_AARCH64 qemu-aarch64-static)
if(KAVREL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVREL_QEMU_AARCH64} -L /usr/${kavrel_target})
endif()
