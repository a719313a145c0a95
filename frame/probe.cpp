// The library's own stack probe (ELF): frames larger than one page call it
// before their first touch, with the size in eax.  It touches every page
// between the caller's stack pointer and the new one, from the top down, and
// returns with esp lowered by the size; every register but eax is kept (the
// vector registers are never touched), and nothing is written below the new
// stack pointer.  The PE form maps the symbol to the platform's probe.
#if !defined(_WIN32)

asm(R"(
    .text
    .globl nepa_stack_probe
    .hidden nepa_stack_probe
    .type nepa_stack_probe, @function
    .p2align 4
nepa_stack_probe:
    pushl %ecx
    pushl %edx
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
    popl %ecx
    xchgl %eax, %esp           # esp = the new stack pointer; eax -> return address
    jmp *(%eax)
    .size nepa_stack_probe, .-nepa_stack_probe
)");

#endif
