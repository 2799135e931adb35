; The noise channel in short mode at period index 4 for one second, then silenced by $4015.
; Short mode repeats every 93 shifts and the register shifts once per table period (64 CPU
; cycles): 1,789,773 / (93 x 64) = 300.7 Hz.
.include "sound.inc"

        nrom_header

.segment "CODE"
reset:  program_start
        lda #$08
        sta $4015               ; noise on
        lda #$3F
        sta $400C               ; length halted, constant volume 15
        lda #$84
        sta $400E               ; short mode, period index 4
        lda #$08
        sta $400F               ; loads the length counter
        wait_frames 60          ; one second
        lda #$00
        sta $4015               ; noise off
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
