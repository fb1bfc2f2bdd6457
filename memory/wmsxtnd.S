/* wmsxtnd (stack, n, flags): n bytes on top of a mark/release stack. Images
   call it through the stack header's word 2 for every block, so the common
   case is kept to a few instructions: when the size rounded up to 4 fits in
   the bytes left of the current segment (the rounded size is what is
   tested, so a segment is never overrun), the block is the segment's top,
   and top and bytes left move by the rounded size. Every other case (no
   stack, no segment, no room, a size that wraps when rounded) goes to
   wmsgrow (wmsgrow.cpp) with the caller's arguments as they stand.
   Header: word 0 the current segment. Segment: word 1 top, word 2 bytes left. */
        .text
        .globl  wmsxtnd
        .type   wmsxtnd, @function
wmsxtnd:
        movl    4(%esp), %ecx           /* the stack header */
        testl   %ecx, %ecx
        jz      1f
        movl    (%ecx), %ecx            /* the current segment */
        testl   %ecx, %ecx
        jz      1f
        movl    8(%esp), %edx           /* n */
        leal    3(%edx), %eax
        andl    $-4, %eax               /* r = n rounded up to 4 */
        cmpl    %edx, %eax
        jb      1f                      /* wrapped: n beyond 0xFFFFFFFC */
        cmpl    8(%ecx), %eax
        ja      1f                      /* r above the bytes left (never negative) */
        subl    %eax, 8(%ecx)
        movl    4(%ecx), %edx           /* the block: the old top */
        addl    %edx, %eax
        movl    %eax, 4(%ecx)
        movl    %edx, %eax
        ret
1:      jmp     wmsgrow@PLT
        .size   wmsxtnd, .-wmsxtnd
        .section .note.GNU-stack,"",@progbits
