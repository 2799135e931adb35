; Active Enterprises (mapper 228): the register takes the chip, the 16 KB bank, the 16 / 32 KB
; mode, CHR bits 5-2 and the mirroring from the address of the write and CHR bits 1-0 from its
; data; chip 3 is the image's third 512 KB. 1.5 MB PRG in 16 KB banks and 512 KB CHR-ROM, each
; byte holding its bank's number (8 KB banks for CHR); the code runs from RAM, loaded from bank 1,
; which $C000 shows at power-on.
.include "report.inc"
.include "board_probe.inc"
.include "ram_program.inc"

        ram_header 96, 64, 228, 0, 0

.segment "CHR"
        numbered_prg $2000, 0, 64

.segment "PRE"
        numbered_prg $4000, 0, 1
.segment "POST"
        numbered_prg $4000, 2, 94

.segment "CODE"
        .byte 1
reset:  ram_program_start

; The register's address for a chip, a 16 KB bank, 16 KB mode and CHR bits 5-2.
.define reg(chip, bank, mode16, chr) $8000 | (chip << 11) | (bank << 6) | (mode16 << 5) | chr

.segment "RAMCODE"
main:   ram_program_begin
        cpu_is $8000, 0, 2, "chip 0's first 32 KB is not mapped at power-on"
        cpu_is $C000, 1, 3, "chip 0's first 32 KB is not mapped at power-on"
        lda #$02
        sta reg(1, 5, 1, 3)     ; $8963
        cpu_is $8000, 37, 4, "chip 1, bank 5 in 16 KB mode is not at $8000"
        cpu_is $C000, 37, 5, "16 KB mode did not show the same bank at $C000"
        ppu_is $0000, 14, 6, "CHR bits from address and data do not make bank 14"
        ppu_write $2000, $11
        ppu_is $2800, $11, 7, "A13 clear is not vertical"
        lda #$01
        sta reg(3, 2, 0, 0) + $2000
        cpu_is $8000, 66, 8, "chip 3 is not the image's third 512 KB"
        cpu_is $C000, 67, 9, "32 KB mode did not show the odd bank at $C000"
        ppu_is $0000, 1, 10, "the data bits did not set CHR bits 1-0"
        ppu_is $2400, $11, 11, "A13 set is not horizontal"
        lda #$00
        sta reg(0, 7, 0, 15)
        cpu_is $8000, 6, 12, "32 KB mode did not clear bit 0 of the bank at $8000"
        ppu_is $0000, 60, 13, "CHR bits 5-2 from the address do not make bank 60"
        pass "Active Enterprises ok"
        fail_routine

irq:
nmi:    rti

.segment "VECTORS"
        .word nmi, reset, irq
