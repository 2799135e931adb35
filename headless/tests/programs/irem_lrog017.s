; Irem LROG017 (mapper 77): one latch with bus conflicts for the 32 KB PRG bank and the 2 KB
; CHR-ROM bank at PPU $0000, CHR-RAM above it and four distinct nametables although the header
; asks for none. 128 KB PRG in 32 KB banks and 32 KB CHR-ROM, each byte holding its bank's
; number (1 KB banks for CHR); the code runs from RAM, loaded from bank 0.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 8, 4, 77, 0, 0       ; horizontal in the header
        numbered_chr 32

.segment "POST"
        numbered_prg $8000, 1, 3

.segment "CODE"
        .byte 0
reset:  ram_program_start
value_31:
        .byte $31

.segment "RAMCODE"
main:   ram_program_begin
        ppu_write $2000, $10
        ppu_write $2400, $24
        ppu_write $2800, $28
        ppu_write $2C00, $2C
        ppu_is $2000, $10, 2, "$2000 is not a nametable of its own"
        ppu_is $2400, $24, 3, "$2400 is not a nametable of its own"
        ppu_is $2800, $28, 4, "$2800 is not a nametable of its own"
        ppu_is $2C00, $2C, 5, "$2C00 is not a nametable of its own"
        ppu_write $0800, $5A
        ppu_write $1FFF, $A5
        ppu_is $0800, $5A, 6, "$0800 is not RAM"
        ppu_is $1FFF, $A5, 7, "$1FFF is not RAM"
        ppu_is $2000, $10, 8, "CHR-RAM and the nametables overlap"
        ppu_write $0000, $77
        ppu_is $0000, 0, 9, "$0000 is not CHR-ROM"
        lda #$31
        sta value_31
        cpu_is $8000, 1, 10, "$31 did not map PRG bank 1"
        ppu_is $0000, 6, 11, "$31 did not map 2 KB CHR bank 3"
        ppu_is $0400, 7, 12, "$31 did not map 2 KB CHR bank 3"
        ppu_is $0800, $5A, 13, "the CHR-ROM bank covers more than 2 KB"
        lda #$FF
        sta $8000               ; bank 1's byte is 1: PRG 1, CHR 0
        ppu_is $0000, 0, 14, "the write was not ANDed with the ROM byte"
        cpu_is $8000, 1, 15, "the write was not ANDed with the ROM byte"
        pass "Irem LROG017 ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
