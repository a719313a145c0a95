// void nepa_batch(nepa_batch_job* j)
//
// for each call: load ymm0-3 (or xmm0-3, zeroing the upper halves) from the
// register image, copy the stack image below a 64-byte-aligned stack pointer
// (so the export is entered with esp = 12 mod 16, the usual i386 alignment),
// call, store ymm0-3, eax and edx.  The loop state lives in the job (ebp) and
// ebx, which every export preserves.
        .text
        .globl  nepa_batch
        .type   nepa_batch, @function
nepa_batch:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        movl    %esp, %ebx
        andl    $-64, %esp
.Lnext:
        cmpl    $0, 4(%ebp)
        je      .Ldone
        movl    8(%ebp), %eax
        testb   $1, 36(%ebp)
        jz      1f
        vmovups 0(%eax), %ymm0
        jmp     2f
1:      vmovups 0(%eax), %xmm0
2:      testb   $2, 36(%ebp)
        jz      1f
        vmovups 32(%eax), %ymm1
        jmp     2f
1:      vmovups 32(%eax), %xmm1
2:      testb   $4, 36(%ebp)
        jz      1f
        vmovups 64(%eax), %ymm2
        jmp     2f
1:      vmovups 64(%eax), %xmm2
2:      testb   $8, 36(%ebp)
        jz      1f
        vmovups 96(%eax), %ymm3
        jmp     2f
1:      vmovups 96(%eax), %xmm3
2:      movl    20(%ebp), %ecx
        subl    %ecx, %esp
        testl   %ecx, %ecx
        jz      4f
        movl    16(%ebp), %esi
3:      movl    -4(%esi,%ecx), %edi
        movl    %edi, -4(%esp,%ecx)
        subl    $4, %ecx
        jnz     3b
4:      call    *0(%ebp)
        addl    20(%ebp), %esp
        movl    28(%ebp), %ecx
        vmovups %ymm0, 0(%ecx)
        vmovups %ymm1, 32(%ecx)
        vmovups %ymm2, 64(%ecx)
        vmovups %ymm3, 96(%ecx)
        movl    %eax, 128(%ecx)
        movl    %edx, 132(%ecx)
        testb   $1, 40(%ebp)
        jz      5f
        vzeroupper
5:      movl    12(%ebp), %eax
        addl    %eax, 8(%ebp)
        movl    24(%ebp), %eax
        addl    %eax, 16(%ebp)
        movl    32(%ebp), %eax
        addl    %eax, 28(%ebp)
        decl    4(%ebp)
        jmp     .Lnext
.Ldone:
        movl    %ebx, %esp
        vzeroupper
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
        .size   nepa_batch, .-nepa_batch
        .section .note.GNU-stack,"",@progbits
