"""Writes MetaStock data folders from plain Python values, independently of the C++ readers.

A folder holds "master" (53-byte records), "emaster" (192-byte records), one data file
"f<n>.dat" per security (MBF singles) and its column file "f<n>.dop". Integers are little-endian.
"""
import datetime
import os
import struct


def mbf(value):
    """Four bytes of a Microsoft Binary Format single."""
    if value == 0:
        return b"\0\0\0\0"
    bits = struct.unpack("<I", struct.pack("<f", value))[0]
    exponent = (bits >> 23) & 0xFF
    sign = bits >> 31
    return bytes([bits & 0xFF, (bits >> 8) & 0xFF, (sign << 7) | ((bits >> 16) & 0x7F), (exponent + 2) & 0xFF])


def yymmdd(when):
    return (when.year - 1900) * 10000 + when.month * 100 + when.day


def hhmmss(when):
    if isinstance(when, datetime.datetime):
        return when.hour * 10000 + when.minute * 100 + when.second
    return 0


def field(text, width):
    raw = text.encode("ascii")[:width]
    return raw + b"\0" * (width - len(raw))


class Security:
    """name, symbol, period letter, value column names and rows of (date, [values])."""

    def __init__(self, name, symbol, columns, rows, period="D"):
        self.name, self.symbol, self.columns, self.rows, self.period = name, symbol, columns, rows, period

    @property
    def field_count(self):
        return 1 + (1 if self.period == "I" else 0) + len(self.columns)


def master_record(number, sec):
    first, last = sec.rows[0][0], sec.rows[-1][0]
    record = bytearray(53)
    record[0] = number % 256
    record[3] = 4 * sec.field_count
    record[4] = sec.field_count
    record[7:23] = field(sec.name, 16)
    record[24] = ord(" ")
    record[25:29] = mbf(yymmdd(first))
    record[29:33] = mbf(yymmdd(last))
    record[33] = ord(sec.period)
    record[36:50] = field(sec.symbol, 14)
    record[50] = record[51] = ord(" ")
    return bytes(record)


def master_directory_record(name):
    record = bytearray(53)
    record[7:23] = field(name.ljust(11) + "<DIR>", 16)
    return bytes(record)


def emaster_record(number, sec):
    first, last = sec.rows[0][0], sec.rows[-1][0]
    record = bytearray(192)
    record[0] = record[1] = ord(" ")
    record[2:6] = struct.pack("<I", number)
    record[6] = sec.field_count
    record[9] = ord(" ")
    record[11:25] = field(sec.symbol, 14)
    record[32:48] = field(sec.name, 16)
    record[60] = ord(sec.period)
    record[64:68] = struct.pack("<f", yymmdd(first))
    record[72:76] = struct.pack("<f", yymmdd(last))
    if sec.period == "I":
        record[68:72] = struct.pack("<f", hhmmss(first))
        record[76:80] = struct.pack("<f", hhmmss(last))
    if len(sec.name) > 16:
        record[139:184] = field(sec.name, 45)
    return bytes(record)


def data_file(sec):
    length = 4 * sec.field_count
    out = bytearray(length)
    # The count is unsigned: files of more than 32,766 records are common.
    out[0:4] = struct.pack("<HH", 0x7FFF, len(sec.rows) + 1)
    for when, values in sec.rows:
        record = mbf(yymmdd(when))
        if sec.period == "I":
            record += mbf(hhmmss(when))
        for value in values:
            record += mbf(value)
        out += record
    return bytes(out)


def column_file(sec):
    names = ["DATE"] + (["TIME"] if sec.period == "I" else []) + [c.upper() for c in sec.columns]
    return "".join('"%s"\r\n' % name for name in names).encode("ascii")


def write_folder(path, securities, upper=False, emaster=True, directories=(), title="Sample data"):
    """Writes the folder; upper=True gives the upper-case file names of many real folders.
    directories adds MASTER "<DIR>" records after the securities."""
    os.makedirs(path, exist_ok=True)
    name = (lambda n: n.upper()) if upper else (lambda n: n)
    count = len(securities)
    master = bytearray(53)
    master[0:4] = struct.pack("<HH", count + len(directories), count + len(directories))
    for i, sec in enumerate(securities):
        master += master_record(i + 1, sec)
    for directory in directories:
        master += master_directory_record(directory)
    with open(os.path.join(path, name("master")), "wb") as f:
        f.write(master)
    if emaster:
        header = bytearray(192)
        header[0:4] = struct.pack("<HH", count, count)
        header[53:98] = field(title, 45)
        body = b"".join(emaster_record(i + 1, sec) for i, sec in enumerate(securities))
        with open(os.path.join(path, name("emaster")), "wb") as f:
            f.write(bytes(header) + body)
    for i, sec in enumerate(securities):
        with open(os.path.join(path, name("f%d.dat" % (i + 1))), "wb") as f:
            f.write(data_file(sec))
        with open(os.path.join(path, name("f%d.dop" % (i + 1))), "wb") as f:
            f.write(column_file(sec))


def write_index_folder(path, entries, emaster=True, title="Other program"):
    """Writes a folder as other programs leave it: entries is a list of (file number, Security) or
    ("<DIR>", name) in index order, so file numbers may have gaps, run out of order and names may
    repeat; MASTER lists every entry ("<DIR>" records wherever they stand), EMASTER (when wanted)
    the securities alone. Each header counts its records and names the highest file number."""
    os.makedirs(path, exist_ok=True)
    securities = [(n, sec) for n, sec in entries if n != "<DIR>"]
    highest = max([n for n, _ in securities] or [0])
    master = bytearray(53)
    master[0:4] = struct.pack("<HH", len(entries), highest)
    for n, item in entries:
        master += master_directory_record(item) if n == "<DIR>" else master_record(n, item)
    with open(os.path.join(path, "MASTER"), "wb") as f:
        f.write(master)
    if emaster:
        header = bytearray(192)
        header[0:4] = struct.pack("<HH", len(securities), highest)
        header[53:98] = field(title, 45)
        body = b"".join(emaster_record(n, sec) for n, sec in securities)
        with open(os.path.join(path, "EMASTER"), "wb") as f:
            f.write(bytes(header) + body)
    for n, sec in securities:
        with open(os.path.join(path, "F%d.DAT" % n), "wb") as f:
            f.write(data_file(sec))
        with open(os.path.join(path, "F%d.DOP" % n), "wb") as f:
            f.write(column_file(sec))
