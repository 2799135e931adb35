; Jaleco JF-11 / JF-14 (mapper 140): one register anywhere in $6000-$7FFF with the 32 KB PRG
; bank in bits 5-4 and the 8 KB CHR bank in bits 3-0; nothing at $8000. The result is left in
; zero page (no PRG-RAM). Every PRG byte holds its 32 KB bank's number and every CHR byte its
; 1 KB bank's number.
RESULT_ZP = $10
.include "board_checks.inc"
.include "ram_probe.inc"

        board_header 16, 16, 140, 0     ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 0

reset:  board_start
        begin_checks
        probe_setup $6000, $00

        expect_probe $6000, $13, 1, 24, 1
        expect_probe $7FFF, $2F, 2, 120, 3
        expect_probe $8000, $13, 0, 0, 5

        checks_passed

nmi:
irq:    rti

        probe_routine

.segment "VECTORS"
        .word nmi, reset, irq
