; Famicom four-player adapter, simple protocol: players 3 and 4 shift out on bit 1 of $4016 and
; $4017 alongside players 1 and 2 on bit 0. Run with --famicom-four-players and an input script
; holding A for player 1, B for 2, Start for 3, Right for 4.
.include "report.inc"

.segment "HEADER"
        .byte "NES", $1A, 2, 1, $00, $08  ; NROM, NES 2.0
        .byte 0, 0, $07, 0, 0, 0, 0       ; 8 KB PRG-RAM for the result
        .byte $03                         ; default expansion device: the four-player adapter

p1 = $10
p2 = $11
p3 = $12
p4 = $13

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
        ldy #8
next_bit:
        lda $4016
        lsr a
        ror p1
        lsr a
        ror p3
        lda $4017
        lsr a
        ror p2
        lsr a
        ror p4
        dey
        bne next_bit
        lda p1
        expect_a $01, 1, "player 1 on bit 0 of $4016"
        lda p2
        expect_a $02, 2, "player 2 on bit 0 of $4017"
        lda p3
        expect_a $08, 3, "player 3 on bit 1 of $4016"
        lda p4
        expect_a $80, 4, "player 4 on bit 1 of $4017"
        report_end 0, "four-player adapter passed"

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
