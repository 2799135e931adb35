; MMC3 scanline IRQs splitting the picture: the NMI arms the counter for line 31, and each IRQ
; switches the background's 2 KB CHR bank between a solid tile (red) and an empty one (the grey
; backdrop) and re-arms the counter 50 lines further on. The column where each band starts shows
; the CPU cycle the IRQ was taken on, so the picture pins the IRQ's timing. Between interrupts the CPU waits in a loop to itself, which the
; emulator may skip ahead in.
.include "sound.inc"

toggle = $01

.segment "HEADER"
        .byte "NES", $1A, 2, 1, $40, $00, 0, 0, 0, 0, 0, 0, 0, 0   ; mapper 4, 32 KB, 8 KB CHR

.segment "CODE"
reset:  program_start
        ldx #6                  ; PRG banks as NROM would show them: 0 and 1 below the fixed two
        stx $8000
        ldx #0
        stx $8001
        ldx #7
        stx $8000
        ldx #1
        stx $8001
        bit $2002
:       bit $2002
        bpl :-
:       bit $2002
        bpl :-
        lda #$3F                ; a grey backdrop, the solid tile red
        sta $2006
        lda #$00
        sta $2006
        lda #$10
        sta $2007
        lda #$16
        sta $2007
        lda #$00
        sta $2006
        sta $2006
        lda #$88                ; NMI on, sprites from $1000 (the counter's clock)
        sta $2000
        lda #$0A                ; background on, no emphasis
        sta $2001
        cli
wait:   jmp wait

nmi:    pha
        lda #0                  ; the solid tile's bank at the top of the picture
        sta $8000
        sta $8001
        lda #31
        jsr arm
        pla
        rti

irq:    pha
        txa
        pha
        sta $E000               ; acknowledge
        inc toggle
        lda toggle
        and #1
        tax
        lda #0
        sta $8000
        lda chr_bank,x
        sta $8001
        lda #49
        jsr arm
        pla
        tax
        pla
        rti

; Counter latch A, reloaded at the next clock, IRQ on.
arm:    sta $C000
        sta $C001
        sta $E001
        rts

chr_bank:
        .byte 0, 2              ; 2 KB units: the solid tile, the empty bank

; Tile 0 of the first 2 KB is solid colour 1; the nametable (all tile 0) shows it everywhere.
.segment "CHARS"
        .byte $FF, $FF, $FF, $FF, $FF, $FF, $FF, $FF, 0, 0, 0, 0, 0, 0, 0, 0

.segment "VECTORS"
        .word nmi, reset, irq
