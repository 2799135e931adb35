; Battery RAM and controllers as a libretro front end sees them: an NROM image with the battery
; bit and 8 KB of PRG-RAM. On every power-up it counts up $6000 (so a restored battery file shows
; as the count going on from its value) and writes "VARN" at $6001-$6004 and $5A at $0010 (work
; RAM). Every frame it reads both controllers into $6010 (port 1) and $6011 (port 2), one bit
; per button in the order the port shifts them out (bit 0 A ... bit 7 Right), and counts the
; frames in $6012.
PADS   = $6010
FRAMES = $6012
JOY1   = $4016
JOY2   = $4017

.segment "HEADER"
        .byte "NES", $1A
        .byte 2            ; 32 KB PRG-ROM
        .byte 1            ; 8 KB CHR-ROM
        .byte $02          ; mapper 0, horizontal mirroring, battery
        .byte $00
        .byte 1            ; 8 KB PRG-RAM
        .res 7, 0

.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        inc $6000
        ldx #0
sign:   lda name,x
        sta $6001,x
        inx
        cpx #4
        bne sign
        lda #$5A
        sta $10
        lda #$80           ; NMI at every vertical blank
        sta $2000
idle:   jmp idle

nmi:    lda #1
        sta JOY1
        lda #0
        sta JOY1
        ldx #8
bits:   lda JOY1
        lsr a              ; the button into carry ...
        ror PADS           ; ... and in from the top: the first button ends in bit 0
        lda JOY2
        lsr a
        ror PADS+1
        dex
        bne bits
        inc FRAMES
irq:    rti

name:   .byte "VARN"

.segment "VECTORS"
        .word nmi, reset, irq
