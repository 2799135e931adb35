; The noise channel in short mode at period index 4 for one second, then silenced by $4015.
; Short mode repeats every 93 shifts and the register shifts once per table period (64 CPU
; cycles on the chip, 64 + 2 with this divider's reload): 1,789,773 / (93 x 66) = 291.6 Hz,
; where the chip gives 1,789,773 / (93 x 64) = 300.7 Hz.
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
        lda #$08
        sta $4015               ; noise on
        lda #$3F
        sta $400C               ; length halted, constant volume 15
        lda #$84
        sta $400E               ; short mode, period index 4
        lda #$08
        sta $400F               ; loads the length counter
        lda #$80
        sta $2000               ; NMI at every vertical blank
wait:   lda frames
        cmp #60                 ; sixty frames: one second
        bne wait
        lda #$00
        sta $4015               ; noise off
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
