#!/usr/bin/env python3
"""Copies C++ sources into a folder of their own with every narrow string
literal's non-ASCII text written as GBK byte escapes.

The tool's build compiles narrow literals into GBK (GCC's -fexec-charset=GBK).
Clang has no such option, so the fuzz build compiles these copies instead:
the same bytes end up in the program, and src/ stays the one source of truth.
Comments, u8/u/U/L literals and ASCII text are left as they are.

usage: gbk_literals.py SOURCE_DIR OUTPUT_DIR   (files are rewritten only when
their converted text changes, so rebuilds stay incremental)
"""
import os
import re
import sys

HEX = set("0123456789abcdefABCDEF")


class ConversionError(Exception):
    pass


def escape_narrow(body):
    """body: the text between the quotes of a narrow literal."""
    out = []
    last_was_hex_escape = False
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == "\\":
            # Keep escape sequences as written; a hex escape runs on over hex
            # digits, so remember whether one ended here.
            j = i + 1
            if j < len(body) and body[j] == "x":
                j += 1
                while j < len(body) and body[j] in HEX:
                    j += 1
                last_was_hex_escape = True
            else:
                j = min(j + 1, len(body))
                last_was_hex_escape = False
            out.append(body[i:j])
            i = j
            continue
        if ord(ch) < 0x80:
            if last_was_hex_escape and ch in HEX:
                out.append('""')
            out.append(ch)
            last_was_hex_escape = False
        else:
            try:
                encoded = ch.encode("gbk")
            except UnicodeEncodeError:
                raise ConversionError("character %r has no GBK form" % ch)
            out.append("".join("\\x%02X" % b for b in encoded))
            last_was_hex_escape = True
        i += 1
    return "".join(out)


RAW_START = re.compile(r'(u8|u|U|L)?R"([^()\\ ]{0,16})\(')


def convert(text):
    out = []
    i = 0
    n = len(text)
    while i < n:
        ch = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif ch in "\"'" or ch.isalpha() or ch == "_":
            # An identifier may be a literal prefix (u8, u, U, L, R).
            if ch in "\"'":
                prefix = ""
                start = i
            else:
                m = re.match(r"[A-Za-z_][A-Za-z_0-9]*", text[i:])
                word = m.group(0)
                after = i + len(word)
                raw = RAW_START.match(text, i)
                if raw and raw.start() == i:
                    end_marker = ")" + raw.group(2) + '"'
                    j = text.find(end_marker, raw.end())
                    if j < 0:
                        raise ConversionError("unterminated raw string")
                    literal = text[i:j + len(end_marker)]
                    if raw.group(1) is None and any(ord(c) >= 0x80 for c in literal):
                        raise ConversionError("raw narrow string with non-ASCII text")
                    out.append(literal)
                    i = j + len(end_marker)
                    continue
                if word in ("u8", "u", "U", "L") and after < n and text[after] in "\"'":
                    prefix = word
                    start = after
                else:
                    out.append(word)
                    i = after
                    continue
            quote = text[start]
            j = start + 1
            while j < n and text[j] != quote:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    raise ConversionError("line break inside a literal")
                j += 1
            body = text[start + 1:j]
            if prefix == "" and any(ord(c) >= 0x80 for c in body):
                if quote == "'":
                    raise ConversionError("character literal with non-ASCII text")
                body = escape_narrow(body)
            out.append(prefix + quote + body + quote)
            i = j + 1
        elif ch.isdigit():
            # Numbers may hold digit separators (1'000) that are no quotes.
            m = re.match(r"[0-9][0-9A-Za-z_.']*", text[i:])
            out.append(m.group(0))
            i += len(m.group(0))
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def remove_stale(source, output, written):
    """Removes the copies whose source is gone, so a deleted or renamed file
    is not built from an old copy."""
    for root, _, files in os.walk(output):
        for name in files:
            target = os.path.join(root, name)
            if target not in written:
                os.remove(target)


def main():
    source, output = sys.argv[1], sys.argv[2]
    failed = False
    written = set()
    for root, _, files in os.walk(source):
        for name in files:
            if not name.endswith((".cpp", ".h", ".hpp", ".inl")):
                continue
            path = os.path.join(root, name)
            target = os.path.join(output, os.path.relpath(path, source))
            written.add(target)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                converted = convert(text)
            except ConversionError as e:
                print("%s: %s" % (path, e), file=sys.stderr)
                failed = True
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            old = None
            if os.path.exists(target):
                with open(target, encoding="utf-8") as f:
                    old = f.read()
            if old != converted:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(converted)
    remove_stale(source, output, written)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
