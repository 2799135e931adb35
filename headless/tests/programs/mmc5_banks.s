; MMC5 (mapper 5): PRG-ROM and PRG-RAM in the four PRG modes, the multiplier, ExRAM in its CPU
; modes, the sprite and background CHR sets in the four CHR modes as $2007 sees them, the
; nametable sources with fill mode, and the scanline IRQ: armed for line 100, it must come after
; a sprite-0 hit on line 98 and before one late on line 99 (the counter starts on the pre-render
; line, so compare value V fires at the start of line V - 1).
; Every 8 KB PRG bank is filled with its own number (mmc5.cfg), every CHR byte holds the number
; of its 1 KB bank.
.include "report.inc"
.include "board_probe.inc"

.segment "HEADER"
        .byte "NES", $1A
        .byte 8                 ; 128 KB PRG-ROM
        .byte 4                 ; 32 KB CHR-ROM
        .byte $50, $08          ; mapper 5, NES 2.0
        .byte 0, 0
        .byte $09               ; 32 KB PRG-RAM: four 8 KB banks
        .byte 0, 0, 0, 0, 0

        numbered_chr 32

frames     = $00                ; vertical blanks seen by the NMI handler
irqs       = $01                ; interrupts taken
irq_stat   = $02                ; $2002 as the last interrupt found it
irq_status = $03                ; $5204 as the last interrupt found it

.segment "CODE"
        .byte 15                ; the code bank's own number, at its first byte like the others

; 1 KB CHR registers $5120-$5127 and what each mode shows in pages 0-7 with them.
chr_regs:  .byte 30, 9, 17, 5, 26, 14, 21, 3
chr_1kb:   .byte 30, 9, 17, 5, 26, 14, 21, 3
chr_2kb:   .byte 18, 19, 10, 11, 28, 29, 6, 7       ; R1, R3, R5, R7 in 2 KB units
chr_4kb:   .byte 20, 21, 22, 23, 12, 13, 14, 15     ; R3, R7 in 4 KB units
chr_8kb:   .byte 24, 25, 26, 27, 28, 29, 30, 31     ; R7 in 8 KB units

reset:  board_start
        lda #$40
        sta $4017               ; no frame interrupt: the board's IRQ is the only one
        lda #$02                ; PRG-RAM powers up write-protected: the two unlock patterns
        sta $5102
        lda #$01
        sta $5103
        report_begin

; 8 KB mode (power-up): $5114-$5116 with bit 7 set put ROM banks at $8000, $A000, $C000.
        ldx #0
prg8:   txa
        ora #$80
        sta $5114
        sta $5115
        sta $5116
        cpx $8000
        bne prg8_wrong
        cpx $A000
        bne prg8_wrong
        cpx $C000
        bne prg8_wrong
        inx
        cpx #15
        bne prg8
        expect_cpu $E000, 15, 1, "$E000 does not show the last bank at power-up"
        jmp prg_ram
prg8_wrong:
        report_end 1, "8 KB mode: a ROM bank did not appear where its register puts it"

; PRG-RAM banks 2 and 3 at $8000 and $A000, and bank 2 again at $6000.
prg_ram:
        lda #$02
        sta $5114
        lda #$5A
        sta $8000
        lda #$03
        sta $5115
        lda #$A5
        sta $A000
        expect_cpu $8000, $5A, 2, "8 KB mode: PRG-RAM at $8000 did not keep a write"
        lda #$02
        sta $5113
        ldx $6000
        lda #$00
        sta $5113               ; the report lives in RAM bank 0
        txa
        expect_a $5A, 3, "$5113 did not show RAM bank 2 at $6000"
        expect_cpu $6000, $80, 3, "$5113 did not bring RAM bank 0 back to $6000"
        lda #$00                ; locked: the write to $8000 is lost
        sta $5102
        lda #$77
        sta $8000
        lda #$02
        sta $5102
        expect_cpu $8000, $5A, 2, "PRG-RAM took a write while $5102 locked it"

; 32 KB mode: $5117 ($FF since power-up) alone, banks 12-15; $5114's RAM bit does not count.
        lda #0
        sta $5100
        lda #$01
        sta $5114
        expect_cpu $8000, 12, 4, "32 KB mode: $8000 does not show bank 12"
        expect_cpu $A000, 13, 4, "32 KB mode: $A000 does not show bank 13"
        expect_cpu $C000, 14, 4, "32 KB mode: $C000 does not show bank 14"

; 16 KB mode: $5115 covers $8000-$BFFF, its RAM bit included, whatever $5114 holds.
        lda #1
        sta $5100
        lda #$85
        sta $5115
        expect_cpu $8000, 4, 5, "16 KB mode: $8000 does not show bank 4"
        expect_cpu $A000, 5, 5, "16 KB mode: $A000 does not show bank 5"
        expect_cpu $C000, 14, 5, "16 KB mode: $C000 does not show bank 14"
        lda #$87
        sta $5114
        lda #$03
        sta $5115
        expect_cpu $8000, $5A, 6, "16 KB mode: $8000 does not show RAM bank 2 of $5115"
        expect_cpu $A000, $A5, 6, "16 KB mode: $A000 does not show RAM bank 3 of $5115"

; Mixed mode: 16 KB from $5115, 8 KB from $5116, 8 KB from $5117.
        lda #2
        sta $5100
        lda #$87
        sta $5115
        lda #$89
        sta $5116
        expect_cpu $8000, 6, 7, "mixed mode: $8000 does not show bank 6"
        expect_cpu $A000, 7, 7, "mixed mode: $A000 does not show bank 7"
        expect_cpu $C000, 9, 7, "mixed mode: $C000 does not show bank 9"
        lda #3
        sta $5100

; The multiplier.
        lda #$FF
        sta $5205
        sta $5206
        expect_cpu $5205, $01, 8, "$FF x $FF: low byte is not $01"
        expect_cpu $5206, $FE, 8, "$FF x $FF: high byte is not $FE"
        lda #12
        sta $5205
        lda #11
        sta $5206
        expect_cpu $5205, 132, 8, "12 x 11: low byte is not 132"
        expect_cpu $5206, 0, 8, "12 x 11: high byte is not 0"

; ExRAM: read-write, read-only, and as a nametable (no CPU reads, no writes outside a frame).
        lda #2
        sta $5104
        lda #$3C
        sta $5C00
        lda #$C3
        sta $5FFF
        expect_cpu $5C00, $3C, 9, "read-write ExRAM did not keep a write at $5C00"
        expect_cpu $5FFF, $C3, 9, "read-write ExRAM did not keep a write at $5FFF"
        lda #3
        sta $5104
        lda #0
        sta $5C00
        expect_cpu $5C00, $3C, 10, "read-only ExRAM took a write"
        lda #0
        sta $5104
        lda #$77
        sta $5C01
        expect_cpu $5C00, $FF, 10, "nametable ExRAM answered a CPU read"
        lda #2
        sta $5104
        expect_cpu $5C01, $00, 10, "nametable ExRAM took a write outside a frame"

; The sprite set in each CHR mode, through $2007 with rendering off.
        ldx #7
:       lda chr_regs,x
        sta $5120,x
        dex
        bpl :-
        ldy #0                  ; offset of the expected table from chr_1kb
        lda #3
chr_mode:
        sta $5101
        ldx #0
chr_page:
        txa
        asl a
        asl a
        sta $2006               ; page x starts at x * $400
        lda #0
        sta $2006
        lda $2007
        lda $2007
        cmp chr_1kb,y
        bne chr_wrong
        iny
        inx
        cpx #8
        bne chr_page
        cpy #32
        beq chr_background
        tya
        lsr a
        lsr a
        lsr a
        eor #3                  ; after 8 pages mode 2, then 1, then 0
        jmp chr_mode
chr_wrong:
        report_end 11, "a CHR mode does not show its registers in its page size"

; With 8x16 sprites the background set ($5128-$512B, shown in both halves) is what $2007 sees in
; the vertical blank while rendering is on, if it was written last.
chr_background:
        lda #3
        sta $5101
        lda #$A0                ; NMI on, 8x16 sprites
        sta $2000
        ldx #3
:       txa
        asl a
        asl a
        ora #1                  ; 13, 9, 5, 1 for $512B-$5128
        sta $5128,x
        dex
        bpl :-
        jsr wait_frame
        lda #$18
        sta $2001
        ppu_read $0000
        tax
        ppu_read $1C00
        tay
        lda #0
        sta $2001
        txa
        expect_a 1, 12, "8x16 sprites: vertical blank does not show the background set"
        tya
        expect_a 13, 12, "the background set does not repeat in the upper half"
        lda #30
        sta $5120               ; the sprite set is now the last written
        jsr wait_frame
        lda #$18
        sta $2001
        ppu_read $0000
        tax
        lda #0
        sta $2001
        txa
        expect_a 30, 12, "8x16 sprites: vertical blank does not show the sprite set written last"

; Nametable sources: fill mode, ExRAM, and the two CIRAM pages.
        lda #0
        sta $2000
        lda #$FF
        sta $5105               ; all four fill mode
        lda #$3C
        sta $5106
        lda #$02
        sta $5107
        expect_ppu $2000, $3C, 13, "fill mode does not give the fill tile"
        expect_ppu $2BBF, $3C, 13, "fill mode does not give the fill tile at $2BBF"
        expect_ppu $23C0, $AA, 13, "fill mode does not give the fill palette"
        lda #0
        sta $5104
        lda #$AA
        sta $5105               ; all four ExRAM
        ppu_write $2000, $66
        lda #2
        sta $5104
        expect_cpu $5C00, $66, 14, "a $2007 write to an ExRAM nametable did not reach ExRAM"
        expect_ppu $2000, $00, 14, "ExRAM in CPU mode does not read 0 as a nametable"
        lda #$44                ; CIRAM 0, 1, 0, 1
        sta $5105
        ppu_write $2000, $11
        ppu_write $2400, $22
        expect_ppu $2800, $11, 15, "$5105 = $44 does not show CIRAM 0 at $2800"
        expect_ppu $2C00, $22, 15, "$5105 = $44 does not show CIRAM 1 at $2C00"
        lda #$50                ; CIRAM 0, 0, 1, 1
        sta $5105
        expect_ppu $2400, $11, 15, "$5105 = $50 does not show CIRAM 0 at $2400"
        expect_ppu $2800, $22, 15, "$5105 = $50 does not show CIRAM 1 at $2800"

; The scanline IRQ. Every pattern page shows bank 31 (bytes $1F: columns 3-7 opaque), so sprite 0
; at x = 200 hits the background at x = 203 on its first line.
        ldx #7
        lda #31
:       sta $5120,x
        dex
        bpl :-
        lda #0
        sta $2003
        ldx #0
        lda #$F8                ; every sprite below the picture
:       sta $2004
        inx
        bne :-
        lda #97                 ; sprite 0 on lines 98-105
        jsr place_sprite0
        lda #100
        sta $5203
        lda #$80
        sta $5204
        cli
        lda #$80
        sta $2000
        lda #0
        sta $2005
        sta $2005
        lda #$1E
        sta $2001
        jsr wait_frame
        jsr wait_frame
        lda irqs
        bne :+
        report_end 16, "the scanline IRQ did not fire"
:       lda irq_stat
        and #$40
        expect_a $40, 17, "the IRQ for line 100 came before the sprite-0 hit on line 98"
        lda irq_status
        and #$C0
        expect_a $C0, 18, "$5204 did not read pending and in frame in the interrupt"
        expect_cpu $5204, $00, 18, "$5204 does not read out of frame in the vertical blank"
        lda #98                 ; sprite 0 on lines 99-106
        jsr place_sprite0
        jsr wait_frame
        jsr wait_frame
        lda irq_stat
        and #$40
        expect_a 0, 19, "the IRQ for line 100 came after the sprite-0 hit late on line 99"
        lda #0
        sta $5204
        ldx irqs
        jsr wait_frame
        jsr wait_frame
        cpx irqs
        beq :+
        report_end 20, "the scanline IRQ fired while disabled"
:       sei
        lda #0
        sta $2001
        report_end 0, "MMC5 banks, ExRAM, nametables and IRQ ok"

; Moves sprite 0 to Y = A, tile 0, x = 200.
place_sprite0:
        ldx #0
        stx $2003
        sta $2004
        stx $2004
        stx $2004
        lda #200
        sta $2004
        rts

; Returns right after the next NMI, in the vertical blank.
wait_frame:
        lda frames
:       cmp frames
        beq :-
        rts

nmi:    inc frames
        rti

irq:    pha
        lda $2002
        sta irq_stat
        lda $5204               ; acknowledges the interrupt
        sta irq_status
        inc irqs
        pla
        rti

.segment "VECTORS"
        .word nmi, reset, irq
