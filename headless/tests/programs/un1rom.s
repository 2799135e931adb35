; HVC-UN1ROM (mapper 94): the PRG bank from bits 4-2, the last bank fixed at $C000, and bus
; conflicts. 128 KB PRG in 16 KB banks, each byte holding its bank's number, and CHR-RAM; the code
; runs from RAM, loaded from the last bank.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 8, 0, 94, 0, 0

.segment "PRE"
        numbered_prg $4000, 0, 7

.segment "CODE"
        .byte 7
reset:  ram_program_start
value_0C:
        .byte $0C
value_FF:
        .byte $FF

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $8000, 0, 2, "bank 0 is not at $8000 at power-on"
        lda #$0C
        sta value_0C
        cpu_is $8000, 3, 3, "$0C did not map bank 3"
        lda #$04
        sta value_FF
        cpu_is $8000, 1, 4, "$04 did not map bank 1"
        cpu_is $C000, 7, 5, "the last bank is not fixed at $C000"
        lda #$1C
        sta $8000               ; bank 1's byte is 1: $1C AND 1 = bank 0
        cpu_is $8000, 0, 6, "the write was not ANDed with the ROM byte"
        pass "UN1ROM ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
