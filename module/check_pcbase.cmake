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
# file.
cmake_policy(SET CMP0007 NEW)

# The awk program reads objdump -dr --no-show-raw-insn: symbol labels
# "<hex> <name>:", instructions "<hex>:<tab><mnemonic> <operands>" and, in
# objects, relocations "<hex>: R_386_<type><tab><symbol>" after their
# instruction.  Addresses are compared as objdump prints them.
set(awk_program [==[
function is_thunk(s) { return s ~ /^__x86\.get_pc_thunk\./ }
function found(what) { if (++nbad <= 10) bad = bad "\n  " what }
# A thunk in a linked file, by its name or its code, once per address.
function thunk(addr, what) {
    if (addr in thunks) return
    thunks[addr] = 1
    nthunks++
    found(what)
}
/^[0-9a-f]+ <.*>:$/ {
    fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn)
    at = $1; sub(/^0+/, "", at); if (at == "") at = "0"
    if (is_thunk(fn) && linked) thunk(at, "thunk " fn " at " at)
    mov = ""; call = ""; next_insn = ""
    next
}
/^[ \t]+[0-9a-f]+:[ \t]+R_386_/ {
    if (call != "" && is_thunk($3)) { ncalls++; found("call of " $3 " at " call " in " fn) }
    next_insn = ""
    next
}
/^ *[0-9a-f]+:\t/ {
    at = $1; sub(/:$/, "", at)
    insn = $0; sub(/^ *[0-9a-f]+:\t/, "", insn)
    if (next_insn != "" && at == next_insn) bases++
    next_insn = ""
    if (mov != "" && insn ~ /^retl? *$/) {
        body[mov] = 1
        if (linked) thunk(mov, "the code of a thunk at " mov " in " fn)
    }
    mov = (insn ~ /^movl? +\(%esp\),%e[a-z][a-z] *$/) ? at : ""
    call = ""
    if (insn ~ /^calll? +[0-9a-f]+ </) {
        call = at
        target = insn; sub(/^calll? +/, "", target)
        tname = target; sub(/ .*/, "", target); sub(/^[^<]*</, "", tname); sub(/>.*$/, "", tname)
        if (is_thunk(tname)) { ncalls++; found("call of " tname " at " at " in " fn) }
        else if (linked) { nsites++; site[nsites] = at; goes[nsites] = target; infn[nsites] = fn }
        next_insn = target
    }
}
END {
    for (i = 1; i <= nsites; i++)
        if (goes[i] in body) { ncalls++; found("call of the thunk at " goes[i] " at " site[i] " in " infn[i]) }
    if (ncalls + nthunks) {
        printf "%s: calls of a PC thunk: %d, thunks: %d%s\n", file, ncalls, nthunks, bad
        exit 1
    }
    if (pic && !bases) {
        printf "%s: no PC base by a call of the next instruction: no code read, or none position-independent\n", file
        exit 1
    }
    printf "%s: no PC thunk", file
    if (pic) printf "; %d PC bases by a call of the next instruction", bases
    printf "\n"
}
]==])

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
                  COMMAND awk -v file=${name} -v linked=${linked} -v pic=${pic} "${awk_program}"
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
