#!/usr/bin/env python3
# A player's hands for the window tests: once a window shows on the X display (DISPLAY), plays
# the given steps through the X server's XTEST extension (libXtst), so no window manager is
# needed. Steps: `wait:S` (seconds), `key:NAME:down|up` (an X keysym name: w, Up, Return),
# `move:FX:FY` (the pointer to that fraction of the screen), `button:down|up` (the left button),
# `loop` (marks where `repeat` goes back to), `repeat` (plays the steps after the last `loop`, or
# all of them, again and again until stopped).
# usage: play_later.py STEP...
import ctypes
import sys
import time

xlib = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                            ctypes.POINTER(ctypes.c_uint)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("play_later: no X display")
root = xlib.XDefaultRootWindow(display)


def windows():
    root_out, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.c_void_p(), ctypes.c_uint()
    if not xlib.XQueryTree(display, root, ctypes.byref(root_out), ctypes.byref(parent),
                           ctypes.byref(children), ctypes.byref(count)):
        return 0
    if children:
        xlib.XFree(children)
    return count.value


while windows() == 0:
    time.sleep(0.1)
width, height = xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
steps = sys.argv[1:]
i = 0
loop_start = 0
while i < len(steps):
    step = steps[i]
    i += 1
    parts = step.split(":")
    if parts[0] == "wait":
        time.sleep(float(parts[1]))
    elif parts[0] == "key":
        code = xlib.XKeysymToKeycode(display, xlib.XStringToKeysym(parts[1].encode()))
        if not code:
            sys.exit("play_later: no key " + parts[1])
        xtst.XTestFakeKeyEvent(display, code, 1 if parts[2] == "down" else 0, 0)
    elif parts[0] == "move":
        x, y = int(float(parts[1]) * width), int(float(parts[2]) * height)
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    elif parts[0] == "button":
        xtst.XTestFakeButtonEvent(display, 1, 1 if parts[1] == "down" else 0, 0)
    elif parts[0] == "loop":
        loop_start = i
    elif parts[0] == "repeat":
        if loop_start == i - 1:
            sys.exit("play_later: nothing to repeat")
        i = loop_start
    else:
        sys.exit("play_later: unknown step " + step)
    xlib.XFlush(display)
