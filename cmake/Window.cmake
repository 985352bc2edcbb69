# The desktop window, its OpenGL renderer and the OpenAL output: one library of its own over SDL2,
# libepoxy, OpenAL and stb. Nothing in the engine, the game or the scenes includes it; with no window
# attached every world stays headless.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TARN_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TARN_OPENAL REQUIRED IMPORTED_TARGET openal)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIB stb REQUIRED)

file(GLOB_RECURSE tarn_window_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/window/*.cpp)
# The engine library globs its whole folder; the window sources build here instead.
get_target_property(tarn_engine_srcs tarn_engine SOURCES)
list(FILTER tarn_engine_srcs EXCLUDE REGEX "/engine/window/")
set_target_properties(tarn_engine PROPERTIES SOURCES "${tarn_engine_srcs}")

add_library(tarn_window STATIC ${tarn_window_srcs})
target_include_directories(tarn_window PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(tarn_window SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(tarn_window PRIVATE ${TARN_WARNINGS})
target_link_libraries(tarn_window PUBLIC tarn_deps
  PkgConfig::TARN_SDL2 PkgConfig::TARN_EPOXY PkgConfig::TARN_OPENAL ${STB_LIB})
# The window layer registers itself with every world, so it is linked whole like the others.
target_link_libraries(tarn_all INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarn_window>")
