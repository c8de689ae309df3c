#!/usr/bin/env python3
"""Writes Pai16.bmp files of many kinds, one folder each, for comparing how two builds draw them
(tests/cross/compare_builds.sh): the direct formats (16 bits 5-5-5, bit fields 5-6-5 and 32-bit,
24 and 32 bits, top-down), the colour-table formats (1, 4, 8 bits, indices past a short table), run-
length data (8 and 4 bits, with a move and an early end), a few that are refused (2 planes,
12 bits), and hostile ones: headers that claim more than the file holds or what no bitmap has
(info headers of 0xFFFFFFF0 or 41 bytes, masks of 0xFFFFFFFF, run-length pictures of 30000 x
30000 or 2^31 - 1 rows, colour counts far beyond the table, offsets past the file), and run-length
data that leaves its rows or ends in the middle of a code, which the decoder draws.

With --seeds FOLDER, writes each kind as FOLDER/NAME.bmp instead (the bitmap fuzzer's seeds)."""
import os
import struct
import sys


def color(x, y):
    return ((x * 9 + 1) & 255, (y * 13 + 2) & 255, ((x + y) * 5 + 3) & 255)


def bitmap(width=16, height=16, bits=24, compression=0, table=None, masks=None, data=None,
           top_down=False, planes=1, header=40):
    table = table or []
    if data is None:
        stride = (width * bits + 31) // 32 * 4
        rows = []
        for i in range(height):
            y = i if top_down else height - 1 - i
            row = bytearray(stride)
            for x in range(width):
                r, g, b = color(x, y)
                if bits == 24 or (bits == 32 and not masks):
                    row[x * bits // 8:x * bits // 8 + 3] = bytes((b, g, r))
                elif bits in (16, 32):
                    value = 0
                    for channel, mask in zip((r, g, b), masks or (0x7C00, 0x03E0, 0x001F)):
                        shift = (mask & -mask).bit_length() - 1
                        size = bin(mask).count("1")
                        value |= (channel >> (8 - min(size, 8))) << shift
                    row[x * bits // 8:x * bits // 8 + bits // 8] = value.to_bytes(bits // 8, "little")
                else:
                    index = (x * 3 + y * 7) % max(len(table), 1)
                    bit = x * bits
                    row[bit // 8] |= index << (8 - bits - bit % 8)
            rows.append(bytes(row))
        data = b"".join(rows)
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks and header == 40 else b""
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, planes, bits,
                       compression, len(data), 3780, 3780, len(table), 0)
    if header > 40:
        info += b"".join(struct.pack("<I", m) for m in (masks or [0, 0, 0])) + struct.pack("<I", 0xFF)
        info += bytes(header - len(info))
    offset = 14 + len(info) + len(extra) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + extra + palette + data


def table(n):
    return [((i * 37 + 5) & 255, (i * 11 + 100) & 255, (255 - i * 3) & 255) for i in range(n)]


KINDS = {
    "24-bits": bitmap(),
    "24-bits-top-down-padded": bitmap(width=15, height=11, top_down=True),
    "32-bits": bitmap(bits=32),
    "16-bits-555": bitmap(bits=16),
    "16-bits-565-bit-fields": bitmap(bits=16, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "32-bits-bit-fields": bitmap(bits=32, compression=3, masks=(0xFF000000, 0x00FF0000, 0x0000FF00)),
    "8-bits": bitmap(bits=8, table=table(256)),
    "8-bits-past-a-2-entry-table": bitmap(bits=8, table=table(2), data=b"\x07" * 256),
    "4-bits-odd-width": bitmap(width=13, bits=4, table=table(16)),
    "1-bit": bitmap(height=11, bits=1, table=table(2)),
    "run-length-8-bits": bitmap(bits=8, compression=1, table=table(256), data=(
        b"\x05\x03\x00\x03\x07\x08\x09\x00\x08\x04\x00\x00"
        b"\x08\x21\x00\x02\x04\x02\x03\x33\x00\x00\x02\xFE\x00\x01")),
    "run-length-4-bits": bitmap(width=13, height=12, bits=4, compression=2, table=table(16), data=(
        b"\x07\x12\x00\x05\x34\x56\x70\x00\x00\x00"
        b"\x0D\xAB\x00\x00\x00\x02\x03\x05\x04\xCD\x00\x01")),
    "refused-2-planes": bitmap(planes=2),
    "refused-12-bits": bitmap(bits=12, data=bytes(16 * 24)),
    "32-bits-bit-fields-in-a-108-byte-header": bitmap(bits=32, compression=3, header=108,
                                 masks=(0x00FF0000, 0x0000FF00, 0x000000FF)),
}



def patched(content, at, fmt, *values):
    """The bitmap with the fields at `at` (struct format `fmt`) replaced."""
    content = bytearray(content)
    struct.pack_into(fmt, content, at, *values)
    return bytes(content)


def longer_header(content, extra):
    """The bitmap with `extra` bytes more in its info header (the size field and offset counting them)."""
    size, offset = struct.unpack_from("<I", content, 14)[0], struct.unpack_from("<I", content, 10)[0]
    content = content[:14 + size] + bytes(extra) + content[14 + size:]
    return patched(patched(content, 14, "<I", size + extra), 10, "<I", offset + extra)


RUNS_8 = b"\x05\x03\x00\x03\x07\x08\x09\x00\x08\x04\x00\x00\x08\x21\x00\x00\x00\x01"
RUNS_4 = b"\x07\x12\x00\x05\x34\x56\x70\x00\x00\x00\x0D\xAB\x00\x00\x00\x01"
INT_MAX = 2 ** 31 - 1

HOSTILE = {
    # The info header's size wraps a 32-bit sum: the colour table would start 2 bytes before the file.
    "hostile-info-header-0xFFFFFFF0-1-bit-2-colours":
        patched(bitmap(height=11, bits=1, table=table(2)), 14, "<I", 0xFFFFFFF0),
    "hostile-info-header-0xFFFFFFF0-24-bits": patched(bitmap(), 14, "<I", 0xFFFFFFF0),
    "hostile-info-header-41-bytes-24-bits": longer_header(bitmap(), 1),
    "hostile-info-header-41-bytes-8-bits": longer_header(bitmap(bits=8, table=table(256)), 1),
    "hostile-32-bit-masks-0xFFFFFFFF": bitmap(bits=32, compression=3, masks=(0xFFFFFFFF,) * 3),
    "hostile-32-bit-masks-0xFFFFFFFF-in-a-108-byte-header":
        bitmap(bits=32, compression=3, header=108, masks=(0xFFFFFFFF,) * 3),
    "hostile-16-bit-masks-wider-than-the-pixel":
        bitmap(bits=16, compression=3, masks=(0xFF0000, 0x00FF00, 0x0000FF), data=bytes(range(256)) * 2),
    "hostile-32-bit-masks-not-one-run": bitmap(bits=32, compression=3, masks=(0xF0F00000, 0x000FF000, 0x00000FFF)),
    "hostile-run-length-8-bits-30000x30000":
        bitmap(width=30000, height=30000, bits=8, compression=1, table=table(256), data=RUNS_8),
    "hostile-run-length-4-bits-30000x30000":
        bitmap(width=30000, height=30000, bits=4, compression=2, table=table(16), data=RUNS_4),
    "hostile-run-length-8-bits-2147483647-rows":
        bitmap(height=INT_MAX, bits=8, compression=1, table=table(256), data=RUNS_8),
    "hostile-run-length-4-bits-2147483647-rows":
        bitmap(height=INT_MAX, bits=4, compression=2, table=table(16), data=RUNS_4),
    "hostile-colour-count-0xFFFFFFFF-8-bits": patched(bitmap(bits=8, table=table(256)), 46, "<I", 0xFFFFFFFF),
    "hostile-colour-count-0x40000000-1-bit": patched(bitmap(bits=1, table=table(2)), 46, "<I", 0x40000000),
    "hostile-colour-count-300-8-bits": patched(bitmap(bits=8, table=table(256) + table(44)), 46, "<I", 300),
    "hostile-pixel-offset-0xFFFFFFFF": patched(bitmap(), 10, "<I", 0xFFFFFFFF),
    "hostile-width-2147483647-1-bit": bitmap(width=INT_MAX, height=1, bits=1, table=table(2), data=bytes(64)),
    "hostile-height-minus-2147483648": patched(bitmap(), 22, "<i", -2 ** 31),
    # Drawn: runs past the end of their row are dropped, a move past the top leaves the rest index
    # 0, and data ending inside a code ends the picture there.
    "run-length-8-bits-runs-past-the-row": bitmap(width=5, height=3, bits=8, compression=1, table=table(256),
                                                  data=b"\x09\x04\x00\x04\x01\x02\x03\x04\x00\x00\x03\x09\x00\x02\x00\xF0\x04\x05"),
    "run-length-4-bits-ends-inside-a-literal": bitmap(width=16, height=2, bits=4, compression=2, table=table(16),
                                                      data=b"\x04\x9A\x00\x00\x00\x09\x12\x34"),
}
KINDS.update(HOSTILE)

if len(sys.argv) == 3 and sys.argv[1] == "--seeds":
    os.makedirs(sys.argv[2], exist_ok=True)
    for name, content in KINDS.items():
        with open(os.path.join(sys.argv[2], name + ".bmp"), "wb") as f:
            f.write(content)
    sys.exit(0)

for name, content in KINDS.items():
    os.makedirs(os.path.join(sys.argv[1], name), exist_ok=True)
    with open(os.path.join(sys.argv[1], name, "Pai16.bmp"), "wb") as f:
        f.write(content)
