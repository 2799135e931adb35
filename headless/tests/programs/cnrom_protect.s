; CNROM with CHR protection (mapper 185, no submapper): the CHR-ROM answers for latch values
; with a bit set in 3-0 other than $13, and reads $FF otherwise; the latch has bus conflicts.
; Every CHR byte holds its 1 KB bank's number.
.include "board_checks.inc"
.include "latch_table.inc"

; Latches value over a byte holding rom_byte, then fails with code unless PPU $0400 reads want.
.macro chr_after value, rom_byte, want, code
        latch_write value, rom_byte
        expect_ppu_byte $0400, want, code
.endmacro

        board_header 2, 1, 185, 0       ; 32 KB PRG-ROM, 8 KB CHR-ROM

        numbered_chr 8

.segment "CODE"

reset:  board_start
        begin_checks

        expect_ppu_byte $0400, $01, 1   ; enabled from power-up
        chr_after $00, $00, $FF, 2
        chr_after $0F, $0F, $01, 3
        chr_after $F0, $F0, $FF, 4
        chr_after $21, $21, $01, 5
        chr_after $13, $13, $FF, 6
        chr_after $33, $33, $01, 7
        chr_after $20, $20, $FF, 8
        chr_after $FF, $00, $FF, 9      ; $FF over $00 latches $00
        chr_after $FF, $11, $01, 10     ; $FF over $11 latches $11
        ppu_write $0400, $55            ; ROM: the write is lost
        expect_ppu_byte $0400, $01, 11

        checks_passed

nmi:
irq:    rti

        latch_table

.segment "VECTORS"
        .word nmi, reset, irq
