// The library's own stack probe, in both forms: frames larger than one page
// call it before their first touch, with the size in eax.  It touches every
// page between the caller's stack pointer and the new one, from the top down,
// and returns with esp lowered by the size; every register but eax is kept
// (the vector registers are never touched), and nothing is written below the
// new stack pointer.
//
// Its frame description follows each step: the two pushes and pops move the
// CFA's offset from esp and save or restore ecx and edx; after the exchange
// esp is already the new stack pointer and eax points at the return address,
// so the CFA is eax + 4 until the jump back.
#if defined(_WIN32)
#define NEPA_PROBE_SYMBOL ".def nepa_stack_probe; .scl 2; .type 32; .endef\n"
#define NEPA_PROBE_END ""
#else
#define NEPA_PROBE_SYMBOL ".hidden nepa_stack_probe\n.type nepa_stack_probe, @function\n"
#define NEPA_PROBE_END ".size nepa_stack_probe, .-nepa_stack_probe\n"
#endif

asm(".text\n"
    ".globl nepa_stack_probe\n" NEPA_PROBE_SYMBOL R"(
    .p2align 4
nepa_stack_probe:
    .cfi_startproc
    pushl %ecx
    .cfi_adjust_cfa_offset 4
    .cfi_rel_offset %ecx, 0
    pushl %edx
    .cfi_adjust_cfa_offset 4
    .cfi_rel_offset %edx, 0
    leal 12(%esp), %edx        # the caller's stack pointer
    movl %edx, %ecx
    subl %eax, %ecx            # the new stack pointer
1:  subl $4096, %edx           # one page down from the top, while above the new esp
    cmpl %ecx, %edx
    jbe 2f
    testl %eax, (%edx)
    jmp 1b
2:  testl %eax, (%ecx)         # the page of the new stack pointer
    movl %ecx, %eax
    popl %edx
    .cfi_adjust_cfa_offset -4
    .cfi_restore %edx
    popl %ecx
    .cfi_adjust_cfa_offset -4
    .cfi_restore %ecx
    xchgl %eax, %esp           # esp = the new stack pointer; eax -> return address
    .cfi_def_cfa %eax, 4
    jmp *(%eax)
    .cfi_endproc
)" NEPA_PROBE_END);
