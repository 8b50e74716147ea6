#!/usr/bin/env python3
"""Writes the pages of this folder: one small page per encoding and form, with
and without a declaration. The bytes come from glibc's iconv (the converter the
editor uses); the EUC-JP extension characters are written out by hand."""
import subprocess

def conv(text, encoding):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", encoding], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, check=True).stdout

def page(declaration, body, eol):
    lines = ["<HTML>", "<HEAD>"]
    if declaration:
        lines.append(declaration)
    lines += ["<TITLE>文字コードの見本</TITLE>", "</HEAD>", "<BODY>", body, "</BODY>", "</HTML>", ""]
    return eol.join(lines)

BODY = "<P>日本語のページです。漢字・ひらがな・カタカナ、ＡＢＣ、１２３。</P>"
META = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset={}\">"

def write(name, data):
    with open(name, "wb") as f:
        f.write(data)

# UTF-16 in both orders, with and without a mark.
write("utf16le_bom_crlf.htm", b"\xff\xfe" + conv(page(None, BODY, "\r\n"), "UTF-16LE"))
write("utf16be_bom_lf.htm", b"\xfe\xff" + conv(page(None, BODY, "\n"), "UTF-16BE"))
write("utf16le_crlf.htm", conv(page(None, BODY, "\r\n"), "UTF-16LE"))
write("utf16be_lf.htm", conv(page(None, BODY, "\n"), "UTF-16BE"))
write("utf16le_tiny.txt", conv("日本語\r\n", "UTF-16LE"))
# EUC-JP: undeclared, tiny, XML declaration, browsers' extension characters.
write("eucjp_undeclared_lf.htm", conv(page(None, BODY, "\n"), "EUC-JP"))
write("eucjp_tiny.txt", conv("日本語", "EUC-JP"))
write("eucjp_xml_crlf.xhtml", conv("<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\r\n" +
                                   page(None, BODY, "\r\n"), "EUC-JP"))
# The extension characters in their EUC-JP-MS bytes, the rest in EUC-JP's.
extension = "①②⑳㈱ⅠⅡⅰ㍻"
ext = conv(page(META.format("EUC-JP"), "<P>@0@@1@@2@ @3@ @4@ @5@ @6@ ∵ ≒ @7@ ～ 〜</P>", "\r\n"),
           "EUC-JP")
for i, c in enumerate(extension):
    ext = ext.replace(b"@%d@" % i, conv(c, "EUC-JP-MS"))
write("eucjp_nec_ibm_crlf.htm", ext)
# ISO-2022-JP: declared, undeclared, tiny.
write("iso2022jp_crlf.htm", conv(page(META.format("ISO-2022-JP"), BODY, "\r\n"), "ISO-2022-JP"))
write("iso2022jp_undeclared_lf.htm", conv(page(None, BODY, "\n"), "ISO-2022-JP"))
write("iso2022jp_tiny.txt", conv("日本語", "ISO-2022-JP"))
# Code page 932 and UTF-8 without a declaration, tiny, and by XML declaration.
write("sjis_undeclared_crlf.htm", conv(page(None, BODY, "\r\n"), "CP932"))
write("sjis_tiny.txt", conv("日本語", "CP932"))
write("sjis_xml_lf.xhtml", conv("<?xml version='1.0' encoding='Shift_JIS'?>\n" +
                                page(None, BODY, "\n"), "CP932"))
write("utf8_tiny.txt", conv("日本語", "UTF-8"))
# A declaration of UTF-16 in a page of UTF-8 bytes: read as UTF-8.
write("utf8_declared_utf16_crlf.htm", conv(page("<meta charset=\"utf-16\">", BODY, "\r\n"), "UTF-8"))
# Characters the editing area would take for breaks or its own marks.
held = "<P>a\u2028b\u2029c\ufdd0d\ufdd1e</P>"
write("utf8_held_characters_lf.htm", conv(page("<meta charset=\"utf-8\">", held, "\n"), "UTF-8"))
write("utf16le_held_characters_crlf.htm", b"\xff\xfe" + conv(page(None, held, "\r\n"), "UTF-16LE"))
# Lone CR line breaks, kept as they are.
write("sjis_undeclared_cr.htm", conv(page(None, BODY, "\r"), "CP932"))
write("utf16le_cr.htm", conv(page(None, BODY, "\r"), "UTF-16LE"))
write("iso2022jp_cr.htm", conv(page(META.format("ISO-2022-JP"), BODY, "\r"), "ISO-2022-JP"))
write("utf8_cr.htm", conv(page("<meta charset=\"utf-8\">", BODY, "\r"), "UTF-8"))
