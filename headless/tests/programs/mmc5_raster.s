; MMC5 (mapper 5) raster effects: a picture whose look depends on the exact cycle of the scanline
; IRQ and on every way the chip maps the PPU's fetches. 8x16 sprites fetch from the sprite CHR
; set while the background fetches from the background set; the top of the picture has extended
; attributes (ExRAM mode 1), the IRQ on line 79 switches them off, the background set and the
; first nametable to fill mode and arms a second IRQ, which on line 159 makes ExRAM the first
; nametable, switches the background set again and turns 8x16 sprites off. The scroll moves with
; the frame count. The program reports a pass once ten frames have each taken both IRQs inside
; the frame ($5204 bit 6), and then keeps drawing: the picture is what the tests compare (with
; --lock-step, and between builds).
; Every CHR byte holds the number of its 1 KB bank (mmc5.cfg), so every bank draws differently.
.include "report.inc"
.include "board_probe.inc"

.segment "HEADER"
        .byte "NES", $1A
        .byte 8                 ; 128 KB PRG-ROM
        .byte 4                 ; 32 KB CHR-ROM
        .byte $50, $08          ; mapper 5, NES 2.0
        .byte 0, 0
        .byte $09               ; 32 KB PRG-RAM
        .byte 0, 0, 0, 0, 0

        numbered_chr 32

frames     = $00                ; vertical blanks seen by the NMI handler
irqs       = $01                ; IRQs taken in the current frame
good       = $02                ; frames that took both IRQs inside the frame
in_frame   = $03                ; $5204 bit 6 as the last IRQ found it, ANDed over the frame
temp       = $04

PPUCTRL_8X16 = $A0              ; NMI on, 8x16 sprites
PPUCTRL_8X8  = $80

.segment "CODE"
        .byte 15

reset:  board_start
        lda #$40
        sta $4017               ; no frame interrupt: the board's IRQ is the only one
        lda #$02
        sta $5102
        lda #$01
        sta $5103
        report_begin
        lda #$03
        sta $5101               ; 1 KB CHR banks
        ldx #7                  ; sprite set: banks 0-7
:       txa
        sta $5120,x
        dex
        bpl :-
        lda #$02
        sta $5104               ; ExRAM as CPU RAM while it is filled
        lda #0
        sta temp
        ldx #0
:       txa                     ; ExRAM: attribute bytes, a 4 KB bank and a palette per tile
        asl a
        adc temp
        sta $5C00,x
        sta $5D00,x
        sta $5E00,x
        sta $5F00,x
        inc temp
        inx
        bne :-
        lda #$41
        sta $5106               ; fill tile
        lda #$02
        sta $5107               ; fill palette

        ppu_addr $2000          ; both CIRAM nametables: tile = position, attributes mixed
        ldy #8
        ldx #0
:       txa
        sta PPUDATA
        inx
        bne :-
        dey
        bne :-
        ppu_addr $23C0
        ldx #64
:       txa
        eor #$5A
        sta PPUDATA
        dex
        bne :-
        ppu_addr $3F00          ; 32 palette entries
        ldx #0
:       txa
        ora #$10
        sta PPUDATA
        inx
        cpx #32
        bne :-

        ldx #0                  ; OAM: 8x16 sprites down the picture, some across the splits
:       txa
        asl a
        asl a
        asl a
        adc #12
        sta $0200,x             ; y
        txa
        ora #$41
        sta $0201,x             ; tile: bit 0 picks the 8x16 pattern table
        txa
        lsr a
        lsr a
        and #$03
        sta temp
        txa
        and #$C0
        ora temp
        sta $0202,x             ; palette, flips
        txa
        asl a
        adc #20
        sta $0203,x             ; x
        inx
        inx
        inx
        inx
        cpx #$70
        bne :-
        lda #$F0
:       sta $0200,x
        inx
        bne :-

        jsr frame_setup
        lda #$80
        sta $5204               ; IRQ enabled
        lda #0
        sta frames
        sta good
        bit PPUSTATUS
:       bit PPUSTATUS           ; the next vertical blank
        bpl :-
        lda #PPUCTRL_8X16
        sta $2000
        cli
        lda #$1E
        sta $2001

wait:   lda frames
        cmp #11
        bcc wait
        lda good
        cmp #10
        bcc failed
        report_end 0, "MMC5 raster: passed"
failed: report_end 1, "a frame did not take both scanline IRQs inside the frame"

; What the top of each picture shows: extended attributes, the CIRAM nametables, background set
; 8-11, 8x16 sprites, the first IRQ on line 79.
frame_setup:
        lda #$01
        sta $5104
        lda #$E4                ; CIRAM 0, CIRAM 1, ExRAM, fill
        sta $5105
        ldx #3
:       txa
        ora #$08
        sta $5128,x
        dex
        bpl :-
        lda #80
        sta $5203
        lda #0
        sta irqs
        lda #$40
        sta in_frame
        rts

nmi:    pha
        txa
        pha
        lda #0                  ; sprites from OAM at $0200
        sta $2003
        lda #$02
        sta $4014
        lda irqs                ; the frame before: both IRQs, inside the frame
        cmp #2
        bne :+
        lda in_frame
        beq :+
        inc good
:       jsr frame_setup
        lda #PPUCTRL_8X16
        sta $2000
        lda frames
        sta $2005               ; x scroll
        lsr a
        sta $2005               ; y scroll
        inc frames
        pla
        tax
        pla
        rti

irq:    pha
        lda $5204               ; acknowledges; bit 6: inside the frame
        and in_frame
        sta in_frame
        lda irqs
        bne second
        lda #$02                ; line 79: no extended attributes, fill mode on top
        sta $5104
        lda #$E7
        sta $5105
        lda #12
        sta $5128
        lda #13
        sta $5129
        lda #14
        sta $512A
        lda #15
        sta $512B
        lda #160
        sta $5203
        inc irqs
        pla
        rti
second: lda #$00                ; line 159: ExRAM as the first nametable, 8x8 sprites
        sta $5104
        lda #$E6
        sta $5105
        lda #16
        sta $5128
        lda #17
        sta $5129
        lda #PPUCTRL_8X8
        sta $2000
        inc irqs
        pla
        rti

.segment "VECTORS"
        .word nmi, reset, irq
