; NES-EVENT (mapper 105): the board starts locked on the first 32 KB of chip 0 whatever the MMC1
; registers say, unlocks once the timer bit of $A000 has been written 0 and then 1, then maps a
; 32 KB bank of chip 0 or, with S set, the MMC1's own PRG banking inside chip 1. 256 KB PRG in
; 16 KB banks, each byte holding its bank's number, and CHR-RAM; the code runs from RAM, loaded
; from bank 1, which $C000 shows at power-on.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 16, 0, 105, 0, 0

.segment "PRE"
        numbered_prg $4000, 0, 1
.segment "POST"
        numbered_prg $4000, 2, 14

.segment "CODE"
        .byte 1
reset:  ram_program_start

; A value for an MMC1 register, five bits through its serial port.
.macro mmc1 addr, value
        lda #value
        .repeat 5
        sta addr
        lsr a
        .endrepeat
.endmacro

.segment "RAMCODE"
main:   ram_program_begin
        lda #$80
        sta $8000               ; the shift register starts empty
        mmc1 $E000, 3
        mmc1 $8000, $0C         ; PRG mode 3
        cpu_is $8000, 0, 2, "the locked board does not show chip 0's bank 0 at $8000"
        cpu_is $C000, 1, 3, "the locked board does not show chip 0's bank 1 at $C000"
        mmc1 $A000, $18         ; I = 1 first: no step towards the unlock
        mmc1 $A000, $08         ; S = 1, but still locked
        cpu_is $8000, 0, 4, "the board unlocked before I went 0 and then 1"
        mmc1 $A000, $10         ; I = 1 after the 0: unlocked, S = 0, BB = 0
        cpu_is $8000, 0, 5, "S = 0, BB = 0 is not chip 0's first 32 KB"
        mmc1 $A000, $14         ; BB = 2: offset $10000
        cpu_is $8000, 4, 6, "S = 0, BB = 2 did not map 16 KB banks 4 and 5"
        cpu_is $C000, 5, 7, "S = 0, BB = 2 did not map 16 KB banks 4 and 5"
        mmc1 $A000, $18         ; S = 1: the MMC1's banking in chip 1
        cpu_is $8000, 11, 8, "PRG register 3 in mode 3 did not map bank 8 + 3"
        cpu_is $C000, 15, 9, "mode 3 did not fix chip 1's last bank at $C000"
        mmc1 $8000, $08         ; mode 2: bank 8 fixed at $8000
        cpu_is $8000, 8, 10, "mode 2 did not fix chip 1's first bank at $8000"
        cpu_is $C000, 11, 11, "mode 2 did not switch $C000"
        mmc1 $8000, $00         ; 32 KB mode: 8 + (3 & 6)
        cpu_is $8000, 10, 12, "32 KB mode did not map banks 10 and 11"
        cpu_is $C000, 11, 13, "32 KB mode did not map banks 10 and 11"
        ppu_write $1234, $A7
        ppu_is $1234, $A7, 14, "CHR-RAM did not keep a byte"
        pass "NES-EVENT ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
