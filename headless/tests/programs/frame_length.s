; Measures the CPU cycles from one NMI to the next with an 11-cycle loop and names the television
; system they belong to: NTSC 29,781 cycles (about 2,707 rounds, high byte 10), PAL 33,248 (3,022,
; 11), a Dendy frame of 312 lines 35,464 (3,224, 12). Reports the name through $6000 (report.inc) with code 0, or
; code 1 for another length. An old iNES header, so the file's name may choose the system.
.include "report.inc"
.include "sound.inc"

nmi_seen = $10

        nrom_header

.segment "CODE"
reset:  program_start
        report_begin
        lda #0
        sta nmi_seen
        lda #$80
        sta $2000               ; NMI at every vertical blank
first:  lda nmi_seen            ; the first NMI starts the measurement
        beq first
        lda #0
        sta nmi_seen
        tax
        tay
round:  inx                     ; 2
        bne same                ; 3 (2 + the 5 of INY and JMP once in 256 rounds)
        iny
        jmp same
same:   lda nmi_seen            ; 3
        beq round               ; 3
        cpy #10
        bne not_ntsc
        report_end 0, "NTSC"
not_ntsc:
        cpy #11
        bne not_pal
        report_end 0, "PAL"
not_pal:
        cpy #12
        bne other
        report_end 0, "Dendy"
other:  report_end 1, "a frame of no known length"

nmi:    inc nmi_seen
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
