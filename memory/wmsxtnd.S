/* wmsxtnd (stack, n, flags): n bytes on top of a mark/release stack. Images
   call it through the stack header's word 2 for every block, so the common
   case is kept to a few instructions: when the size rounded up to 4 fits in
   the bytes left of the current segment (the rounded size is what is
   tested, so a segment is never overrun), the block is the segment's top,
   and top and bytes left move by the rounded size. Every other case (no
   stack, no segment, no room, a size that wraps when rounded) goes to
   wmsgrow (wmsgrow.cpp) with the caller's arguments as they stand. The
   routine starts a 64-byte line, so that it is fetched in one piece.
   Header: word 0 the current segment. Segment: word 1 top, word 2 bytes left. */
        .text
        .globl  wmsxtnd
        .type   wmsxtnd, @function
        .p2align 6
wmsxtnd:
        movl    4(%esp), %ecx           /* the stack header */
        testl   %ecx, %ecx
        jz      1f
        movl    (%ecx), %ecx            /* the current segment */
        testl   %ecx, %ecx
        jz      1f
        movl    8(%esp), %eax           /* n */
        addl    $3, %eax
        jc      1f                      /* wraps: n beyond 0xFFFFFFFC */
        andl    $-4, %eax               /* r = n rounded up to 4 */
        movl    8(%ecx), %edx           /* bytes left (never negative) */
        subl    %eax, %edx
        jb      1f                      /* r above the bytes left */
        movl    %edx, 8(%ecx)
        movl    4(%ecx), %edx           /* the block: the old top */
        addl    %edx, %eax
        movl    %eax, 4(%ecx)
        movl    %edx, %eax
        ret
1:      jmp     wmsgrow@PLT
        .size   wmsxtnd, .-wmsxtnd
        .section .note.GNU-stack,"",@progbits
