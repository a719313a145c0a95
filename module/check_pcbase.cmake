# Fails unless the code of each file takes no PC base from a thunk.
#
#   cmake -DOBJDUMP=<objdump> -DFILES=<file>[|<file>...] [-DPIC=ON] -P check_pcbase.cmake
#
# A thunk is a function that returns its own return address (mov (%esp),%reg;
# ret; g++ names them __x86.get_pc_thunk.<reg>), found by its name or by its
# code.  A linked file (the shared object, the DLL) holds none at all, and so
# nothing calls one.  An object file or an archive may hold the compiler's
# thunks, which the linker drops when nothing calls them: there no call may
# name one in its relocation.  With PIC, a file must also take its PC bases
# the library's way, by a call of the next instruction and a pop (at least
# one), so that a disassembly read wrongly, or code that is not in the file
# (LTO bytecode in an object), does not pass for clean.  Prints one line per
# file.  The disassembly is read by cmake/pcbase_check.awk.
cmake_policy(SET CMP0007 NEW)

get_filename_component(awk_program ${CMAKE_CURRENT_LIST_DIR}/../cmake/pcbase_check.awk ABSOLUTE)

string(REPLACE "|" ";" FILES "${FILES}")
if(PIC)
  set(pic 1)
else()
  set(pic 0)
endif()
set(failed "")
foreach(f ${FILES})
  # Linked or not, from the file's first bytes: an ELF of type ET_EXEC or
  # ET_DYN, or a PE image ("MZ"); else an object or an archive.
  file(READ ${f} head LIMIT 18 HEX)
  string(SUBSTRING "${head}" 32 4 elf_type)
  if((head MATCHES "^7f454c46" AND elf_type MATCHES "^0[23]00$") OR head MATCHES "^4d5a")
    set(linked 1)
  else()
    set(linked 0)
  endif()
  get_filename_component(name ${f} NAME)
  execute_process(COMMAND ${OBJDUMP} -dr --no-show-raw-insn ${f}
                  COMMAND awk -v file=${name} -v linked=${linked} -v pic=${pic} -f ${awk_program}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULTS_VARIABLE rcs)
  list(GET rcs 0 rc_objdump)
  list(GET rcs 1 rc_awk)
  if(NOT rc_objdump EQUAL 0)
    message(FATAL_ERROR "pcbase: ${OBJDUMP} failed on ${f}: ${err}")
  endif()
  string(STRIP "${out}" out)
  if(rc_awk EQUAL 0)
    message(STATUS "pcbase: ${out}")
  else()
    string(APPEND failed "${out}\n")
  endif()
endforeach()
if(failed AND PIC)
  message(FATAL_ERROR "pcbase: ${failed}"
    "The PC-base rewrite (cmake/pcbase.sh, which g++ -wrapper runs with the compiler) did not see "
    "this code's assembly, or the code was generated after it (link-time optimization).")
elseif(failed)
  message(FATAL_ERROR "pcbase: ${failed}"
    "This form's code is not position-independent and needs no PC base; something compiled it so.")
endif()
