# The desktop window, its OpenGL renderer and the OpenAL output: one library of its own over SDL2,
# libepoxy, OpenAL and stb. Nothing in the engine, the game or the scenes includes it; with no window
# attached every world stays headless.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TARN_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(TARN_OPENAL REQUIRED IMPORTED_TARGET openal)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIB stb REQUIRED)

# The library itself is the engine/window folder (CMakeLists.txt); here it gets its platform links.
target_include_directories(tarn_engine_window SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tarn_engine_window PUBLIC
  PkgConfig::TARN_SDL2 PkgConfig::TARN_EPOXY PkgConfig::TARN_OPENAL ${STB_LIB})
