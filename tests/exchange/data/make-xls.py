#!/usr/bin/env python3
"""Writes sheet.xls: the reader test's logical sheet as a BIFF8 workbook in a compound file.

No spreadsheet program was at hand, so the fixture is built here record by record (BOF,
CODEPAGE, FORMAT-less XFs with the built-in date format 14, SST, BOUNDSHEET, DIMENSIONS,
LABELSST, NUMBER, EOF) inside a version 3 compound file of 512-byte sectors. Run it again only
to change the fixture: python3 make-xls.py > sheet.xls
"""
import struct, sys, datetime

def rec(rid, data=b''):
    return struct.pack('<HH', rid, len(data)) + data

def bof(kind):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x0600))

def xf(fmt, style):
    # font 0, format, flags (style XF or cell XF), then alignment and borders left at 0
    flags = 0xFFF5 if style else 0x0001
    return rec(0x00E0, struct.pack('<HHH', 0, fmt, flags) + bytes(14))

strings = ['名称', '编号', '电话', '金额', '日期', '张三  ', '0012', '李四']
def sst():
    body = struct.pack('<II', 8, len(strings))
    for s in strings:
        u = s.encode('utf-16-le')
        body += struct.pack('<HB', len(s), 1) + u
    return rec(0x00FC, body)

def serial(d):
    return float((d - datetime.date(1899, 12, 30)).days)

def label(r, c, i):
    return rec(0x00FD, struct.pack('<HHHI', r, c, 0, i))

def number(r, c, v, x=0):
    return rec(0x0203, struct.pack('<HHHd', r, c, x, v))

fonts = rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + struct.pack('<BB', 5, 1) + 'Arial'.encode('utf-16-le'))
globals_head = bof(0x0005) + rec(0x0042, struct.pack('<H', 1200)) + rec(0x0022, struct.pack('<H', 0)) + fonts * 5
globals_head += b''.join(xf(0, True) for _ in range(15)) + xf(0, False) + xf(14, False)
padding = rec(0x005C, bytes(112)) * 40   # the stream must reach the 4096 bytes of a regular stream
sheet = bof(0x0010) + rec(0x0200, struct.pack('<IIHHH', 0, 4, 0, 5, 0))
sheet += b''.join(label(0, c, c) for c in range(5))
sheet += label(1, 0, 5) + label(1, 1, 6) + number(1, 2, 13800138000.0) + number(1, 3, 12.5) + number(1, 4, serial(datetime.date(2026, 3, 5)), 16)
sheet += label(2, 0, 7) + number(2, 2, 13900000000.0) + number(2, 3, 3.0) + number(2, 4, serial(datetime.date(2026, 12, 31)), 16)
sheet += rec(0x000A)
name = 'Sheet1'
boundsheet_len = 4 + 4 + 2 + 2 + len(name) * 2
tail = sst() + padding + rec(0x000A)
offset = len(globals_head) + boundsheet_len + len(tail)
boundsheet = rec(0x0085, struct.pack('<IBBBB', offset, 0, 0, len(name), 1) + name.encode('utf-16-le'))
stream = globals_head + boundsheet + tail + sheet
assert len(stream) >= 4096

SECTOR = 512
data_sectors = (len(stream) + SECTOR - 1) // SECTOR
padded = stream + bytes(data_sectors * SECTOR - len(stream))
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
fat = [FATSECT, END] + [3 + i if i + 1 < data_sectors else END for i in range(data_sectors)]
fat += [FREE] * (SECTOR // 4 - len(fat))
header = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(16) + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
header += struct.pack('<IIIIIIII', 0, 1, 1, 0, 4096, END, 0, END) + struct.pack('<I', 0)
header += struct.pack('<I', 0) + struct.pack('<I', FREE) * 108
assert len(header) == SECTOR

def entry(name, kind, child, start, size):
    n = name.encode('utf-16-le') + b'\0\0'
    return (n + bytes(64 - len(n)) + struct.pack('<HBB', len(n), kind, 1) + struct.pack('<III', NOSTREAM, NOSTREAM, child)
            + bytes(16) + struct.pack('<I', 0) + bytes(16) + struct.pack('<III', start, size, 0))

directory = entry('Root Entry', 5, 1, END, 0) + entry('Workbook', 2, NOSTREAM, 2, len(stream))
directory += bytes(128) * 2
sys.stdout.buffer.write(header + struct.pack('<%dI' % (SECTOR // 4), *fat) + directory + padded)
