; Bandai FCG (mapper 16): both register blocks ($6000 and $8000) switch PRG, CHR and mirroring;
; $6000-$7FFF reads the EEPROM's data line in bit 4; the IRQ counter takes its low byte at $xxxB
; and its high byte at $xxxC, directly at $600B / $600C and through the latch and $800A at $800B / $800C. Every PRG
; byte holds its 16 KB bank's number and every CHR byte its 1 KB bank's number. The board has no
; PRG-RAM for the $6000 protocol: the result is left in zero page, $01 for a pass or the number
; of the failing check, read by varn-headless --result-byte.
.include "board_probe.inc"

result = $10

; Stores the failure code and stops unless A equals the immediate value.
.macro check value, code
        .local ok
        cmp #value
        beq ok
        lda #code
        sta result
        jmp stop
ok:
.endmacro

; Stops the counter, writes the count's low and high bytes, enables the IRQ through `start` and
; measures the wait (X).
.macro irq_after low, high, count, start
        lda #0
        sta $600A
        lda #<(count)
        sta low
        lda #>(count)
        sta high
        lda #1
        sta start
        count_irq_wait
        txa
.endmacro

        board_header 8, 4, 16, 0        ; 128 KB PRG-ROM, 32 KB CHR-ROM

        numbered_chr 32

.segment "CODE"
        .byte 7                 ; the fixed bank's own number, at its first byte like the others

reset:  board_start
        lda #$80                ; running
        sta result

        lda #3
        sta $8008
        lda $8000
        check 3, 2
        lda #4
        sta $6008
        lda $8000
        check 4, 3
        lda $C000
        check 7, 4

        lda #9
        sta $8003
        ppu_read $0C00
        check 9, 5
        lda #$0B
        sta $6005
        ppu_read $1400
        check $0B, 6

        lda #0                  ; vertical
        sta $8009
        ppu_write $2000, $A5
        ppu_read $2800
        check $A5, 7
        lda #1                  ; horizontal
        sta $6009
        ppu_read $2400
        check $A5, 8

        lda $6010               ; the idle EEPROM leaves its data line (bit 4) released
        and #$10
        check $10, 9

        ; A count of n raises the IRQ on cycle n + 1 from the enabling write, the step that finds
        ; it at 0. Counts 297 and 298 fall on either side of the read in round 25 of the wait.
        ; The latch ($800B low, $800C high) reaches the counter through $800A; $600B / $600C
        ; load the counter itself, and $600A starts it without a reload.
        irq_after $800B, $800C, 297, $800A
        check 24, 10
        irq_after $800B, $800C, 298, $800A
        check 25, 11
        irq_after $600B, $600C, 297, $600A
        check 24, 12
        irq_after $600B, $600C, 298, $600A
        check 25, 13

        lda #$01
        sta result
stop:   jmp stop

nmi:    rti

irq:    pha
        lda #0                  ; acknowledge and stop the counter
        sta $600A
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
