#!/usr/bin/python3
"""Captures an X11 window by its title's beginning, writes the capture as a PNG and checks its
pixels. Usage: check_window.py TITLE OUT.png picture|message   (DISPLAY must be set)

picture: the whole window shows the test image's light blue backdrop ($21: 60 B2 FF).
message: the top of the window shows the backdrop, and a band along the bottom shows the
         backdrop darkened under white text.
other:   the top of the window shows one colour that is not the backdrop."""
import struct, sys, zlib
from Xlib import X, display

BACKDROP = (0x60, 0xB2, 0xFF)

def find(w, title):
    try:
        name = w.get_wm_name()
        if isinstance(name, str) and name.startswith(title):
            return w
        for c in w.query_tree().children:
            r = find(c, title)
            if r:
                return r
    except Exception:
        return None
    return None

def capture(title):
    d = display.Display()
    w = find(d.screen().root, title)
    if not w:
        sys.exit('no window titled ' + title)
    g = w.get_geometry()
    raw = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    # 32-bit pixels in the server's little-endian order: blue, green, red, unused.
    pixels = [[(raw[i + 2], raw[i + 1], raw[i]) for i in range(y * g.width * 4, (y + 1) * g.width * 4, 4)]
              for y in range(g.height)]
    return w.get_wm_name(), pixels

def write_png(path, pixels):
    rows = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    ihdr = struct.pack('>IIBBBBB', len(pixels[0]), len(pixels), 8, 2, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(rows)) +
                  chunk(b'IEND', b''))

def near(p, q, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))

def main():
    title, out, mode = sys.argv[1:4]
    name, pixels = capture(title)
    write_png(out, pixels)
    height, width = len(pixels), len(pixels[0])
    top = [p for row in pixels[:height // 2] for p in row]
    off = sum(1 for p in top if p != BACKDROP)
    print(f'{name}: {width}x{height}, {off} of {len(top)} top-half pixels differ from the backdrop')
    bottom = [p for row in pixels[height - 40:] for p in row]
    white = sum(1 for p in bottom if min(p) >= 230)
    dimmed = sum(1 for p in bottom if p[2] < 0xC0 and near(p, tuple(c * 79 // 255 for c in BACKDROP)))
    plain = sum(1 for p in bottom if p == BACKDROP)
    print(f'bottom 40 rows: {white} white, {dimmed} darkened backdrop, {plain} plain backdrop')
    if mode == 'other':
        if len(set(top)) != 1 or top[0] == BACKDROP:
            sys.exit('the picture is not one colour other than the backdrop')
        return
    if off:
        sys.exit('the picture is not the test image\'s backdrop')
    if mode == 'picture' and plain != len(bottom):
        sys.exit('something is drawn over the bottom of the picture')
    if mode == 'message' and (white < 200 or dimmed < len(bottom) // 4):
        sys.exit('no message band with text at the bottom')

if __name__ == '__main__':
    main()
