; NINA-03 / 06: bit 3 the 32 KB PRG bank, bits 2-0 the 8 KB CHR bank; A8 = 0 is no register.
MAPPER = 79
.include "nina03_06.inc"

        expect_probe $4100, $0D, 1, 40, 1
        expect_probe $5F00, $0A, 1, 16, 3       ; A12 is not decoded
        expect_probe $4020, $0D, 0, 0, 5
        expect_probe $4200, $0D, 0, 0, 7
        expect_probe $8000, $0D, 0, 0, 9
        lda #$87                ; the mirroring is the header's
        sta $4100
        expect_nametables 3, 4, 11

        checks_passed

nmi:
irq:    rti

        probe_routine

.segment "VECTORS"
        .word nmi, reset, irq
