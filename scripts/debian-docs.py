#!/usr/bin/env python3
"""Writes the two files Debian expects in /usr/share/doc/picon-converter/ from what the
project keeps once: `copyright` (machine-readable, from LICENSE) and `changelog.gz` (one entry
for the version and release date of CMakeLists.txt).

Usage: debian-docs.py LICENSE VERSION DATE MAINTAINER HOMEPAGE OUTDIR
"""

import datetime
import gzip
import os
import re
import sys


def write(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def copyright_file(license_text, homepage):
    lines = license_text.strip("\n").splitlines()
    holder = next(re.sub(r"^Copyright \(c\) ", "", l) for l in lines if l.startswith("Copyright"))
    # The permission text without its title and copyright line, as DEP-5 lays it out.
    body = "\n".join(lines[lines.index(next(l for l in lines if l.startswith("Permission"))):])
    text = "\n".join(" " + l if l.strip() else " ." for l in body.splitlines())
    return ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: picon-converter\n"
            "Source: %s\n"
            "\n"
            "Files: *\n"
            "Copyright: %s\n"
            "License: Expat\n"
            "%s\n") % (homepage, holder, text)


def changelog(version, date, maintainer):
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    return ("picon-converter (%s) stable; urgency=medium\n"
            "\n"
            "  * Release %s.\n"
            "\n"
            " -- %s  %s\n") % (version, version, maintainer,
                               day.strftime("%a, %d %b %Y %H:%M:%S +0000"))


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    license_path, version, date, maintainer, homepage, outdir = sys.argv[1:]
    with open(license_path, encoding="utf-8") as f:
        license_text = f.read()
    write(os.path.join(outdir, "copyright"), copyright_file(license_text, homepage).encode())
    # No name and no time in the gzip header: the same release compresses to the same bytes.
    data = gzip.compress(changelog(version, date, maintainer).encode(), 9, mtime=0)
    write(os.path.join(outdir, "changelog.gz"), data)


if __name__ == "__main__":
    main()
