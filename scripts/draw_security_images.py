#!/usr/bin/env python3
"""Draws the security tree's 7 state images (16 x 16 PNG) into src/browser/images/.

0 the root, 1 an open folder, 2 a closed folder, 3 a locked user, 4 a user,
5 a profile, 6 a role. The pictures are the program's own, drawn with the object
tree's helpers so that both trees look alike. Run from the repository root."""

import os

from draw_tree_images import (BLUE, BROWN, GREEN, GREY, INK, OUT, RED, WHITE, YELLOW, Img,
                              document, folder)

SKIN = (240, 200, 160)
STEEL = (120, 140, 170)


def person(img, x, y, body):
    """A head and shoulders, 8 pixels wide, its head's top left at (x + 2, y)."""
    img.disc(x + 3.5, y + 2.5, 2.5, SKIN, INK)
    img.fill(x, y + 7, x + 7, y + 11, body)
    img.frame(x, y + 6, x + 7, y + 11, INK)


def padlock(img, x, y, c):
    """A padlock 6 pixels wide and 7 high from (x, y)."""
    img.frame(x + 1, y, x + 4, y + 3, INK)
    img.fill(x, y + 3, x + 5, y + 6, c)
    img.frame(x, y + 3, x + 5, y + 6, INK)
    img.set(x + 2, y + 5, WHITE)


def shield(img):
    for y in range(1, 15):
        half = 6 if y < 9 else 6 - (y - 8)
        img.line(8 - half, y, 7 + half, y, STEEL)
        img.set(8 - half, y, INK)
        img.set(7 + half, y, INK)
    img.line(2, 1, 13, 1, INK)
    padlock(img, 5, 4, YELLOW)


def draw(index):
    img = Img()
    if index == 0:
        shield(img)
    elif index in (1, 2):
        folder(img, index == 1)
    elif index == 3:
        person(img, 0, 1, BLUE)
        padlock(img, 9, 8, RED)
    elif index == 4:
        person(img, 3, 1, BLUE)
    elif index == 5:
        document(img, 1, 1)
        img.fill(8, 4, 14, 14, WHITE)
        img.frame(8, 4, 14, 14, INK)
        for y in range(7, 14, 2):
            img.line(10, y, 12, y, GREEN)
    elif index == 6:
        person(img, 0, 0, BROWN)
        person(img, 7, 3, GREEN)
        img.line(1, 15, 14, 15, GREY)
    return img


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for i in range(7):
        draw(i).png(os.path.join(OUT, 'security%02d.png' % i))
