// void nepa_batch(nepa_batch_job* j)
//
// for each call: load ymm0-3 (or xmm0-3, zeroing the upper halves) from the
// register image, copy the stack image below a 64-byte-aligned stack pointer
// (so the export is entered with esp = 12 mod 16, the usual i386 alignment),
// call, store ymm0-3, eax and edx.  The loop keeps its pointers in ebx, esi,
// edi and the job in ebp, all of which every export preserves.
        .text
        .globl  nepa_batch
        .type   nepa_batch, @function
nepa_batch:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        movl    %esp, 44(%ebp)          // saved esp, in the job's scratch word
        andl    $-64, %esp
        movl    8(%ebp), %esi           // register images
        movl    16(%ebp), %ebx          // stack images
        movl    28(%ebp), %edi          // out records
        cmpl    $0, 4(%ebp)
        je      .Ldone
.Lnext:
        testb   $1, 36(%ebp)
        jz      1f
        vmovups 0(%esi), %ymm0
        jmp     2f
1:      vmovups 0(%esi), %xmm0
2:      testb   $2, 36(%ebp)
        jz      1f
        vmovups 32(%esi), %ymm1
        jmp     2f
1:      vmovups 32(%esi), %xmm1
2:      testb   $4, 36(%ebp)
        jz      1f
        vmovups 64(%esi), %ymm2
        jmp     2f
1:      vmovups 64(%esi), %xmm2
2:      testb   $8, 36(%ebp)
        jz      1f
        vmovups 96(%esi), %ymm3
        jmp     2f
1:      vmovups 96(%esi), %xmm3
2:      movl    20(%ebp), %ecx
        subl    %ecx, %esp
        testl   %ecx, %ecx
        jz      4f
3:      movl    -4(%ebx,%ecx), %eax
        movl    %eax, -4(%esp,%ecx)
        subl    $4, %ecx
        jnz     3b
4:      call    *0(%ebp)
        addl    20(%ebp), %esp
        vmovups %ymm0, 0(%edi)
        vmovups %ymm1, 32(%edi)
        vmovups %ymm2, 64(%edi)
        vmovups %ymm3, 96(%edi)
        movl    %eax, 128(%edi)
        movl    %edx, 132(%edi)
        testb   $1, 40(%ebp)
        jz      5f
        vzeroupper
5:      addl    12(%ebp), %esi
        addl    24(%ebp), %ebx
        addl    32(%ebp), %edi
        decl    4(%ebp)
        jnz     .Lnext
.Ldone:
        movl    44(%ebp), %esp
        vzeroupper
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
        .size   nepa_batch, .-nepa_batch
        .section .note.GNU-stack,"",@progbits
