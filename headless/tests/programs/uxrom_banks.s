; UxROM (mapper 2): each of the eight 16 KB banks appears at $8000 after its number is written,
; and the last bank stays at $C000. Every byte of a bank holds the bank's number (the linker's
; fill value), so a read at $8000 tells which bank is mapped.
.include "report.inc"

.segment "HEADER"
        .byte "NES", $1A
        .byte 8                 ; 8 x 16 KB PRG-ROM
        .byte 0                 ; CHR-RAM
        .byte $20, $08          ; mapper 2, NES 2.0
        .byte 0, 0
        .byte $07               ; 8 KB PRG-RAM for the result
        .byte $07               ; 8 KB CHR-RAM
        .byte 0, 0, 0, 0

.segment "CODE"
        .byte 7                 ; the fixed bank's own number, at its first byte like the others
; Bank numbers to write: each write hits a byte holding the same value, as a board with bus
; conflicts needs.
bank_numbers:
        .byte 0, 1, 2, 3, 4, 5, 6, 7

reset:  sei
        cld
        ldx #$FF
        txs
        report_begin
        ldx #0
next:   lda bank_numbers,x
        sta bank_numbers,x
        cpx $8000
        bne wrong_bank
        inx
        cpx #8
        bne next
        lda $C000
        expect_a 7, 2, "the last bank is not fixed at $C000"
        report_end 0, "UxROM banks ok"
wrong_bank:
        report_end 1, "a written bank number did not appear at $8000"

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
