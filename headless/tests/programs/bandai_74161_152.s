; Mapper 152: bit 7 picks the one-screen page.
MAPPER = 152
.include "bandai_74161.inc"

        latch_write $80, $FF
        ppu_write $2000, $11    ; page 1
        latch_write $00, $FF
        ppu_write $2C00, $22    ; page 0
        expect_ppu_byte $2400, $22, 8
        latch_write $80, $80
        expect_ppu_byte $2800, $11, 9
        latch_write $80, $7F    ; $80 AND $7F: page 0
        expect_ppu_byte $2800, $22, 10

        checks_passed

nmi:
irq:    rti

        latch_table

.segment "VECTORS"
        .word nmi, reset, irq
