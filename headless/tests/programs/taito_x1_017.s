; Taito X1-017 (mapper 82): PRG values in bits 7-2, the CHR halves swapped by $7EF6 bit 1, the
; mirroring bit, and three RAM regions each opened by its own key. Every PRG byte holds its 8 KB
; bank's number and every CHR byte its 1 KB bank's number.
.include "board_checks.inc"

        board_header 16, 16, 82, 0      ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31

reset:  board_start
        lda #$CA                ; RAM $6000-$67FF open, for the result
        sta $7EF7
        begin_checks

        expect_prg_after $7EFA, $04, $8000, $01, 1
        expect_prg_after $7EFB, $0B, $A000, $02, 2
        expect_prg_after $7EFC, $0C, $C000, $03, 3
        expect_cpu_byte $E000, 31, 4
        lda #$04
        sta $7EF0
        expect_ppu_byte $0400, $05, 5
        lda #$0A
        sta $7EF2
        expect_ppu_byte $1000, $0A, 6
        lda #$03                ; swapped halves, vertical
        sta $7EF6
        expect_ppu_byte $1400, $05, 7
        expect_ppu_byte $0000, $0A, 8
        expect_nametables 3, 4, 9
        lda #$00
        sta $7EF6
        expect_nametables 2, 2, 11
        expect_ppu_byte $0000, $04, 13

        lda #$33                ; region 2 shut: reads give $00
        sta $6800
        expect_cpu_byte $6800, $00, 14
        lda #$69
        sta $7EF8
        lda #$33
        sta $6800
        expect_cpu_byte $6800, $33, 15
        lda #$84
        sta $7EF9
        lda #$44
        sta $73FF
        expect_cpu_byte $73FF, $44, 16
        expect_cpu_byte $7400, $00, 17  ; nothing there: pulled down
        lda #$85
        sta $7EF9
        expect_cpu_byte $73FF, $00, 18

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
