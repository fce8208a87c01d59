#!/usr/bin/env python3
"""fixed-zip-entries.py ZIP EPOCH: writes the ZIP again with the same files
and nothing of the machine, the user or the hour it was packed.
fixed-zip-entries.py --from-list LIST ZIP EPOCH: writes a new ZIP the same
way, of the files that LIST names: a line each, the file's path, a tab, and
its name in the ZIP (UTF-8, "/" between folders).

In both, the entries are in the order of their names' bytes in UTF-8. Each
has the time EPOCH (seconds since 1970, in UTC; not before 1980, the first
time a ZIP can hold). Each has no file attributes but the archive bit, and
no extra fields but the name's own, so no owner's user and group ids. The
same files then give the same ZIP bytes by whomever they are packed, with
the same zlib compressing them.

A name is stored in GBK, without the flag that says UTF-8. Explorer of
Windows 7 ignores that flag and reads every name in the OEM code page, which
is GBK (936) on Chinese Windows; Explorer of later Windows reads a name
without the flag in the same way. A name that is not plain ASCII also gets
its UTF-8 form in an Info-ZIP Unicode Path field (0x7075), which Info-ZIP's
unzip and 7-Zip read on any system."""
import os
import struct
import sys
import time
import zipfile
import zlib

EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC
NAME_CODE_PAGE = "gbk"
UNICODE_PATH_FIELD = 0x7075
VERSION = 20                   # 2.0: deflated data
MADE_ON_MS_DOS = 0
ARCHIVE_ATTRIBUTE = 0x20       # the archive bit alone, as Windows gives a new file
DEFLATED = 8


def dos_time(epoch):
    year, month, day, hour, minute, second = time.gmtime(max(int(epoch), EARLIEST_ZIP_TIME))[:6]
    return hour << 11 | minute << 5 | second // 2, (year - 1980) << 9 | month << 5 | day


def name_fields(name):
    """The name's bytes as stored, and its extra field."""
    stored = name.encode(NAME_CODE_PAGE)
    if name.isascii():
        return stored, b""
    utf8 = name.encode("utf-8")
    field = struct.pack("<BI", 1, zlib.crc32(stored)) + utf8
    return stored, struct.pack("<HH", UNICODE_PATH_FIELD, len(field)) + field


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def write_zip(path, files, epoch):
    clock, date = dos_time(epoch)
    body = bytearray()
    directory = bytearray()
    for name, data in files:
        stored, extra = name_fields(name)
        packed = deflated(data)
        # version needed, flags, method, time, date, CRC-32, sizes, name and extra lengths
        common = struct.pack("<HHHHHIIIHH", VERSION, 0, DEFLATED, clock, date, zlib.crc32(data),
                             len(packed), len(data), len(stored), len(extra))
        directory += struct.pack("<IH", 0x02014B50, MADE_ON_MS_DOS << 8 | VERSION) + common
        # comment length, disk, internal and external attributes, local header's offset
        directory += struct.pack("<HHHII", 0, 0, 0, ARCHIVE_ATTRIBUTE, len(body))
        directory += stored + extra
        body += struct.pack("<I", 0x04034B50) + common + stored + extra + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(files), len(files), len(directory),
                      len(body), 0)
    with open(path, "wb") as out:
        out.write(body + directory + end)


def write_sorted(path, files, epoch):
    files.sort(key=lambda named: named[0].encode("utf-8"))
    written = path + ".fixed"
    write_zip(written, files, epoch)
    os.replace(written, path)


def rewritten(path, epoch):
    with zipfile.ZipFile(path) as packed:
        files = [(entry.filename, packed.read(entry))
                 for entry in packed.infolist() if not entry.is_dir()]
    write_sorted(path, files, epoch)


def from_list(listing, path, epoch):
    files = []
    with open(listing, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\r\n")
            if not line:
                continue
            source, name = line.split("\t")
            with open(source, "rb") as data:
                files.append((name, data.read()))
    write_sorted(path, files, epoch)


if __name__ == "__main__":
    if len(sys.argv) == 3:
        rewritten(sys.argv[1], sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "--from-list":
        from_list(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("usage: fixed-zip-entries.py ZIP EPOCH | --from-list LIST ZIP EPOCH")
