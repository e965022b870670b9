# The WASI platform for cmake/wasm32-wasi.cmake: programs are .wasm modules, linked statically.
include(Platform/UnixPaths)  # where the host keeps header-only libraries
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(CMAKE_FIND_LIBRARY_PREFIXES lib)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
