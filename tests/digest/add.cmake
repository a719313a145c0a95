# nepa_digest --add on copies of the committed digest (tests/CMakeLists.txt,
# test digest.add):
#   - lines taken out (the first, the last, every f32 cube root) and the
#     inputs line of the others put in, as the file was before those exports
#     came: --check fails and names them with the way to add them; --add
#     gives the committed file back byte for byte;
#   - the inputs line changed: --add refuses to mix new lines with the old;
#   - another processor model: --check skips the exports that use the
#     reciprocal approximations, and --add refuses to write the line of one.
# In: PROG (nepa_digest), FILE (the committed digest), WORK (a directory).
file(READ ${FILE} committed)
file(MAKE_DIRECTORY ${WORK})

# Writes text to WORK/name, runs nepa_digest with option on it, which must
# succeed (ok TRUE) or fail, and say something matching each pattern; a
# failed --add must leave the file as it was.  The output in said.
function(expect option name text ok)
  set(path ${WORK}/${name})
  file(WRITE ${path} "${text}")
  execute_process(COMMAND ${PROG} ${option} ${path} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}${err}")
  if((ok AND NOT rc EQUAL 0) OR (NOT ok AND rc EQUAL 0))
    message(FATAL_ERROR "nepa_digest ${option} ${path}: exit status ${rc}, expected ok = ${ok}:\n${out}")
  endif()
  foreach(pattern ${ARGN})
    if(NOT out MATCHES "${pattern}")
      message(FATAL_ERROR "nepa_digest ${option} ${path} does not say \"${pattern}\":\n${out}")
    endif()
  endforeach()
  file(READ ${path} after)
  if(option STREQUAL "--add" AND NOT ok AND NOT after STREQUAL text)
    message(FATAL_ERROR "a refused --add changed ${path}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()

# Lines taken out, and the inputs line of those left (which --check gives).
string(REGEX REPLACE "__ocl_nepa_w5_fabsf1 [0-9a-f]+\n" "" cut "${committed}")
string(REGEX REPLACE "__ocl_nepa_w5_lgammar16 [0-9a-f]+\n" "" cut "${cut}")
string(REGEX REPLACE "__ocl_nepa_w5_cbrtf[0-9]+(_native)? [0-9a-f]+\n" "" cut "${cut}")
expect(--check lacking.txt "${cut}" FALSE "14 exports of the list have no line in" "--add"
       "__ocl_nepa_w5_fabsf1\n" "__ocl_nepa_w5_lgammar16\n" "__ocl_nepa_w5_cbrtf1\n" "__ocl_nepa_w5_cbrtf16_native\n"
       "the arguments of the exports it has lines for give [0-9a-f]+")
string(REGEX MATCH "lines for give ([0-9a-f]+)" _ "${said}")
string(REGEX REPLACE "\ninputs [0-9a-f]+\n" "\ninputs ${CMAKE_MATCH_1}\n" cut "${cut}")
expect(--add lacking.txt "${cut}" TRUE "14 lines added")
file(READ ${WORK}/lacking.txt added)
if(NOT added STREQUAL committed)
  message(FATAL_ERROR "--add did not give the committed file back (${WORK}/lacking.txt)")
endif()

# The inputs line changed.
string(REGEX REPLACE "\ninputs [0-9a-f]+\n" "\ninputs 0123456789abcdef\n" changed "${cut}")
expect(--add inputs.txt "${changed}" FALSE "The arguments are not those")

# Another processor model.
string(REGEX REPLACE "\ncpu [^\n]*\n" "\ncpu OtherVendor family 1 model 1 stepping 1: a processor of its own\n" other "${committed}")
expect(--check model.txt "${other}" TRUE "skipped [1-9][0-9]* exports that use the reciprocal approximations")
string(REGEX REPLACE "__ocl_nepa_w5_idiv1 [0-9a-f]+ rcp\n" "" other "${other}")
expect(--add model.txt "${other}" FALSE "__ocl_nepa_w5_idiv1 uses the reciprocal approximations")
