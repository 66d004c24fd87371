#!/usr/bin/env python3
"""Writes the manual page picon-converter(1) from its Markdown source.

The source is docs/picon-converter.1.md; a line `<!-- include FILE -->` in it stands for the
whole of FILE (docs/batch.md), so the batch command is described once, for the web and for
man alike. Only the Markdown the docs use is understood:

  # title(section)        the .TH line (the first line)
  ## Heading              .SH (upper-cased)
  ### Heading             .SS
  paragraphs              .PP, with `code`, **bold**, *italic* and [text](link) inline
  four-space code blocks  .nf/.fi, indented
  | tables |              one .TP per row: the first cell is the tag, the rest the body
  1. and - lists          .IP, continuation lines indented
  **Heading.** text       a paragraph whose bold start stays bold

Usage: md2man.py SOURCE OUTPUT VERSION DATE
"""

import os
import re
import sys


def escape(text):
    """Roff-escapes plain text: backslashes, and the dash users type in options and paths."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def inline(text):
    """Converts the inline Markdown of one line or paragraph into roff font changes."""
    out = []
    pos = 0
    pattern = re.compile(r"`([^`]+)`|\*\*([^*]+)\*\*|\*([^*]+)\*|\[([^\]]+)\]\([^)]+\)")
    for m in pattern.finditer(text):
        out.append(escape_prose(text[pos:m.start()]))
        if m.group(1) is not None:
            out.append("\\fB" + escape(m.group(1)) + "\\fR")
        elif m.group(2) is not None:
            out.append("\\fB" + inline(m.group(2)) + "\\fR")
        elif m.group(3) is not None:
            out.append("\\fI" + inline(m.group(3)) + "\\fR")
        else:
            out.append(inline(m.group(4)))
        pos = m.end()
    out.append(escape_prose(text[pos:]))
    return "".join(out)


def escape_prose(text):
    """Prose keeps its hyphens; option words (--dir) get the minus sign they are typed with."""
    text = text.replace("\\", "\\e")
    return re.sub(r"(?<![\w-])(--?)(?=\w)", lambda m: "\\-" * len(m.group(1)), text)


def text_line(text):
    """A line of text that roff must not read as a request."""
    if text.startswith((".", "'")):
        return "\\&" + text
    return text


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def expand_includes(path):
    lines = []
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            m = re.fullmatch(r"<!-- include (\S+) -->", line.strip())
            if m:
                lines.extend(expand_includes(os.path.join(folder, m.group(1))))
            else:
                lines.append(line)
    return lines


def convert(lines, version, date):
    out = []
    i = 0
    title = re.fullmatch(r"# (\S+)\((\d)\)(?: -- (.*))?", lines[0])
    if not title:
        raise SystemExit("md2man: the first line must be '# name(section)'")
    name, section = title.group(1), title.group(2)
    out.append('.TH "%s" "%s" "%s" "%s %s" "%s"' % (
        name.upper(), section, date, name, version, title.group(3) or "User Commands"))
    i = 1
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if not stripped:
            i += 1
        elif stripped.startswith("<!--"):
            while i < len(lines) and "-->" not in lines[i]:
                i += 1
            i += 1
        elif line.startswith("### "):
            out.append('.SS "%s"' % line[4:].strip())
            i += 1
        elif line.startswith("## "):
            out.append('.SH "%s"' % line[3:].strip().upper())
            i += 1
            if line[3:].strip().upper() == "NAME":
                # whatis and apropos read "name \- summary".
                out.append(escape_prose(lines[i + 1].strip()).replace(" - ", " \\- ", 1))
                i += 2
        elif line.startswith("    "):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            while block and not block[-1].strip():
                block.pop()
            out += [".PP", ".RS 4", ".nf"] + [text_line(escape(b)) for b in block]
            out += [".fi", ".RE"]
        elif stripped.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].strip().startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            # The heading row and the line under it say nothing a reader of man needs.
            for row in rows[2:]:
                out += [".TP", text_line(inline(row[0])), text_line(inline(" ".join(row[1:])))]
        elif re.match(r"(\d+\.|-) ", stripped):
            while i < len(lines) and re.match(r"(\d+\.|-) ", lines[i].strip()):
                m = re.match(r"(\d+\.|-) (.*)", lines[i].strip())
                mark = "\\(bu" if m.group(1) == "-" else m.group(1)
                item = [m.group(2)]
                i += 1
                while i < len(lines) and lines[i].startswith("   ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                out += ['.IP "%s" 4' % mark, text_line(inline(" ".join(item)))]
                while i < len(lines) and not lines[i].strip():
                    i += 1
                    if i < len(lines) and not re.match(r"(\d+\.|-) ", lines[i].strip()):
                        break
        else:
            para = []
            while i < len(lines) and lines[i].strip() and not re.match(
                    r"(#|\||    |(\d+\.|-) )", lines[i]):
                para.append(lines[i].strip())
                i += 1
            out += [".PP", text_line(inline(" ".join(para)))]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    # The date is the release's, not the build's, so every build writes the same page.
    source, output, version, date = sys.argv[1:]
    page = convert(expand_includes(source), version, date)
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
