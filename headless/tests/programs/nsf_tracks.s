; A three-song NSF: songs 1 and 2 play pulse 1 at 440.4 Hz and 220.2 Hz, with the periods read
; from page 3 after switching it into $9000 through $5FF9 (page 1, shown there before, holds
; other periods); song 3 plays no pulse, and play flips the DMC level on every call, 400 times
; a second (the header's 2,500 us), which sounds as a 200 Hz square.
song  = $10
level = $11

.segment "HEADER"
        .byte "NESM", $1A, 1    ; version 1
        .byte 3, 1              ; 3 songs, starting at song 1
        .word $8000, init, play ; load, init, play
        .byte "Three songs"
        .res 32 - 11
        .byte "VARN tests"
        .res 32 - 10
        .byte "2027"
        .res 32 - 4
        .word 2500              ; NTSC play period in microseconds
        .byte 0, 1, 2, 3, 4, 5, 6, 7  ; initial banks: bank-switched
        .word 20000             ; PAL play period
        .byte 0, 0              ; NTSC, no expansion sound
        .byte 0, 0, 0, 0

.segment "CODE"
init:   sta song
        tax
        lda #3
        sta $5FF9               ; page 3 at $9000
        cpx #2
        beq done
        lda #$BF
        sta $4000               ; duty 2 (50 %), constant volume 15
        lda #$08
        sta $4001               ; sweep off
        lda periods_low, x
        sta $4002
        lda periods_high, x
        sta $4003
done:   rts

play:   lda song
        cmp #2
        bne :+
        lda level
        eor #$7F
        sta level
        sta $4011
:       rts

.segment "DECOY"
        .byte 100, 100, 0, 0

.segment "TABLE"
periods_low:  .byte <253, <507
periods_high: .byte >253, >507
