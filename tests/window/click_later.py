#!/usr/bin/env python3
# A player's clicks for the window tests: once a window shows on the X display (DISPLAY), waits
# the given seconds, then clicks the left button in the middle of the screen every half second
# until stopped. Through the X server's XTEST extension (libXtst), so no window manager is needed.
# usage: click_later.py SECONDS
import ctypes
import sys
import time

wait = float(sys.argv[1])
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
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("click_later: no X display")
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
time.sleep(wait)
x, y = xlib.XDisplayWidth(display, 0) // 2, xlib.XDisplayHeight(display, 0) // 2
while True:
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xlib.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    xlib.XFlush(display)
    time.sleep(0.4)
