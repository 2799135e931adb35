; NTDEC TC-112 (mapper 193): the registers at $6000-$7FFF (mask $E007), the PRG page below three
; fixed banks, the 4 KB and 2 KB CHR pages in 1 KB units and the mirroring, starting as the
; header's. 128 KB PRG in 8 KB banks and 128 KB CHR-ROM, each byte holding its bank's number
; (1 KB banks for CHR); the code runs from RAM. No PRG-RAM: the result is left at $10.
RESULT_IN_ZP = 1
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 8, 16, 193, 1, 0     ; vertical in the header
        numbered_chr 128

.segment "PRE"
        numbered_prg $2000, 0, 15

.segment "CODE"
        .byte 15
reset:  ram_program_start

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $A000, 13, 2, "$A000 is not the third-last bank"
        cpu_is $C000, 14, 3, "$C000 is not the second-last bank"
        cpu_is $E000, 15, 4, "$E000 is not the last bank"
        poke $6003, $05
        cpu_is $8000, 5, 5, "$6003 did not switch $8000"
        poke $7FFB, $F7         ; a mirror of $6003, four bits
        cpu_is $8000, 7, 6, "$7FFB is not $6003"
        poke $6000, $0C
        ppu_is $0000, 12, 7, "$0C did not map banks 12-15 at $0000"
        ppu_is $0C00, 15, 8, "$0C did not map banks 12-15 at $0000"
        poke $6000, $0D         ; the low two bits are ignored
        ppu_is $0000, 12, 9, "the low bits of $6000 were not ignored"
        poke $6001, $25
        ppu_is $1000, $24, 10, "$6001 did not map the even bank at $1000"
        ppu_is $1400, $25, 11, "$6001 did not map the next bank at $1400"
        poke $6002, $7F
        ppu_is $1800, $7E, 12, "$6002 did not map the even bank at $1800"
        ppu_is $1C00, $7F, 13, "$6002 did not map the next bank at $1C00"
        ppu_write $2000, $11
        ppu_is $2800, $11, 14, "the nametables are not the header's vertical"
        poke $6004, 1
        ppu_is $2400, $11, 15, "$6004 = 1 is not horizontal"
        poke $6004, 0
        ppu_is $2800, $11, 16, "$6004 = 0 is not vertical"
        pass ""
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
