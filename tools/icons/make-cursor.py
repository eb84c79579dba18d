#!/usr/bin/env python3
"""Writes resources/finger.cur: the link fields' pointer, a hand with a raised index finger,
32 x 32 in two colours with the hot spot at the fingertip (5, 8). The .cur is kept in the
repository; run this only to redraw it."""
import pathlib
import struct

HOT_SPOT = (5, 8)
# '#' black, 'o' white, anything else transparent; rows from the top.
ART = [""] * 8 + [
    "     ##",
    "    #oo#",
    "    #oo#",
    "    #oo#",
    "    #oo#",
    "    #oo#",
    "    #oo###",
    "    #oo#oo###",
    "    #oo#oo#oo##",
    " ## #oo#oo#oo#o#",
    "#oo##oo#oo#oo#o#",
    "#ooo#oooooooooo#",
    " #ooooooooooooo#",
    " #ooooooooooooo#",
    "  #oooooooooooo#",
    "  #oooooooooooo#",
    "   #ooooooooooo#",
    "   #oooooooooo#",
    "    #ooooooooo#",
    "    #ooooooooo#",
    "    ###########",
]
SIZE = 32


def rows_bottom_up(bit_of):
    data = b""
    for y in reversed(range(SIZE)):
        line = ART[y] if y < len(ART) else ""
        bits = 0
        for x in range(SIZE):
            if bit_of(line[x] if x < len(line) else " "):
                bits |= 1 << (SIZE - 1 - x)
        data += struct.pack(">I", bits)
    return data


def main():
    # XOR bit 1 selects palette entry 1 (white); AND bit 1 leaves the screen as it is.
    xor = rows_bottom_up(lambda c: c == "o")
    mask = rows_bottom_up(lambda c: c not in "#o")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 2)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, HOT_SPOT[0], HOT_SPOT[1], len(image), 6 + 16)
    out = pathlib.Path(__file__).resolve().parents[2] / "resources" / "finger.cur"
    out.write_bytes(directory + entry + image)


if __name__ == "__main__":
    main()
