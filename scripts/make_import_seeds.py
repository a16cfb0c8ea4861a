#!/usr/bin/env python3
"""Writes the small workbooks that seed the table import's fuzz targets and its tests.

Each is a valid file the readers accept, under 4,096 bytes so that libFuzzer takes it
whole: for .xlsx and for Excel 97-2003 .xls one with a cell far from A1, one with shared
strings and one with date cells. Run from anywhere; the files go to tests/transfer/data.
Nothing is downloaded: the packages are put together here from the formats' rules.
"""

import os
import struct
import sys
import zipfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "transfer", "data")

# ---------------------------------------------------------------- .xlsx

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    "{extra}</Types>"
)
ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="xl/workbook.xml"/></Relationships>'
)
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<bookViews><workbookView activeTab="0"/></bookViews>'
    '<sheets><sheet name="{name}" sheetId="1" r:id="rId1"/></sheets></workbook>'
)
REL = (
    '<Relationship Id="{id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/{kind}" '
    'Target="{target}"/>'
)


def xlsx(name, sheet_name, rows, shared=None, styles=None):
    """rows: the inner XML of <sheetData>; shared: the <si> items; styles: styles.xml."""
    extra = ""
    rels = [REL.format(id="rId1", kind="worksheet", target="worksheets/sheet1.xml")]
    parts = {}
    if shared is not None:
        extra += ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                  'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>')
        rels.append(REL.format(id="rId2", kind="sharedStrings", target="sharedStrings.xml"))
        parts["xl/sharedStrings.xml"] = (
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'count="{0}" uniqueCount="{0}">{1}</sst>'.format(len(shared), "".join(shared)))
    if styles is not None:
        extra += ('<Override PartName="/xl/styles.xml" ContentType="application/'
                  'vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>')
        rels.append(REL.format(id="rId3", kind="styles", target="styles.xml"))
        parts["xl/styles.xml"] = styles
    parts["[Content_Types].xml"] = CONTENT_TYPES.format(extra=extra)
    parts["_rels/.rels"] = ROOT_RELS
    parts["xl/workbook.xml"] = WORKBOOK.format(name=sheet_name)
    parts["xl/_rels/workbook.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + "".join(rels) + "</Relationships>")
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        "<sheetData>" + rows + "</sheetData></worksheet>")
    path = os.path.join(OUT, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for part in ["[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"] + \
                sorted(p for p in parts if p.startswith("xl/") and p not in ("xl/workbook.xml",
                                                                           "xl/_rels/workbook.xml.rels")):
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 5, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, parts[part].encode("utf-8"))
    return path


def write_xlsx_seeds():
    # Two rows near A1 and one cell in the last place a sheet has.
    xlsx("far-cell.xlsx", "far",
         '<row r="1"><c r="A1"><v>1</v></c><c r="B1" t="inlineStr"><is><t>near</t></is></c></row>'
         '<row r="2"><c r="A2"><v>2.5</v></c></row>'
         '<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>far</t></is></c></row>')
    # Shared strings: plain, with a line break and a quote, rich runs with a phonetic run.
    xlsx("shared-strings.xlsx", "shared",
         '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
         '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>0</v></c><c r="C2" t="b"><v>1</v></c></row>',
         shared=['<si><t>名前</t></si>',
                 '<si><t xml:space="preserve">a\nb"c</t></si>',
                 '<si><r><t>東</t></r><r><t>京</t></r><rPh sb="0" eb="2"><t>トウキョウ</t></rPh></si>'])
    # Dates: a built-in date format and a custom date-time format.
    styles = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/mm/dd hh:mm"/></numFmts>'
        '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>'
        '<xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>')
    xlsx("dates.xlsx", "dates",
         '<row r="1"><c r="A1" s="1"><v>45296</v></c><c r="B1" s="2"><v>45351.5729166667</v></c></row>'
         '<row r="2"><c r="A2" s="1"><v>36525</v></c><c r="B2"><v>123456789012345</v></c></row>',
         styles=styles)

# ---------------------------------------------------------------- .xls (BIFF8 in a compound file)


def record(kind, body=b""):
    return struct.pack("<HH", kind, len(body)) + body


def biff8_book(sheet_name, cells, dimension, sst=(), formats=(), xf_formats=(0,)):
    """cells: (row, column, xf, value) with a float value or an SST index given as ("s", i)."""
    name = sheet_name.encode("latin-1")
    globals_ = record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0x06))
    globals_ += record(0x0042, struct.pack("<H", 0x04B0))  # CODEPAGE: UTF-16
    globals_ += record(0x0022, struct.pack("<H", 0))  # DATEMODE: 1900
    for index, code in formats:
        text = code.encode("latin-1")
        globals_ += record(0x041E, struct.pack("<HHB", index, len(text), 0) + text)
    for fmt in xf_formats:
        globals_ += record(0x00E0, struct.pack("<HHH", 0, fmt, 0x0001) + bytes(14))
    boundsheet_at = len(globals_)
    globals_ += record(0x0085, struct.pack("<IBBBB", 0, 0, 0, len(name), 0) + name)
    if sst:
        body = struct.pack("<II", len(sst), len(sst))
        for s in sst:
            data = s.encode("utf-16-le")
            body += struct.pack("<HB", len(data) // 2, 1) + data
        globals_ += record(0x00FC, body)
    globals_ += record(0x000A)
    sheet_offset = len(globals_)
    # The sheet's offset in BOUNDSHEET is where its BOF starts.
    globals_ = (globals_[:boundsheet_at + 4] + struct.pack("<I", sheet_offset) +
                globals_[boundsheet_at + 8:])
    rows, columns = dimension
    sheet = record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0x06))
    sheet += record(0x0200, struct.pack("<IIHHH", 0, rows, 0, columns, 0))
    for row, column, xf, value in cells:
        if isinstance(value, tuple):
            sheet += record(0x00FD, struct.pack("<HHHI", row, column, xf, value[1]))
        else:
            sheet += record(0x0203, struct.pack("<HHHd", row, column, xf, value))
    sheet += record(0x000A)
    return globals_ + sheet


def compound_file(workbook):
    """A version 3 compound file holding one stream "Workbook" in the mini stream."""
    assert len(workbook) < 4096
    mini = (len(workbook) + 63) // 64
    container = workbook + bytes(mini * 64 - len(workbook))
    container_sectors = (len(container) + 511) // 512
    container += bytes(container_sectors * 512 - len(container))
    free, end, fat_mark = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    # Sectors: 0 FAT, 1 directory, 2 mini FAT, 3... the mini stream.
    fat = [fat_mark, end, end] + [4 + i for i in range(container_sectors - 1)] + [end]
    fat += [free] * (128 - len(fat))
    minifat = [i + 1 for i in range(mini - 1)] + [end]
    minifat += [free] * (128 - len(minifat))

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1) +
                struct.pack("<III", free, free, child) + bytes(16) + bytes(4) + bytes(16) +
                struct.pack("<III", start, size, 0))

    directory = (entry("Root Entry", 5, 1, 3, mini * 64) + entry("Workbook", 2, free, 0, len(workbook)) +
                 entry("", 0, free, 0, 0) + entry("", 0, free, 0, 0))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) +
              struct.pack("<HHHHH", 0x003E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, end, 0) +
              struct.pack("<I", 0) + struct.pack("<I", free) * 108)
    assert len(header) == 512 and len(directory) == 512
    return (header + struct.pack("<128I", *fat) + directory + struct.pack("<128I", *minifat) + container)


def write_xls(name, data):
    path = os.path.join(OUT, name)
    with open(path, "wb") as f:
        f.write(compound_file(data))
    return path


def write_xls_seeds():
    # A row far below the others (the last row a sheet has), over few columns.
    write_xls("far-cell.xls", biff8_book("far", [(0, 0, 0, 1.0), (1, 0, 0, 2.5), (65535, 3, 0, 7.0)],
                                         (65536, 4)))
    write_xls("shared-strings.xls",
              biff8_book("shared", [(0, 0, 0, ("s", 0)), (0, 1, 0, ("s", 1)), (1, 0, 0, ("s", 2)),
                                    (1, 1, 0, 42.0)], (2, 2), sst=["名前", "a\tb\"c", "O'Brien"]))
    write_xls("dates.xls",
              biff8_book("dates", [(0, 0, 1, 45296.0), (0, 1, 2, 45351.5729166667), (1, 0, 0, 0.1)], (2, 2),
                         formats=[(164, "yyyy/mm/dd hh:mm")], xf_formats=(0, 14, 164)))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_xlsx_seeds()
    write_xls_seeds()
    for name in sorted(os.listdir(OUT)):
        size = os.path.getsize(os.path.join(OUT, name))
        print(f"{name}: {size} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
