; Four Score: after a strobe each port shifts out 24 bits: its own controller, then player 3's
; ($4016) or player 4's ($4017), then the adapter's signature, and 1s after that. Run with
; --four-score and an input script holding A for player 1, B for 2, Start for 3, Right for 4.
; Every byte below is assembled bit 0 first, as the port shifts them out.
.include "report.inc"

.segment "HEADER"
        .byte "NES", $1A, 2, 1, $00, $08  ; NROM, NES 2.0
        .byte 0, 0, $07, 0, 0, 0, 0       ; 8 KB PRG-RAM for the result
        .byte $02                         ; default expansion device: a Four Score

port1 = $10                     ; 3 bytes from $4016
port2 = $13                     ; 3 bytes from $4017

.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        report_begin
        lda #1
        sta $4016
        lda #0
        sta $4016
        ldx #0
next_byte:
        ldy #8
next_bit:
        lda $4016
        lsr a
        ror port1,x
        lda $4017
        lsr a
        ror port2,x
        dey
        bne next_bit
        inx
        cpx #3
        bne next_byte

        lda port1+2
        expect_a $08, 1, "$4016 signature (the 20th read is 1)"
        lda port2+2
        expect_a $04, 2, "$4017 signature (the 19th read is 1)"
        lda port1
        expect_a $01, 3, "player 1 on $4016"
        lda port2
        expect_a $02, 4, "player 2 on $4017"
        lda port1+1
        expect_a $08, 5, "player 3 on $4016 after player 1"
        lda port2+1
        expect_a $80, 6, "player 4 on $4017 after player 2"
        lda $4016
        and #1
        expect_a 1, 7, "1s after the signature"
        ; A new strobe starts over with player 1.
        lda #1
        sta $4016
        lda #0
        sta $4016
        lda $4016
        and #1
        expect_a 1, 8, "player 1's A again after a new strobe"
        report_end 0, "Four Score passed"

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
