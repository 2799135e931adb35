; Shows the button A of controller 1 as the colour of the whole picture: the backdrop is black
; until A is read pressed, then red from the second vertical blank after that on, as a game
; takes a frame to act on a press and another to show it. Rendering stays off, so the picture is
; the backdrop, and a press shows a fixed number of frames after the input changes.
.include "sound.inc"

colour = $01

        nrom_header

.segment "CODE"
reset:  program_start
        lda #0
        sta $2001               ; rendering off: the picture is the backdrop colour
        lda #$0F
        sta colour
        wait_frames 2
main:   lda frames
:       cmp frames
        beq :-                  ; the next vertical blank has been handled
        lda #1
        sta $4016               ; strobe, then the first bit read is A
        lda #0
        sta $4016
        lda $4016
        and #1
        beq main
        lda frames
:       cmp frames
        beq :-                  ; one frame to act on it
        lda #$16                ; red
        sta colour
        jmp main

; Sets the backdrop to the colour chosen so far, at the start of vertical blank.
nmi:    pha
        lda #$3F
        sta $2006
        lda #$00
        sta $2006
        lda colour
        sta $2007
        lda #$00
        sta $2006
        sta $2006
        inc frames
        pla
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
