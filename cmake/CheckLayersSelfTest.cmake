# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch dir> -P CheckLayersSelfTest.cmake
# The layering check must refuse a small tree that breaks each rule, and accept it once mended.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/engine/math/Vec.h "#pragma once\n#include <cmath>\n")
file(WRITE ${WORK}/engine/core/World.h "#pragma once\n#include \"engine/math/Vec.h\"\n")
file(WRITE ${WORK}/engine/physics/Body.h "#pragma once\n#include \"engine/core/World.h\"\n")
file(WRITE ${WORK}/game/Player.h "#pragma once\n#include \"engine/physics/Body.h\"\n")
# The faults: a lower folder reaching up, engine code reaching into the game, and an undeclared folder.
file(WRITE ${WORK}/engine/math/Bad.cpp "#include \"engine/core/World.h\"\n")
file(WRITE ${WORK}/engine/core/Bad.cpp "  #  include \"game/Player.h\"\n")
file(WRITE ${WORK}/engine/extra/Extra.h "#pragma once\n")
file(WRITE ${WORK}/rules.cmake
     "set(TARN_FOLDER_RULES \"engine/math=;engine/core=engine/math;engine/physics=engine/core;game=engine/physics\")\n")

function(run_check out_result out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DRULES_FILE=${WORK}/rules.cmake -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

run_check(result text)
if(result EQUAL 0)
  message(FATAL_ERROR "the check accepted a broken tree:\n${text}")
endif()
foreach(expected "engine/math/Bad.cpp includes engine/core/World.h, but engine/math does not depend on engine/core"
                 "engine/core/Bad.cpp includes game/Player.h, but engine/core does not depend on game"
                 "engine/extra is not declared")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed: ${expected}\n${text}")
  endif()
endforeach()
# What a folder declares it may include.
string(FIND "${text}" "engine/physics/Body.h" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the check refused a declared include:\n${text}")
endif()

file(REMOVE ${WORK}/engine/math/Bad.cpp ${WORK}/engine/core/Bad.cpp)
file(REMOVE_RECURSE ${WORK}/engine/extra)
run_check(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused a sound tree:\n${text}")
endif()
