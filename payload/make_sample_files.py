#!/usr/bin/env python3
"""Makes the binary files of the sample payload: three icons and two ZIP archives.

Usage: make_sample_files.py SOURCE_DIR OUTPUT_DIR

The output is the same byte for byte on every run and every machine: the
icons are drawn from fixed shapes, and the archives store their members
uncompressed with the release time stamp, 30 November 1997 03:15:00.

Icons: Windows icon files with one 32 x 32 image in the 16 colours of the
text screen (4 bits a pixel) and a transparency mask.
Archives: AREAHDR.ZIP holds SOURCE_DIR/archives/AREAHDR/*, MESSAGES.ZIP holds
SOURCE_DIR/archives/MESSAGES/*; member names are the file names as they are.
"""

import os
import struct
import sys
import zipfile

RELEASE_STAMP = (1997, 11, 30, 3, 15, 0)
SIZE = 32

# The 16 colours of the text screen as blue, green, red, reserved.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, BLUE, CYAN, LIGHT_GREY, DARK_GREY, LIGHT_CYAN, YELLOW, WHITE = 0, 1, 3, 7, 8, 11, 14, 15
CLEAR = None  # a transparent pixel


class Picture:
    def __init__(self):
        self.cells = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.cells[y][x] = colour

    def frame(self, left, top, width, height, colour):
        self.fill(left, top, width, 1, colour)
        self.fill(left, top + height - 1, width, 1, colour)
        self.fill(left, top, 1, height, colour)
        self.fill(left + width - 1, top, 1, height, colour)

    def box(self, left, top, width, height, colour):
        """A filled box with the one-cell shadow of the text screen's dialogs."""
        self.fill(left + 1, top + 1, width, height, DARK_GREY)
        self.fill(left, top, width, height, colour)

    def glyph(self, rows, left, top, colour, scale=1):
        for dy, row in enumerate(rows):
            for dx, mark in enumerate(row):
                if mark == '#':
                    self.fill(left + dx * scale, top + dy * scale, scale, scale, colour)


# 5 x 7 letters.
LETTERS = {
    'V': ['#...#', '#...#', '#...#', '#...#', '.#.#.', '.#.#.', '..#..'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
}


def word(picture, text, left, top, colour, scale=1):
    for i, letter in enumerate(text):
        picture.glyph(LETTERS[letter], left + i * 6 * scale, top, colour, scale)


def product_icon():
    """The product: VYR in yellow on a blue dialog box."""
    p = Picture()
    p.box(1, 3, 29, 26, BLUE)
    p.frame(2, 4, 27, 24, LIGHT_CYAN)
    word(p, 'VYR', 7, 7, YELLOW)
    p.fill(5, 16, 21, 1, LIGHT_CYAN)
    for top in (19, 22, 25):
        p.fill(6, top, 19, 1, LIGHT_GREY)
    return p


def editor_icon():
    """The configuration editor: a menu box with its highlight bar."""
    p = Picture()
    p.box(1, 2, 29, 28, BLUE)
    p.frame(2, 3, 27, 26, WHITE)
    p.fill(3, 4, 25, 3, CYAN)
    p.fill(8, 5, 15, 1, WHITE)
    for n, top in enumerate(range(9, 27, 3)):
        if n == 2:
            p.fill(4, top - 1, 23, 3, LIGHT_CYAN)
            p.fill(6, top, 16, 1, BLACK)
        else:
            p.fill(6, top, 12 + (n * 5) % 8, 1, LIGHT_GREY)
    return p


def installer_icon():
    """The installer: a diskette."""
    p = Picture()
    p.box(3, 2, 26, 28, BLACK)
    p.fill(9, 2, 14, 9, LIGHT_GREY)
    p.fill(17, 3, 3, 7, BLACK)
    p.fill(6, 15, 20, 13, WHITE)
    word(p, 'VYR', 7, 17, BLUE)
    p.fill(8, 25, 16, 1, BLUE)
    p.fill(4, 27, 1, 2, LIGHT_GREY)
    return p


def icon_file(picture):
    """One 32 x 32 image, 16 colours: header, directory entry, bitmap header,
    palette, colour rows from the bottom up, then the mask rows (1 = clear)."""
    pixels = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        row = picture.cells[y]
        for x in range(0, SIZE, 2):
            high = row[x] if row[x] is not CLEAR else 0
            low = row[x + 1] if row[x + 1] is not CLEAR else 0
            pixels.append(high << 4 | low)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] is CLEAR else 0)
        mask += bits.to_bytes(4, 'big')
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (b, g, r) in PALETTE)
    image = struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 4, 0,
                        len(pixels) + len(mask), 0, 0, 16, 0) + palette + pixels + mask
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return header + entry + image


def zip_file(path, folder):
    names = sorted(os.listdir(folder))
    with zipfile.ZipFile(path, 'w') as archive:
        for name in names:
            with open(os.path.join(folder, name), 'rb') as member:
                data = member.read()
            info = zipfile.ZipInfo(name, date_time=RELEASE_STAMP)
            info.compress_type = zipfile.ZIP_STORED
            info.create_system = 0  # made on a FAT file system
            info.external_attr = 0x20  # the archive attribute
            archive.writestr(info, data)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write('usage: make_sample_files.py SOURCE_DIR OUTPUT_DIR\n')
        return 2
    source, output = argv[1], argv[2]
    os.makedirs(output, exist_ok=True)
    icons = {'VYR.ICO': product_icon, 'VYRCFG.ICO': editor_icon, 'VYRINST.ICO': installer_icon}
    for name, draw in icons.items():
        with open(os.path.join(output, name), 'wb') as f:
            f.write(icon_file(draw()))
    for name in ('AREAHDR', 'MESSAGES'):
        zip_file(os.path.join(output, name + '.ZIP'), os.path.join(source, 'archives', name))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
