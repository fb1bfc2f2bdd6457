/* wtbl: the supervisor vector, module 0, the services images call by slot
   number. Every slot number is fixed for good: unnamed slots hold 0, and
   so does the slot of a service whose subsystem is not built yet (its
   name stands beside it) until that subsystem lands and its address goes
   in. Slots 339 to 352 hold each of their seven services twice, as do
   195/372 and 196/373. */
        .data
        .align  4
        .globl  wtbl
        .type   wtbl, @object
wtbl:
        .long   0, 0, 0                 /* header words, cleared at export */
        .long   0                       /* slot 0 is always empty */
        .long   vaterm                  /* 1 */
        .long   vacrash                 /* 2 */
        .long   0                       /* 3 vatrace, not built yet */
        .long   0                       /* 4 */
        .long   0                       /* 5 */
        .long   0                       /* 6 */
        .long   0                       /* 7 */
        .long   0                       /* 8 */
        .long   0                       /* 9 */
        .long   wcclose                 /* 10 */
        .long   wccnob                  /* 11 */
        .long   0                       /* 12 wcdclos, not built yet */
        .long   0                       /* 13 wcdel, not built yet */
        .long   0                       /* 14 wcdopen, not built yet */
        .long   0                       /* 15 wcdread, not built yet */
        .long   0                       /* 16 wcexist, not built yet */
        .long   0                       /* 17 wcforce, not built yet */
        .long   0                       /* 18 wcbadd, not built yet */
        .long   0                       /* 19 wcinfo, not built yet */
        .long   0                       /* 20 wcinfsr, not built yet */
        .long   0                       /* 21 wcinfsy, not built yet */
        .long   0                       /* 22 wclasgn, not built yet */
        .long   0                       /* 23 wclbinq, not built yet */
        .long   0                       /* 24 wcldasn, not built yet */
        .long   0                       /* 25 wclinfr, not built yet */
        .long   0                       /* 26 wclinfs, not built yet */
        .long   0                       /* 27 wclnext, not built yet */
        .long   0                       /* 28 wcbdel, not built yet */
        .long   0                       /* 29 wclpars, not built yet */
        .long   0                       /* 30 wclpfre, not built yet */
        .long   0                       /* 31 wclrset, not built yet */
        .long   0                       /* 32 wclxstp, not built yet */
        .long   0                       /* 33 wclinfo, not built yet */
        .long   wcopen                  /* 34 */
        .long   0                       /* 35 wcparse, not built yet */
        .long   0                       /* 36 wcpfre, not built yet */
        .long   0                       /* 37 wcpwmod, not built yet */
        .long   wcread                  /* 38 */
        .long   0                       /* 39 wcrenam, not built yet */
        .long   wcreopn                 /* 40 */
        .long   wcrsrv                  /* 41 */
        .long   0                       /* 42 wctrunc, not built yet */
        .long   0                       /* 43 */
        .long   wcvfout                 /* 44 */
        .long   0                       /* 45 wcpath, not built yet */
        .long   0                       /* 46 wcsynch, not built yet */
        .long   0                       /* 47 */
        .long   0                       /* 48 */
        .long   0                       /* 49 */
        .long   0                       /* 50 */
        .long   0                       /* 51 */
        .long   0                       /* 52 */
        .long   0                       /* 53 */
        .long   0                       /* 54 whclose, not built yet */
        .long   0                       /* 55 whcreat, not built yet */
        .long   0                       /* 56 whdstry, not built yet */
        .long   0                       /* 57 whfind, not built yet */
        .long   0                       /* 58 whhook, not built yet */
        .long   0                       /* 59 whopen, not built yet */
        .long   0                       /* 60 whpeek, not built yet */
        .long   0                       /* 61 whqinfo, not built yet */
        .long   0                       /* 62 whrecv, not built yet */
        .long   0                       /* 63 whsend, not built yet */
        .long   0                       /* 64 whslct, not built yet */
        .long   0                       /* 65 whsync, not built yet */
        .long   0                       /* 66 whuhook, not built yet */
        .long   0                       /* 67 whfree, not built yet */
        .long   0                       /* 68 */
        .long   0                       /* 69 */
        .long   0                       /* 70 */
        .long   hiexprt                 /* 71 */
        .long   vid2g                   /* 72 */
        .long   0                       /* 73 */
        .long   vidv2g                  /* 74 */
        .long   viname                  /* 75 */
        .long   vir2g                   /* 76 */
        .long   virv2g                  /* 77 */
        .long   widelet                 /* 78 */
        .long   wideprt                 /* 79 */
        .long   wifind                  /* 80 */
        .long   viidb2g                 /* 81 */
        .long   0                       /* 82 */
        .long   wiinfo                  /* 83 */
        .long   wiinstl                 /* 84 */
        .long   wiloadv                 /* 85 */
        .long   0                       /* 86 */
        .long   wis2idb                 /* 87 */
        .long   wisfind                 /* 88 */
        .long   0                       /* 89 */
        .long   0                       /* 90 */
        .long   0                       /* 91 */
        .long   0                       /* 92 */
        .long   0                       /* 93 */
        .long   0                       /* 94 wkinfo, not built yet */
        .long   0                       /* 95 wkread, not built yet */
        .long   wkrread                 /* 96 */
        .long   0                       /* 97 */
        .long   0                       /* 98 */
        .long   0                       /* 99 */
        .long   0                       /* 100 wmallom, not built yet */
        .long   0                       /* 101 vmchase, not built yet */
        .long   0                       /* 102 wmclose, not built yet */
        .long   0                       /* 103 */
        .long   wmglve                  /* 104 */
        .long   wminfo                  /* 105 */
        .long   wmmodel                 /* 106 */
        .long   0                       /* 107 wmnote, not built yet */
        .long   0                       /* 108 wmopen, not built yet */
        .long   wmopts                  /* 109 */
        .long   wmtpcf                  /* 110 */
        .long   0                       /* 111 wmpoint, not built yet */
        .long   wmtpc                   /* 112 */
        .long   wmpoold                 /* 113 */
        .long   wmpoolr                 /* 114 */
        .long   0                       /* 115 wmpools, not built yet */
        .long   0                       /* 116 wmread, not built yet */
        .long   0                       /* 117 wmrealc, not built yet */
        .long   wmrpc                   /* 118 */
        .long   wmrpcf                  /* 119 */
        .long   0                       /* 120 wmsgptr, not built yet */
        .long   0                       /* 121 wmsize, not built yet */
        .long   0                       /* 122 wmwrite, not built yet */
        .long   wmgetdef                /* 123 */
        .long   wmsetdef                /* 124 */
        .long   0                       /* 125 wmpinfo, not built yet */
        .long   0                       /* 126 vqgsanc, not built yet */
        .long   0                       /* 127 vqrqst, not built yet */
        .long   0                       /* 128 vqssanc, not built yet */
        .long   0                       /* 129 */
        .long   0                       /* 130 */
        .long   0                       /* 131 */
        .long   wradle                  /* 132 */
        .long   wrcatlt                 /* 133 */
        .long   wrclrlf                 /* 134 */
        .long   wrcpl                   /* 135 */
        .long   wrfrlf                  /* 136 */
        .long   wrgtlef                 /* 137 */
        .long   wrgtlet                 /* 138 */
        .long   wrgtsub                 /* 139 */
        .long   wrholds                 /* 140 */
        .long   wrinlf                  /* 141 */
        .long   wrlstlf                 /* 142 */
        .long   wrlstlt                 /* 143 */
        .long   wrmksub                 /* 144 */
        .long   wrrepl                  /* 145 */
        .long   wrtcpl                  /* 146 */
        .long   vtasync                 /* 147 */
        .long   vtsgtfr                 /* 148 */
        .long   wtforev                 /* 149 */
        .long   0                       /* 150 vtchgsl, not built yet */
        .long   vtdoit                  /* 151 */
        .long   0                       /* 152 vtfdreg, not built yet */
        .long   0                       /* 153 vtinthd, not built yet */
        .long   0                       /* 154 vtintrt, not built yet */
        .long   wtselfo                 /* 155 */
        .long   wtrcgov                 /* 156 */
        .long   wtchild                 /* 157 */
        .long   wtcreat                 /* 158 */
        .long   wtdelet                 /* 159 */
        .long   wtdsupr                 /* 160 */
        .long   wtecxr                  /* 161 */
        .long   wtesupr                 /* 162 */
        .long   wtetxr                  /* 163 */
        .long   wtgclr                  /* 164 */
        .long   wtginit                 /* 165 */
        .long   wtgpar                  /* 166 */
        .long   wtgpost                 /* 167 */
        .long   wtgterm                 /* 168 */
        .long   0                       /* 169 wtgtrap, not built yet */
        .long   wtgtstl                 /* 170 */
        .long   wtgwait                 /* 171 */
        .long   vthstid                 /* 172 */
        .long   wtinfo                  /* 173 */
        .long   0                       /* 174 wtjoin, not built yet */
        .long   wtmerge                 /* 175 */
        .long   0                       /* 176 wtqadd, not built yet */
        .long   0                       /* 177 wtqany, not built yet */
        .long   0                       /* 178 wtqcret, not built yet */
        .long   0                       /* 179 wtqfwd, not built yet */
        .long   0                       /* 180 wtqrem, not built yet */
        .long   0                       /* 181 wtqsrch, not built yet */
        .long   wtrcrt                  /* 182 */
        .long   wtrdel                  /* 183 */
        .long   0                       /* 184 wtrecv, not built yet */
        .long   0                       /* 185 wtrecvr, not built yet */
        .long   0                       /* 186 wtreg, not built yet */
        .long   0                       /* 187 wtresum, not built yet */
        .long   wtrexit                 /* 188 */
        .long   wtrscln                 /* 189 */
        .long   wtrscrt                 /* 190 */
        .long   wtrsdel                 /* 191 */
        .long   wtrsset                 /* 192 */
        .long   0                       /* 193 wtrun, not built yet */
        .long   0                       /* 194 wtsend, not built yet */
        .long   vtsfr                   /* 195 */
        .long   vtsgt                   /* 196 */
        .long   wtsiblng                /* 197 */
        .long   wtsignl                 /* 198 */
        .long   wtsini                  /* 199 */
        .long   0                       /* 200 wtsplit, not built yet */
        .long   0                       /* 201 wtspop, not built yet */
        .long   0                       /* 202 wtspush, not built yet */
        .long   0                       /* 203 wtstrap, not built yet */
        .long   0                       /* 204 wttimer, not built yet */
        .long   0                       /* 205 wttinfo, not built yet */
        .long   0                       /* 206 wttstat, not built yet */
        .long   0                       /* 207 wtunreg, not built yet */
        .long   wtrchld                 /* 208 */
        .long   wtrsib                  /* 209 */
        .long   wtnext                  /* 210 */
        .long   wtpoll                  /* 211 */
        .long   wtstid                  /* 212 */
        .long   wtstpri                 /* 213 */
        .long   wurdstr                 /* 214 */
        .long   0                       /* 215 */
        .long   0                       /* 216 vurrqst, not built yet */
        .long   0                       /* 217 vursnd, not built yet */
        .long   0                       /* 218 */
        .long   0                       /* 219 */
        .long   0                       /* 220 */
        .long   0                       /* 221 hxfpath, not built yet */
        .long   0                       /* 222 wxaminq, not built yet */
        .long   0                       /* 223 wxamvec, not built yet */
        .long   wxasgn                  /* 224 */
        .long   0                       /* 225 wxasgnl, not built yet */
        .long   0                       /* 226 wxb2pos, not built yet */
        .long   wxclose                 /* 227 */
        .long   wxdasgn                 /* 228 */
        .long   wxdclos                 /* 229 */
        .long   0                       /* 230 wxdelet, not built yet */
        .long   0                       /* 231 wxdinfr, not built yet */
        .long   0                       /* 232 wxdinfs, not built yet */
        .long   0                       /* 233 wxdnext, not built yet */
        .long   wxdopen                 /* 234 */
        .long   wxexstl                 /* 235 */
        .long   0                       /* 236 wxexstp, not built yet */
        .long   0                       /* 237 wxflush, not built yet */
        .long   0                       /* 238 wxhb2pb, not built yet */
        .long   0                       /* 239 wxhbfr, not built yet */
        .long   wxinfo                  /* 240 */
        .long   0                       /* 241 wxinfsr, not built yet */
        .long   0                       /* 242 wxinfsy, not built yet */
        .long   0                       /* 243 wxlsam, not built yet */
        .long   wxmclos                 /* 244 */
        .long   0                       /* 245 wxmexst, not built yet */
        .long   wxmopen                 /* 246 */
        .long   0                       /* 247 wxname, not built yet */
        .long   0                       /* 248 wxnext, not built yet */
        .long   0                       /* 249 wxnote, not built yet */
        .long   wxopen                  /* 250 */
        .long   0                       /* 251 wxparse, not built yet */
        .long   0                       /* 252 wxpb2hb, not built yet */
        .long   wxpoint                 /* 253 */
        .long   0                       /* 254 wxpos2b, not built yet */
        .long   0                       /* 255 wxpos2r, not built yet */
        .long   wxr2pos                 /* 256 */
        .long   wxread                  /* 257 */
        .long   0                       /* 258 wxvalid, not built yet */
        .long   wxwrite                 /* 259 */
        .long   0                       /* 260 wxexst2, not built yet */
        .long   0                       /* 261 wxname2, not built yet */
        .long   0                       /* 262 wxnextr, not built yet */
        .long   wynever                 /* 263 */
        .long   wyrcset                 /* 264 */
        .long   wyrcget                 /* 265 */
        .long   wyrnset                 /* 266 */
        .long   wyrnget                 /* 267 */
        .long   wyrfree                 /* 268 */
        .long   wyrcgef                 /* 269 */
        .long   wyrmode                 /* 270 */
        .long   wyrngef                 /* 271 */
        .long   wyrgttk                 /* 272 */
        .long   wyrst2d                 /* 273 */
        .long   wyrst2l                 /* 274 */
        .long   0                       /* 275 wystmt, not built yet */
        .long   wysxrtn                 /* 276 */
        .long   wyrspin                 /* 277 */
        .long   wyrst26                 /* 278 */
        .long   0                       /* 279 */
        .long   wzcedbl                 /* 280 */
        .long   wzcftrc                 /* 281 */
        .long   wzcidbl                 /* 282 */
        .long   wzcsdbl                 /* 283 */
        .long   wzctchr                 /* 284 */
        .long   wzctdbl                 /* 285 */
        .long   wzctint                 /* 286 */
        .long   wzctinu                 /* 287 */
        .long   wzcvdbl                 /* 288 */
        .long   wzdate                  /* 289 */
        .long   wzdtgmt                 /* 290 */
        .long   wzdttme                 /* 291 */
        .long   wzfmff                  /* 292 */
        .long   wzfmhc                  /* 293 */
        .long   wzfmib                  /* 294 */
        .long   wzfmif                  /* 295 */
        .long   wzfmpd                  /* 296 */
        .long   wzfmpib                 /* 297 */
        .long   wzfmrb                  /* 298 */
        .long   wzfmzd                  /* 299 */
        .long   wzhuffc                 /* 300 */
        .long   wzhuffd                 /* 301 */
        .long   wzifmch                 /* 302 */
        .long   wzifmhc                 /* 303 */
        .long   wzifmib                 /* 304 */
        .long   wzifmn                  /* 305 */
        .long   wzifmpb                 /* 306 */
        .long   wzifmpd                 /* 307 */
        .long   wzifmrb                 /* 308 */
        .long   wzifmzd                 /* 309 */
        .long   wzifmzv                 /* 310 */
        .long   wzmisse                 /* 311 */
        .long   wzoscmd                 /* 312 */
        .long   0                       /* 313 wzosinf, not built yet */
        .long   0                       /* 314 wzosrc, not built yet */
        .long   0                       /* 315 */
        .long   wzosvar                 /* 316 */
        .long   wzredbl                 /* 317 */
        .long   wzrftrc                 /* 318 */
        .long   wzridbl                 /* 319 */
        .long   wzrlchr                 /* 320 */
        .long   wzrsdbl                 /* 321 */
        .long   wzrtchr                 /* 322 */
        .long   wzrtdbl                 /* 323 */
        .long   wzrtint                 /* 324 */
        .long   wzrtinu                 /* 325 */
        .long   wzrvdbl                 /* 326 */
        .long   0                       /* 327 wzsrini, not built yet */
        .long   0                       /* 328 wzsrsor, not built yet */
        .long   0                       /* 329 wzsrter, not built yet */
        .long   wzstrlo                 /* 330 */
        .long   wzstrup                 /* 331 */
        .long   wztime                  /* 332 */
        .long   0                       /* 333 wztxcod, not built yet */
        .long   0                       /* 334 wztxget, not built yet */
        .long   0                       /* 335 wztxreg, not built yet */
        .long   wzuuicr                 /* 336 */
        .long   wzuuits                 /* 337 */
        .long   wzrmchr                 /* 338 */
        .long   0                       /* 339 wteevnt, not built yet */
        .long   0                       /* 340 wteevnt, not built yet */
        .long   0                       /* 341 wtidfre, not built yet */
        .long   0                       /* 342 wtidfre, not built yet */
        .long   0                       /* 343 wtidadd, not built yet */
        .long   0                       /* 344 wtidadd, not built yet */
        .long   0                       /* 345 wtidget, not built yet */
        .long   0                       /* 346 wtidget, not built yet */
        .long   0                       /* 347 wtidhst, not built yet */
        .long   0                       /* 348 wtidhst, not built yet */
        .long   0                       /* 349 wtidtgt, not built yet */
        .long   0                       /* 350 wtidtgt, not built yet */
        .long   0                       /* 351 wtidtst, not built yet */
        .long   0                       /* 352 wtidtst, not built yet */
        .long   vtihttp                 /* 353 */
        .long   0                       /* 354 wxmkdir, not built yet */
        .long   0                       /* 355 wxremov, not built yet */
        .long   0                       /* 356 wxrenam, not built yet */
        .long   0                       /* 357 */
        .long   0                       /* 358 */
        .long   wzuusti                 /* 359 */
        .long   0                       /* 360 wmpgsiz, not built yet */
        .long   0                       /* 361 hzpdstg, not built yet */
        .long   0                       /* 362 hzcwlog, not built yet */
        .long   0                       /* 363 hzwait, not built yet */
        .long   0                       /* 364 hzexec, not built yet */
        .long   0                       /* 365 hzkill, not built yet */
        .long   0                       /* 366 wzhstcm, not built yet */
        .long   0                       /* 367 wzwtfor, not built yet */
        .long   0                       /* 368 wzlstsk, not built yet */
        .long   0                       /* 369 wzkill, not built yet */
        .long   0                       /* 370 wxdlist, not built yet */
        .long   0                       /* 371 wxdlstr, not built yet */
        .long   vtsfr                   /* 372 */
        .long   vtsgt                   /* 373 */
        .long   0                       /* 374 wztrans, not built yet */
        .long   0                       /* 375 hzasyncw, not built yet */
        .long   0                       /* 376 wztrcmpl, not built yet */
        .long   0                       /* 377 vtfpsync, not built yet */
        .long   0                       /* 378 wmrlmem, not built yet */
        .long   0                       /* 379 wzexec, not built yet */
        .long   0                       /* 380 wzasyncw, not built yet */
        .long   0                       /* 381 wzfrcgt, not built yet */
        .long   0                       /* 382 hzfrcgt, not built yet */
        .long   0                       /* 383 wxcopy, not built yet */
        .long   0                       /* 384 wztxtri, not built yet */
        .long   0                       /* 385 wztxtrt, not built yet */
        .long   0                       /* 386 wztxcm2s, not built yet */
        .long   0                       /* 387 wztxcp2s, not built yet */
        .long   0                       /* 388 wzkilpid, not built yet */
        .long   0                       /* 389 wzfrabgt, not built yet */
        .long   0                       /* 390 wztxssl, not built yet */
        .long   0                       /* 391 wztxsss, not built yet */
        .long   0                       /* 392 wztxlit, not built yet */
        .long   0                       /* 393 wcznopn, not built yet */
        .long   0                       /* 394 wczncls, not built yet */
        .long   0                       /* 395 wzgttskl, not built yet */
        .long   0                       /* 396 wzosenc, not built yet */
        .long   0                       /* 397 wztxlreg, not built yet */
        .long   0                       /* 398 vztxtr, not built yet */
        .long   0                       /* 399 */
        .long   0                       /* 400 */
        .long   0                       /* 401 */
        .long   wztxdotr                /* 402 */
        .long   0                       /* 403 wztxsam, not built yet */
        .long   0                       /* 404 wztxm2cp, not built yet */
        .long   wztxdods                /* 405 */
        .long   0                       /* 406 wtsetpc, not built yet */
        .long   wyrn6gf                 /* 407 */
        .long   wyrn6st                 /* 408 */
        .long   0                       /* 409 wrjnlc, not built yet */
        .size   wtbl, .-wtbl
        .if     (. - wtbl) != 4 * (3 + 410)
        .error  "wtbl must hold its three header words and slots 0 to 409"
        .endif
        .section .note.GNU-stack,"",@progbits
