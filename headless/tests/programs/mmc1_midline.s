; MMC1 (mapper 1) under midline_banks.inc: the background's 4 KB CHR bank and the 16 KB PRG bank
; at $8000 written through the serial port in the middle of visible lines.
.segment "HEADER"
        .byte "NES", $1A, 8, 16         ; 128 KB PRG-ROM, 128 KB CHR-ROM
        .byte $10, $08                  ; mapper 1; NES 2.0
        .byte 0, 0, $07, 0, 0, 0, 0, 0

.segment "CHR"
.repeat 128, n
        .res $400, n
.endrepeat

; The five serial writes of A's low five bits to a register.
.macro mmc1_reg addr
.repeat 4
        sta addr
        lsr a
.endrepeat
        sta addr
.endmacro

; Control $1E: vertical mirroring, $C000 fixed to the last bank, CHR in 4 KB halves. The
; sprite half shows 4 KB bank 31 (its last 1 KB is CHR bank 127, nearly opaque).
.macro board_init
        lda #$80
        sta $8000
        lda #$1E
        mmc1_reg $8000
        lda #31
        mmc1_reg $C000
        lda #0
        jsr bg_bank
        lda #0
        jsr prg_bank
.endmacro

.include "midline_banks.inc"

.segment "CODE"

; 4 KB banks 12-15: the background's tiles show CHR banks 48-63.
bg_bank:
        clc
        adc #12
        mmc1_reg $A000
        rts

prg_bank:
        mmc1_reg $E000
        rts
