#!/usr/bin/env python3
"""Writes the hostile and odd workbooks the reader tests load, into the folder given first; the
second argument is a proper .xls to break (tests/fixtures/import_small.xls), the third the megabytes
of the styles bomb (64):

  sparse_XFD5000.xlsx, sparse_XFD1048576.xlsx   one cell at the far corner of a huge range
  styles_bomb.xlsx                              xl/styles.xml deflated from 64 MB of blanks
  crlf_text.xlsx                                texts with literal CR LF and lone CR, and &#13;
  entity_bomb.xlsx                              xl/workbook.xml with nested entities (Qt refuses them in English)
  biff2.xls, biff3.xls, biff4.xls               bare BIFF2/3/4 worksheet streams (Excel 2.1-4.0)
  cfb_*.xls                                     compound files broken one way each (see compound_variants)

Only the standard library: the tests need nothing beyond python3.
"""
import struct
import sys
import zipfile
import zlib
from pathlib import Path

RELS_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def xlsx(path, sheet_xml, styles_xml=None, shared=None, compress_styles=False):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels",
                   '<Relationships><Relationship Id="r0" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml",
                   f'<workbook xmlns:r="{RELS_NS}"><sheets><sheet name="S" sheetId="1" r:id="r1"/></sheets></workbook>')
        rels = '<Relationship Id="r1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>'
        if styles_xml is not None:
            rels += '<Relationship Id="r2" Type="x/styles" Target="styles.xml"/>'
        if shared is not None:
            rels += '<Relationship Id="r3" Type="x/sharedStrings" Target="sharedStrings.xml"/>'
        z.writestr("xl/_rels/workbook.xml.rels", f"<Relationships>{rels}</Relationships>")
        z.writestr("xl/worksheets/sheet1.xml", sheet_xml)
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", shared)
        if styles_xml is not None:
            z.writestr(zipfile.ZipInfo("xl/styles.xml"), styles_xml, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


def sparse(path, ref):
    xlsx(path, f'<worksheet><dimension ref="A1:{ref}"/><sheetData><row r="{ref.lstrip("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}">'
               f'<c r="{ref}"><v>1</v></c></row></sheetData></worksheet>')


def styles_bomb(path, megabytes):
    # Blanks between two tags are well-formed XML: a reader that takes the part whole holds all of it.
    blob = b"<styleSheet>" + b" " * (megabytes << 20) + b"</styleSheet>"
    xlsx(path, '<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>', styles_xml=blob)


def crlf(path):
    shared = ('<sst><si><t>two\r\nlines</t></si><si><t>lone\rcr</t></si><si><t>kept&#13;\nref</t></si>'
              '<si><t><![CDATA[cdata\r\nline]]></t></si></sst>')
    sheet = ('<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
             '<c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c>'
             '<c r="E1" t="inlineStr"><is><t>inline\r\ntext</t></is></c><c r="F1" t="str"><v>formula\r\nresult</v></c>'
             '</row></sheetData></worksheet>')
    xlsx(path, sheet, shared=shared)


# ---- BIFF records -------------------------------------------------------------------------------

def rec(kind, data):
    return struct.pack("<HH", kind, len(data)) + data


def biff_stream(version):
    """A worksheet of three rows: PDCODE/NAME heading, A001 with 1550, and an integer 7 in C3."""
    if version == 2:
        out = rec(0x0009, struct.pack("<HH", 0x0002, 0x0010)) + rec(0x0042, struct.pack("<H", 1252))
        out += rec(0x0000, struct.pack("<HHHH", 0, 3, 0, 3))

        def label(r, c, s):
            b = s.encode("latin1")
            return rec(0x0004, struct.pack("<HH", r, c) + b"\0\0\0" + bytes([len(b)]) + b)

        def number(r, c, v):
            return rec(0x0003, struct.pack("<HH", r, c) + b"\0\0\0" + struct.pack("<d", v))
    else:
        bof = {3: 0x0209, 4: 0x0409}[version]
        out = rec(bof, struct.pack("<HHH", 0x0000, 0x0010, 0x0000)) + rec(0x0042, struct.pack("<H", 1252))
        out += rec(0x0200, struct.pack("<HHHHH", 0, 3, 0, 3, 0))

        def label(r, c, s):
            b = s.encode("latin1")
            return rec(0x0204, struct.pack("<HHHH", r, c, 0x0F, len(b)) + b)

        def number(r, c, v):
            return rec(0x0203, struct.pack("<HHH", r, c, 0x0F) + struct.pack("<d", v))
    out += label(0, 0, "PDCODE") + label(0, 1, "NAME") + label(1, 0, "A001") + number(1, 1, 1550.0) + number(2, 2, 7.0)
    out += rec(0x000A, b"")
    return out


# ---- compound files -----------------------------------------------------------------------------
# Made from a proper workbook (the fixture written by xlwt: 512-byte sectors, one FAT sector, the
# directory in sector 9, the 'Workbook' stream in sectors 0 to 7) by breaking one thing in each.

def compound_variants(good):
    def fat_set(data, index, value):
        fat_sector = struct.unpack_from("<I", data, 76)[0]
        struct.pack_into("<I", data, 512 + fat_sector * 512 + 4 * index, value)

    def entry_offset(data, entry):
        first_dir = struct.unpack_from("<I", data, 48)[0]
        return 512 + first_dir * 512 + entry * 128

    out = {}
    d = bytearray(good); fat_set(d, 7, 7); out["cfb_fat_loop.xls"] = d                 # a sector that is its own next
    d = bytearray(good); fat_set(d, 3, 0x0FFFFFF0); out["cfb_out_of_range.xls"] = d    # a chain past the file's end
    d = bytearray(good); struct.pack_into("<I", d, entry_offset(d, 1) + 120, 5000)
    out["cfb_truncated.xls"] = d                                                         # a stream larger than its chain
    d = bytearray(good); struct.pack_into("<I", d, entry_offset(d, 1) + 68, 1); out["cfb_dir_loop.xls"] = d  # its own sibling
    d = bytearray(good); struct.pack_into("<I", d, 44, 0x7FFFFFFF); out["cfb_fat_count.xls"] = d  # FAT sectors beyond any file
    d = bytearray(good); struct.pack_into("<H", d, 30, 16); out["cfb_sector_size.xls"] = d     # 64 KiB sectors
    out["cfb_cut.xls"] = bytes(good[:512 + 512 * 4])                                     # the file cut after four sectors
    return out


def entity_bomb(path):
    ents = '<!ENTITY a0 "aaaaaaaaaa">' + "".join(f'<!ENTITY a{i} "{("&a%d;" % (i - 1)) * 10}">' for i in range(1, 10))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><!DOCTYPE workbook [{ents}]>'
                                      f'<workbook xmlns:r="{RELS_NS}"><sheets><sheet name="&a9;" r:id="r1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships><Relationship Id="r1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sparse(out / "sparse_XFD5000.xlsx", "XFD5000")
    sparse(out / "sparse_XFD1048576.xlsx", "XFD1048576")
    styles_bomb(out / "styles_bomb.xlsx", int(sys.argv[3]) if len(sys.argv) > 3 else 64)
    crlf(out / "crlf_text.xlsx")
    entity_bomb(out / "entity_bomb.xlsx")
    for v in (2, 3, 4):
        (out / f"biff{v}.xls").write_bytes(biff_stream(v))
    good = Path(sys.argv[2]).read_bytes()
    for name, data in compound_variants(good).items():
        (out / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
