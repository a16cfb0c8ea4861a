#!/usr/bin/env python3
"""Draws the object tree's 21 state images (16 x 16 PNG) into src/browser/images/.

The pictures are the program's own: simple shapes on a transparent ground, drawn
here so that they can be changed and drawn again. Run from the repository root."""

import os
import struct
import zlib

N = 16
OUT = os.path.join(os.path.dirname(__file__), '..', 'src', 'browser', 'images')


class Img:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]

    def set(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = c if len(c) == 4 else c + (255,)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def disc(self, cx, cy, r, c, edge=None):
        for y in range(N):
            for x in range(N):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.set(x, y, edge if edge and d > (r - 1) ** 2 else c)

    def png(self, path):
        raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
            f.write(chunk(b'IEND', b''))


INK = (60, 60, 60)
WHITE = (255, 255, 255)
BLUE = (40, 90, 200)
GREEN = (40, 150, 60)
GREY = (130, 130, 130)
RED = (200, 40, 40)
YELLOW = (235, 190, 60)
BROWN = (170, 120, 60)
LIGHT = (225, 235, 250)


def grid(img, x0, y0, x1, y1, head, body=WHITE):
    img.fill(x0, y0, x1, y1, body)
    img.fill(x0, y0, x1, y0 + 2, head)
    img.frame(x0, y0, x1, y1, INK)
    for y in range(y0 + 3, y1, 3):
        img.line(x0, y, x1, y, GREY)
    img.line((x0 + x1) // 2, y0 + 3, (x0 + x1) // 2, y1, GREY)


def key(img, x, y, c):
    img.disc(x + 1, y + 1, 2, c)
    img.set(x + 1, y + 1, WHITE)
    img.line(x + 3, y + 1, x + 6, y + 1, c)
    img.line(x + 5, y + 1, x + 5, y + 3, c)


def hierarchy(img, c):
    img.fill(6, 1, 9, 4, c)
    img.line(7, 5, 7, 8, INK)
    img.line(3, 8, 12, 8, INK)
    img.line(3, 8, 3, 10, INK)
    img.line(12, 8, 12, 10, INK)
    img.fill(1, 11, 5, 14, c)
    img.fill(10, 11, 14, 14, c)


def folder(img, opened):
    img.fill(1, 3, 6, 4, YELLOW)
    img.fill(1, 5, 14, 13, YELLOW)
    img.frame(1, 5, 14, 13, BROWN)
    if opened:
        img.fill(3, 8, 15, 13, (250, 215, 110))
        img.line(3, 8, 15, 8, BROWN)
        img.line(3, 8, 1, 13, BROWN)


def dots(img, c):
    img.disc(4, 11, 3, c, INK)
    img.disc(11, 4, 3, c, INK)
    img.line(6, 9, 9, 6, INK)


def document(img, x0, y0):
    img.fill(x0, y0, x0 + 6, y0 + 7, WHITE)
    img.frame(x0, y0, x0 + 6, y0 + 7, INK)
    for y in range(y0 + 2, y0 + 7, 2):
        img.line(x0 + 2, y, x0 + 4, y, GREY)


def drum(img, c):
    img.fill(1, 4, 10, 13, c)
    img.fill(2, 2, 9, 4, LIGHT)
    img.frame(1, 3, 10, 13, INK)


def parcel(img):
    img.fill(1, 4, 12, 14, BROWN)
    img.frame(1, 4, 12, 14, INK)
    img.line(1, 8, 12, 8, YELLOW)
    img.line(6, 4, 6, 14, YELLOW)


def draw(index):
    img = Img()
    if index == 0:
        hierarchy(img, GREY)
    elif index in (1, 2):
        folder(img, index == 2)
    elif index == 3:
        grid(img, 1, 2, 14, 13, BLUE)
    elif index == 4:
        dots(img, (170, 170, 170))
    elif index in (5, 9):
        grid(img, 1, 1, 12, 10, RED if index == 9 else BLUE, (255, 220, 220) if index == 9 else WHITE)
        key(img, 7, 10, YELLOW if index == 5 else RED)
    elif index == 6:
        for i, y in enumerate((2, 7, 12)):
            img.fill(1, y, 3, y + 2, BLUE)
            img.line(6, y + 1, 14, y + 1, INK)
    elif index == 7:
        img.fill(2, 3, 13, 6, INK)
        img.fill(2, 6, 5, 13, INK)
        img.line(7, 7, 9, 9, INK)
        img.line(9, 6, 9, 9, INK)
    elif index == 8:
        img.fill(2, 1, 13, 14, WHITE)
        img.frame(2, 1, 13, 14, INK)
        for y in range(4, 13, 3):
            img.line(4, y, 11, y, BLUE)
    elif index == 10:
        drum(img, (120, 160, 210))
        document(img, 8, 7)
    elif index == 11:
        img.line(5, 2, 3, 13, BLUE)
        img.line(5, 2, 8, 2, BLUE)
        img.line(2, 7, 6, 7, BLUE)
        img.line(8, 5, 7, 12, INK)
        img.line(8, 8, 13, 8, INK)
        img.line(10, 5, 10, 11, INK)
        img.line(14, 5, 15, 12, INK)
    elif index == 12:
        hierarchy(img, BLUE)
        img.disc(12, 3, 2, (240, 200, 160), INK)
    elif index == 13:
        parcel(img)
    elif index == 14:
        parcel(img)
        document(img, 9, 7)
    elif index == 15:
        img.frame(1, 5, 8, 10, INK)
        img.frame(2, 6, 7, 9, GREY)
        img.frame(7, 5, 14, 10, INK)
        img.frame(8, 6, 13, 9, GREY)
    elif index == 16:
        dots(img, GREEN)
    elif index == 17:
        grid(img, 5, 1, 15, 9, BLUE)
        grid(img, 0, 6, 10, 14, BLUE)
    elif index == 18:
        img.fill(1, 1, 6, 6, BLUE)
        for y in range(9, 15):
            img.line(12 - (y - 9) // 2, y, 12 + (y - 9) // 2, y, GREEN)
        img.disc(4, 11, 3, RED)
    elif index == 19:
        drum(img, (120, 160, 210))
        img.frame(7, 6, 15, 15, INK)
        document(img, 8, 7)
    elif index == 20:
        for x, y in ((4, 4), (11, 4), (7, 11)):
            img.disc(x, y, 3, BLUE, INK)
    return img


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for i in range(21):
        draw(i).png(os.path.join(OUT, 'state%02d.png' % i))
