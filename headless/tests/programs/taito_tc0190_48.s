; TC0690: $8000 has no mirroring bit; $E000 bit 6 is the mirroring (0 vertical, 1 horizontal).
MAPPER = 48
.include "taito_tc0190.inc"

        expect_nametables 3, 4, 10      ; $41 at $8000 left the header's vertical
        lda #$40
        sta $E000
        expect_nametables 2, 2, 12
        lda #$00
        sta $E000
        expect_nametables 3, 4, 14

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
