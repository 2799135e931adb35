; Sunsoft 4 (mapper 68): the PRG page and PRG-RAM enable, the four 2 KB CHR pages, and the
; nametables from nametable RAM or from the two CHR-ROM banks, arranged by the mirroring bits
; (the header says vertical; the board's own bits decide). Every PRG byte holds its 16 KB bank's
; number and every CHR byte its 1 KB bank's number.
.include "report.inc"
.include "board_probe.inc"

        board_header 8, 32, 68, 1       ; 128 KB PRG-ROM, 256 KB CHR-ROM, vertical

        numbered_chr 256

.segment "CODE"
        .byte 7                 ; the fixed bank's own number, at its first byte like the others

reset:  board_start
        lda #$10                ; PRG-RAM on, PRG bank 0
        sta $F000
        report_begin

        lda #$13
        sta $F000
        lda $8000
        expect_a 3, 1, "$F000 did not switch $8000"
        lda $C000
        expect_a 7, 2, "the last bank is not fixed at $C000"

        lda #1
        sta $8000
        expect_ppu $0400, 3, 3, "$8000 did not put 2 KB bank 1 at PPU $0000"
        lda #$7F
        sta $B000
        expect_ppu $1C00, $FF, 4, "$B000 did not put 2 KB bank $7F at PPU $1800"

        ; Nametable RAM, first in the header's vertical arrangement, then horizontal.
        ppu_write $2000, $A5
        ppu_write $2400, $5A
        expect_ppu $2800, $A5, 5, "$2800 does not mirror $2000 in vertical arrangement"
        lda #$01
        sta $E000
        expect_ppu $2400, $A5, 6, "$E000=$01 did not arrange nametable RAM horizontally"

        ; CHR-ROM nametables: banks $85 and $86 (bit 7 is always set).
        lda #$05
        sta $C000
        lda #$06
        sta $D000
        lda #$11
        sta $E000
        expect_ppu $2000, $85, 7, "horizontal ROM nametables: $2000 does not show bank $85"
        expect_ppu $2800, $86, 8, "horizontal ROM nametables: $2800 does not show bank $86"
        lda #$10                ; vertical: the quadrants are rearranged at once
        sta $E000
        expect_ppu $2400, $86, 9, "vertical ROM nametables: $2400 does not show bank $86"
        expect_ppu $2800, $85, 10, "vertical ROM nametables: $2800 does not show bank $85"
        lda #$07
        sta $C000
        expect_ppu $2000, $87, 11, "a new $C000 bank did not show at once"

        lda #$20                ; bit 4 clear: nametable RAM again, vertical
        sta $E000
        expect_ppu $2400, $5A, 12, "$E000=$20 did not return to nametable RAM"

        ; PRG-RAM off reads $DE; it is back on before the check reports.
        lda #$03
        sta $F000
        lda $6100
        ldx #$13
        stx $F000
        expect_a $DE, 13, "disabled PRG-RAM did not read $DE"
        report_end 0, "Sunsoft 4 banks and nametables ok"

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
