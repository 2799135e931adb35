; MMC3 (mapper 4) under midline_banks.inc: the background's first 2 KB CHR bank (R0) and the
; 8 KB PRG bank at $8000 (R6) written in the middle of visible lines.
.segment "HEADER"
        .byte "NES", $1A, 8, 16         ; 128 KB PRG-ROM, 128 KB CHR-ROM
        .byte $41, $08                  ; mapper 4, vertical; NES 2.0
        .byte 0, 0, $07, 0, 0, 0, 0, 0

.segment "CHR"
.repeat 128, n
        .res $400, n
.endrepeat

; Bank register `reg` = A.
.macro mmc3_reg reg
        pha
        lda #reg
        sta $8000
        pla
        sta $8001
.endmacro

; R1 (the background's $0800 half, sprite 0's tile) 2 KB bank 60, R5 (the sprites' $1C00) 1 KB
; bank 127, the last two PRG banks fixed at $C000 and $E000, vertical mirroring, PRG-RAM on.
.macro board_init
        lda #60
        mmc3_reg 1
        lda #127
        mmc3_reg 5
        lda #1
        mmc3_reg 7
        lda #0
        sta $A000
        lda #$80
        sta $A001               ; PRG-RAM on for the report
        lda #0
        jsr bg_bank
        lda #0
        jsr prg_bank
.endmacro

.include "midline_banks.inc"

.segment "CODE"

; R0 = 2 KB banks 40, 42, 44 or 46.
bg_bank:
        asl a
        clc
        adc #40
        mmc3_reg 0
        rts

prg_bank:
        mmc3_reg 6
        rts
