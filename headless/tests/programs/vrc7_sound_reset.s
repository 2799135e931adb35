; VRC7 (mapper 85) sound: a 440 Hz tone, then $E000 bit 6 holding the FM chip in reset. In reset
; it is silent and ignores its ports; leaving reset finds every register cleared, so a key-on
; alone plays nothing (the custom instrument's attack rate is 0) until the instrument is loaded
; again. Every write keeps the chip's own spacing (6 cycles after $9010, 42 after $9030).
;   0.0 s  custom "pseudo-square" instrument, F-number 290, block 4, key on   439.99 Hz
;   0.5 s  $E000 bit 6 set                                                    silent
;   1.0 s  the instrument and a key-on written while in reset                 silent
;   1.5 s  $E000 bit 6 clear                                                  silent
;   2.0 s  key-on alone                                                       silent
;   2.5 s  the instrument loaded again, key off and on                        439.99 Hz
.include "sound.inc"
.include "board_probe.inc"
.include "konami.inc"

        board_header 8, 4, 85, 0   ; 128 KB PRG-ROM, 32 KB CHR-ROM

.include "konami_banks.inc"

; Writes `value` to the chip's register `reg`.
.macro fm reg, value
        ldx #reg
        ldy #value
        jsr fm_write
.endmacro

reset:  program_start
        poke $E000, $40
        poke $E000, $00
        jsr instrument
        fm $20, $19             ; F-number bit 8 = 0, block 4, key on
        wait_frames 30
        poke $E000, $40
        wait_frames 60
        jsr instrument
        fm $20, $00
        fm $20, $19
        wait_frames 90
        poke $E000, $00
        wait_frames 120
        fm $20, $19
        wait_frames 150
        jsr instrument
        fm $20, $00
        fm $20, $19
stop:   jmp stop

; The custom instrument of the level test, volume 0 (loudest) on channel 0, F-number 290.
instrument:
        fm $00, $22
        fm $01, $21
        fm $02, $20
        fm $03, $07
        fm $04, $F0
        fm $05, $F0
        fm $06, $0F
        fm $07, $0F
        fm $30, $00
        fm $10, $22
        rts

fm_write:
        stx $9010
        nop                     ; 6 cycles before the data write
        nop
        sty $9030
        ldx #8                  ; 42 cycles before the next write
:       dex
        bne :-
        rts

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
