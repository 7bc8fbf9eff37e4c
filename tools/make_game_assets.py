#!/usr/bin/python3
"""Writes the sample game's generated assets into game/res (or a folder given):

    cards.png, cards.plist   one sprite sheet: the 54 card faces ("card_<code>.png",
                             code 0..53 as the "ai" module numbers them), the back
                             ("card_back.png") and the button images
    title.ttf                the title font, copied from fonts-dejavu-core
    click.wav, deal.wav, play.wav, pass.wav, win.wav   the sound effects
    title.mp3, table.mp3     the music: tone sequences encoded by lame

Everything is drawn or synthesised here, so the game ships no outside art
or sound; the same inputs give the same bytes, so the files are kept in the
repository and --check tells whether they are still what this script makes.

    make_game_assets.py [--check] [output folder]

Needs python3-pil, fonts-dejavu-core and lame (tools/setup.sh installs them).
"""

import filecmp
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

from PIL import Image, ImageDraw, ImageFont

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"
CARD_W, CARD_H = 76, 104
BUTTON_W, BUTTON_H = 160, 48
COLUMNS = 11
GAP = 2
RANKS = ["3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"]
SUITS = ["\u2660", "\u2665", "\u2663", "\u2666"]  # spade, heart, club, diamond
RED = (200, 30, 40)
BLACK = (25, 25, 30)
RATE = 22050
OUTPUTS = ["cards.png", "cards.plist", "title.ttf", "click.wav", "deal.wav", "play.wav", "pass.wav",
           "win.wav", "title.mp3", "table.mp3"]


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_FOLDER, name), size)


def card_outline(draw, fill):
    draw.rounded_rectangle([0, 0, CARD_W - 1, CARD_H - 1], radius=7, fill=fill, outline=(60, 60, 70), width=2)


def draw_face(code):
    image = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    card_outline(draw, (250, 250, 245, 255))
    if code >= 52:
        colour = RED if code == 53 else BLACK
        letters = font("DejaVuSans-Bold.ttf", 13)
        for i, letter in enumerate("JOKER"):
            draw.text((7, 6 + i * 14), letter, font=letters, fill=colour)
        draw.text((CARD_W / 2 + 8, CARD_H / 2 + 8), "\u2605", font=font("DejaVuSans.ttf", 40), fill=colour,
                  anchor="mm")
        return image
    rank, suit = RANKS[code // 4], code % 4
    colour = RED if suit in (1, 3) else BLACK
    draw.text((6, 3), rank, font=font("DejaVuSans-Bold.ttf", 22), fill=colour)
    draw.text((8, 30), SUITS[suit], font=font("DejaVuSans.ttf", 18), fill=colour)
    draw.text((CARD_W / 2 + 8, CARD_H / 2 + 14), SUITS[suit], font=font("DejaVuSans.ttf", 44), fill=colour,
              anchor="mm")
    return image


def draw_back():
    image = Image.new("RGBA", (CARD_W, CARD_H), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    card_outline(draw, (40, 70, 150, 255))
    for y in range(10, CARD_H - 10, 8):
        for x in range(10 + (y // 8) % 2 * 4, CARD_W - 10, 8):
            draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(120, 160, 230, 255))
    return image


def draw_button(top, bottom):
    image = Image.new("RGBA", (BUTTON_W, BUTTON_H), (0, 0, 0, 0))
    mask = Image.new("L", (BUTTON_W, BUTTON_H), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, BUTTON_W - 1, BUTTON_H - 1], radius=12, fill=255)
    gradient = Image.new("RGBA", (BUTTON_W, BUTTON_H))
    shade = ImageDraw.Draw(gradient)
    for y in range(BUTTON_H):
        t = y / (BUTTON_H - 1)
        shade.line([0, y, BUTTON_W, y], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    image.paste(gradient, (0, 0), mask)
    return image


def sheet_frames():
    """(name, image) for every frame, in sheet order."""
    frames = [("card_%d.png" % code, draw_face(code)) for code in range(54)]
    frames.append(("card_back.png", draw_back()))
    frames.append(("button.png", draw_button((230, 170, 60), (180, 110, 30))))
    frames.append(("button_down.png", draw_button((180, 110, 30), (140, 80, 20))))
    frames.append(("button_off.png", draw_button((130, 130, 130), (90, 90, 90))))
    return frames


def layout(frames):
    """Places the cards in rows of COLUMNS, the buttons in a row below them."""
    places, x, y = [], GAP, GAP
    for index, (name, image) in enumerate(frames):
        if name.startswith("button") and not places[-1][0].startswith("button"):
            x, y = GAP, y + CARD_H + GAP
        elif index and x + image.width + GAP > COLUMNS * (CARD_W + GAP) + GAP:
            x, y = GAP, y + CARD_H + GAP
        places.append((name, image, x, y))
        x += image.width + GAP
    width = COLUMNS * (CARD_W + GAP) + GAP
    height = y + BUTTON_H + GAP
    return places, width, height


def plist(places, width, height):
    entries = []
    for name, image, x, y in places:
        entries.append(
            "        <key>%s</key>\n        <dict>\n"
            "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key><string>{0,0}</string>\n"
            "            <key>rotated</key><false/>\n"
            "            <key>sourceSize</key><string>{%d,%d}</string>\n"
            "        </dict>\n" % (name, x, y, image.width, image.height, image.width, image.height))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n' + "".join(entries) +
            "    </dict>\n    <key>metadata</key>\n    <dict>\n"
            "        <key>format</key><integer>2</integer>\n"
            "        <key>size</key><string>{%d,%d}</string>\n"
            "        <key>textureFileName</key><string>cards.png</string>\n"
            "    </dict>\n</dict>\n</plist>\n" % (width, height))


def write_sheet(folder):
    places, width, height = layout(sheet_frames())
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for _, image, x, y in places:
        sheet.paste(image, (x, y))
    sheet.save(os.path.join(folder, "cards.png"), optimize=True)
    with open(os.path.join(folder, "cards.plist"), "w", encoding="utf-8") as out:
        out.write(plist(places, width, height))


def note(frequency, seconds, volume=0.5, decay=6.0, harmonics=(1.0, 0.3, 0.1)):
    """A plucked tone: a few harmonics under an exponential decay, as floats."""
    count = int(RATE * seconds)
    attack = int(RATE * 0.005)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-decay * t) * min(1.0, i / attack if attack else 1.0)
        value = sum(level * math.sin(2 * math.pi * frequency * (k + 1) * t) for k, level in enumerate(harmonics))
        samples.append(volume * envelope * value / sum(harmonics))
    return samples


def noise(seconds, volume=0.4):
    """A short burst of deterministic noise (a card's swish)."""
    state, samples = 12345, []
    for i in range(int(RATE * seconds)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        samples.append(volume * (state / 0x3FFFFFFF - 1.0) * math.exp(-40 * i / RATE))
    return samples


def midi(number):
    return 440.0 * 2 ** ((number - 69) / 12)


def sequence(notes, beat):
    """Notes (midi number or None for a rest, beats) laid one after another."""
    samples = []
    for number, beats in notes:
        length = beat * beats
        samples += note(midi(number), length, volume=0.35, decay=3.0) if number else [0.0] * int(RATE * length)
    return samples


def mix(*parts):
    length = max(len(part) for part in parts)
    return [sum(part[i] for part in parts if i < len(part)) for i in range(length)]


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def write_mp3(folder, name, samples):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "source.wav")
        write_wav(source, samples)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "48", "--noreplaygain", source,
                        os.path.join(folder, name)], check=True)


def title_music():
    melody = [(67, 1), (71, 1), (74, 1), (79, 2), (74, 1), (71, 2), (72, 1), (76, 1), (79, 1), (84, 2),
              (79, 1), (76, 2), (74, 1), (78, 1), (81, 1), (86, 2), (81, 1), (78, 1), (74, 1), (79, 4)]
    bass = [(43, 4), (43, 4), (48, 4), (48, 4), (50, 4), (50, 4), (43, 4)]
    return mix(sequence(melody, 0.3), sequence(bass, 0.3))


def table_music():
    melody = [(69, 1), (72, 1), (76, 1), (72, 1), (74, 1), (77, 1), (81, 1), (77, 1),
              (76, 1), (79, 1), (83, 1), (79, 1), (72, 1), (76, 1), (69, 2)] * 2
    bass = [(45, 4), (50, 4), (52, 4), (45, 4)] * 2
    return mix(sequence(melody, 0.25), sequence(bass, 0.25))


def write_sounds(folder):
    write_wav(os.path.join(folder, "click.wav"), note(midi(84), 0.08, decay=30))
    write_wav(os.path.join(folder, "deal.wav"), noise(0.12))
    write_wav(os.path.join(folder, "play.wav"), mix(noise(0.08, 0.3), note(midi(76), 0.2, decay=15)))
    write_wav(os.path.join(folder, "pass.wav"), note(midi(52), 0.25, decay=10))
    win = []
    for number in (72, 76, 79, 84):
        win += note(midi(number), 0.15, decay=4)
    write_wav(os.path.join(folder, "win.wav"), win + note(midi(88), 0.6, decay=3))
    write_mp3(folder, "title.mp3", title_music())
    write_mp3(folder, "table.mp3", table_music())


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    write_sheet(folder)
    shutil.copyfile(os.path.join(FONT_FOLDER, "DejaVuSerif-Bold.ttf"), os.path.join(folder, "title.ttf"))
    write_sounds(folder)


def check(folder):
    """0 when every output in the folder is what this script writes now."""
    with tempfile.TemporaryDirectory() as fresh:
        write_all(fresh)
        stale = [name for name in OUTPUTS if not os.path.exists(os.path.join(folder, name))
                 or not filecmp.cmp(os.path.join(fresh, name), os.path.join(folder, name), shallow=False)]
    for name in stale:
        sys.stderr.write("make_game_assets: %s is not what the script writes; run tools/make_game_assets.py\n"
                         % os.path.join(folder, name))
    return 1 if stale else 0


def main(argv):
    arguments = [a for a in argv[1:] if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    folder = arguments[0] if arguments else os.path.join(here, "..", "game", "res")
    if "--check" in argv[1:]:
        return check(folder)
    write_all(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
