; Sunsoft FME-7 (mapper 69): the command / parameter pair with the command kept between
; parameter writes, the PRG and CHR pages, PRG-ROM or PRG-RAM at $6000, the mirroring, the
; ignored sound registers, and the IRQ of the 16-bit down-counter. Every PRG byte holds its 8 KB
; bank's number and every CHR byte its 1 KB bank's number.
.include "report.inc"
.include "board_probe.inc"

COMMAND   = $8000
PARAMETER = $A000

; Loads one register: the command, then its parameter.
.macro fme7 command, value
        lda #command
        sta COMMAND
        lda #value
        sta PARAMETER
.endmacro

; Loads the count into the stopped counter, starts it with the IRQ on and measures the wait (X).
.macro irq_after count
        fme7 13, $00
        fme7 14, <(count)
        fme7 15, >(count)
        fme7 13, $81
        count_irq_wait
        txa
.endmacro

        board_header 8, 4, 69, 0        ; 128 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"
        .byte 15                ; the fixed bank's own number, at its first byte like the others

reset:  board_start
        fme7 8, $C0             ; PRG-RAM at $6000, enabled
        report_begin

        fme7 9, 3
        lda $8000
        expect_a 3, 1, "command 9 did not switch $8000"
        lda #4                  ; the command stays selected
        sta PARAMETER
        lda $8000
        expect_a 4, 2, "a second parameter write did not reach command 9"
        fme7 10, $45            ; six bits of bank
        lda $A000
        expect_a 5, 3, "command 10 did not switch $A000"
        fme7 11, 6
        lda $C000
        expect_a 6, 4, "command 11 did not switch $C000"
        lda $E000
        expect_a 15, 5, "the last bank is not fixed at $E000"

        fme7 2, 9
        expect_ppu $0800, 9, 6, "command 2 did not switch PPU $0800"

        fme7 12, 0              ; vertical
        ppu_write $2000, $A5
        expect_ppu $2800, $A5, 7, "command 12 = 0 is not vertical"
        lda #1                  ; horizontal
        sta PARAMETER
        expect_ppu $2400, $A5, 8, "command 12 = 1 is not horizontal"

        ; PRG-ROM bank 3, then disabled PRG-RAM, at $6000; PRG-RAM is back before each check.
        fme7 8, $03
        lda $6000
        ldx #$C0
        stx PARAMETER
        expect_a 3, 9, "command 8 = $03 did not put PRG-ROM bank 3 at $6000"
        lda #$40
        sta PARAMETER
        lda $6100
        ldx #$C0
        stx PARAMETER
        expect_a $DE, 10, "disabled PRG-RAM did not read $DE"

        ; The sound registers at $C000-$FFFF are no bank registers.
        lda #9
        sta COMMAND
        lda #7
        sta $C000
        sta $E000
        lda $8000
        expect_a 4, 11, "a write to $C000-$FFFF switched PRG"

        ; Counting with the IRQ off: the count wraps and no IRQ comes.
        fme7 14, 10
        fme7 15, 0
        fme7 13, $80
        count_irq_wait
        txa
        expect_a 0, 12, "an IRQ came with IRQ generation off"

        ; A count of n wraps, raising the IRQ, on cycle n + 1 from the enabling write. Counts
        ; 297 and 298 fall on either side of the read in round 25 of the wait.
        irq_after 297
        expect_a 24, 13, "the IRQ of count 297 was not before round 25's read"
        irq_after 298
        expect_a 25, 14, "the IRQ of count 298 was not after round 25's read"
        report_end 0, "FME-7 banks and IRQ ok"

nmi:    rti

irq:    pha
        lda #0                  ; command 13 is still selected: acknowledge and stop
        sta PARAMETER
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
