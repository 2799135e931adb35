; Irem G-101 (mapper 32): PRG register 0 at $8000 or $C000 by the PRG mode, register 1 at
; $A000, the mirroring bit, and the CHR registers at $B000-$B007. Every PRG byte holds its 8 KB
; bank's number and every CHR byte its 1 KB bank's number.
.include "board_checks.inc"

        board_header 16, 16, 32, 0      ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31

reset:  board_start
        begin_checks

        expect_prg_after $8000, $05, $8000, $05, 1
        expect_prg_after $A000, $06, $A000, $06, 2
        expect_cpu_byte $C000, 30, 3
        lda #$02                ; mode 1: the second-last bank at $8000, register 0 at $C000
        sta $9000
        expect_cpu_byte $8000, 30, 4
        expect_cpu_byte $C000, $05, 5
        expect_cpu_byte $E000, 31, 6
        expect_nametables 3, 4, 7
        lda #$01
        sta $9FFF
        expect_nametables 2, 2, 9
        expect_cpu_byte $8000, $05, 11
        lda #$09
        sta $B003
        expect_ppu_byte $0C00, $09, 12
        lda #$0C
        sta $BFF7               ; A2-A0 pick the page
        expect_ppu_byte $1C00, $0C, 13

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
