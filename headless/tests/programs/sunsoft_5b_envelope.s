; Sunsoft 5B (mapper 69) envelope shapes: channel A with tone and noise off follows the envelope,
; so its level is the shape itself. Envelope period 8: a 32-step ramp takes 512 x 8 cycles, so a
; saw repeats at 436.96 Hz and a triangle at 218.48 Hz. Each shape write restarts the envelope.
;   0.0 s  $0C  rising saw, repeating          436.96 Hz, a rising ramp
;   0.5 s  $0E  triangle, rising first         218.48 Hz
;   1.0 s  $0D  one rise, then held at the top  silent (a constant level)
;   1.5 s  $08  falling saw, repeating         436.96 Hz
;   2.0 s  $0B  one fall, then held at the top  silent
;   2.5 s  $0A  triangle, falling first        218.48 Hz
;   3.0 s  $00  one fall, then held at 0        silent
.include "sound.inc"
.include "board_probe.inc"

        board_header 8, 4, 69, 0   ; 128 KB PRG-ROM, 32 KB CHR-ROM

.segment "CHR"
        .res $8000

; Writes `value` to the sound generator's register `reg`.
.macro psg reg, value
        lda #reg
        sta $C000
        lda #value
        sta $E000
.endmacro

; Sets channel A up to follow the envelope (every tone and noise off, period 8) and starts the
; shape: the whole set-up each time, so that a run resumed from a state without the sound
; generator's registers sounds again from the next shape on.
.macro shape value
        psg $0B, 8
        psg $0C, 0
        psg $07, $3F
        psg $08, $10
        psg $0D, value
.endmacro

.segment "CODE"
reset:  program_start
        shape $0C
        wait_frames 30
        shape $0E
        wait_frames 60
        shape $0D
        wait_frames 90
        shape $08
        wait_frames 120
        shape $0B
        wait_frames 150
        shape $0A
        wait_frames 180
        shape $00
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
