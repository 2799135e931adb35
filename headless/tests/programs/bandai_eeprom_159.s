; Bandai LZ93D50 with an X24C01 (mapper 159): seven address bits and the read bit straight after
; START, LSB first, one byte written, then read back with the byte after it.
MAPPER = 159
LSB_FIRST = 1
.include "bandai_eeprom.inc"

        jsr i2c_start
        send $15, 0, 2          ; address $15, write
        send $96, 0, 3
        jsr i2c_stop

        jsr i2c_start
        send $95, 0, 4          ; address $15, read
        receive 0, $96, 5
        receive 1, $FF, 6
        jsr i2c_stop
        lda $6000
        and #$10
        expect $10, 7

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
