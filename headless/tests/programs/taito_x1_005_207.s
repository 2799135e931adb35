; X1-005 on mapper 207: bit 7 of $7EF0 picks the nametable page of $2000 / $2400, bit 7 of
; $7EF1 that of $2800 / $2C00; $7EF6 does nothing.
MAPPER = 207
.include "taito_x1_005.inc"

        lda #$80
        sta $7EF0
        lda #$00
        sta $7EF1
        lda #$01
        sta $7EF6
        expect_nametables 2, 2, 12
        ppu_write $2000, $11    ; into page 1
        ppu_write $2800, $22    ; into page 0
        lda #$00
        sta $7EF0
        lda #$80
        sta $7EF1
        expect_ppu_byte $2800, $11, 14
        expect_ppu_byte $2400, $22, 15
        expect_ppu_byte $0000, $00, 16  ; CHR sees bits 6-0

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
