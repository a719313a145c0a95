// void nepa_call(nepa_call_state* s)
//
// Calls s->target with an exact image of the eight vector registers, the
// given ebx/esi/edi/ebp, MXCSR and x87 control word, and esp set to
// s->call_esp (the stack arguments start there; the call pushes the return
// address below them).  Afterwards it records every vector register, eax,
// edx, the preserved registers, esp, MXCSR, the x87 control and status words
// and the x87 environment (for the tag word), then empties the x87 stack
// (the caller restores its own control word and MXCSR).
// The state pointer is kept at call_esp + 0x2000, above the argument area.
        .text
        .globl  nepa_call
#if !defined(_WIN32)
        .type   nepa_call, @function
#endif
nepa_call:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %eax
        movl    %esp, 576(%eax)
        ldmxcsr 564(%eax)
        fldcw   572(%eax)
        vmovups 0(%eax), %ymm0
        vmovups 32(%eax), %ymm1
        vmovups 64(%eax), %ymm2
        vmovups 96(%eax), %ymm3
        vmovups 128(%eax), %ymm4
        vmovups 160(%eax), %ymm5
        vmovups 192(%eax), %ymm6
        vmovups 224(%eax), %ymm7
        movl    520(%eax), %ebx
        movl    524(%eax), %esi
        movl    528(%eax), %edi
        movl    532(%eax), %ebp
        movl    512(%eax), %ecx
        movl    516(%eax), %esp
        call    *%ecx
        pushl   %eax
        movl    0x2004(%esp), %eax
        popl    536(%eax)
        movl    %edx, 540(%eax)
        movl    %ebx, 544(%eax)
        movl    %esi, 548(%eax)
        movl    %edi, 552(%eax)
        movl    %ebp, 556(%eax)
        movl    %esp, 560(%eax)
        vmovups %ymm0, 256(%eax)
        vmovups %ymm1, 288(%eax)
        vmovups %ymm2, 320(%eax)
        vmovups %ymm3, 352(%eax)
        vmovups %ymm4, 384(%eax)
        vmovups %ymm5, 416(%eax)
        vmovups %ymm6, 448(%eax)
        vmovups %ymm7, 480(%eax)
        stmxcsr 568(%eax)
        fnstcw  574(%eax)
        fnstsw  580(%eax)
        fnstenv 584(%eax)
        fninit
        movl    576(%eax), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        vzeroupper
        ret
#if !defined(_WIN32)
        .size   nepa_call, .-nepa_call
        .section .note.GNU-stack,"",@progbits
#endif
