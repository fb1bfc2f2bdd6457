/* qi_callv (target, module, slot, a1 ... a6): calls a slot of another
   module's vector the way the system's stubs do, with the module number in
   %eax and the slot in %edx, so that a module whose image is not loaded yet
   is loaded by the demand bridge on this first call. */
        .text
        .globl  qi_callv
        .hidden qi_callv
        .type   qi_callv, @function
qi_callv:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   40(%ebp)
        pushl   36(%ebp)
        pushl   32(%ebp)
        pushl   28(%ebp)
        pushl   24(%ebp)
        pushl   20(%ebp)
        movl    12(%ebp), %eax
        movl    16(%ebp), %edx
        call    *8(%ebp)
        leave
        ret
        .size   qi_callv, .-qi_callv
        .section .note.GNU-stack,"",@progbits
