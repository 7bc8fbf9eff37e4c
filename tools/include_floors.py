#!/usr/bin/env python3
"""Checks that the engine's areas, and the game's above it, include only the
areas below them.

    include_floors.py [engine folder [game folder]]

The areas of frameworks/brim2d/engine/ stand on floors, lowest first. A
source may include its own area, anything on a lower floor, and, on the
floors that hold several areas side by side, nothing of its neighbours. The
one knot of the core (the Director's frame loop: platform and renderer call
up into the director, the director calls up into the scene graph) is the
short list KNOT: each entry names an area and the header above it that the
area may include. A new arrow upwards is a decision: it goes into KNOT, and
into the floors table of docs/development.md, or it goes away.

The game's code in frameworks/runtime-src/ stands on the whole engine and
has floors of its own, RUNTIME_FLOORS, with no knot: the host's Linux layer
and the native modules, then the host, then the development runtime, then
the program entry. Its includes name files by their bare names, found as the
compiler finds them: in the includer's folder, then in RUNTIME_INCLUDE_ROOTS.

Prints one line per include that breaks a floor (file, line, include), per
KNOT entry nothing needs any more, and per source in an area on no floor;
exits 1 when it printed any.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGINE_DIR = os.path.join(ROOT, "frameworks", "brim2d", "engine")
RUNTIME_DIR = os.path.join(ROOT, "frameworks", "runtime-src")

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
    # A font atlas announces a purged page through the director's event
    # dispatcher, and a texture loaded off the main thread is handed back
    # through its scheduler.
    ("renderer", "director/EventDispatcher.h"),
    ("renderer", "director/Scheduler.h"),
    # The director runs the scenes, their nodes and the action manager, and
    # draws its statistics as char-map labels (the caches above it register
    # their teardown with it instead).
    ("director", "2d/Node.h"),
    ("director", "2d/Scene.h"),
    ("director", "2d/actions/ActionManager.h"),
    ("director", "2d/labels/LabelAtlas.h"),
}

# The game's floors, lowest first. An area is a folder of frameworks/runtime-src/
# (a folder under Classes/ is an area of its own), or one file named here.
RUNTIME_FLOORS = [
    # The host's Linux layer (window shell, process, sockets) and the native
    # modules, each on the engine alone.
    ("proj.linux", "Classes/ai", "Classes/musicplayer"),
    # The host: configuration, launch, script start, the scripts' libraries.
    ("Classes",),
    # The development runtime, on top of the host.
    ("Classes/runtime",),
    # The program entry starts the host and, where it is built, the runtime.
    ("proj.linux/main.cpp",),
]

# The game's folders on the include path, in the order the build lists them.
RUNTIME_INCLUDE_ROOTS = ("Classes", "Classes/ai", "Classes/runtime", "proj.linux")

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cpp")
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
FLOOR_OF = {area: level for level, areas in enumerate(FLOORS) for area in areas}
RUNTIME_FLOOR_OF = {area: level for level, areas in enumerate(RUNTIME_FLOORS) for area in areas}


def tree_sources(tree_dir):
    """(path relative to the tree, absolute path), sorted."""
    found = []
    for folder, _, names in os.walk(tree_dir):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                found.append((os.path.relpath(path, tree_dir).replace(os.sep, "/"), path))
    return sorted(found)


def quoted_includes(path):
    """(line number, include) for each quoted include of a source."""
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def engine_includes(engine_dir, path):
    """(line number, include) for each include that names an engine header."""
    for number, header in quoted_includes(path):
        if os.path.isfile(os.path.join(engine_dir, header)):
            yield number, header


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
    for relative, path in tree_sources(engine_dir):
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


def runtime_area(relative):
    """The game area a source stands in: a file of its own floor, a folder
    under Classes/, or the top folder it is in."""
    if relative in RUNTIME_FLOOR_OF:
        return relative
    folders = relative.split("/")[:-1]
    if folders[:1] == ["Classes"] and len(folders) > 1:
        return "Classes/" + folders[1]
    return folders[0]


def runtime_header(runtime_dir, relative, header):
    """The game header an include names (relative to the game folder), or
    None for the engine's, the system's and generated ones."""
    folder = os.path.dirname(relative)
    for base in (folder,) + RUNTIME_INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, header)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(runtime_dir, candidate)):
            return candidate
    return None


def check_runtime(runtime_dir):
    """The problems found in the game's code, one line each."""
    problems = []
    for relative, path in tree_sources(runtime_dir):
        if "/" not in relative:
            continue
        area = runtime_area(relative)
        if area not in RUNTIME_FLOOR_OF:
            problems.append(f"{relative}: area '{area}' stands on no floor")
            continue
        for number, header in quoted_includes(path):
            found = runtime_header(runtime_dir, relative, header)
            if found is None:
                continue
            target = runtime_area(found)
            if target == area or RUNTIME_FLOOR_OF.get(target, -1) < RUNTIME_FLOOR_OF[area]:
                continue
            problems.append(f"{relative}:{number}: includes \"{header}\": {area} is not above {target}")
    return problems


def main(argv):
    engine_dir = argv[1] if len(argv) > 1 else ENGINE_DIR
    runtime_dir = argv[2] if len(argv) > 2 else RUNTIME_DIR
    for name, folder in (("engine", engine_dir), ("game", runtime_dir)):
        if not os.path.isdir(folder):
            print(f"include_floors.py: no {name} folder at {folder}")
            return 2
    problems = check(engine_dir) + check_runtime(runtime_dir)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
