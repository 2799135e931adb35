; Sunsoft-3 (mapper 67): the 2 KB CHR pages, the PRG page below the fixed last bank, the
; mirroring, and the 16-bit counter's IRQ: its exact cycle, the $C800 byte order that a $D800
; write restarts, the acknowledge by a write with A11 clear (not by $D800), and the stop at the
; wrap. 256 KB PRG in 16 KB banks, each byte holding its bank's number, and 128 KB CHR-ROM, each
; byte holding its 1 KB bank's number; the code runs from RAM.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 16, 16, 67, 0, 0
        numbered_chr 128

.segment "PRE"
        numbered_prg $4000, 0, 15

.segment "CODE"
        .byte 15
reset:  ram_program_start

; Loads the stopped counter with `count`, high byte first, after a stray $C800 write that the
; $D800 write must make forgotten; starts it and measures the wait (X).
.macro irq_after count
        poke $C800, $5A
        poke $D800, $00
        poke $C800, >(count)
        poke $C800, <(count)
        poke $D800, $10
        count_irq_wait
        txa
.endmacro

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $C000, 15, 2, "the last bank is not fixed at $C000"
        poke $F800, $15         ; four bits: bank 5
        cpu_is $8000, 5, 3, "$F800 did not switch $8000"
        poke $8800, 3
        ppu_is $0000, 6, 4, "$8800 did not map 2 KB bank 3 at $0000"
        poke $B800, $3F
        ppu_is $1C00, 127, 5, "$B800 did not map 2 KB bank 63 at $1800"
        poke $9800, 2
        ppu_is $0800, 4, 6, "$9800 did not map 2 KB bank 2 at $0800"

        poke $E800, 1           ; horizontal
        ppu_write $2000, $11
        ppu_is $2400, $11, 7, "$E800 = 1 is not horizontal"
        poke $E800, 3           ; one-screen B
        ppu_write $2000, $22
        ppu_is $2C00, $22, 8, "$E800 = 3 is not one-screen B"
        poke $E800, 2           ; one-screen A
        ppu_is $2000, $11, 9, "$E800 = 2 is not one-screen A"

        ; A count of n wraps on the (n + 1)-th cycle from the enabling write: 297 and 298 fall
        ; on either side of the read in round 25 of the wait.
        irq_after 297
        expect 24, 10, "the IRQ of count 297 was not before round 25's read"
        irq_after 298
        expect 25, 11, "the IRQ of count 298 was not after round 25's read"

        ; With the I flag set the IRQ waits; a $D800 write does not drop it, an A11 = 0 write
        ; does.
        poke $D800, $00
        poke $C800, $00
        poke $C800, $10
        poke $D800, $10
        ldx #20
delay:  dex
        bne delay
        poke $D800, $00
        lda #0
        sta irq_seen
        cli
        nop
        sei
        cpu_is irq_seen, 1, 12, "a $D800 write acknowledged the IRQ"

        ; After the wrap the counter stands: no IRQ in the next 65536 cycles and more.
        poke $D800, $00
        poke $C800, $00
        poke $C800, $04
        poke $D800, $10
        lda #0
        sta irq_seen
        cli
        ldy #0
        ldx #0
long:   dex                     ; 256 x 256 rounds of 5 cycles and more
        bne long
        dey
        bne long
        sei
        cpu_is irq_seen, 1, 13, "the counter did not stop after its IRQ (or never fired)"
        lda #0
        sta irq_seen
        cli
        ldx #0
again:  dex
        bne again
        sei
        cpu_is irq_seen, 0, 14, "an IRQ came again without a restart"
        pass "Sunsoft-3 ok"

; Counts the IRQs taken in irq_seen (count_irq_wait stops at the first).
irq:    pha
        lda #0
        sta $8000               ; A11 clear: acknowledge
        inc irq_seen
        pla
        rti

        fail_routine

nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
