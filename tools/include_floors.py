#!/usr/bin/env python3
"""Checks that the engine's areas include only the areas below them.

    include_floors.py [engine folder]

The areas of frameworks/brim2d/engine/ stand on floors, lowest first. A
source may include its own area, anything on a lower floor, and, on the
floors that hold several areas side by side, nothing of its neighbours. The
one knot of the core (the Director's frame loop: platform and renderer call
up into the director, the director calls up into the scene graph) is the
short list KNOT: each entry names an area and the header above it that the
area may include. A new arrow upwards is a decision: it goes into KNOT, and
into the floors table of docs/development.md, or it goes away.

Prints one line per include that breaks a floor (file, line, include), per
KNOT entry nothing needs any more, and per source in an area on no floor;
exits 1 when it printed any.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGINE_DIR = os.path.join(ROOT, "frameworks", "brim2d", "engine")

# Lowest first; the areas of one floor do not include one another.
FLOORS = [
    ("foundation",),
    ("platform",),
    ("renderer",),
    ("director",),
    ("2d",),
    ("deprecated",),
    ("audio", "network", "physics", "3d", "extensions"),
    ("ui",),
    ("editors",),
    ("scripting",),
]

# The knot: (area, header above it the area may include).
KNOT = {
    # The application runs the director's frame loop, and the window tells it
    # of its view (input goes through platform/InputSink.h instead).
    ("platform", "director/Director.h"),
    # Textures, fonts and commands read the running director's scale,
    # projection and clock.
    ("renderer", "director/ContentScale.h"),
    ("renderer", "director/Director.h"),
    ("renderer", "director/EventDispatcher.h"),
    ("renderer", "director/Scheduler.h"),
    # The director runs the scenes, their actions and transitions, owns the
    # caches and draws its statistics as a label.
    ("director", "2d/AnimationCache.h"),
    ("director", "2d/DrawPrimitives.h"),
    ("director", "2d/Node.h"),
    ("director", "2d/Scene.h"),
    ("director", "2d/SpriteFrameCache.h"),
    ("director", "2d/actions/ActionManager.h"),
    ("director", "2d/actions/TransitionScene.h"),
    ("director", "2d/labels/LabelAtlas.h"),
}

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cpp")
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
FLOOR_OF = {area: level for level, areas in enumerate(FLOORS) for area in areas}


def engine_sources(engine_dir):
    """(path relative to the engine folder, absolute path), sorted."""
    found = []
    for folder, _, names in os.walk(engine_dir):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                found.append((os.path.relpath(path, engine_dir).replace(os.sep, "/"), path))
    return sorted(found)


def engine_includes(engine_dir, path):
    """(line number, include) for each include that names an engine header."""
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match and os.path.isfile(os.path.join(engine_dir, match.group(1))):
                yield number, match.group(1)


def breaks_floor(area, header):
    """Whether `area` including `header` points up or sideways."""
    target = header.split("/", 1)[0]
    if target == area or target not in FLOOR_OF:
        return False
    return FLOOR_OF[target] >= FLOOR_OF[area]


def check(engine_dir):
    """The problems found, one line each."""
    problems = []
    used = set()
    for relative, path in engine_sources(engine_dir):
        area = relative.split("/", 1)[0]
        if "/" not in relative:
            continue
        if area not in FLOOR_OF:
            problems.append(f"{relative}: area '{area}' stands on no floor")
            continue
        for number, header in engine_includes(engine_dir, path):
            if not breaks_floor(area, header):
                continue
            if (area, header) in KNOT:
                used.add((area, header))
                continue
            target = header.split("/", 1)[0]
            problems.append(f"{relative}:{number}: includes \"{header}\": {area} is not above {target}")
    for area, header in sorted(KNOT - used):
        problems.append(f"knot entry ({area}, {header}) is included by nothing: remove it")
    return problems


def main(argv):
    engine_dir = argv[1] if len(argv) > 1 else ENGINE_DIR
    if not os.path.isdir(engine_dir):
        print(f"include_floors.py: no engine folder at {engine_dir}")
        return 2
    problems = check(engine_dir)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
