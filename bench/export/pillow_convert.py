#!/usr/bin/env python3
"""The export's conversion done with Pillow, as a peer for the export benchmark.

usage: pillow_convert.py OUTPUT_FOLDER PNG...

Each PNG is brought to RGBA, resized to 204 x 126 with the BOX filter (area averaging),
drawn on white and written as a JPEG at quality 90 with 4:2:0 chroma subsampling.
"""
import os
import sys

from PIL import Image


def main():
    out = sys.argv[1]
    white = Image.new("RGBA", (204, 126), (255, 255, 255, 255))
    for path in sys.argv[2:]:
        with Image.open(path) as picture:
            small = picture.convert("RGBA").resize((204, 126), Image.BOX)
        flat = Image.alpha_composite(white, small).convert("RGB")
        name = os.path.splitext(os.path.basename(path))[0] + ".jpg"
        flat.save(os.path.join(out, name), quality=90, subsampling=2)


if __name__ == "__main__":
    main()
