"""Writes small card files that unpack to far more than they hold, for the hostile-card tests.

    python3 hostile_cards.py KIND CARD_FILE NAME

NAME is the card's name (its members are NAME.tbl, NAME.txt, NAME1.bmp). Gigabytes of member
data are never made: a deflate block of a repeating chunk, flushed so that it stands alone, is
written as many times as needed, and the CRC of the whole comes from combining the chunk's CRC.
"""
import struct
import sys
import zlib

CHUNK = 1 << 20


def crc_combine(crc1, crc2, len2):
    """zlib's crc32_combine: the CRC of A + B from the CRCs of A and B and the length of B."""
    def times(matrix, vector):
        total, row = 0, 0
        while vector:
            if vector & 1:
                total ^= matrix[row]
            vector >>= 1
            row += 1
        return total

    def square(matrix):
        return [times(matrix, matrix[n]) for n in range(32)]

    if len2 == 0:
        return crc1
    odd = [0xEDB88320] + [1 << n for n in range(31)]  # the operator for one zero bit
    even = square(odd)  # two zero bits
    odd = square(even)  # four zero bits
    while True:
        even = square(odd)
        if len2 & 1:
            crc1 = times(even, crc1)
        len2 >>= 1
        if not len2:
            break
        odd = square(even)
        if len2 & 1:
            crc1 = times(odd, crc1)
        len2 >>= 1
        if not len2:
            break
    return crc1 ^ crc2


class Data:
    """A member's bytes as raw deflate data: a head, a chunk repeated `count` times, a tail."""

    def __init__(self, head=b"", chunk=b"", count=0, tail=b"", declared=None, stored=False,
                 after_data=False, descriptor=None):
        self.method = 0 if stored else 8
        # after_data: general-purpose flag bit 3, the sizes and CRC in a data descriptor after
        # the data (zeros in the local header); the descriptor says `descriptor` bytes, by
        # default what the central directory declares.
        self.after_data = after_data
        self.descriptor = descriptor
        if stored:  # small data as they are: no compressor to set up, for cards of many entries
            assert not head and not count
            self.deflated, self.size, self.crc = tail, len(tail), zlib.crc32(tail)
            self.declared = self.size if declared is None else declared
            return
        compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
        flushed = lambda data: compressor.compress(data) + compressor.flush(zlib.Z_FULL_FLUSH)
        self.deflated = flushed(head)
        if count:
            block = flushed(chunk)
            # A full flush forgets all history, so the same chunk deflates to the same bytes.
            assert flushed(chunk) == block
            self.deflated += block * count
        self.deflated += compressor.compress(tail) + compressor.flush()
        self.size = len(head) + len(chunk) * count + len(tail)
        crc = zlib.crc32(head)
        if count:
            many, length, chunk_crc = 0, 0, zlib.crc32(chunk)
            unit, unit_length, left = chunk_crc, len(chunk), count
            while left:  # the CRC of count chunks by doubling
                if left & 1:
                    many = crc_combine(many, unit, unit_length) if length else unit
                    length += unit_length
                unit = crc_combine(unit, unit, unit_length)
                unit_length *= 2
                left >>= 1
            crc = crc_combine(crc, many, length)
        self.crc = crc_combine(crc, zlib.crc32(tail), len(tail))
        # A card may claim another size than its data unpack to.
        self.declared = self.size if declared is None else declared


def write_zip(path, entries):
    """entries: (name, Data). Zip64 fields wherever a size or the count needs them."""
    out = bytearray()
    central = bytearray()
    for name, data in entries:
        raw = name.encode("utf-8")
        offset = len(out)
        big = data.declared >= 0xFFFFFFFF or len(data.deflated) >= 0xFFFFFFFF
        sizes = (0xFFFFFFFF, 0xFFFFFFFF) if big else (len(data.deflated), data.declared)
        extra = struct.pack("<HHQQ", 1, 16, data.declared, len(data.deflated)) if big else b""
        version = 45 if big else 20
        flags = 0x808 if data.after_data else 0x800
        if data.after_data:
            assert not big
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, flags, data.method, 0, 0x21, 0,
                               0, 0, len(raw), 0) + raw
            out += data.deflated
            told = data.declared if data.descriptor is None else data.descriptor
            out += struct.pack("<IIII", 0x08074B50, data.crc, len(data.deflated), told)
        else:
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, flags, data.method, 0, 0x21,
                               data.crc, sizes[0], sizes[1], len(raw), len(extra)) + raw + extra
            out += data.deflated
        extra = struct.pack("<HHQQ", 1, 16, data.declared, len(data.deflated)) if big else b""
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, version, version, flags, data.method, 0,
                               0x21, data.crc, sizes[0], sizes[1], len(raw), len(extra), 0, 0, 0,
                               0x20, offset) + raw + extra
    start = len(out)
    out += central
    count = len(entries)
    if count >= 0xFFFF:
        record = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                           len(central), start)
        out += struct.pack("<IIQI", 0x07064B50, 0, record, 1)
    small = min(count, 0xFFFF)
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, small, small, len(central), start, 0)
    with open(path, "wb") as target:
        target.write(out)


def rle_bitmap(width, height):
    """An 8-bit run-length bitmap whose data end the picture at once: 1 white pixel, then the
    end-of-picture code. Everything else takes palette entry 0 (black)."""
    palette = struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFF) + bytes(4 * 254)
    pixels = bytes([1, 1, 0, 1])
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(pixels), 0, 0, 256, 0)
    return header + info + palette + pixels


def striped_rle_bitmap(width, height):
    """An 8-bit run-length bitmap of honest data: file row r (rows are stored bottom first) in
    palette colour r % 4, colour i being (60 i, 255 - 60 i, 100)."""
    palette = b"".join(struct.pack("<BBBB", 100, 255 - 60 * i, 60 * i, 0) for i in range(4))
    row = lambda r: b"".join(bytes([min(left, 255), r % 4])
                             for left in range(width, 0, -255)) + bytes([0, 0])
    pixels = b"".join(row(r) for r in range(height)) + bytes([0, 1])
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(pixels), 0, 0, 4, 0)
    return header + info + palette + pixels


def plain_bitmap(width, height):
    """A 24-bit bitmap, row r (stored bottom first) in grey r % 256."""
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes([r % 256]) * stride for r in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


class Unseekable:
    """A file that only takes writes, as a pipe does."""

    def __init__(self, target):
        self.target = target

    def write(self, data):
        return self.target.write(data)

    def flush(self):
        self.target.flush()


def write_streamed(path, entries):
    import zipfile
    with open(path, "wb") as target:
        with zipfile.ZipFile(Unseekable(target), "w", zipfile.ZIP_DEFLATED) as archive:
            for name, data in entries:
                with archive.open(name, "w") as member:
                    member.write(data)


def plain(data):
    return Data(tail=data)


def make(kind, path, name):
    members = {
        ".tbl": plain(b"Jm\xe9no=Vlk\r\n"),
        ".txt": plain(b"Karta"),
    }
    extra = []
    gib = 1 << 30
    if kind == "rle-picture":
        # A 377-byte card: its picture claims 16384 x 16384 pixels.
        members = {".tbl": plain(b""), "1.bmp": plain(rle_bitmap(16384, 16384))}
    elif kind == "picture-large-rle":
        # 8000 x 6000 pixels, 192 MB as a whole picture, in 400 kB of run-length data.
        members["1.bmp"] = plain(striped_rle_bitmap(8000, 6000))
    elif kind == "largest-card":
        # Every member as large as a card's may be, the text ones of the most lines.
        lines = plain(b"\n" * (128 * 1024))
        members = {".tbl": lines, ".txt": lines, "1.bmp": plain(plain_bitmap(2300, 2430))}
    elif kind == "picture-4g":
        members["1.bmp"] = Data(head=b"BM", chunk=bytes(CHUNK), count=4 * 1024, tail=b"")
    elif kind == "picture-lying":
        # Says 230 454 bytes, the size of a card picture, and unpacks to 4 GB.
        members["1.bmp"] = Data(head=b"BM", chunk=bytes(CHUNK), count=4 * 1024, declared=230454)
    elif kind == "table-short-lines-1g":
        members[".tbl"] = Data(chunk=b"a=\r\n" * (CHUNK // 4), count=gib // CHUNK)
    elif kind == "table-one-line-1g":
        members[".tbl"] = Data(head=b"k=", chunk=b"x" * CHUNK, count=1024, tail=b"\r\n")
    elif kind.startswith("table-lines:"):
        # table-lines:BYTES — a table of that many bytes of lines as short as a line can be.
        size = int(kind.split(":")[1])
        members[".tbl"] = Data(chunk=b"\n" * CHUNK, count=size // CHUNK,
                               tail=b"\n" * (size % CHUNK))
    elif kind.startswith("note-lines:"):
        size = int(kind.split(":")[1])
        members[".txt"] = Data(chunk=b"\n" * CHUNK, count=size // CHUNK,
                               tail=b"\n" * (size % CHUNK))
    elif kind.startswith("table-line:"):
        # table-line:BYTES — one line "k=xxx…" of that many bytes.
        size = int(kind.split(":")[1]) - 4
        members[".tbl"] = Data(head=b"k=", chunk=b"x" * CHUNK, count=size // CHUNK,
                               tail=b"x" * (size % CHUNK) + b"\r\n")
    elif kind.startswith("note-line:"):
        size = int(kind.split(":")[1])
        members[".txt"] = Data(chunk=b"y" * CHUNK, count=size // CHUNK,
                               tail=b"y" * (size % CHUNK))
    # Sizes after the data (flag bit 3): the central directory and the data descriptor lie.
    elif kind.startswith("after-data:"):
        # after-data:MEMBER:BYTES:DECLARED — MEMBER (tbl, txt, bmp) unpacks to BYTES and declares
        # DECLARED. The table and note are lines "a=" of 4 bytes, the picture "BM" and zeros.
        _, member, size, declared = kind.split(":")
        size, declared = int(size), int(declared)
        suffix = {"tbl": ".tbl", "txt": ".txt", "bmp": "1.bmp"}[member]
        head, unit = (b"BM", b"\0") if member == "bmp" else (b"", b"a=\r\n")
        body = size - len(head)
        count = body // CHUNK
        tail = (unit * (CHUNK // len(unit)))[: body % CHUNK]
        members[suffix] = Data(head=head, chunk=unit * (CHUNK // len(unit)), count=count, tail=tail,
                               declared=declared, after_data=True)
    elif kind == "after-data-honest":
        # Every member with its sizes after the data, all of them true.
        members = {".tbl": Data(tail=b"Jm\xe9no=Vlk\r\n", after_data=True),
                   ".txt": Data(tail=b"Karta", after_data=True),
                   "1.bmp": Data(tail=plain_bitmap(320, 240), after_data=True)}
    elif kind == "streamed":
        # Python's zipfile writing to a pipe, which cannot seek back: sizes after the data.
        write_streamed(path, [(name + suffix, data) for suffix, data in
                              ((".tbl", b"Jm\xe9no=Vlk\r\n"), (".txt", b"Karta"),
                               ("1.bmp", plain_bitmap(320, 240)))])
        return
    # A picture that cannot be read, beside a sound table and note.
    elif kind == "picture-bad-crc":
        members["1.bmp"] = plain(plain_bitmap(32, 24))
        members["1.bmp"].crc ^= 1
    elif kind == "picture-truncated":
        members["1.bmp"] = plain(plain_bitmap(320, 240))
        members["1.bmp"].deflated = members["1.bmp"].deflated[:200]
    elif kind == "picture-not-bitmap":
        members["1.bmp"] = plain(b"GIF89a and then nothing a bitmap holds")
    elif kind == "table-bad-crc":
        members["1.bmp"] = plain(plain_bitmap(32, 24))
        members[".tbl"].crc ^= 1
    elif kind == "hidden-and-folder":
        noise = bytes((n * 7919) % 251 for n in range(50 * 1024))
        extra = [("." + name + ".tbl", plain(noise)), ("sub/" + name + ".tbl", plain(noise)),
                 ("sub/", plain(b""))]
    elif kind == "many-entries":
        extra = [("f%06d.dat" % n, Data(tail=b"%06d" % n, stored=True)) for n in range(100000)]
    else:
        sys.exit("unknown kind " + kind)
    write_zip(path, [(name + suffix, data) for suffix, data in members.items()] + extra)


if __name__ == "__main__":
    make(sys.argv[1], sys.argv[2], sys.argv[3])
