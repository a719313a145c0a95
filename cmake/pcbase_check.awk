# The PC-base check of one file (module/check_pcbase.cmake runs it):
#
#   objdump -dr --no-show-raw-insn <file> | awk -v file=<name> -v linked=<0|1> -v pic=<0|1> -f pcbase_check.awk
#
# reads objdump's symbol labels "<hex> <name>:", instructions
# "<hex>:<tab><mnemonic> <operands>" and, in objects, relocations
# "<hex>: R_386_<type><tab><symbol>" after their instruction (addresses are
# compared as objdump prints them); prints the file's line, and exits 1 where
# the file holds or calls a PC thunk or, with pic, takes no PC base by a call
# of the next instruction.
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
