#!/usr/bin/python3
"""Captures the window (by its title's beginning) as a PNG and checks the in-window menu by its
pixels. Usage: check_menu.py TITLE OUT.png menu TOP BOTTOM | picture   (DISPLAY must be set)

menu:    the picture shows, in one colour, in the margins left and right of the menu; the menu
         box in the middle is dark; its highlighted row (the selection) starts between the rows
         TOP and BOTTOM of the window.
picture: no menu: the window above the messages' band is one colour.
Prints the picture's colour as RRGGBB on the last line, so captures can be compared."""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_window import capture, write_png

def main():
    title, out, mode = sys.argv[1:4]
    name, pixels = capture(title)
    write_png(out, pixels)
    height, width = len(pixels), len(pixels[0])
    # Messages may cover the bottom of the picture: the margins are looked at above them.
    margin = [p for row in pixels[:height * 3 // 4] for p in row[:60] + row[-60:]]
    colour = margin[0]
    if any(p != colour for p in margin):
        sys.exit('the margins are not one picture colour')
    if mode == 'picture':
        if any(p != colour for row in pixels[:height * 3 // 4] for p in row):
            sys.exit('something is drawn over the picture')
    else:
        top, bottom = int(sys.argv[4]), int(sys.argv[5])
        box = [row[width // 2] for row in pixels[height // 4:height * 3 // 4]]
        dark = sum(1 for p in box if max(p) < 60)
        if dark < len(box) // 2:
            sys.exit(f'no dark menu box in the middle ({dark} of {len(box)} dark)')
        # The selection's band is blue over the dark box.
        rows = [y for y in range(height) if (lambda p: p[2] > p[0] + 40 and 70 < p[2] < 140)(pixels[y][width // 2 - 80])]
        band = [y for y in rows if y > height // 8]
        print(f'{name}: {width}x{height}, selection rows {band[:1]}..{band[-1:]}')
        if not band or not top <= band[0] <= bottom:
            sys.exit(f'the selection is not where it should be (rows {top} to {bottom})')
    print('%02x%02x%02x' % colour)

if __name__ == '__main__':
    main()
