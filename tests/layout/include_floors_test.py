#!/usr/bin/env python3
"""The include check of tools/include_floors.py: the engine and the game as
they stand keep their floors, and small trees show what the check reports."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import include_floors  # noqa: E402


class EngineFloorsTest(unittest.TestCase):
    def test_every_engine_include_points_down_or_is_on_the_knot(self):
        problems = include_floors.check(include_floors.ENGINE_DIR)
        self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_every_game_include_points_down(self):
        problems = include_floors.check_runtime(include_floors.RUNTIME_DIR)
        self.assertEqual(problems, [], "\n" + "\n".join(problems))


class TreeTest(unittest.TestCase):
    """A temporary tree of the given headers and one-include sources."""

    HEADERS = []
    SOURCES = []

    def setUp(self):
        self._tree = tempfile.TemporaryDirectory()
        for header in self.HEADERS:
            self.write(header, "#pragma once\n")
        for path, include, _ in self.SOURCES:
            self.write(path, "// a source\n" + include + "\n")

    def tearDown(self):
        self._tree.cleanup()

    def write(self, relative, text):
        path = os.path.join(self._tree.name, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def expect_each_source_gets_its_line_and_no_other(self, problems):
        for path, _, expected in self.SOURCES:
            with self.subTest(path):
                said = [p for p in problems if p.startswith(path + ":")]
                self.assertEqual(said, [expected] if expected else [])


class SmallTreeTest(TreeTest):
    """Each source of the tree, with what the check says of it (None: nothing)."""

    HEADERS = ["2d/Node.h", "director/Director.h", "physics/World.h", "renderer/Texture2D.h",
               "foundation/Ref.h"]
    SOURCES = [
        ("renderer/Texture.cpp", '#include "2d/Node.h"',
         'renderer/Texture.cpp:2: includes "2d/Node.h": renderer is not above 2d'),
        ("network/Socket.cpp", '#include "physics/World.h"',
         'network/Socket.cpp:2: includes "physics/World.h": network is not above physics'),
        ("platform/GLView.cpp", '#include "director/Director.h"', None),
        ("2d/Sprite.cpp", '#include "renderer/Texture2D.h"', None),
        ("foundation/Data.cpp", '#include "chipmunk/chipmunk.h"', None),
        ("garden/Shed.cpp", '#include "foundation/Ref.h"', "garden/Shed.cpp: area 'garden' stands on no floor"),
    ]

    def setUp(self):
        super().setUp()
        self.problems = include_floors.check(self._tree.name)

    def test_each_source_gets_its_line_and_no_other(self):
        self.expect_each_source_gets_its_line_and_no_other(self.problems)

    def test_knot_entries_nothing_includes_are_reported(self):
        unused = [p for p in self.problems if p.startswith("knot entry")]
        self.assertIn("knot entry (director, 2d/Node.h) is included by nothing: remove it", unused)
        self.assertNotIn("knot entry (platform, director/Director.h) is included by nothing: remove it", unused)
        self.assertEqual(len(unused), len(include_floors.KNOT) - 1)



class SmallGameTreeTest(TreeTest):
    """The game's includes name bare files, found beside the includer or on
    the include roots; the engine's are not the game's to check."""

    HEADERS = ["Classes/ConfigReader.h", "Classes/runtime/RuntimeLaunch.h", "Classes/ai/BidJudge.h",
               "Classes/musicplayer/net/Socket.h", "proj.linux/Shell.h"]
    SOURCES = [
        ("proj.linux/Shell.cpp", '#include "ConfigReader.h"',
         'proj.linux/Shell.cpp:2: includes "ConfigReader.h": proj.linux is not above Classes'),
        ("Classes/ai/Judge.cpp", '#include "musicplayer/net/Socket.h"',
         'Classes/ai/Judge.cpp:2: includes "musicplayer/net/Socket.h": Classes/ai is not above Classes/musicplayer'),
        ("Classes/ConfigReader.cpp", '#include "runtime/RuntimeLaunch.h"',
         'Classes/ConfigReader.cpp:2: includes "runtime/RuntimeLaunch.h": Classes is not above Classes/runtime'),
        ("Classes/AppDelegate.cpp", '#include "Shell.h"', None),
        ("Classes/runtime/Wait.cpp", '#include "BidJudge.h"', None),
        ("Classes/musicplayer/net/Socket.cpp", '#include "Socket.h"', None),
        ("Classes/runtime/Layer.cpp", '#include "2d/Layer.h"', None),
        ("proj.linux/main.cpp", '#include "RuntimeLaunch.h"', None),
        ("Classes/garden/Shed.cpp", '#include "ConfigReader.h"',
         "Classes/garden/Shed.cpp: area 'Classes/garden' stands on no floor"),
    ]

    def test_each_source_gets_its_line_and_no_other(self):
        self.expect_each_source_gets_its_line_and_no_other(include_floors.check_runtime(self._tree.name))


if __name__ == "__main__":
    unittest.main()
