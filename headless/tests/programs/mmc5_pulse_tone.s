; MMC5 sound: the board's pulse 1 plays 440.4 Hz for one second, then its pulse 2 588.7 Hz for
; one second, then $5015 silences both, and a note written while they are disabled stays
; silent. The console's own channels stay off. Pitch = 1,789,773 / (16 x (period + 1)).
.include "sound.inc"
.include "board_probe.inc"

.segment "HEADER"
        .byte "NES", $1A
        .byte 8, 4              ; 128 KB PRG-ROM, 32 KB CHR-ROM (mmc5.cfg)
        .byte $50, $08          ; mapper 5, NES 2.0
        .byte 0, 0, $07, 0, 0, 0, 0, 0

        numbered_chr 32

.segment "CODE"
reset:  program_start
        lda #$00
        sta $4015               ; the console's channels off
        lda #$03
        sta $5015               ; both board pulses on
        lda #$BF
        sta $5000               ; duty 50 %, length halted, constant volume 15
        lda #253
        sta $5002
        lda #$00
        sta $5003               ; period 253: 440.4 Hz; loads the length counter
        wait_frames 60
        lda #$02
        sta $5015               ; pulse 1 off
        lda #$BF
        sta $5004
        lda #189
        sta $5006
        lda #$00
        sta $5007               ; period 189: 588.7 Hz
        wait_frames 120
        lda #$00
        sta $5015               ; both off
        lda #$BF
        sta $5000
        lda #100
        sta $5002
        lda #$00
        sta $5003               ; ignored: the length counter is disabled
stop:   jmp stop

nmi:    inc frames
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
