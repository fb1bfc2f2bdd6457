/* Stubs: the executable's calls into modules that live in images. Each stub
   is named by service, module and slot (_wqsacpt_443_2) and also by the
   service alone (wqsacpt). It clears the module's byte in the running
   task's module byte table (GCB word 1: the task has entered the module),
   puts the module number in %eax and the slot in %edx, and jumps to the
   slot of the module's vector: a true tail jump, so the caller's arguments
   and return address stay as they were and the service returns straight to
   the caller. A module whose image is not loaded yet has the demand vector
   as its vector, whose every slot leads to hidmand with %eax and %edx in
   hand. */
#define QEL_DEMAND_SLOTS 512

        .text
        .type   qel_stub_pc, @function
qel_stub_pc:
        movl    (%esp), %ecx
        ret
        .size   qel_stub_pc, .-qel_stub_pc

        .macro  QSTUB svc, mod, slot
        .if     \slot >= QEL_DEMAND_SLOTS
        .error  "stub slot beyond the demand vector"
        .endif
        .globl  \svc
        .globl  _\svc\()_\mod\()_\slot
        .type   \svc, @function
        .type   _\svc\()_\mod\()_\slot, @function
\svc:
_\svc\()_\mod\()_\slot:
        call    qel_stub_pc
        addl    $_GLOBAL_OFFSET_TABLE_, %ecx
        movl    v_global_gcb_anchor@GOT(%ecx), %ecx
        movl    (%ecx), %ecx            /* the GCB */
        movl    4(%ecx), %edx           /* word 1: the running task's module bytes */
        testl   %edx, %edx
        jz      2f
        movb    $0, \mod(%edx)
2:      movl    (%ecx), %ecx            /* word 0: the vector table */
        movl    4*\mod(%ecx), %ecx      /* the module's vector base */
        movl    $\mod, %eax
        movl    $\slot, %edx
        jmp     *4*\slot(%ecx)
        .size   \svc, .-\svc
        .size   _\svc\()_\mod\()_\slot, .-_\svc\()_\mod\()_\slot
        .endm

/* Module 2, the utilities image QELWZX. */
        QSTUB   wzxdevq, 2, 2
        QSTUB   wzxopen, 2, 3
        QSTUB   wzxexec, 2, 4
        QSTUB   wzxclos, 2, 5
        QSTUB   wzxinqt, 2, 6
        QSTUB   wzxrdif, 2, 10
        QSTUB   wzxncap, 2, 11
        QSTUB   wzxv829, 2, 12
        QSTUB   wzxv928, 2, 13
/* Module 4, the string-services image QELWZSD or QELWZSU. */
        QSTUB   wzsxchr, 4, 10
        QSTUB   wzsxinf, 4, 19
        QSTUB   wzsxlow, 4, 25
        QSTUB   wzsxoff, 4, 35
        QSTUB   wzsxupr, 4, 62
        QSTUB   wzsxcmn, 4, 65
        QSTUB   wzsxeqn, 4, 66
        QSTUB   wzsxtrt, 4, 68
        QSTUB   wzsxeqv, 4, 77
        QSTUB   wzsxcei, 4, 79
        QSTUB   wzsxce2, 4, 80
        QSTUB   wzsxstl, 4, 82
        QSTUB   wzsxrlc, 4, 86
/* Module 20, HTTP publishing qelhtpb. */
        QSTUB   wqhstrt, 20, 2
        QSTUB   wqhstop, 20, 3
/* Module 21, the transcoding image QELWZTX. */
        QSTUB   wztxcei, 21, 6
        QSTUB   wztxcnm, 21, 7
        QSTUB   vztxcvt, 21, 14
        QSTUB   vztxute, 21, 21
        QSTUB   vztxucs, 21, 22
        QSTUB   vztxutf, 21, 23
/* Module 326, the object image QELWOB. */
        QSTUB   wobterm, 326, 25
/* Module 443, the socket image QELWQS. */
        QSTUB   wqsacpt, 443, 2
        QSTUB   wqsbind, 443, 3
        QSTUB   wqsclos, 443, 4
        QSTUB   wqslist, 443, 22
        QSTUB   wqsrecv, 443, 23
        QSTUB   wqsrsoc, 443, 24
        QSTUB   wqssend, 443, 25
        QSTUB   wqssock, 443, 26

        .section .note.GNU-stack,"",@progbits
