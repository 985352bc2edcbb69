# Game code reaches the physics layer through engine/physics/*.h, which must build without Bullet's
# headers: each one is compiled on its own with only glm on the include path. Library types belong
# in engine/physics/detail/.
file(GLOB physics_public_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/physics/*.h)
set(physics_header_units "")
foreach(header ${physics_public_headers})
  get_filename_component(stem ${header} NAME_WE)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
  set(unit ${CMAKE_BINARY_DIR}/header_check/physics/${stem}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n")
  list(APPEND physics_header_units ${unit})
endforeach()
add_library(tarn_physics_header_check OBJECT ${physics_header_units})
target_include_directories(tarn_physics_header_check PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(tarn_physics_header_check SYSTEM PRIVATE ${GLM_INCLUDE_DIR})
target_compile_definitions(tarn_physics_header_check PRIVATE
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
target_compile_options(tarn_physics_header_check PRIVATE ${TARN_WARNINGS})
