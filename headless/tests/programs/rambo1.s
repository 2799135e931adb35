; Tengen RAMBO-1 (mapper 64): the three switchable PRG pages (R6, R7, R15) in both PRG modes,
; 1 KB and 2 KB CHR pages with the A12 inversion, the mirroring, and the CPU-cycle IRQ: a clock
; every fourth cycle from the $C001 write, latch + 2 clocks to the first IRQ, raised a cycle
; after its clock. Every PRG byte holds its 8 KB bank's number and every CHR byte its 1 KB
; bank's number.
.include "board_checks.inc"

.macro bank reg, value
        lda #reg
        sta $8000
        lda #value
        sta $8001
.endmacro

; Latch, IRQ on, then the $C001 write that starts the CPU-cycle clock, `shim` (an instruction of
; 2 or 3 cycles that moves the wait's rounds against the IRQ), and the wait.
.macro rambo_irq latch, shim, rounds, code
        lda #latch
        sta $C000
        sta $E001
        lda #$01
        sta $C001
        shim
        count_irq_wait
        txa
        expect rounds, code
.endmacro

        board_header 16, 16, 64, 0      ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31

reset:  board_start
        begin_checks

        bank $06, 4
        bank $07, 5
        bank $0F, 3
        expect_cpu_byte $8000, 4, 1
        expect_cpu_byte $A000, 5, 2
        expect_cpu_byte $C000, 3, 3
        lda #$46                ; P = 1: R15, R6, R7
        sta $8000
        expect_cpu_byte $8000, 3, 4
        expect_cpu_byte $A000, 4, 5
        expect_cpu_byte $C000, 5, 6
        expect_cpu_byte $E000, 31, 7

        bank $00, $10           ; 2 KB pages: R0 and R0 + 1
        expect_ppu_byte $0400, $11, 8
        bank $28, $21           ; K = 1: R8 at $0400
        expect_ppu_byte $0400, $21, 9
        expect_ppu_byte $0000, $10, 10
        bank $22, $30
        expect_ppu_byte $1000, $30, 11
        lda #$A0                ; C = 1: the halves swap
        sta $8000
        expect_ppu_byte $0000, $30, 12
        expect_ppu_byte $1400, $21, 13

        lda #$00
        sta $A000
        expect_nametables 3, 4, 14
        lda #$01
        sta $A000
        expect_nametables 2, 2, 16

        ; Latch 73: the IRQ on step (73 + 2) * 4 + 1 = 301 after the $C001 write. With a 3-cycle
        ; shim the wait's 24th round ends at step 301, with a 2-cycle one at step 300.
        rambo_irq 73, {bit $00}, 24, 18
        rambo_irq 73, nop, 25, 19
        rambo_irq 72, nop, 24, 20
        ; IRQ off: the counter runs, nothing is raised.
        lda #$00
        sta $E000
        lda #$01
        sta $C001
        count_irq_wait
        lda irq_seen
        expect 0, 21

        checks_passed

nmi:    rti

irq:    pha
        lda #0                  ; acknowledge, IRQ off
        sta $E000
        irq_handled

.segment "VECTORS"
        .word nmi, reset, irq
