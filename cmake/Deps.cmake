# Third-party libraries, gathered behind one target whose headers are system headers.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(BULLET_INCLUDE_DIR btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(BULLET_DYNAMICS_LIB BulletDynamics REQUIRED)
find_library(BULLET_COLLISION_LIB BulletCollision REQUIRED)
find_library(BULLET_MATH_LIB LinearMath REQUIRED)
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)

add_library(tarn_deps INTERFACE)
target_include_directories(tarn_deps SYSTEM INTERFACE
  ${GLM_INCLUDE_DIR} ${RECAST_INCLUDE_DIR} ${BULLET_INCLUDE_DIR})
target_compile_definitions(tarn_deps INTERFACE
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
target_link_libraries(tarn_deps INTERFACE
  fmt::fmt SQLite::SQLite3
  ${BULLET_DYNAMICS_LIB} ${BULLET_COLLISION_LIB} ${BULLET_MATH_LIB}
  ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB} Threads::Threads)
