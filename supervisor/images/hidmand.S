/* hidmand: the demand bridge, the routine in every slot of the demand
   vector. It is reached by a jump from a stub (or any call through the
   vector of a module whose image is not loaded yet) with the module number
   in %eax and the slot in %edx, the caller's arguments and return address
   untouched on the stack. It loads the module's image (vvidlod, which has
   the module export its vector or ends the task) and jumps again to the
   same slot of the module's vector, now the image's own. */
        .text
        .globl  hidmand
        .type   hidmand, @function
hidmand:
        pushl   %edx                    /* the slot */
        pushl   %eax                    /* the module */
        subl    $20, %esp               /* keeps the stack 16-byte aligned at the call */
        movl    %eax, (%esp)
        movl    $0, 4(%esp)
        call    vvidlod
        addl    $20, %esp
        popl    %eax
        popl    %edx
        call    1f
1:      popl    %ecx
        addl    $_GLOBAL_OFFSET_TABLE_+(.-1b), %ecx
        movl    v_global_gcb_anchor@GOT(%ecx), %ecx
        movl    (%ecx), %ecx            /* the GCB */
        movl    (%ecx), %ecx            /* word 0: the vector table */
        movl    (%ecx,%eax,4), %ecx     /* the module's vector base */
        jmp     *(%ecx,%edx,4)
        .size   hidmand, .-hidmand
        .section .note.GNU-stack,"",@progbits
