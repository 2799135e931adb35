; X1-005 on mapper 80: $7EF6 / $7EF7 bit 0 is the mirroring (0 horizontal, 1 vertical).
MAPPER = 80
.include "taito_x1_005.inc"

        lda #$01
        sta $7EF7
        expect_nametables 3, 4, 12
        lda #$00
        sta $7EF6
        expect_nametables 2, 2, 14

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
