# The unwind tables and the frames against the code
# (tests/unwind/check_unwind.py), run by a python3 that has capstone,
# pyelftools and pefile: the distribution's (scripts/setup.sh installs
# python3-capstone, python3-pyelftools and python3-pefile for
# /usr/bin/python3), else the first python3 on PATH that has them.
if(NOT NEPA_UNWIND_PYTHON)
  find_program(NEPA_PATH_PYTHON3 python3)
  foreach(py /usr/bin/python3 ${NEPA_PATH_PYTHON3})
    execute_process(COMMAND ${py} -c "import capstone, elftools, pefile"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      set(NEPA_UNWIND_PYTHON ${py} CACHE FILEPATH "python3 with capstone, pyelftools and pefile" FORCE)
      break()
    endif()
  endforeach()
  if(NOT NEPA_UNWIND_PYTHON)
    message(FATAL_ERROR "no python3 with the modules capstone, elftools and pefile for the unwind check: "
                        "scripts/setup.sh installs python3-capstone python3-pyelftools python3-pefile")
  endif()
endif()

# nepa_unwind_tests(<test name> <library target>): the check of the library,
# which fails on any disagreement, on any frame beyond its limit and where
# the exports that call the stack probe, or the sizes they pass it, are not
# the table of docs/calling-convention.md, and
# <test name>.planted, which passes only when the check of a copy with three
# planted faults (written into this build tree: a wrong row, a probe too
# small for its frame, a frame grown past a page) fails and reports each of
# them.  Each runs on up to four cores.
function(nepa_unwind_tests name lib)
  set(script ${CMAKE_SOURCE_DIR}/tests/unwind/check_unwind.py)
  add_test(NAME ${name} COMMAND ${NEPA_UNWIND_PYTHON} ${script} --convention ${CMAKE_SOURCE_DIR}/docs/calling-convention.md
                                 $<TARGET_FILE:${lib}>)
  add_test(NAME ${name}.planted
           COMMAND ${NEPA_UNWIND_PYTHON} ${script} --planted ${CMAKE_CURRENT_BINARY_DIR}/planted_$<TARGET_FILE_NAME:${lib}>
                   $<TARGET_FILE:${lib}>)
  set_tests_properties(${name} ${name}.planted PROPERTIES LABELS unwind PROCESSORS 4 TIMEOUT 600)
endfunction()
