; Jaleco SS 88006 (mapper 18): bank numbers written a nibble at a time (address AND $F003), the
; fixed last bank, the mirroring values, and the IRQ counter with its 16-, 12-, 8- and 4-bit
; counting fields. Every PRG byte holds its 8 KB bank's number and every CHR byte its 1 KB
; bank's number.
.include "board_checks.inc"

; Stops the counter, loads the 16-bit reload value and copies it in ($F000), then starts it
; with `control` at $F001 and fails with code unless the wait took `rounds`.
.macro jaleco_irq reload, control, rounds, code
        lda #0
        sta $F001
        lda #<(reload) & $0F
        sta $E000
        lda #<(reload) >> 4
        sta $E001
        lda #>(reload) & $0F
        sta $E002
        lda #>(reload) >> 4
        sta $E003
        sta $F000
        expect_irq_rounds control, $F001, rounds, code
.endmacro

        board_header 16, 16, 18, 0      ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31                ; the fixed bank's own number, at its first byte like the others

reset:  board_start
        lda #$03                ; PRG-RAM on, writable
        sta $9002
        begin_checks

        lda #$03
        sta $8000
        expect_prg_after $8001, $01, $8000, $13, 1
        expect_prg_after $8004, $0F, $8000, $1F, 2    ; $8004 is $8000
        lda #$05
        sta $8002
        expect_prg_after $8003, $00, $A000, $05, 3
        lda #$02
        sta $9000
        expect_prg_after $9001, $01, $C000, $12, 4
        expect_cpu_byte $E000, 31, 5

        lda #$07
        sta $A000
        lda #$F1                ; only bits 3-0 count
        sta $A001
        expect_ppu_byte $0000, $17, 6
        lda #$09
        sta $D002
        lda #$02
        sta $D003
        expect_ppu_byte $1C00, $29, 7

        lda #0
        sta $F002
        expect_nametables 2, 2, 8
        lda #1
        sta $F002
        expect_nametables 3, 4, 10
        lda #2
        sta $F002
        expect_nametables 4, 4, 12

        ; A counting field of n raises the IRQ on the borrow, the (n + 1)-th step after the
        ; enabling write; the held bits above the field do not delay it.
        jaleco_irq 297, $01, 24, 14
        jaleco_irq 298, $01, 25, 15
        jaleco_irq $F0ED, $03, 19, 16   ; 12 bits: field $0ED
        jaleco_irq $F0EE, $03, 20, 17
        jaleco_irq $12ED, $05, 19, 18   ; 8 bits: field $ED
        jaleco_irq $12EE, $05, 20, 19
        jaleco_irq $FFF5, $09, 0, 20    ; 4 bits: field 5, before the loop's first read
        lda irq_seen
        expect 1, 21
        jaleco_irq $0005, $08, 0, 22    ; paused: no IRQ in 256 rounds
        lda irq_seen
        expect 0, 23

        checks_passed

nmi:    rti

irq:    pha
        lda #0                  ; acknowledge and stop the counter
        sta $F001
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
