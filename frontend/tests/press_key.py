#!/usr/bin/python3
"""Gives an X11 window (found by its title's beginning) the keyboard focus and presses and
releases keys in it through the XTEST extension, each held for a fifth of a second.
Usage: press_key.py TITLE KEYSYM...   (DISPLAY must be set; keysyms as X names them: k, F12)"""
import sys, time
from Xlib import X, XK, display
from Xlib.ext import xtest

from check_window import find  # the window whose title begins so

def main():
    title, keys = sys.argv[1], sys.argv[2:]
    d = display.Display()
    w = find(d.screen().root, title)
    if not w:
        sys.exit('no window titled ' + title)
    w.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    time.sleep(0.2)
    for name in keys:
        code = d.keysym_to_keycode(XK.string_to_keysym(name))
        if code == 0:
            sys.exit('no key for ' + name)
        xtest.fake_input(d, X.KeyPress, code)
        d.sync()
        time.sleep(0.2)
        xtest.fake_input(d, X.KeyRelease, code)
        d.sync()
        time.sleep(0.2)

if __name__ == '__main__':
    main()
