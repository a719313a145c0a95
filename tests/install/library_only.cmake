# The library alone needs only what the library needs: a scratch build tree
# WORK of SOURCE configured with BUILD_TESTING and NEPA_TOOLS off, the test and
# tool packages hidden from find_package, searches nothing of GoogleTest,
# Google Benchmark, SLEEF, pkg-config, wine, the unwind check's python3 or
# clang++ (EXTRA: more -D options, such as the Windows form's toolchain and
# native build, separated by |).
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
string(REPLACE "|" ";" EXTRA "${EXTRA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
          -DBUILD_TESTING=OFF -DNEPA_TOOLS=OFF
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON ${EXTRA}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a build of the library alone does not configure:\n${out}")
endif()
# What the configuration looked for.
file(STRINGS ${WORK}/CMakeCache.txt cache REGEX "^[A-Za-z_0-9]+:")
set(looked)
foreach(line ${cache})
  if(line MATCHES "^((GTest|GMock|benchmark|PkgConfig)[A-Za-z_]*|[A-Z_]*(SLEEF|GTEST|PKG_CONFIG|WINE)[A-Za-z_]*|NEPA_UNWIND_PYTHON|NEPA_PATH_PYTHON3|NEPA_CLANGXX):")
    list(APPEND looked ${CMAKE_MATCH_1})
  endif()
endforeach()
if(looked)
  message(FATAL_ERROR "a build of the library alone looked for: ${looked}")
endif()
file(REMOVE_RECURSE ${WORK})
message("the library alone configures without the tests' and tools' packages")
