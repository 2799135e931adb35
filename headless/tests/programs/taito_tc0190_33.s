; TC0190: $8000 bit 6 is the mirroring (0 vertical, 1 horizontal).
MAPPER = 33
.include "taito_tc0190.inc"

        expect_nametables 2, 2, 10      ; $41 was written above
        lda #$01
        sta $8000
        expect_nametables 3, 4, 12
        expect_cpu_byte $8000, $01, 14

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
