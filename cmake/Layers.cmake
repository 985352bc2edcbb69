# The code is layered by folder: each folder below is one static library of every source under it,
# linked against the folders it declares, and may include only its own headers and theirs. Folders are
# declared lowest first, so a folder can only depend on one declared above it and the layers never
# form a cycle.
#
#   tarn_folder(engine/window DEPENDS engine/core engine/math)
#
# Executables and tests link every folder whole (tarn_all), so components and scenes that register
# themselves at start-up are never dropped by the linker. Each folder also gets a link check: a program
# made of that folder and its declared folders alone, which fails to link when the folder uses code of
# one it does not declare.

set_property(GLOBAL PROPERTY TARN_FOLDER_TARGETS "")
set_property(GLOBAL PROPERTY TARN_FOLDER_RULES "")

function(tarn_folder_target folder out)
  string(REPLACE "/" "_" id ${folder})
  set(${out} tarn_${id} PARENT_SCOPE)
endfunction()

function(tarn_folder folder)
  cmake_parse_arguments(arg "" "" "DEPENDS" ${ARGN})
  tarn_folder_target(${folder} target)
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
    message(FATAL_ERROR "tarn_folder(${folder}): there is no such folder")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TARN_WARNINGS})
  target_link_libraries(${target} PUBLIC tarn_deps)
  foreach(dep ${arg_DEPENDS})
    tarn_folder_target(${dep} dep_target)
    if(NOT TARGET ${dep_target})
      message(FATAL_ERROR "${folder} depends on ${dep}, which is not declared above it")
    endif()
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep_target}>")
  endforeach()

  add_executable(tarn_link_check_${target} ${CMAKE_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(tarn_link_check_${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  # Only whether it links matters: a stripped program keeps the disk free.
  target_link_options(tarn_link_check_${target} PRIVATE -s)

  string(REPLACE ";" "," deps "${arg_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY TARN_FOLDER_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY TARN_FOLDER_RULES "${folder}=${deps}")
endfunction()

# After the last tarn_folder: every engine folder must be declared, tarn_all links them all, and the
# include rule becomes a test of both builds.
function(tarn_finish_folders)
  get_property(targets GLOBAL PROPERTY TARN_FOLDER_TARGETS)
  get_property(rules GLOBAL PROPERTY TARN_FOLDER_RULES)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/engine/*)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${child})
    tarn_folder_target(${folder} target)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${folder} is not declared: add tarn_folder(${folder} DEPENDS <the folders it "
                          "includes>) to CMakeLists.txt, below the folders it depends on")
    endif()
  endforeach()

  add_library(tarn_all INTERFACE)
  foreach(target ${targets})
    target_link_libraries(tarn_all INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  endforeach()
  target_link_libraries(tarn_all INTERFACE tarn_deps)

  set(rules_file ${CMAKE_BINARY_DIR}/layers/rules.cmake)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "set(TARN_FOLDER_RULES \"${rules}\")\n")
  set(TARN_LAYER_RULES_FILE ${rules_file} PARENT_SCOPE)
endfunction()
