; Jaleco JF-13 (mapper 86): the bank register at $6000-$6FFF, also reached by writes to
; $E000-$EFFF with the ROM byte ANDed in; $7000 and $8000-$DFFF switch nothing. 128 KB PRG in
; 32 KB banks and 64 KB CHR-ROM, each byte holding its bank's number (1 KB banks for CHR); the
; code runs from RAM. No PRG-RAM: the result is left at $10.
RESULT_IN_ZP = 1
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 8, 8, 86, 0, 0
        numbered_chr 64

.segment "POST"
        numbered_prg $8000, 1, 3

.segment "CODE"
        .byte 0
reset:  ram_program_start

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $8000, 0, 2, "bank 0 is not at $8000 at power-on"
        poke $6000, $46
        cpu_is $8000, 0, 3, "$46 moved PRG"
        ppu_is $0000, 48, 4, "$46 did not map CHR bank 4 + 2"
        poke $6FFF, $30
        cpu_is $8000, 3, 5, "$30 did not map PRG bank 3"
        ppu_is $0000, 0, 6, "$30 did not map CHR bank 0"
        poke $7000, $12         ; speech: no bank
        poke $8000, $21
        poke $DFFF, $21
        cpu_is $FFFF, 3, 7, "a write outside the register ranges switched PRG"
        ppu_is $0000, 0, 8, "a write outside the register ranges switched CHR"
        poke $E000, $21         ; $21 AND bank 3's byte: PRG 0, CHR 1
        cpu_is $8000, 0, 9, "a write to $E000 did not reach the register through the ROM byte"
        ppu_is $0000, 8, 10, "a write to $E000 did not load CHR bank 1"
        pass ""
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
