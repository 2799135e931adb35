; VRC3 (mapper 73): the 16 KB PRG page at $8000 below the fixed last bank, and the CPU cycle on
; which its counter fires when counting 16 bits and when counting only the low byte.
.include "report.inc"
.include "board_probe.inc"
.include "konami.inc"

        board_header 8, 1, 73, 0   ; 128 KB PRG-ROM, 8 KB CHR-ROM

        numbered_chr 8

.segment "BANKS"                ; 16 KB banks 0-6, each filled with its own number
        .repeat 7, bank
        .res $4000, bank
        .endrepeat

.segment "CODE"
        .byte 7                 ; the fixed bank's own number

; Sets the 16-bit latch, one nibble per register.
.macro set_latch value
        poke $8000, <value & $0F
        poke $9000, <value >> 4
        poke $A000, >value & $0F
        poke $B000, >value >> 4
.endmacro

reset:  board_program_start

        expect_cpu $8000, 0, 1, "bank 0 is not at $8000 at power-on"
        expect_cpu $C000, 7, 2, "the last bank is not at $C000"
        poke $F000, $0B         ; 3 bits: bank 3
        expect_cpu $8000, 3, 3, "the PRG register did not switch $8000"
        poke $E000, 5           ; not a register
        expect_cpu $BFFF, 3, 4, "a write to $E000 moved the PRG page"

        set_latch $FFF0         ; 16 bits: sixteen counts
        expect_irq_after sled_even, sled_even_nops, $02, 8, 10, "16-bit IRQ, even sled"
        expect_irq_after sled_odd, sled_odd_nops, $02, 6, 11, "16-bit IRQ, odd sled"
        set_latch $FEF0         ; 16 bits: 272 counts
        expect_irq_after sled_even, sled_even_nops, $02, 136, 12, "long 16-bit IRQ, even sled"
        expect_irq_after sled_odd, sled_odd_nops, $02, 134, 13, "long 16-bit IRQ, odd sled"
        set_latch $12F0         ; 8 bits: only the low byte counts
        expect_irq_after sled_even, sled_even_nops, $06, 8, 14, "8-bit IRQ, even sled"
        expect_irq_after sled_odd, sled_odd_nops, $06, 6, 15, "8-bit IRQ, odd sled"
        report_end 0, "VRC3 ok"

        irq_sleds $C000
        irq_handler $C000
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
