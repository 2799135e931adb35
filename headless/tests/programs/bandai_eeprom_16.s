; Bandai LZ93D50 with a 24C02 (mapper 16): a byte write, a random read through a dummy write
; and a repeated START, a sequential read, and no acknowledge for another device's address.
MAPPER = 16
.include "bandai_eeprom.inc"

        jsr i2c_start
        send $A0, 0, 2
        send $10, 0, 3
        send $5A, 0, 4
        send $C3, 0, 5          ; the address moved on to $11
        jsr i2c_stop

        jsr i2c_start
        send $A0, 0, 6
        send $10, 0, 7
        jsr i2c_start
        send $A1, 0, 8
        receive 0, $5A, 9
        receive 0, $C3, 10
        receive 1, $FF, 11      ; never written: erased
        jsr i2c_stop

        jsr i2c_start
        send $B0, $10, 12       ; not our device: no acknowledge
        jsr i2c_stop
        lda $6000
        and #$10
        expect $10, 13

        checks_passed

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
