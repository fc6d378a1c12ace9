# Third-party libraries, all from Debian packages (tools/debian-packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# The content tools; found once here, as each search runs the interpreter several times.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

if(GX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# uthash is header-only.
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
add_library(gx_uthash INTERFACE)
target_include_directories(gx_uthash SYSTEM INTERFACE ${UTHASH_INCLUDE_DIR})

# Lua 5.1 and the tolua++ runtime and generator for the script layer.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_library(TOLUA_LIBRARY NAMES tolua++5.1 REQUIRED)
find_program(TOLUA_EXECUTABLE tolua++5.1 REQUIRED)
add_library(gx_tolua INTERFACE)
target_include_directories(gx_tolua SYSTEM INTERFACE ${TOLUA_INCLUDE_DIR})
target_link_libraries(gx_tolua INTERFACE ${TOLUA_LIBRARY} PkgConfig::LUA51)

# Image decoding and encoding, text rendering (the engine's images folder).
pkg_check_modules(GX_PNG REQUIRED IMPORTED_TARGET libpng)
find_package(JPEG REQUIRED)
pkg_check_modules(GX_TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(GX_WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(GX_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GX_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
set(GX_IMAGE_LIBRARIES PkgConfig::GX_PNG JPEG::JPEG PkgConfig::GX_TIFF PkgConfig::GX_WEBP
  PkgConfig::GX_FREETYPE PkgConfig::GX_FONTCONFIG)

# The Linux platform layer: window, GL ES 2.0 context, frame capture.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)

# File access: property lists, zip entries, XML.
pkg_check_modules(GX_PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(GX_MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(GX_TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)

# Sound: OpenAL output and Ogg Vorbis decoding (the framework's audio folder); the Vorbis
# encoder only makes the sounds of tests and benchmarks.
pkg_check_modules(GX_OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GX_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
if(GX_BUILD_TESTS OR GX_BUILD_BENCH)
  pkg_check_modules(GX_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
endif()

# The framework's platform side: HTTP, installation ids, desktop notifications; the tests'
# loopback HTTP server.
pkg_check_modules(ZQ_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZQ_UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(ZQ_NOTIFY REQUIRED IMPORTED_TARGET libnotify)
if(GX_BUILD_TESTS)
  pkg_check_modules(ZQ_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
