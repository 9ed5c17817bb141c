"""Tests of the install-list check on the configured build.

Arguments: the source folder and the build folder. The check runs on the
install list of scripts/setup.sh, whole or with one package taken out, and on
build folders of the test's own whose caches point at files that come with no
package or through a merged /lib path. The owners expected are those of
Debian's package files (dpkg -S).
"""

import os
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE, BUILD = Path(sys.argv[1]), Path(sys.argv[2])
CHECK = SOURCE / "scripts" / "check_install_list.py"


def install_list():
    listing = subprocess.run(["bash", "-c", 'source scripts/setup.sh && printf "%s\\n" "${packages[@]}"'],
                             cwd=SOURCE, capture_output=True, text=True, check=True)
    return listing.stdout.split()


def run_check(build, packages):
    result = subprocess.run([sys.executable, str(CHECK), str(build)] + packages,
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def write_cache(folder, entries):
    lines = [f"CMAKE_HOME_DIRECTORY:INTERNAL={SOURCE}"] + entries
    (folder / "CMakeCache.txt").write_text("\n".join(lines) + "\n")


class WholeAndShortenedLists(unittest.TestCase):
    def test_the_whole_list_covers_the_build(self):
        code, output = run_check(BUILD, install_list())
        self.assertEqual(code, 0, output)

    def test_a_package_taken_out_is_named_with_its_file(self):
        # package taken out, file of the build that it brings
        cases = [
            ("qt6-svg-dev", "/Qt6Svg/Qt6SvgConfig.cmake"),
            ("libqscintilla2-qt6-dev", "/libqscintilla2_qt6.so"),
            ("libqt6opengl6-dev", "/Qt6OpenGL/Qt6OpenGLConfig.cmake"),
            ("libfmt-dev", "/fmt/fmt-config.cmake"),
            ("python3-matplotlib", "/matplotlib/__init__.py"),
            ("ninja-build", "/usr/bin/ninja"),
            ("gemmi-dev", "/gemmi/symmetry.hpp"),
        ]
        for package, file in cases:
            with self.subTest(package=package):
                code, output = run_check(BUILD, [p for p in install_list() if p != package])
                self.assertEqual(code, 1, output)
                named = [line for line in output.splitlines() if file in line]
                self.assertTrue(named, output)
                self.assertIn("belongs to " + package, named[0])


class CachesOfTheTestsOwn(unittest.TestCase):
    def test_a_configuration_of_no_package_fails(self):
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            (scratch / "stray").mkdir()
            (scratch / "stray" / "StrayConfig.cmake").write_text("")
            write_cache(scratch, [f"Stray_DIR:PATH={scratch / 'stray'}"])
            code, output = run_check(scratch, install_list())
        self.assertEqual(code, 1, output)
        self.assertIn("StrayConfig.cmake (Stray_DIR) belongs to no Debian package", output)

    def test_a_merged_lib_path_is_looked_up_in_its_usr_form(self):
        # dpkg lists fmt's configuration under /usr/lib; CMake may find it through /lib.
        folder = "/lib/x86_64-linux-gnu/cmake/fmt"
        if not os.path.isfile(folder + "/fmt-config.cmake"):
            self.skipTest(folder + " is not there on this machine")
        with tempfile.TemporaryDirectory() as scratch:
            write_cache(Path(scratch), [f"fmt_DIR:PATH={folder}"])
            code, output = run_check(Path(scratch), install_list())
        self.assertEqual(code, 0, output)

    def test_python_modules_of_no_package_fail(self):
        # An interpreter that finds a matplotlib of its own first, as one
        # installed by hand would be found.
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            (scratch / "site" / "matplotlib").mkdir(parents=True)
            (scratch / "site" / "matplotlib" / "__init__.py").write_text("")
            (scratch / "site" / "matplotlib" / "pyplot.py").write_text("")
            python = scratch / "python3"
            python.write_text(f'#!/bin/sh\nPYTHONPATH={scratch / "site"} exec {sys.executable} "$@"\n')
            python.chmod(python.stat().st_mode | stat.S_IXUSR)
            write_cache(scratch, [f"PYTHON3_FOR_TESTS:FILEPATH={python}"])
            code, output = run_check(scratch, install_list())
        self.assertEqual(code, 1, output)
        self.assertIn("site/matplotlib/__init__.py (a Python module of the tests", output)
        self.assertIn("python3 (PYTHON3_FOR_TESTS) belongs to no Debian package", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
