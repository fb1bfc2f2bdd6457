       IDENTIFICATION DIVISION.
       PROGRAM-ID. ZONED.
      * Writes one record of zoned decimal fields (the sign in the last
      * digit's zone) and of sign bytes each followed by an unsigned
      * packed field, for the informats to read back.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO "zoned.dat"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD OUT-FILE.
       01 OUT-REC.
          05 Z1 PIC S9(3).
          05 Z2 PIC S9(5)V99.
          05 Z3 PIC S9(4).
          05 Z4 PIC S9(18).
          05 Z5 PIC S9(31).
          05 P1-SIGN PIC X.
          05 P1 PIC 9(6)V9 COMP-6.
          05 P2-SIGN PIC X.
          05 P2 PIC 9(30) COMP-6.
          05 P3-SIGN PIC X.
          05 P3 PIC 9(4) COMP-6.
       PROCEDURE DIVISION.
           OPEN OUTPUT OUT-FILE.
           MOVE -120 TO Z1.
           MOVE 12345.67 TO Z2.
           MOVE -4000 TO Z3.
           MOVE -123456789012345678 TO Z4.
           MOVE 1234567890123456789012345678901 TO Z5.
           MOVE X"80" TO P1-SIGN.
           MOVE 123456.7 TO P1.
           MOVE X"00" TO P2-SIGN.
           MOVE 123456789012345678901234567890 TO P2.
           MOVE X"00" TO P3-SIGN.
           MOVE 42 TO P3.
           WRITE OUT-REC.
           CLOSE OUT-FILE.
           STOP RUN.
