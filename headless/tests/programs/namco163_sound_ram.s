; Namco 163 (mapper 19): the 128 bytes of sound RAM through the address port ($F800) and the
; data port ($4800), written and read back with and without the address stepping after each
; access; the stepping address stops at $7F.
.include "report.inc"
.include "board_probe.inc"

        board_header 4, 4, 19, 0        ; 64 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"
reset:  board_start
        report_begin

        lda #$80                ; address 0, stepping
        sta $F800
        ldx #0
fill:   txa
        eor #$5A
        sta $4800
        inx
        bpl fill                ; 128 bytes

        lda #$05                ; address 5, not stepping: the same byte twice
        sta $F800
        lda $4800
        expect_a $5F, 1, "$4800 at address 5 without stepping"
        lda $4800
        expect_a $5F, 2, "the address moved without the stepping bit"

        lda #$80                ; every byte back in order
        sta $F800
        ldx #0
check:  stx $10
        lda $4800
        eor #$5A
        cmp $10
        beq :+
        jmp bad
:       inx
        bpl check
        ; Past the last byte the address stays at $7F.
        lda $4800
        expect_a ($7F ^ $5A), 4, "the stepping address did not stop at $7F"

        lda #$C0                ; a write steps the address as a read does
        sta $F800
        lda #$11
        sta $4800
        lda #$22
        sta $4800
        lda #$40
        sta $F800
        lda $4800
        expect_a $11, 5, "a data write at $40"
        lda $4800
        expect_a $11, 6, "the address moved without the stepping bit"
        lda #$41
        sta $F800
        lda $4800
        expect_a $22, 7, "the write after a stepping write did not land at $41"
        report_end 0, "ok"
bad:    report_end 3, "a byte read back with stepping differs"

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
