#!/usr/bin/env python3
"""A working folder of PNG picons shaped like the collections users download, for timing the
export as a whole process and for comparing builds on more than the benchmark's own logos.

usage: realistic_picons.py FOLDER [COUNT [DRAWN]]   (COUNT defaults to 2000)

FOLDER gets from_Korvex/ with one channel per picon, E2_Picon/ with the picons named for
them, an empty Spark_Picon/ and to_Korvex/, and picons.txt listing the picons (for the peers).
The picons are drawn as such packs draw them: mostly 220 x 132, some 400 x 240 and 100 x 60;
a channel name in one of several fonts, a shape or plate behind it, soft shadows and
anti-aliased edges over a transparent background (a few logos opaque, a few white ones that
vanish on white). About half are written by Pillow as RGBA (its adaptive filters give rows
of mixed filter types), a third quantized to a palette with transparency by pngquant as
optimizing tools do, the rest as opaque RGB. The same COUNT gives the same files. With DRAWN
(fewer than COUNT), only that many pictures are drawn and the picons repeat them in turn:
a large pack made in a minute.
Needs Pillow (python3-pil) and pngquant.
"""
import os
import random
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
]
WORDS = ["TV", "HD", "Sport", "News", "Kino", "Music", "Kids", "24", "Plus", "One", "Max",
         "Premier", "Mir", "Info", "Star", "Nature", "Drama", "Life", "Euro", "Film"]


def satellite(i):
    return i % 4 + 1, i // 4 % 250 + 1  # sat_key, tp_key


def picon_name(i):
    s, t = satellite(i)
    return "1_0_1_%X_%X_%X_%X%04X_0_0_0.png" % (i + 1, 1000 + t, s, 100 + s * 30, 10700 + t * 8)


def write_lists(folder, count):
    with open(os.path.join(folder, "from_Korvex", "sat.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<satellites>\n')
        for s in range(1, 5):
            f.write('<sat name="Sat %d" longitude="%d" sat_key="%d">\n' % (s, 100 + s * 30, s))
            for t in range(1, 251):
                f.write('<transponder tp_key="%d" frequency="%d" polarization="%s" '
                        'transport_stream_id="%d" original_network_id="%d"/>\n'
                        % (t, 10700 + t * 8, "V" if t % 2 else "H", 1000 + t, s))
            f.write("</sat>\n")
        f.write("</satellites>\n")
    with open(os.path.join(folder, "from_Korvex", "tv_prog.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<tv>\n<programs count="%d">\n' % count)
        for i in range(count):
            s, t = satellite(i)
            f.write('<prog sat_key="%d" tp_key="%d" service_id="%d" provider="Провайдер %d" '
                    'name="Канал %d"/>\n' % (s, t, i + 1, s, i))
        f.write("</programs>\n</tv>\n")


def draw_picon(rng, size):
    w, h = size
    scale = 4  # drawn large and brought down: the anti-aliased edges of real logos
    big = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    colour = tuple(rng.randrange(256) for _ in range(3))
    light = rng.random() < 0.04
    kind = rng.random()
    if light:
        colour = (255, 255, 255) if rng.random() < 0.5 else (235, 240, 245)
    if kind < 0.15:  # an opaque picture: a gradient plate edge to edge
        top = tuple(rng.randrange(256) for _ in range(3))
        bottom = tuple(rng.randrange(256) for _ in range(3))
        for y in range(h * scale):
            f = y / (h * scale)
            d.line([(0, y), (w * scale, y)],
                   fill=tuple(int(a * (1 - f) + b * f) for a, b in zip(top, bottom)) + (255,))
    elif kind < 0.40:  # a rounded plate with transparent corners
        plate = tuple(rng.randrange(256) for _ in range(3)) + (255,)
        d.rounded_rectangle([0, 0, w * scale - 1, h * scale - 1], radius=h * scale // 5,
                            fill=plate)
    elif kind < 0.70:  # a disc or ring beside the name
        r = h * scale * rng.uniform(0.25, 0.45)
        cx, cy = w * scale * rng.uniform(0.2, 0.35), h * scale / 2
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour + (255,))
        if rng.random() < 0.5:
            d.ellipse([cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6], fill=(0, 0, 0, 0))
    words = " ".join(rng.sample(WORDS, rng.randint(1, 2)))
    font = ImageFont.truetype(rng.choice(FONTS), int(h * scale * rng.uniform(0.25, 0.45)))
    box = d.textbbox((0, 0), words, font=font)
    x = (w * scale - (box[2] - box[0])) / 2 + rng.uniform(-0.1, 0.1) * w * scale
    y = (h * scale - (box[3] - box[1])) / 2 - box[1]
    text_colour = colour if kind >= 0.40 else tuple(255 - c for c in colour)
    if rng.random() < 0.5:  # a soft shadow under the name
        shadow = Image.new("RGBA", big.size, (0, 0, 0, 0))
        ImageDraw.Draw(shadow).text((x + 3 * scale, y + 3 * scale), words, font=font,
                                    fill=(0, 0, 0, 160))
        big = Image.alpha_composite(big, shadow.filter(ImageFilter.GaussianBlur(2 * scale)))
        d = ImageDraw.Draw(big)
    d.text((x, y), words, font=font, fill=text_colour + (255,))
    return big.resize((w, h), Image.LANCZOS), kind < 0.15


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    drawn = min(count, int(sys.argv[3])) if len(sys.argv) > 3 else count
    for sub in ("from_Korvex", "E2_Picon", "Spark_Picon", "to_Korvex"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    write_lists(folder, count)
    rng = random.Random(count)
    paths, quantize = [], []
    for i in range(drawn):
        roll = rng.random()
        size = (220, 132) if roll < 0.7 else (400, 240) if roll < 0.9 else (100, 60)
        picture, opaque = draw_picon(rng, size)
        path = os.path.join(folder, "E2_Picon", picon_name(i))
        form = rng.random()
        if opaque or form < 0.12:
            picture.convert("RGB").save(path)
        else:
            picture.save(path)
            if form < 0.45:
                quantize.append(path)
        paths.append(path)
    for start in range(0, len(quantize), 200):
        subprocess.run(["pngquant", "--force", "--ext", ".png", "--speed", "3", "256"]
                       + quantize[start:start + 200], check=False)
    for i in range(drawn, count):
        path = os.path.join(folder, "E2_Picon", picon_name(i))
        shutil.copyfile(paths[i % drawn], path)
        paths.append(path)
    with open(os.path.join(folder, "picons.txt"), "w", encoding="utf-8") as f:
        f.write("".join(p + "\n" for p in paths))


if __name__ == "__main__":
    main()
