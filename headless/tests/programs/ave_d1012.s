; AVE D1012 (mapper 234): the two registers at $FF80-$FF9F and $FFE8-$FFF7 load the ROM byte on
; a read and the written value ANDed with the ROM byte on a write; the outer register locks once
; its bits 5-0 are not all zero; both modes of the bank formulae and the mirroring bit. 256 KB PRG
; in 32 KB banks and 256 KB CHR-ROM, each byte holding its bank's number (1 KB banks for CHR);
; the code runs from RAM, loaded from bank 0.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 16, 32, 234, 0, 0
        numbered_chr 256

.segment "POST"
        numbered_prg $8000, 1, 7

.segment "CODE"
        .byte 0
reset:  ram_program_start

; Bank 0's bytes under the registers.
.segment "LATCHES"
REG0_C0:
        .byte $C0               ; horizontal, mode 1, outer bank 0: no lock
        .res $FFE8 - $FF81, 0
REG1_71:
        .byte $71               ; inner CHR 7, inner PRG 1

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $8000, 0, 2, "bank 0 is not at $8000 at power-on"
        ppu_is $0000, 0, 3, "CHR bank 0 is not mapped at power-on"
        lda REG1_71             ; a read loads reg1: mode 0 uses two CHR bits
        ppu_is $0000, 24, 4, "a read of $71 at $FFE8 did not map CHR bank 3"
        lda REG0_C0             ; mode 1: PRG 0 + 1, CHR 0 + 7, horizontal
        cpu_is $8000, 1, 5, "a read of $C0 at $FF80 did not map PRG bank 1"
        ppu_is $0000, 56, 6, "mode 1 does not take three CHR bits from reg1"
        ppu_write $2000, $11
        ppu_is $2400, $11, 7, "bit 7 of reg0 is not horizontal"
        lda $FF9F               ; bank 1's byte, 1: mode 0, outer 1, vertical, and the lock
        ppu_is $0000, 56, 8, "a read of 1 at $FF9F did not map CHR bank 4 + 3"
        ppu_is $2800, $11, 9, "bit 7 of reg0 clear is not vertical"
        lda #$80
        sta $FF80               ; locked: nothing changes
        lda $FF90
        cpu_is $8000, 1, 10, "reg0 took a value while locked"
        ppu_is $2800, $11, 11, "reg0 took a value while locked"
        lda #$31
        sta $FFE8               ; $31 AND bank 1's byte: reg1 = 1
        ppu_is $0000, 32, 12, "the write to reg1 was not ANDed with the ROM byte"
        pass "AVE D1012 ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
