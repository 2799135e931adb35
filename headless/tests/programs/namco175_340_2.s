; Namco 340 (mapper 210.2): $E000 bits 7-6 switch the mirroring (0 one-screen, 1 vertical,
; 2 one-screen, 3 horizontal) while keeping the PRG bank; there is no PRG-RAM.
SUBMAPPER = 2
.include "namco175_340.inc"

        lda #$03
        sta $E000
        expect_nametables 4, 4, 10
        expect_prg_after $E000, $43, $8000, $03, 12
        expect_nametables 3, 4, 13
        lda #$83
        sta $E000
        expect_nametables 4, 4, 15
        lda #$C3
        sta $E000
        expect_nametables 2, 2, 17
        expect_cpu_byte $8000, $03, 19

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
