# The PC-base rewrite under the flags and compilers that could go past it.
#
#   cmake -DCASE=<case> -DSOURCE=<project> -DWORK=<scratch dir> -DOBJDUMP=<objdump>
#         -DCXX=<g++> [-DCLANG=<clang++>] -P pcbase_build.cmake
#
# Configures a scratch build tree of the project for the case, then compiles
# one kernel source and one routine source with the commands of the
# library's own rules (as ninja would run them, without the rest of the
# build) and holds the objects to module/check_pcbase.cmake:
#   pipe, save-temps   CXXFLAGS=-pipe, -save-temps: no thunk call;
#   lto                CXXFLAGS=-flto and INTERPROCEDURAL_OPTIMIZATION: the
#                      objects are still code, with no thunk call;
#   cfi-data           CXXFLAGS=-fno-dwarf2-cfi-asm (the unwind table as
#                      data, which the rewrite cannot amend): the kernel's
#                      compilation stops and says why;
#   clang              CMAKE_CXX_COMPILER=clang++: the configuration stops
#                      and says why;
#   unrewritten        the plain flags, and the check itself: the same
#                      kernel compiled without the wrapper fails it, as
#                      objects and linked into a shared object, while the
#                      library's objects linked so pass.
cmake_policy(SET CMP0007 NEW)

set(kernel basic/sign_round.cpp)
set(routine basic/remainder_routines.cpp)
set(objects CMakeFiles/nepa_w5.dir/${kernel}.o CMakeFiles/nepa_routines.dir/${routine}.o)

set(env)
set(options -DCMAKE_CXX_COMPILER=${CXX})
set(flag "")
set(stop "")   # the step at which the case must stop, with a message matching why
if(CASE STREQUAL "pipe")
  set(env CXXFLAGS=-pipe)
  set(flag -pipe)
elseif(CASE STREQUAL "save-temps")
  set(env CXXFLAGS=-save-temps)
  set(flag -save-temps)
elseif(CASE STREQUAL "lto")
  set(env CXXFLAGS=-flto)
  list(APPEND options -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON)
  set(flag -flto)
elseif(CASE STREQUAL "cfi-data")
  set(env CXXFLAGS=-fno-dwarf2-cfi-asm)
  set(flag -fno-dwarf2-cfi-asm)
  set(stop "the compilation")
  set(why "pcbase: [^\n]*unwind table as data[^\n]*")
elseif(CASE STREQUAL "clang")
  if(NOT CLANG)
    message("pcbase test skipped: no clang++ found")
    return()
  endif()
  set(options -DCMAKE_CXX_COMPILER=${CLANG})
  set(stop "the configuration")
  set(why "The library needs GCC.*-wrapper.*-DCMAKE_CXX_COMPILER=g\\+\\+\\.")
elseif(NOT CASE STREQUAL "unrewritten")
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

# step(<name>): the outcome of the command just run (rc, out, err).  At the
# step where the case must stop, the command must have failed with the
# message that says why, which is printed, and the test ends there; any other
# step must have succeeded.
macro(step name)
  if("${name}" STREQUAL "${stop}")
    if(rc EQUAL 0)
      message(FATAL_ERROR "${name}: did not stop")
    elseif(NOT "${out}${err}" MATCHES "${why}")
      message(FATAL_ERROR "${name}: stopped, but not with the message that says why (status ${rc}):\n${out}${err}")
    endif()
    message("${name}: stopped, as it should:\n${CMAKE_MATCH_0}")
    return()
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed:\n${out}${err}")
  endif()
endmacro()

file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
          ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=Release
          -DNEPA_TESTS=OFF -DNEPA_TOOLS=OFF ${options}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

step("the configuration")
if(out MATCHES "[^\n]*compiled without LTO[^\n]*")
  message("${CMAKE_MATCH_0}")
endif()

# check(<expect: pass|fail> <file>...): module/check_pcbase.cmake on the files.
function(check expect)
  string(REPLACE ";" "|" files "${ARGN}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DFILES=${files} -DPIC=ON
                          -P ${SOURCE}/module/check_pcbase.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "fail")
    string(REGEX REPLACE "^CMake Error at [^\n]*\n" "" err "${err}")
    message("the check fails, as it should:\n${err}")
  else()
    message("${out}${err}")
  endif()
  if(expect STREQUAL "pass" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the check fails on ${ARGN}")
  elseif(expect STREQUAL "fail" AND (rc EQUAL 0 OR NOT err MATCHES "calls of a PC thunk: [1-9]"))
    message(FATAL_ERROR "the check does not find the thunk calls in ${ARGN}")
  endif()
endfunction()

# compile(<object> <var>): runs the command of the library's rule for the
# object, as ninja would, in the scratch tree (without the rest of the
# build); the command in <var>.
macro(compile obj var)
  execute_process(COMMAND ninja -C ${WORK} -t commands ${obj} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(STRIP "${out}" out)
  string(REGEX REPLACE ".*\n" "" ${var} "${out}")
  if(NOT rc EQUAL 0 OR NOT ${var} MATCHES " -o ${obj} ")
    message(FATAL_ERROR "no rule for ${obj}:\n${out}")
  endif()
  if(flag AND NOT ${var} MATCHES " ${flag} ")
    message(FATAL_ERROR "${flag} is not in the library's compile command:\n${${var}}")
  endif()
  run("${${var}}")
endmacro()

# run(<command>): runs it in the scratch tree, a step "the compilation".
macro(run cmd)
  execute_process(COMMAND sh -c "${cmd}" WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  step("the compilation")
endmacro()

set(files)
set(commands)
foreach(obj ${objects})
  compile(${obj} cmd)
  list(APPEND files ${WORK}/${obj})
  list(APPEND commands "${cmd}")
endforeach()
check(pass ${files})
if(NOT CASE STREQUAL "unrewritten")
  return()
endif()

# The kernel without the wrapper: the compiler's own thunk calls.
list(GET objects 0 obj)
list(GET commands 0 cmd)
set(unrewritten ${WORK}/${obj}.unrewritten.o)
string(REGEX REPLACE " -wrapper (\"[^\"]*\"|[^ ]*)" "" plain "${cmd}")
string(REPLACE " -o ${obj} " " -o ${unrewritten} " plain "${plain}")
string(FIND "${plain}" " -o ${unrewritten} " renamed)
if(renamed LESS 0 OR plain MATCHES " -wrapper ")
  message(FATAL_ERROR "no -wrapper to take out of the compile command:\n${cmd}")
endif()
run("${plain}")
check(fail ${unrewritten})

# Linked: with the thunks' own code, and without.
foreach(o rewritten unrewritten)
  if(o STREQUAL "rewritten")
    set(in ${files})
  else()
    set(in ${unrewritten})
  endif()
  execute_process(COMMAND ${CXX} -m32 -shared -nostdlib -Wl,--gc-sections -o ${WORK}/${o}.so ${in}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "linking ${o}.so failed:\n${err}")
  endif()
endforeach()
check(pass ${WORK}/rewritten.so)
check(fail ${WORK}/unrewritten.so)
