# The PC base of 32-bit position-independent code, the cheap way.
#
# g++ addresses the constants of i386 PIC code from the GOT, whose address it
# computes at the top of nearly every function as
#
#     call  __x86.get_pc_thunk.bx        # mov (%esp), %ebx; ret
#     addl  $_GLOBAL_OFFSET_TABLE_, %ebx
#
# a call and a return more than the function needs.  This script rewrites
# that pair of lines of the compiler's assembly into
#
#     call  .LpcbN                       # a call to the next instruction
#   .LpcbN:
#     popl  %ebx
#     addl  $_GLOBAL_OFFSET_TABLE_+[.-.LpcbN], %ebx
#
# Processors treat a call to the next instruction as a push of its address
# (it leaves the return-address predictor alone), so the pair costs a push
# and a pop.  The assembler makes the GOT offset of the add relative to the
# start of the add; the addend moves it back to the label, which is what the
# pop leaves in the register.  esp is the same again from the add on.
#
# Between the call and the pop the return address is on the stack: where the
# frame's CFA is reckoned from esp, the unwind table is told so for that one
# instruction.  The CFA rule is followed through the function's .cfi
# directives (register 4 is esp); a thunk call where the rule cannot be told
# (outside the directives in a file whose unwind table the compiler writes
# itself as data, -fno-dwarf2-cfi-asm), or one that is not followed by the
# add of the GOT, stops the build rather than being left or rewritten wrongly.
#
# awk -v name=<source> -f pcbase.awk <assembly>: name is for the messages.

function fail(why, line) {
    printf "pcbase: %s: line %d of its assembly: %s\n", (name != "" ? name : FILENAME), (line ? line : FNR), why > "/dev/stderr"
    failed = 1
    exit 1
}

function trim(s) {
    sub(/^[ \t]+/, "", s)
    sub(/[ \t]+$/, "", s)
    return s
}

# Whether a DWARF register (a number, or a name) is esp.
function is_esp(r) {
    r = trim(r)
    return r == "4" || r == "%esp"
}

BEGIN {
    n = 0          # labels made so far
    inproc = 0     # between .cfi_startproc and .cfi_endproc
    cfa_sp = 0     # 1: the CFA is esp + offset; 0: another register or an expression; -1: unknown
    depth = 0      # .cfi_remember_state stack
    want = ""      # the register whose GOT add must come next
    callat = 0     # the line of that register's PC-base call
    bare = 0       # the first PC-base call outside .cfi directives
}

want != "" {
    line = trim($0)
    if (line !~ /^addl[ \t]/) fail("the PC-base call is not followed by the add of the GOT: " line)
    ops = trim(substr(line, 5))
    if (ops != "$_GLOBAL_OFFSET_TABLE_, %" want && ops != "$_GLOBAL_OFFSET_TABLE_,%" want)
        fail("the PC-base call is not followed by the add of the GOT: " line)
    label = ".Lpcb" n++
    if (!inproc && !bare) bare = callat
    print "\tcall\t" label
    print label ":"
    if (inproc && cfa_sp) print "\t.cfi_adjust_cfa_offset 4"
    print "\tpopl\t%" want
    if (inproc && cfa_sp) print "\t.cfi_adjust_cfa_offset -4"
    print "\taddl\t$_GLOBAL_OFFSET_TABLE_+[.-" label "], %" want
    want = ""
    next
}

# The CFA rule, through the directives that can change its register.
/^[ \t]*\.cfi_/ {
    line = trim($0)
    d = line
    sub(/[ \t].*$/, "", d)
    args = trim(substr(line, length(d) + 1))
    if (d == ".cfi_startproc") { inproc = 1; cfa_sp = 1; depth = 0 }
    else if (d == ".cfi_endproc") { inproc = 0 }
    else if (d == ".cfi_def_cfa") { split(args, a, ","); cfa_sp = is_esp(a[1]) }
    else if (d == ".cfi_def_cfa_register") { cfa_sp = is_esp(args) }
    else if (d == ".cfi_remember_state") { saved[depth++] = cfa_sp }
    else if (d == ".cfi_restore_state") {
        if (depth == 0) fail(".cfi_restore_state without .cfi_remember_state")
        cfa_sp = saved[--depth]
    } else if (d == ".cfi_escape") {
        split(args, a, ",")
        op = tolower(trim(a[1]))
        # DW_CFA_def_cfa_expression: the CFA is computed (a realigned frame).
        if (op == "0xf" || op == "0x0f") cfa_sp = 0
        # DW_CFA_expression, DW_CFA_val_expression, DW_CFA_GNU_args_size:
        # where registers are saved, the CFA unchanged.
        else if (op != "0x10" && op != "0x16" && op != "0x2e") cfa_sp = -1
    }
    print
    next
}

# The unwind table as data, written by the compiler in place of directives.
/^[ \t]*\.section[ \t]+\.eh_frame/ { tabled = 1 }

/get_pc_thunk/ {
    line = trim($0)
    if (line ~ /^call[ \t]+__x86\.get_pc_thunk\.[a-z][a-z]$/) {
        if (inproc && cfa_sp < 0) fail("the CFA rule before the PC-base call is not known: " line)
        want = "e" substr(line, length(line) - 1)
        callat = FNR   # the line of the call, for the message at the end
        next
    }
    # The thunks themselves (left for the linker to drop) and their
    # directives; any other use of a thunk is not what this script knows.
    if (line !~ /^\./ && line !~ /^__x86\.get_pc_thunk\.[a-z][a-z]:$/) fail("unexpected use of a PC thunk: " line)
}

{ print }

END {
    if (failed) exit 1
    if (want != "") fail("the file ends after a PC-base call")
    if (bare && tabled)
        fail("a PC-base call outside .cfi directives, in a file that writes its unwind table as data " \
             "(-fno-dwarf2-cfi-asm): the table cannot be told about the pop", bare)
}
