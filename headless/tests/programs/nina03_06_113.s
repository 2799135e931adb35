; NTD-8: bits 5-3 the PRG bank, bit 6 CHR bank bit 3 apart from bits 2-0, bit 7 the mirroring.
MAPPER = 113
.include "nina03_06.inc"

        expect_probe $4100, $6B, 5, 88, 1
        expect_probe $4300, $40, 0, 64, 3
        lda #$00
        sta $4100
        expect_nametables 2, 2, 5
        lda #$80
        sta $4100
        expect_nametables 3, 4, 7

        checks_passed

nmi:
irq:    rti

        probe_routine

.segment "VECTORS"
        .word nmi, reset, irq
