# A cache that brings compiler and linker flags of its own, which replace
# the -m32 that CMake would otherwise start them with.
#
#   cmake -DCASE=<native|mingw> -DSOURCE=<project> -DWORK=<scratch dir> -DOBJDUMP=<objdump>
#         [-DHOST=<native build tree>] -P flags_build.cmake
#
# Configures a scratch build tree of the project with -DCMAKE_CXX_FLAGS=-O3
# and checks that the configuration passes, that the cache holds each given
# value with -m32 after it, and that objects compiled by the commands of the
# build's own rules (as ninja would run them, without the rest of the build)
# carry the given flags and are 32-bit x86 code:
#   native   the shared object's build with its tests and tools, given the
#            C, assembler and linker flags too: a kernel and a routine of the
#            library, a C++ and an assembler source of the tools, a test's
#            support source; and a program of the build (the export-name
#            tool) links and runs;
#   mingw    the DLL's build (cmake/toolchain-mingw-i686.cmake, the native
#            tree HOST its host build): a kernel and a routine; skipped
#            without the cross compiler.
cmake_policy(SET CMP0007 NEW)

set(given CXX_FLAGS=-O3)
set(objects CMakeFiles/nepa_w5.dir/basic/sign_round.cpp CMakeFiles/nepa_routines.dir/basic/remainder_routines.cpp)
if(CASE STREQUAL "native")
  list(APPEND given C_FLAGS=-O3 ASM_FLAGS=-g EXE_LINKER_FLAGS=-Wl,-O1 SHARED_LINKER_FLAGS=-Wl,-O1)
  set(options -DNEPA_TESTS=ON -DNEPA_TOOLS=ON)
  list(APPEND objects tools/CMakeFiles/nepa_call.dir/abi/call.cpp tools/CMakeFiles/nepa_call.dir/abi/trampoline.S
       tests/CMakeFiles/nepa_test_support.dir/support/support.cpp)
  set(suffix .o)
  set(format elf32-i386)
elseif(CASE STREQUAL "mingw")
  find_program(mingw i686-w64-mingw32-g++-posix)
  if(NOT mingw)
    message("flags test skipped: no i686-w64-mingw32-g++-posix found")
    return()
  endif()
  set(options -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/toolchain-mingw-i686.cmake -DNEPA_HOST_BUILD=${HOST} -DNEPA_TESTS=OFF)
  set(suffix .obj)
  set(format pe-i386)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
set(defines)
foreach(g ${given})
  list(APPEND defines -DCMAKE_${g})
endforeach()

file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=Release ${options} ${defines}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the configuration with ${defines} failed:\n${out}${err}")
endif()

# The cache: each given value, -m32 after it.
file(STRINGS ${WORK}/CMakeCache.txt cache REGEX "^CMAKE_[A-Z_]*FLAGS:")
foreach(g ${given})
  string(REGEX REPLACE "=.*" "" name "${g}")
  string(REGEX REPLACE "^[^=]*=" "" value "${g}")
  set(found "")
  foreach(line ${cache})
    if(line MATCHES "^CMAKE_${name}:[A-Z]*=(.*)$")
      set(found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT found STREQUAL "${value} -m32")
    message(FATAL_ERROR "CMAKE_${name} is \"${found}\" in the cache, not \"${value} -m32\"")
  endif()
  message("CMAKE_${name}: ${found}")
endforeach()

# Each object by the command of its rule: the given flags in it, and 32-bit
# x86 code out of it.
foreach(o ${objects})
  set(obj ${o}${suffix})
  execute_process(COMMAND ninja -C ${WORK} -t commands ${obj} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(STRIP "${out}" out)
  string(REGEX REPLACE ".*\n" "" cmd "${out}")
  if(NOT rc EQUAL 0 OR NOT cmd MATCHES " -o ${obj} ")
    message(FATAL_ERROR "no rule for ${obj}:\n${out}")
  endif()
  if(o MATCHES "\\.S$")
    set(flag -g)
  else()
    set(flag -O3)
  endif()
  if(NOT cmd MATCHES " ${flag} ")
    message(FATAL_ERROR "${flag} is not in the compile command of ${obj}:\n${cmd}")
  endif()
  execute_process(COMMAND sh -c "${cmd}" WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compiling ${obj} failed:\n${cmd}\n${out}${err}")
  endif()
  execute_process(COMMAND ${OBJDUMP} -f ${WORK}/${obj} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "file format ${format}\n")
    message(FATAL_ERROR "${obj} is not ${format}:\n${out}")
  endif()
  message("${obj}: ${format}")
endforeach()

if(CASE STREQUAL "native")
  execute_process(COMMAND ninja -C ${WORK} nepa_export_names RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building nepa_export_names failed:\n${out}${err}")
  endif()
  execute_process(COMMAND ${WORK}/nepa_export_names RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  execute_process(COMMAND ${OBJDUMP} -f ${WORK}/nepa_export_names OUTPUT_VARIABLE fmt)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "__ocl_nepa_w5_" OR NOT fmt MATCHES "file format elf32-i386\n")
    message(FATAL_ERROR "nepa_export_names, linked with the given flags, does not run (status ${rc}):\n${fmt}${err}")
  endif()
  message("nepa_export_names: elf32-i386, runs")
endif()
