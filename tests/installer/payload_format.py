#!/usr/bin/env python3
"""A second, separate reader and writer of the installer file format, so
that the C++ code is checked against something it does not share code with.

The last 630 bytes are thirty 21-byte slots: name (13 bytes, NUL-padded),
size and offset (unsigned 32-bit, little-endian). Used slots come first and
their data lie back to back, ending where the slots begin.

  payload_format.py read INSTALLER OUTDIR
      Writes each stored file to OUTDIR/NAME, the bytes before the first
      stored file to OUTDIR/@PROGRAM, and one line "NAME SIZE OFFSET" per
      used slot to OUTDIR/@LISTING. Exits 1 if the layout is broken.
  payload_format.py write OUTPUT PROGRAM FILE...
      Writes the program image, the files in the order given (stored under
      their last path name as given), then the slots.
"""
import os
import struct
import sys

SLOT = struct.Struct('<13sII')
SLOTS = 30


def read(installer, outdir):
    with open(installer, 'rb') as f:
        data = f.read()
    if len(data) < SLOT.size * SLOTS:
        sys.exit('too short')
    table_start = len(data) - SLOT.size * SLOTS
    entries = []
    ended = False
    for i in range(SLOTS):
        raw = data[table_start + i * SLOT.size:table_start + (i + 1) * SLOT.size]
        name, size, offset = SLOT.unpack(raw)
        if name[0] == 0:
            ended = True
            if raw != bytes(SLOT.size):
                sys.exit('unused slot %d not blank' % (i + 1))
            continue
        if ended:
            sys.exit('used slot %d after an unused one' % (i + 1))
        entries.append((name.split(b'\0', 1)[0].decode('ascii'), size, offset))
    position = entries[0][2] if entries else table_start
    program_end = position
    for name, size, offset in entries:
        if offset != position:
            sys.exit('%s not back to back' % name)
        position += size
    if position != table_start:
        sys.exit('data do not end at the slots')
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, '@PROGRAM'), 'wb') as f:
        f.write(data[:program_end])
    with open(os.path.join(outdir, '@LISTING'), 'w') as listing:
        for name, size, offset in entries:
            listing.write('%s %d %d\n' % (name, size, offset))
            with open(os.path.join(outdir, name), 'wb') as f:
                f.write(data[offset:offset + size])


def write(output, program, files):
    with open(program, 'rb') as f:
        out = bytearray(f.read())
    slots = bytearray()
    for path in files:
        with open(path, 'rb') as f:
            content = f.read()
        slots += SLOT.pack(os.path.basename(path).encode('ascii'), len(content), len(out))
        out += content
    slots += bytes(SLOT.size * SLOTS - len(slots))
    with open(output, 'wb') as f:
        f.write(out + slots)


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'read':
        read(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == 'write':
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)
