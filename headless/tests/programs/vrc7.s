; VRC7 (mapper 85): three 8 KB PRG pages below the fixed last bank, eight 1 KB CHR pages, the
; nametable arrangement, registers only at their exact addresses, and the CPU cycle on which
; the IRQ counter fires in cycle mode and in scanline mode. Written for the VRC7a, whose second
; register of each pair is at $x010.
.include "report.inc"
.include "board_probe.inc"
.include "konami.inc"

        board_header 8, 4, 85, 0   ; 128 KB PRG-ROM, 32 KB CHR-ROM

.include "konami_banks.inc"

reset:  board_program_start

        expect_cpu $A000, 0, 1, "bank 0 is not at $A000 at power-on"
        expect_cpu $E000, 15, 2, "the last bank is not at $E000"
        poke $8000, $45         ; 6 bits: bank 5
        poke $8010, 6
        poke $9000, 7
        expect_cpu $8000, 5, 3, "PRG $8000"
        expect_cpu $A000, 6, 4, "PRG $A000"
        expect_cpu $C000, 7, 5, "PRG $C000"
        poke $8001, 1           ; not a register
        poke $9010, 1           ; the sound chip's address port, ignored
        poke $9030, 1
        expect_cpu $8000, 5, 6, "a write beside the registers moved PRG $8000"
        expect_cpu $C000, 7, 7, "a sound register write moved PRG $C000"

        poke $A000, 3
        poke $A010, 17
        poke $B000, 8
        poke $B010, 31
        poke $C000, 1
        poke $C010, 22
        poke $D000, 12
        poke $D010, 29
        expect_ppu $0000, 3, 10, "CHR page 0"
        expect_ppu $0400, 17, 11, "CHR page 1"
        expect_ppu $0800, 8, 12, "CHR page 2"
        expect_ppu $0C00, 31, 13, "CHR page 3"
        expect_ppu $1000, 1, 14, "CHR page 4"
        expect_ppu $1400, 22, 15, "CHR page 5"
        expect_ppu $1800, 12, 16, "CHR page 6"
        expect_ppu $1C00, 29, 17, "CHR page 7"

        poke $E000, $80         ; vertical, PRG-RAM enable bit
        ppu_write $2000, $11
        ppu_write $2400, $22
        expect_ppu $2800, $11, 18, "vertical mirroring"
        poke $E000, $01         ; horizontal
        expect_ppu $2400, $11, 19, "horizontal mirroring"
        poke $6100, $5A         ; the enable bit is clear now
        expect_cpu $6100, $5A, 20, "PRG-RAM must stay open whatever the enable bit says"

        poke $E010, $F0         ; sixteen counts in cycle mode
        expect_irq_after sled_even, sled_even_nops, $06, 8, 21, "cycle-mode IRQ, even sled"
        expect_irq_after sled_odd, sled_odd_nops, $06, 6, 22, "cycle-mode IRQ, odd sled"
        poke $E010, $FE         ; two scanlines of 341 dots
        expect_irq_after sled_even, sled_even_nops, $02, 114, 23, "scanline IRQ, even sled"
        expect_irq_after sled_odd, sled_odd_nops, $02, 112, 24, "scanline IRQ, odd sled"
        report_end 0, "VRC7 ok"

        irq_sleds $F000
        irq_handler $F000
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
