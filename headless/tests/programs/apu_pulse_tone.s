; Pulse 1 plays a constant 440 Hz tone at half duty for one second, then is silenced by $4015:
; timer period 253 gives 1,789,773 / (16 x 254) = 440.4 Hz.
.segment "HEADER"
        .byte "NES", $1A, 2, 1, $00, $00, 0, 0, 0, 0, 0, 0, 0, 0

frames = $00                    ; vertical blanks seen by the NMI handler

.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #$40
        sta $4017               ; no frame interrupt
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
        lda #$80
        sta $2000               ; NMI at every vertical blank
wait:   lda frames
        cmp #60                 ; sixty frames: one second
        bne wait
        lda #$00
        sta $4015               ; pulse 1 off
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
