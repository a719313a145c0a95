# One step of the install tests (tests/install/tests.cmake), by STEP:
#   prefix   install BUILD into PREFIX afresh; the installed library is the
#            built one, byte for byte, every package file is there, and the
#            shared object's links point at the file its SONAME names
#   header   the installed header alone compiles with -mavx in several C and
#            C++ dialects and declares exactly the export list LIST; without
#            AVX it refuses a 32-bit x86 compilation with a message naming
#            -mavx, and (the shared object's compilers) it refuses a 64-bit
#            one, with or without -mavx, with a message saying 32-bit x86
#            only, unless OCL_NEPA_W5_NAMES_ONLY is defined
#   version  the header's version macros, pkg-config's version, the CMake
#            package version and the SONAME's major number are one version
#   readme   the README's own example (ROUTE: pkg-config, find_package or
#            pkg_check_modules): its program and its commands, taken from
#            README.md between the markers <!-- example: NAME --> and the end
#            of the fenced block that follows, run as written with the
#            README's prefix replaced by PREFIX; the program prints what the
#            README says it prints, and tests/install/use_nepa.c, built and
#            run by the same commands, gets every result bit it expects.
#            Neither may draw a warning.
# The programs run in WORK; under wine (WINE set) the DLL is found only in the
# prefix's bin directory, through WINEPATH, as the README says.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
  set(run_error "${err}" PARENT_SCOPE)
endfunction()

# readme_block(<var> <name>): the text of the README's fenced block marked
# <!-- example: <name> -->.
function(readme_block var name)
  file(READ ${README} text)
  set(marker "<!-- example: ${name} -->")
  string(FIND "${text}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md has no block ${marker}")
  endif()
  string(LENGTH "${marker}" n)
  math(EXPR at "${at} + ${n}")
  string(SUBSTRING "${text}" ${at} -1 text)
  # The opening fence must follow the marker on the next line.
  if(NOT text MATCHES "^\n```[a-z]*\n")
    message(FATAL_ERROR "README.md: ${marker} is not followed by a fenced block")
  endif()
  string(LENGTH "${CMAKE_MATCH_0}" n)
  string(SUBSTRING "${text}" ${n} -1 text)
  string(FIND "${text}" "\n```" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "README.md: the block after ${marker} does not end")
  endif()
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" 0 ${end} text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The README's prefixes, as this build's install test has them.
function(with_prefix var text)
  if(WINE)
    set(p /opt/nepa-win)
  else()
    set(p /opt/nepa)
  endif()
  string(REPLACE "${p}/lib" "${PREFIX}/${LIBDIR}" text "${text}")
  string(REPLACE "${p}/bin" "${PREFIX}/${BINDIR}" text "${text}")
  string(REPLACE "${p}" "${PREFIX}" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Fails if a compiler or CMake said "warning" in OUT.
function(no_warnings what out)
  string(TOLOWER "${out}" lower)
  if(lower MATCHES "warning")
    message(FATAL_ERROR "${what} drew warnings:\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
separate_arguments(C_FLAGS UNIX_COMMAND "${C_FLAGS}")
separate_arguments(CXX_FLAGS UNIX_COMMAND "${CXX_FLAGS}")

if(STEP STREQUAL "prefix")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
  set(expect ${INCLUDEDIR}/ocl_nepa_w5.h ${LIBDIR}/pkgconfig/ocl_nepa_w5.pc
      ${LIBDIR}/cmake/ocl_nepa_w5/ocl_nepa_w5Config.cmake
      ${LIBDIR}/cmake/ocl_nepa_w5/ocl_nepa_w5ConfigVersion.cmake
      ${LIBDIR}/cmake/ocl_nepa_w5/ocl_nepa_w5Targets.cmake)
  foreach(f ${expect})
    if(NOT EXISTS ${PREFIX}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  # LIBS: <built file>=<installed path relative to the prefix>|...
  string(REPLACE "|" ";" LIBS "${LIBS}")
  foreach(pair ${LIBS})
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 built)
    list(GET pair 1 installed)
    if(IS_SYMLINK ${PREFIX}/${installed})
      message(FATAL_ERROR "${PREFIX}/${installed} is a link, not the library")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${PREFIX}/${installed} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${PREFIX}/${installed} is not the built ${built}")
    endif()
  endforeach()
  # LINKS: <installed link>=<the file it names>|...
  string(REPLACE "|" ";" LINKS "${LINKS}")
  foreach(pair ${LINKS})
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 link)
    list(GET pair 1 target)
    if(NOT IS_SYMLINK ${PREFIX}/${link})
      message(FATAL_ERROR "${PREFIX}/${link} is not a link")
    endif()
    file(REAL_PATH ${PREFIX}/${link} real)
    file(REAL_PATH ${PREFIX}/${target} want)
    if(NOT real STREQUAL want)
      message(FATAL_ERROR "${PREFIX}/${link} leads to ${real}, not ${want}")
    endif()
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
  list(SORT files)
  string(REPLACE ";" "\n  " files "${files}")
  message("installed into ${PREFIX}:\n  ${files}")

elseif(STEP STREQUAL "header")
  set(h ${PREFIX}/${INCLUDEDIR}/ocl_nepa_w5.h)
  file(WRITE ${WORK}/only_header.c "#include <ocl_nepa_w5.h>\n#include <ocl_nepa_w5.h>\n")
  set(strict -pedantic -Wall -Wextra -Werror -I${PREFIX}/${INCLUDEDIR} -fsyntax-only)
  foreach(std c89 c99 c11 c17 gnu11)
    run(${CC} ${C_FLAGS} -mavx -std=${std} ${strict} -x c ${WORK}/only_header.c)
  endforeach()
  foreach(std c++98 c++11 c++17 c++20)
    run(${CXX} ${CXX_FLAGS} -mavx -std=${std} ${strict} -x c++ ${WORK}/only_header.c)
  endforeach()
  # Without AVX a caller through vector types would be miscompiled: refused,
  # with the flag named.  A program that takes only the names says so.
  foreach(lang c c++)
    if(lang STREQUAL "c")
      set(compiler ${CC} ${C_FLAGS})
    else()
      set(compiler ${CXX} ${CXX_FLAGS})
    endif()
    execute_process(COMMAND ${compiler} ${strict} -x ${lang} ${WORK}/only_header.c
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0 OR NOT out MATCHES "#error[^\n]*compile with -mavx")
      message(FATAL_ERROR "the header does not refuse a ${lang} compilation without AVX:\n${out}")
    endif()
    run(${compiler} ${strict} -DOCL_NEPA_W5_NAMES_ONLY -x ${lang} ${WORK}/only_header.c)
    # A 64-bit compilation (as a 64-bit program through pkg-config, whose
    # Cflags carry -mavx) could link nothing of the library: refused,
    # saying why, with AVX or without.  (The i686 mingw-w64 compilers have
    # no 64-bit mode; the Windows form installs this very header.)
    if(NOT WINE)
      foreach(avx -mavx "")
        execute_process(COMMAND ${compiler} -m64 ${avx} ${strict} -x ${lang} ${WORK}/only_header.c
                        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(rc EQUAL 0 OR NOT out MATCHES "#error[^\n]*32-bit x86 only")
          message(FATAL_ERROR "the header does not refuse a 64-bit ${lang} compilation (-m64 ${avx}):\n${out}")
        endif()
      endforeach()
      run(${compiler} -m64 ${strict} -DOCL_NEPA_W5_NAMES_ONLY -x ${lang} ${WORK}/only_header.c)
    endif()
  endforeach()
  # The names it declares, in ascending byte order, against the list.
  file(STRINGS ${h} decls REGEX "^void __ocl_nepa_w5_[A-Za-z0-9_]+\\(void\\);$")
  list(TRANSFORM decls REPLACE "^void (.*)\\(void\\);$" "\\1")
  list(SORT decls)
  file(STRINGS ${LIST} names)
  if(NOT decls STREQUAL names)
    list(LENGTH decls nd)
    list(LENGTH names nn)
    message(FATAL_ERROR "the installed header declares ${nd} names, not the ${nn} of ${LIST}")
  endif()
  list(LENGTH names n)
  if(WINE)
    set(refuses "refuses a compilation without AVX")
  else()
    set(refuses "refuses a compilation without AVX and a 64-bit one")
  endif()
  message("${h}: stands alone in C and C++ with -mavx, ${refuses}, declares the ${n} exports")

elseif(STEP STREQUAL "version")
  # The header's macros, through the preprocessor.
  file(WRITE ${WORK}/version.c "#include <ocl_nepa_w5.h>\n"
    "#if OCL_NEPA_W5_VERSION != OCL_NEPA_W5_VERSION_MAJOR * 10000 + OCL_NEPA_W5_VERSION_MINOR * 100 + OCL_NEPA_W5_VERSION_PATCH\n"
    "#error OCL_NEPA_W5_VERSION does not combine the three numbers\n#endif\n"
    "@OCL_NEPA_W5_VERSION_MAJOR.OCL_NEPA_W5_VERSION_MINOR.OCL_NEPA_W5_VERSION_PATCH@\n")
  run(${CC} ${C_FLAGS} -mavx -E -P -I${PREFIX}/${INCLUDEDIR} ${WORK}/version.c)
  if(NOT run_output MATCHES "@([0-9]+) *\\. *([0-9]+) *\\. *([0-9]+)@")
    message(FATAL_ERROR "no version in the header's macros:\n${run_output}")
  endif()
  set(header "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
  set(major ${CMAKE_MATCH_1})
  # pkg-config's, the CMake package's.
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
  set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/none)
  run(${PKG_CONFIG} --modversion ocl_nepa_w5)
  string(STRIP "${run_output}" pc)
  set(CMAKE_SIZEOF_VOID_P 4)
  include(${PREFIX}/${LIBDIR}/cmake/ocl_nepa_w5/ocl_nepa_w5ConfigVersion.cmake)
  foreach(v pc PACKAGE_VERSION)
    if(NOT "${${v}}" STREQUAL "${header}")
      message(FATAL_ERROR "the header says ${header}, ${v} says ${${v}}")
    endif()
  endforeach()
  # The shared object's SONAME carries the major version.
  if(NOT WINE)
    run(${OBJDUMP} -p ${PREFIX}/${LIBDIR}/__ocl_nepa_w5.so)
    if(NOT run_output MATCHES "SONAME +([^\n]+)")
      message(FATAL_ERROR "no SONAME in the installed shared object")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL "__ocl_nepa_w5.so.${major}")
      message(FATAL_ERROR "the SONAME is ${CMAKE_MATCH_1}, not __ocl_nepa_w5.so.${major}")
    endif()
  endif()
  message("version ${header}: the header's macros, pkg-config, the CMake package version file and the SONAME agree")

elseif(STEP STREQUAL "readme")
  if(PREFIX MATCHES "[^A-Za-z0-9_./+-]")
    message(FATAL_ERROR "the README's commands are run with the prefix pasted in: "
                        "${PREFIX} must hold only letters, digits and _ . / + -")
  endif()
  if(WINE)
    set(form win)
  else()
    set(form linux)
  endif()
  if(ROUTE STREQUAL "pkg-config")
    readme_block(commands ${form}-pkg-config.sh)
  else()
    readme_block(commands ${form}-cmake.sh)
    readme_block(project ${ROUTE}/CMakeLists.txt)
  endif()
  with_prefix(commands "${commands}")
  readme_block(expected output)
  # The package alone: no pkg-config file of the system; the CMake projects
  # are generated with the test build's generator.
  set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/none)
  unset(ENV{PKG_CONFIG_PATH})
  set(ENV{CMAKE_GENERATOR} ${GENERATOR})
  set(ENV{NEPA_SOURCE} ${SOURCE_DIR})
  if(WINE)
    set(ENV{WINEDEBUG} -all)
  endif()
  message("README (${form}, ${ROUTE}), run in ${WORK}/<program>:\n${commands}")
  foreach(prog readme bits)
    set(dir ${WORK}/${prog})
    file(MAKE_DIRECTORY ${dir})
    if(prog STREQUAL "readme")
      readme_block(source prog.c)
      file(WRITE ${dir}/prog.c "${source}")
    else()
      configure_file(${SOURCE}/use_nepa.c ${dir}/prog.c COPYONLY)
    endif()
    if(DEFINED project)
      file(WRITE ${dir}/CMakeLists.txt "${project}")
    endif()
    file(WRITE ${dir}/commands.sh "${commands}")
    execute_process(COMMAND sh -e commands.sh WORKING_DIRECTORY ${dir}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # (a Windows program's text output ends its lines with CR LF)
    string(REPLACE "\r" "" out "${out}")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the README's commands failed (${rc}) on ${prog}:\n${out}${err}")
    endif()
    no_warnings("the README's commands on ${prog}" "${out}${err}")
    if(prog STREQUAL "readme")
      string(LENGTH "${out}" n)
      string(LENGTH "${expected}" m)
      if(n LESS m)
        set(tail "${out}")
      else()
        math(EXPR from "${n} - ${m}")
        string(SUBSTRING "${out}" ${from} -1 tail)
      endif()
      if(NOT tail STREQUAL expected)
        message(FATAL_ERROR "the README's program printed\n${out}\nnot what the README says:\n${expected}")
      endif()
      message("the README's program printed what the README says:\n${expected}")
    else()
      message("tests/install/use_nepa.c, by the same commands:\n${out}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown STEP ${STEP}")
endif()
