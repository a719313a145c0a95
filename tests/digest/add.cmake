# nepa_digest --add on copies of the committed digest (tests/CMakeLists.txt,
# test digest.add):
#   - lines taken out (the first, the last, every f32 cube root) and the
#     inputs line of the others put in, as the file was before those exports
#     came: --check fails and names them with the way to add them; --add
#     gives the committed file back byte for byte;
#   - the inputs line changed: --add refuses to mix new lines with the old;
#   - the processor model changed and a line of an export that uses the
#     reciprocal approximations taken out: --add refuses to write it.
# In: PROG (nepa_digest), FILE (the committed digest), WORK (a directory).
file(READ ${FILE} committed)
file(MAKE_DIRECTORY ${WORK})

function(run what expect_ok out_var)
  execute_process(COMMAND ${PROG} ${what} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "nepa_digest ${what} failed:\n${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "nepa_digest ${what} succeeded where it should fail:\n${out}${err}")
  endif()
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# Lines taken out.
string(REGEX REPLACE "__ocl_nepa_w5_fabsf1 [0-9a-f]+\n" "" cut "${committed}")
string(REGEX REPLACE "__ocl_nepa_w5_lgammar16 [0-9a-f]+\n" "" cut "${cut}")
string(REGEX REPLACE "__ocl_nepa_w5_cbrtf[0-9]+(_native)? [0-9a-f]+\n" "" cut "${cut}")
file(WRITE ${WORK}/lacking.txt "${cut}")
run("--check;${WORK}/lacking.txt" FALSE said)
if(NOT said MATCHES "the arguments of the exports it has lines for give ([0-9a-f]+)")
  message(FATAL_ERROR "--check does not give the inputs of the lines left:\n${said}")
endif()
string(REGEX REPLACE "\ninputs [0-9a-f]+\n" "\ninputs ${CMAKE_MATCH_1}\n" cut "${cut}")
file(WRITE ${WORK}/lacking.txt "${cut}")
run("--check;${WORK}/lacking.txt" FALSE said)
if(said MATCHES "The arguments are not those")
  message(FATAL_ERROR "--check finds other inputs with the inputs line of the lines left:\n${said}")
endif()
foreach(name fabsf1 lgammar16 cbrtf1 cbrtf16_native)
  if(NOT said MATCHES "__ocl_nepa_w5_${name}\n")
    message(FATAL_ERROR "--check does not name __ocl_nepa_w5_${name}:\n${said}")
  endif()
endforeach()
if(NOT said MATCHES "14 exports of the list have no line in" OR NOT said MATCHES "--add")
  message(FATAL_ERROR "--check does not say how many lines lack and how to add them:\n${said}")
endif()
run("--add;${WORK}/lacking.txt" TRUE said)
file(READ ${WORK}/lacking.txt added)
if(NOT added STREQUAL committed)
  message(FATAL_ERROR "--add did not give the committed file back (${WORK}/lacking.txt)")
endif()
message(STATUS "--add: ${said}")

# The inputs line changed.
string(REGEX REPLACE "\ninputs [0-9a-f]+\n" "\ninputs 0123456789abcdef\n" changed "${cut}")
file(WRITE ${WORK}/inputs.txt "${changed}")
run("--add;${WORK}/inputs.txt" FALSE said)
file(READ ${WORK}/inputs.txt after)
if(NOT after STREQUAL changed OR NOT said MATCHES "not those")
  message(FATAL_ERROR "--add wrote lines beside lines of other inputs:\n${said}")
endif()

# Another processor model, and an export that uses the reciprocal
# approximations without a line.
string(REGEX REPLACE "\ncpu [^\n]*\n" "\ncpu OtherVendor family 1 model 1 stepping 1: a processor of its own\n" other "${committed}")
string(REGEX REPLACE "__ocl_nepa_w5_idiv1 [0-9a-f]+ rcp\n" "" other "${other}")
file(WRITE ${WORK}/model.txt "${other}")
run("--add;${WORK}/model.txt" FALSE said)
file(READ ${WORK}/model.txt after)
if(NOT after STREQUAL other OR NOT said MATCHES "__ocl_nepa_w5_idiv1 uses the reciprocal approximations")
  message(FATAL_ERROR "--add wrote a reciprocal export's line on another processor model:\n${said}")
endif()
