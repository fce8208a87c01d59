#!/usr/bin/env python3
"""fixed-zip-entries.py ZIP EPOCH: writes the ZIP again with the same files
and nothing of the machine, the user or the hour it was packed: the entries
in the order of their names' bytes, each with the time EPOCH (seconds since
1970, in UTC; not before 1980, the first time a ZIP can hold), no file
attributes but the archive bit and no extra fields, so no owner's user and
group ids. The same files then give the same ZIP bytes by whomever they are
packed, with the same zlib compressing them."""
import os
import sys
import time
import zipfile

EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC


def main(path, epoch):
    entry_time = time.gmtime(max(int(epoch), EARLIEST_ZIP_TIME))[:6]
    with zipfile.ZipFile(path) as packed:
        files = [(entry.filename, packed.read(entry))
                 for entry in packed.infolist() if not entry.is_dir()]
    files.sort(key=lambda named: named[0].encode("utf-8"))
    written = path + ".fixed"
    with zipfile.ZipFile(written, "w") as fixed:
        for name, data in files:
            entry = zipfile.ZipInfo(name, entry_time)
            # MS-DOS attributes: the archive bit alone, as Windows gives a new file.
            entry.create_system = 0
            entry.external_attr = 0x20
            entry.compress_type = zipfile.ZIP_DEFLATED
            fixed.writestr(entry, data, compresslevel=9)
    os.replace(written, path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: fixed-zip-entries.py ZIP EPOCH")
    main(sys.argv[1], sys.argv[2])
