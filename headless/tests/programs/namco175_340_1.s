; Namco 175 (mapper 210.1): mirroring from the header whatever $E000 says, and 2 KB of PRG-RAM
; behind the $C000 enable, repeated through $6000-$7FFF.
SUBMAPPER = 1
.include "namco175_340.inc"

        lda #$C3
        sta $E000
        expect_nametables 3, 4, 10

        lda #$01
        sta $C000
        lda #$A5
        sta $6000
        expect_cpu_byte $6800, $A5, 12
        expect_cpu_byte $7800, $A5, 13
        lda #$00
        sta $C000
        lda #$5A                ; disabled: the write does not stick
        sta $6000
        lda #$01
        sta $C7FF               ; $C000's register covers $800 bytes
        expect_cpu_byte $6000, $A5, 14

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
