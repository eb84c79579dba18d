"""The private memory of a Windows program's own image in a Wine process.

    bench_image.py EXE PID

Prints "image_kb K image_private_kb P": the image's size in memory (SizeOfImage) and the
Private_Clean + Private_Dirty of the process's mappings inside it (ImageBase to ImageBase +
SizeOfImage). Wine copies an image whose sections are not page-aligned in the file into
anonymous memory and maps one that is from the file; either way these are the pages that
Windows would map shared from the file, but for those written (data, relocations).
"""
import struct
import sys

exe, pid = sys.argv[1], sys.argv[2]
with open(exe, "rb") as f:
    data = f.read(4096)
pe = struct.unpack_from("<I", data, 0x3C)[0]
optional = pe + 24
magic = struct.unpack_from("<H", data, optional)[0]
base = struct.unpack_from("<Q", data, optional + 24)[0] if magic == 0x20B else struct.unpack_from("<I", data, optional + 28)[0]
size = struct.unpack_from("<I", data, optional + 56)[0]
private = 0
inside = False
for line in open(f"/proc/{pid}/smaps"):
    head = line.split()
    if "-" in head[0] and not head[0].endswith(":"):
        lo, hi = (int(x, 16) for x in head[0].split("-"))
        inside = lo < base + size and hi > base
    elif inside and head[0] in ("Private_Clean:", "Private_Dirty:"):
        private += int(head[1])
print(f"image_kb {size // 1024} image_private_kb {private}")
