; TxSROM (mapper 118): bit 7 of the CHR bank values drives the nametable page; $A000 does
; nothing. In the 2 KB-first mode R0 covers $2000 / $2400 and R1 $2800 / $2C00; in the other mode
; R2-R5 take one quadrant each.
.include "board_checks.inc"

.macro chr_bank reg, value
        lda #reg
        sta $8000
        lda #value
        sta $8001
.endmacro

        board_header 16, 16, 118, 0     ; 256 KB PRG-ROM, 128 KB CHR-ROM

        numbered_chr 128

.segment "CODE"
        .byte 31

reset:  board_start
        begin_checks

        chr_bank 0, $80
        chr_bank 1, $00
        ppu_write $2000, $11    ; page 1
        ppu_write $2800, $22    ; page 0
        expect_ppu_byte $2400, $11, 1
        expect_ppu_byte $2C00, $22, 2
        lda #$01                ; mirroring: not wired
        sta $A000
        expect_ppu_byte $2400, $11, 3
        expect_ppu_byte $0000, $00, 4   ; CHR-ROM sees bits 6-0
        chr_bank $82, $00       ; the other mode: R2-R5 drive the quadrants
        chr_bank $83, $80
        chr_bank $84, $00
        chr_bank $85, $80
        expect_ppu_byte $2400, $11, 5
        expect_ppu_byte $2000, $22, 6
        expect_ppu_byte $2C00, $11, 7
        expect_ppu_byte $2800, $22, 8

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
