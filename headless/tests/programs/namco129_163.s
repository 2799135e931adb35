; Namco 129/163 (mapper 19): the three switchable PRG pages, CHR and nametable-RAM pages in the
; pattern and nametable areas, and the 15-bit IRQ counter: read back to the cycle, silent while
; disabled, and firing when it reaches $7FFF. Every PRG byte holds its 8 KB bank's number and
; every CHR byte its 1 KB bank's number.
.include "report.inc"
.include "board_probe.inc"

; Sets the counter `cycles` short of $7FFF with the IRQ enabled, then measures the wait (X).
.macro irq_after cycles
        lda #<($7FFF - cycles)
        sta $5000
        lda #>($7FFF - cycles) | $80
        sta $5800
        count_irq_wait
        txa
.endmacro

        board_header 4, 4, 19, 0        ; 64 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"
        .byte 7                 ; the fixed bank's own number, at its first byte like the others

reset:  board_start
        report_begin

        lda #3
        sta $E000
        lda $8000
        expect_a 3, 1, "$E000 did not switch $8000"
        lda #$42                ; bit 6: nametable RAM off in $0000-$0FFF, not a bank bit
        sta $E800
        lda $A000
        expect_a 2, 2, "$E800 did not switch $A000"
        lda #5
        sta $F000
        lda $C000
        expect_a 5, 3, "$F000 did not switch $C000"
        lda $E000
        expect_a 7, 4, "the last bank is not fixed at $E000"

        lda #9
        sta $8800
        expect_ppu $0400, 9, 5, "$8800 did not switch PPU $0400"
        lda #$1F
        sta $B800
        expect_ppu $1C00, $1F, 6, "$B800 did not switch PPU $1C00"

        ; Nametables: RAM page 0, RAM page 1, CHR bank 5, RAM page 0.
        lda #$E0
        sta $C000
        sta $D800
        lda #$E1
        sta $C800
        lda #5
        sta $D000
        ppu_write $2000, $A5
        ppu_write $2400, $5A
        expect_ppu $2C00, $A5, 7, "$2C00 does not show nametable RAM page 0"
        expect_ppu $2400, $5A, 8, "$2400 does not show nametable RAM page 1"
        expect_ppu $2800, 5, 9, "$2800 does not show CHR bank 5"

        ; A pattern page shows nametable RAM page (value AND 1) only where $E800 allows it.
        lda #0
        sta $E800
        lda #$E1
        sta $8000
        expect_ppu $0000, $5A, 10, "$8000=$E1 does not show nametable RAM page 1"
        lda #$40
        sta $E800
        lda #$E1
        sta $8000
        expect_ppu $0000, 1, 11, "$8000=$E1 with nametable RAM off does not show CHR bank 1"

        ; The counter starts on the cycle of the enabling write and is read four cycles later.
        lda #0
        sta $5000
        lda #$80
        sta $5800
        lda $5000
        expect_a 4, 12, "the IRQ counter is not 4 cycles after it was enabled"
        lda #$00
        sta $5800               ; disabled: it holds still
        lda $5000
        cmp $5000
        beq held
        report_end 13, "the disabled IRQ counter kept counting"
held:
        ; Disabled one cycle short of $7FFF: no IRQ comes.
        lda #$FE
        sta $5000
        lda #$7F
        sta $5800
        count_irq_wait
        txa
        expect_a 0, 14, "an IRQ came from the disabled counter"

        ; Enabled n cycles short of $7FFF, the counter raises the IRQ on the nth cycle from the
        ; enabling write. 298 and 299 fall on either side of the read in round 25 of the wait.
        irq_after 298
        expect_a 24, 15, "the IRQ 298 cycles after enabling was not before round 25's read"
        irq_after 299
        expect_a 25, 16, "the IRQ 299 cycles after enabling was not after round 25's read"
        report_end 0, "Namco 163 banks and IRQ ok"

nmi:    rti

irq:    pha
        lda #0
        sta $5800               ; acknowledge and disable
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
