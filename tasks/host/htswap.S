/* The user-context hand-over between two tasks of the kernel thread. Every
   task shares the kernel thread's signal mask, so a switch keeps only what a
   task owns: the callee-saved registers, the stack, the x87 control word and,
   where the processor has SSE, MXCSR. Everything else is dead across the call
   by the calling convention. The saved frame sits on the leaving task's own
   stack; *save gets its address.

   ht_swap(save, to)        leaves for the task whose frame is at to;
   ht_swap_x87(save, to)    the same without MXCSR, for processors without SSE;
   ht_swap_start(save, ucp, setctx, sse)
                            leaves for a task that has not run yet: setctx
                            (setcontext, passed in so that no PLT call is
                            made here) enters the context its vehicle was made
                            with. The leaving side's frame is the same as
                            ht_swap's (MXCSR stored only when sse is non-zero),
                            so it comes back through either. */
        .text

        .macro  SAVE_FRAME
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        subl    $8, %esp
        fnstcw  (%esp)
        .endm

        .macro  LOAD_FRAME
        fldcw   (%esp)
        addl    $8, %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        .endm

        .globl  ht_swap
        .hidden ht_swap
        .type   ht_swap, @function
ht_swap:
        movl    4(%esp), %eax           /* save */
        movl    8(%esp), %edx           /* to */
        SAVE_FRAME
        stmxcsr 4(%esp)
        movl    %esp, (%eax)
        movl    %edx, %esp
        ldmxcsr 4(%esp)
        LOAD_FRAME
        ret
        .size   ht_swap, .-ht_swap

        .globl  ht_swap_x87
        .hidden ht_swap_x87
        .type   ht_swap_x87, @function
ht_swap_x87:
        movl    4(%esp), %eax
        movl    8(%esp), %edx
        SAVE_FRAME
        movl    %esp, (%eax)
        movl    %edx, %esp
        LOAD_FRAME
        ret
        .size   ht_swap_x87, .-ht_swap_x87

        .globl  ht_swap_start
        .hidden ht_swap_start
        .type   ht_swap_start, @function
ht_swap_start:
        SAVE_FRAME                      /* the arguments move up 24 bytes */
        cmpl    $0, 40(%esp)            /* sse */
        jz      1f
        stmxcsr 4(%esp)
1:      movl    28(%esp), %eax          /* save */
        movl    32(%esp), %edx          /* ucp */
        movl    36(%esp), %ecx          /* setctx */
        movl    %esp, (%eax)
        andl    $-16, %esp
        subl    $12, %esp
        pushl   %edx
        call    *%ecx                   /* returns only when ucp is bad */
        ud2
        .size   ht_swap_start, .-ht_swap_start

        .section .note.GNU-stack,"",@progbits
