; Irem H3001 (mapper 65): the power-up banks the games rely on ($00, $01, $FE), the PRG and CHR
; registers, the mirroring values, and the IRQ counter that stops at 0. Every PRG byte holds its
; 8 KB bank's number and every CHR byte its 1 KB bank's number.
.include "board_checks.inc"

; Loads the reload value, copies it into the counter ($9004) and enables counting with the
; write of `enable` to $9003; fails with code unless the wait took `rounds`.
.macro irem_irq count, enable, rounds, code
        lda #0
        sta $9003
        lda #>(count)
        sta $9005
        lda #<(count)
        sta $9006
        sta $9004
        expect_irq_rounds enable, $9003, rounds, code
.endmacro

        board_header 16, 16, 65, 0      ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31

reset:  board_start
        begin_checks

        expect_cpu_byte $8000, $00, 1   ; power-up: $00, $01, $FE (30 of 32 banks)
        expect_cpu_byte $A000, $01, 2
        expect_cpu_byte $C000, 30, 3
        expect_prg_after $8000, $04, $8000, $04, 4
        expect_prg_after $A000, $05, $A000, $05, 5
        expect_prg_after $C000, $06, $C000, $06, 6
        expect_cpu_byte $E000, 31, 7
        lda #$09
        sta $B007
        expect_ppu_byte $1C00, $09, 8
        lda #$0A
        sta $B000
        expect_ppu_byte $0000, $0A, 9

        lda #$00
        sta $9001
        expect_nametables 3, 4, 10
        lda #$80
        sta $9001
        expect_nametables 2, 2, 12
        lda #$40
        sta $9001
        expect_nametables 4, 4, 14

        ; A count of n raises the IRQ on the n-th step after the enabling write, when it
        ; reaches 0.
        irem_irq 298, $80, 24, 16
        irem_irq 299, $80, 25, 17
        ; Stopped at 0: acknowledged and still enabled, no second IRQ comes.
        count_irq_wait
        lda irq_seen
        expect 0, 18
        ; Counting off: no IRQ.
        irem_irq 20, $00, 0, 19
        lda irq_seen
        expect 0, 20

        checks_passed

nmi:    rti

irq:    pha
        lda #$80                ; acknowledge, counting stays on
        sta $9003
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
