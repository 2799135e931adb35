; Pulse 1 plays a constant 440 Hz tone at half duty for one second, then is silenced by $4015:
; timer period 253 gives 1,789,773 / (16 x 254) = 440.4 Hz.
.include "sound.inc"

        nrom_header

.segment "CODE"
reset:  program_start
        lda #$01
        sta $4015               ; pulse 1 on
        lda #$BF
        sta $4000               ; duty 2 (50 %), length halted, constant volume 15
        lda #$08
        sta $4001               ; sweep off (negate set, shift 0: no muting)
        lda #253
        sta $4002
        lda #$00
        sta $4003               ; period high bits 0, loads the length counter
        wait_frames 60          ; one second
        lda #$00
        sta $4015               ; pulse 1 off
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
