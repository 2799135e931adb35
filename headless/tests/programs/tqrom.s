; TQROM (mapper 119): bit 6 of a CHR bank value selects the 8 KB CHR-RAM (bits 2-0 the 1 KB
; page, bits 5-3 ignored) in place of the CHR-ROM, page by page. Every CHR-ROM byte holds its
; 1 KB bank's number.
.include "board_checks.inc"

.macro chr_bank reg, value
        lda #reg
        sta $8000
        lda #value
        sta $8001
.endmacro

        board_header 16, 8, 119, 0      ; 256 KB PRG-ROM, 64 KB CHR-ROM

        numbered_chr 64

.segment "CODE"
        .byte 31

reset:  board_start
        begin_checks

        chr_bank 2, $40         ; RAM page 0 at $1000
        ppu_write $1000, $A5
        ppu_write $13FF, $5A
        expect_ppu_byte $1000, $A5, 1
        expect_ppu_byte $13FF, $5A, 2
        chr_bank 2, $00         ; ROM: writes do not stick
        expect_ppu_byte $1000, $00, 3
        ppu_write $1000, $77
        expect_ppu_byte $1000, $00, 4
        chr_bank 2, $2A
        expect_ppu_byte $1000, $2A, 5
        chr_bank 2, $48         ; RAM page 0 again
        expect_ppu_byte $1000, $A5, 6
        chr_bank 0, $41         ; R0: RAM pages 0 and 1 at $0000
        expect_ppu_byte $0000, $A5, 7
        ppu_write $0400, $66
        chr_bank 3, $41
        expect_ppu_byte $1400, $66, 8

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
