; One 4,081-byte DMC sample ($4013 = $FF) at rate 15 from $C000. Each byte is 8 output steps of
; 54 CPU cycles, so the sample sounds for 4081 x 8 x 54 / 29,780.5 = 59.2 frames (0.985 s).
; Its bytes are $0F: four steps up and four down, a 4,143 Hz tone whose level comes back to
; where it started after every byte.
.include "sound.inc"

        nrom_header

.segment "CODE"
reset:  program_start
        lda #64
        sta $4011               ; level 64
        lda #$0F
        sta $4010               ; rate 15, no loop, no interrupt
        lda #$00
        sta $4012               ; sample at $C000
        lda #$FF
        sta $4013               ; 16 x 255 + 1 = 4,081 bytes
        lda #$10
        sta $4015               ; start
stop:   jmp stop

nmi:
irq:    rti

.segment "SAMPLE"
        .res 4081, $0F

.segment "VECTORS"
        .word nmi, reset, irq
