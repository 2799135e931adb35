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

.segment "CODE"
reset:  program_start
        psg $0B, 8              ; envelope period 8
        psg $0C, 0
        psg $07, $3F            ; every tone and noise off
        psg $08, $10            ; channel A from the envelope
        psg $0D, $0C
        wait_frames 30
        psg $0D, $0E
        wait_frames 60
        psg $0D, $0D
        wait_frames 90
        psg $0D, $08
        wait_frames 120
        psg $0D, $0B
        wait_frames 150
        psg $0D, $0A
        wait_frames 180
        psg $0D, $00
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
