; Mapper 70: the mirroring is the header's.
MAPPER = 70
.include "bandai_74161.inc"

        expect_nametables 3, 4, 8

        checks_passed

nmi:
irq:    rti

        latch_table

.segment "VECTORS"
        .word nmi, reset, irq
