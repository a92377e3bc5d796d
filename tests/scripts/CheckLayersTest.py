#!/usr/bin/env python3
"""scripts/check-layers against includes that point the wrong way, planted in a copy of the
tree: each is found, and told in one line with the file, the line, the include and the
order it breaks."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(TOP, "scripts", "check-layers")
CODE = ("platform", "common", "item", "host", "win32", "tools", "tests", "bench", "fuzz")
FOLDERS = ("platform < common < item < host/library < host/screen < host/display < host/install, host/loop < host, win32"
           " < tools/skins < tools/ovalmere < tests, bench, fuzz")
SERVICES = "core < wide, device, time, locale < files, registry < screen < gdi < window < sync, module, shell, imaging < testing"

# Each plant: the file written into the copy, its lines, and the line the script must print.
PLANTS = [
    ("common/PlantedHost.h", ["#pragma once", '#include "host/screen/TodayScreen.h"'],
     f'common/PlantedHost.h:2: includes "host/screen/TodayScreen.h": common may not use host/screen, above it in {FOLDERS}'),
    ("host/screen/PlantedLoop.cpp", ['#include "TodayScreen.h"', '#include "loop/ScreenLoop.h"'],
     f'host/screen/PlantedLoop.cpp:2: includes "loop/ScreenLoop.h": host/screen may not use host/loop, above it in {FOLDERS}'),
    ("host/PlantedTool.cpp", ['#include "Result.h"', '#include "tools/ovalmere/DeviceText.h"'],
     f'host/PlantedTool.cpp:2: includes "tools/ovalmere/DeviceText.h": host may not use tools/ovalmere, above it in {FOLDERS}'),
    ("platform/src/gdi/PlantedWindow.cpp", ['#include "core/Rect.h"', '#include "window/Window.h"'],
     f'platform/src/gdi/PlantedWindow.cpp:2: includes "window/Window.h": the service gdi may not use window, above it in {SERVICES}'),
]


class CheckLayersTest(unittest.TestCase):
    def test_each_planted_include_is_one_line_naming_it(self):
        with tempfile.TemporaryDirectory() as copy:
            for folder in CODE:
                shutil.copytree(os.path.join(TOP, folder), os.path.join(copy, folder))
            for path, lines, _ in PLANTS:
                with open(os.path.join(copy, path), "w", encoding="utf-8") as planted:
                    planted.write("\n".join(lines) + "\n")
            run = subprocess.run([sys.executable, SCRIPT, copy], capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 1, run.stderr)
        printed = run.stderr.splitlines()
        for path, _, expected in PLANTS:
            with self.subTest(path):
                self.assertIn(expected, printed)


if __name__ == "__main__":
    unittest.main()
