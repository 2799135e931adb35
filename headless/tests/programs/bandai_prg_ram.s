; Bandai LZ93D50 with PRG-RAM (mapper 153): bit 0 of the CHR registers selects the 256 KB half for
; both PRG pages, so $C000 shows bank 15 or 31; $800D bit 5 opens the 8 KB RAM. The result is
; left in zero page, since the RAM is shut in the middle. Every PRG byte holds its 16 KB bank's
; number.
RESULT_ZP = $10
.include "board_checks.inc"

halves = $0300                  ; the RAM routine: the IDs at $8000 and $C000 in the upper half
upper_8000 = $20
upper_c000 = $21

        board_header 32, 0, 153, 0      ; 512 KB PRG-ROM, CHR-RAM

.segment "CODE"
        .byte 15

reset:  board_start
        begin_checks
        ldx #0
copy:   lda upper, x
        sta halves, x
        inx
        cpx #upper_end - upper
        bne copy

        expect_cpu_byte $C000, 15, 1
        expect_prg_after $8008, $03, $8000, $03, 2
        jsr halves
        lda upper_8000
        expect 19, 3
        lda upper_c000
        expect 31, 4
        expect_cpu_byte $8000, $03, 5
        expect_cpu_byte $C000, 15, 6

        lda #$20
        sta $800D
        lda #$5A
        sta $6000
        expect_cpu_byte $6000, $5A, 7
        lda #$00
        sta $800D
        lda #$33
        sta $6000
        lda #$20
        sta $801D               ; $800D's mirror
        expect_cpu_byte $6000, $5A, 8

        checks_passed

; Runs from RAM: both PRG pages move to the upper half and back.
upper:  lda #$01
        sta $8000
        sta $8001
        sta $8002
        sta $8003
        lda $8000
        sta upper_8000
        lda $C000
        sta upper_c000
        lda #$00
        sta $8000
        sta $8001
        sta $8002
        sta $8003
        rts
upper_end:

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
