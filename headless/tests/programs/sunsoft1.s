; Sunsoft-1 (mapper 184): the register anywhere in $6000-$7FFF sets the two 4 KB CHR pages; the
; upper page's bank has its top bit forced (4 | bits 5-4). The result is left in zero page (no
; PRG-RAM). Every CHR byte holds its 1 KB bank's number.
RESULT_ZP = $10
.include "board_checks.inc"

        board_header 2, 4, 184, 0       ; 32 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"

reset:  board_start
        begin_checks

        expect_ppu_byte $0000, 0, 1     ; power-up: banks 0 and 4
        expect_ppu_byte $1000, 16, 2
        lda #$21
        sta $6000
        expect_ppu_byte $0000, 4, 3     ; 4 KB bank 1
        expect_ppu_byte $1000, 24, 4    ; 4 KB bank 6
        lda #$37
        sta $7FFF
        expect_ppu_byte $0C00, 31, 5    ; 4 KB bank 7, its last 1 KB
        expect_ppu_byte $1000, 28, 6
        lda #$00
        sta $8000               ; not the register
        expect_ppu_byte $0000, 28, 7

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
