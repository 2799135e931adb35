; VRC6 sound (mapper 24): each channel alone for half a second, then the frequency scale, the
; halt bit and a disabled channel. Pitches at the chip's rates, CPU / (16 (P + 1)) for a pulse
; and CPU / (14 (P + 1)) for the sawtooth:
;   0.0 s  pulse 1, P 253, duty $7 (8 of 16 steps)        440.40 Hz, half duty
;   0.5 s  pulse 2, P 126, duty $3 (4 of 16 steps)        880.80 Hz, quarter duty
;   1.0 s  sawtooth, P 511, rate 42                       249.69 Hz, a rising ramp
;   1.5 s  pulse 1, P $FFF shifted right by 4             436.96 Hz
;   2.0 s  the same, halted                               frozen: silent once filtered
;   2.5 s  scale bits cleared: P $FFF unshifted           27.31 Hz
;   3.0 s  pulse 1 disabled                               silent
.include "sound.inc"
.include "board_probe.inc"
.include "konami.inc"

        board_header 8, 4, 24, 0   ; 128 KB PRG-ROM, 32 KB CHR-ROM

.include "konami_banks.inc"

reset:  program_start
        poke $9003, $00         ; run, no scale

        poke $9000, $7F         ; duty 7, volume 15
        poke $9001, 253
        poke $9002, $80
        wait_frames 30
        poke $9002, $00         ; pulse 1 off
        poke $A000, $3F         ; duty 3, volume 15
        poke $A001, 126
        poke $A002, $80
        wait_frames 60
        poke $A002, $00
        poke $B000, 42
        poke $B001, $FF
        poke $B002, $81         ; period $1FF
        wait_frames 90
        poke $B002, $01
        poke $9003, $02         ; periods shifted right by 4
        poke $9001, $FF
        poke $9002, $8F         ; period $FFF
        wait_frames 120
        poke $9003, $03         ; halted
        wait_frames 150
        poke $9003, $00         ; running, no scale
        wait_frames 180
        poke $9002, $0F         ; disabled
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
