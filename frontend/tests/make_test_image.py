#!/usr/bin/env python3
"""Writes a 32 KB NROM test image with battery-backed PRG-RAM. Its program waits for the picture
processor, makes the backdrop colour $21 (light blue), turns the background on over blank tiles,
stores $5A at $6000 (battery RAM) and loops. With --react it instead reads controller 1 until A
is pressed, then makes the backdrop $16 (red) and stops there. With --cycle the backdrop takes
the next colour number on every frame, so a running game never shows the same picture long.
Usage: make_test_image.py OUT.nes [--react | --cycle]"""
import sys

program = bytes([
    0x78,                    # SEI
    0xD8,                    # CLD
    0x2C, 0x02, 0x20,        # BIT $2002   wait for vertical blank, twice
    0x10, 0xFB,              # BPL -5
    0x2C, 0x02, 0x20,        # BIT $2002
    0x10, 0xFB,              # BPL -5
    0xA9, 0x3F,              # LDA #$3F    palette address $3F00
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x21,              # LDA #$21
    0x8D, 0x07, 0x20,        # STA $2007   backdrop colour
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006   address back to $0000
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x0A,              # LDA #$0A
    0x8D, 0x01, 0x20,        # STA $2001   background on, left column too
    0xA9, 0x5A,              # LDA #$5A
    0x8D, 0x00, 0x60,        # STA $6000   battery RAM
    0x4C, 0x2D, 0x80,        # JMP $802D   (itself)
])
# From $802D: strobe the port, read A, and on a press turn the backdrop red.
react = bytes([
    0xA9, 0x01,              # LDA #$01
    0x8D, 0x16, 0x40,        # STA $4016   strobe
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x16, 0x40,        # STA $4016
    0xAD, 0x16, 0x40,        # LDA $4016   A
    0x29, 0x01,              # AND #$01
    0xF0, 0xEF,              # BEQ $802D   not pressed: again
    0x2C, 0x02, 0x20,        # BIT $2002   wait for vertical blank
    0x10, 0xFB,              # BPL -5
    0xA9, 0x3F,              # LDA #$3F
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x16,              # LDA #$16
    0x8D, 0x07, 0x20,        # STA $2007   backdrop colour
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006
    0x8D, 0x06, 0x20,        # STA $2006
    0x4C, 0x5A, 0x80,        # JMP $805A   (itself)
])
# From $802D: on every vertical blank the backdrop becomes colour number X, and X counts up.
cycle = bytes([
    0x2C, 0x02, 0x20,        # BIT $2002   wait for vertical blank
    0x10, 0xFB,              # BPL -5
    0xE8,                    # INX
    0xA9, 0x3F,              # LDA #$3F
    0x8D, 0x06, 0x20,        # STA $2006
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006
    0x8E, 0x07, 0x20,        # STX $2007   backdrop colour (palette RAM keeps 6 bits)
    0xA9, 0x00,              # LDA #$00
    0x8D, 0x06, 0x20,        # STA $2006
    0x8D, 0x06, 0x20,        # STA $2006
    0x4C, 0x2D, 0x80,        # JMP $802D
])
if '--react' in sys.argv[2:]:
    program = program[:0x2D] + react
if '--cycle' in sys.argv[2:]:
    program = program[:0x2D] + cycle
prg = bytearray(0x8000)
prg[:len(program)] = program
prg[0x7FFA:0x8000] = bytes([0x2D, 0x80, 0x00, 0x80, 0x2D, 0x80])  # NMI, reset, IRQ vectors
header = bytes([0x4E, 0x45, 0x53, 0x1A, 2, 1, 0x02, 0]) + bytes(8)  # flags6 bit 1: battery
with open(sys.argv[1], 'wb') as out:
    out.write(header + prg + bytes(0x2000))
