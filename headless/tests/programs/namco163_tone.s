; Namco 163 (mapper 19) sound: one 16-sample square wave (8 samples at 15, 8 at 0) at frequency
; 3867, heard with one, two and eight channels in use. The chip updates one channel every 15
; cycles, so each added channel slows every channel's turns: the same frequency plays
; CPU x 3867 / (15 x 65536 x 16 x channels).
;   0.0 s  nothing yet
;   0.33 s one channel (channel 8)                           440.03 Hz
;   0.83 s two channels (channel 7 silent)                   220.01 Hz
;   1.33 s eight channels                                    55.00 Hz
;   1.83 s $E000 bit 6: sound disabled                       silent
.include "sound.inc"
.include "board_probe.inc"

        board_header 4, 4, 19, 0        ; 64 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"
reset:  program_start
        wait_frames 20
        lda #$00                ; sound on, PRG bank 0 at $8000
        sta $E000
        lda #$80                ; address 0, stepping: clear the RAM
        sta $F800
        ldx #0
        lda #0
clear:  sta $4800
        inx
        bpl clear
        lda #$80                ; the wave: samples 0-7 at 15, 8-15 at 0
        sta $F800
        ldx #0
wave:   lda wave_bytes,x
        sta $4800
        inx
        cpx #8
        bne wave
        lda #$F8                ; channel 8's registers, stepping
        sta $F800
        ldx #0
regs:   lda channel_8,x
        sta $4800
        inx
        cpx #8
        bne regs
        wait_frames 50
        lda #$7F
        sta $F800
        lda #$1F                ; two channels, volume 15
        sta $4800
        wait_frames 80
        lda #$7F
        sta $F800
        lda #$7F                ; eight channels, volume 15
        sta $4800
        wait_frames 110
        lda #$40
        sta $E000
stop:   jmp stop

wave_bytes:
        .byte $FF, $FF, $FF, $FF, $00, $00, $00, $00
channel_8:                      ; frequency $00F1B, phase 0, length 16, wave at 0, one channel
        .byte $1B, $00, $0F, $00, $F0, $00, $00, $0F

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
