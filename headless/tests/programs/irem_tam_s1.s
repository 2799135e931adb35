; Irem TAM-S1 (mapper 97): the last bank fixed at $8000, the switchable bank at $C000 (both the
; last at power-on), and the two mirroring bits. 256 KB PRG in 16 KB banks, each byte holding its
; bank's number, and CHR-RAM; the code runs from RAM, loaded from the last bank. The writes land on
; bytes that differ from the values: the chip has no bus conflicts.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 16, 0, 97, 0, 0

.segment "PRE"
        numbered_prg $4000, 0, 15

.segment "CODE"
        .byte 15
reset:  ram_program_start

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $8000, 15, 2, "the last bank is not at $8000"
        cpu_is $C000, 15, 3, "the last bank is not at $C000 at power-on"
        poke $C000, $83         ; vertical, bank 3
        cpu_is $C000, 3, 4, "$83 did not map bank 3 at $C000"
        cpu_is $8000, 15, 5, "$8000 moved"
        ppu_write $2000, $11
        ppu_is $2800, $11, 6, "mode 2 is not vertical"
        poke $8000, $40         ; horizontal, bank 0
        cpu_is $C000, 0, 7, "$40 did not map bank 0 at $C000"
        ppu_is $2400, $11, 8, "mode 1 is not horizontal"
        poke $8000, $D0         ; one-screen B, bank 16 (the fifth bit)
        cpu_is $C000, 0, 9, "bank 16 of 16 did not wrap to 0"
        ppu_write $2000, $22
        ppu_is $2C00, $22, 10, "mode 3 is not one-screen B"
        poke $8000, $00         ; one-screen A
        ppu_is $2C00, $11, 11, "mode 0 is not one-screen A"
        pass "Irem TAM-S1 ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
