; Zapper on port 2: $4017 bit 3 is 0 while the sensor sees light, bit 4 is 1 while the trigger
; is pulled. With the whole picture white and the gun aimed at its middle, a frame's reads see
; light for a stretch of lines after the beam passes the aim and none for the rest; with the
; picture black they see none. Run with --zapper 128,120,fire. A standard controller on port 2
; reads as light on every read.
.include "report.inc"

.segment "HEADER"
        .byte "NES", $1A, 2, 1, $00, $08  ; NROM, NES 2.0, CHR-ROM all zero: tile 0 is blank
        .byte 0, 0, $07, 0, 0, 0, 0       ; 8 KB PRG-RAM for the result
        .byte $08                         ; default expansion device: a Zapper

light = $10                     ; 16-bit counts of one frame's $4017 reads
dark  = $12

.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        report_begin
        bit $2002
:       bit $2002               ; two vertical blanks: the PPU is warm
        bpl :-
:       bit $2002
        bpl :-
        lda #$30                ; white backdrop
        jsr set_backdrop
        lda #$0A                ; background on, left column too
        sta $2001
        jsr measure             ; a frame drawn white from its top
        jsr measure
        lda light
        ora light+1
        bne :+
        report_end 1, "no light seen on a white picture"
:       lda light+1             ; the sensor holds light for about 20 of the 262 lines:
        beq :+                  ; some 20 x 113.7 cycles of ~20-cycle reads, not hundreds
        report_end 6, "light seen for far too long a stretch of the frame"
:       lda light
        cmp #32
        bcs :+
        report_end 7, "light seen for too short a stretch of the frame"
:       lda dark+1
        bne :+
        report_end 2, "light seen on every read of a frame"
:       lda $4017
        and #$10
        expect_a $10, 3, "trigger not pulled"
        lda $4017
        and #$07
        expect_a $00, 4, "bits 0-2 are not 0"

        jsr wait_vblank
        lda #$0F                ; black backdrop
        jsr set_backdrop
        jsr measure
        lda light
        ora light+1
        beq :+
        report_end 5, "light seen on a black picture"
:       report_end 0, "Zapper passed"

wait_vblank:
:       bit $2002
        bpl :-
        rts

; Writes the backdrop colour in A; call within vertical blank.
set_backdrop:
        ldx #$3F
        stx $2006
        ldx #$00
        stx $2006
        sta $2007
        stx $2006
        stx $2006
        stx $2005
        stx $2005
        stx $2000
        rts

; Counts the reads with and without light from one vertical blank to the next.
measure:
        lda #0
        sta light
        sta light+1
        sta dark
        sta dark+1
        jsr wait_vblank
loop:   lda $4017
        and #$08
        bne no_light
        inc light
        bne next
        inc light+1
        jmp next
no_light:
        inc dark
        bne next
        inc dark+1
next:   bit $2002
        bpl loop
        rts

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
