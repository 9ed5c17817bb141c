"""Checks that the install list brings everything a configured build found.

Usage: check_install_list.py <build folder> <package>...

The packages are the install list of scripts/setup.sh. Inspected are the
package configuration file of every <Name>_DIR entry of the build's
CMakeCache.txt, the compiler and the build tool, the file of every
find_library, find_program and find_file of the project's own CMake files,
and every Python module that the Python tests
load on the interpreter they run on (PYTHON3_FOR_TESTS). Each must belong to a
Debian package that the list names or that a listed package pulls in through
Depends or Pre-Depends; a file of no package (under /usr/local, say) fails
too. So a missing install step fails on a machine where the package happens
to be installed already, not only on a fresh one.

The dependencies are followed in the status database of the installed
packages, as apt resolves them on a fresh machine: of alternatives "a | b"
only the first, which apt takes, and a virtual package by the installed
packages that provide it. Exit status 0 when all is covered, 1 with a line
for each file that is not.
"""

import ast
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# The Python files that the Python tests run, relative to the source folder.
PYTHON_TEST_FILES = ["velinor/tools/tests/test_plotting_scripts.py", "velinor/resources/*.py"]
FOUND_FILE_CALL = re.compile(r"\bfind_(?:library|program|file)\s*\(\s*(\w+)", re.IGNORECASE)
MERGED_FOLDERS = ("/lib", "/lib32", "/lib64", "/libx32", "/bin", "/sbin")


def read_cache(build):
    entries = {}
    with open(build / "CMakeCache.txt", encoding="utf-8", errors="replace") as cache:
        for line in cache:
            match = re.match(r"^([^#/][^:=]*):[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                entries[match.group(1)] = match.group(2)
    return entries


def package_configuration_files(cache):
    """(file, entry) for each <Name>_DIR entry that holds a package configuration."""
    found = []
    for entry, folder in sorted(cache.items()):
        if not entry.endswith("_DIR"):
            continue
        name = entry[:-len("_DIR")]
        for candidate in (Path(folder) / f"{name}Config.cmake", Path(folder) / f"{name.lower()}-config.cmake"):
            if candidate.is_file():
                found.append((str(candidate), entry))
                break
    return found


def project_cmake_files(source):
    for folder, subfolders, files in os.walk(source):
        # Build folders and hidden folders hold no project CMake files.
        subfolders[:] = [s for s in subfolders if not s.startswith(".")
                         and not (Path(folder) / s / "CMakeCache.txt").exists()]
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield Path(folder) / name


def files_found_by_project(source, cache):
    """(file, variable) for the compiler, the build tool and each find_library,
    find_program and find_file of the project."""
    variables = {"CMAKE_CXX_COMPILER", "CMAKE_MAKE_PROGRAM"}
    for path in project_cmake_files(source):
        variables.update(FOUND_FILE_CALL.findall(path.read_text(errors="replace")))
    return [(cache[v], v) for v in sorted(variables)
            if v in cache and cache[v] and not cache[v].endswith("-NOTFOUND")]


def imported_module_names(source):
    """The modules that the Python test files import, anywhere in them."""
    names = set()
    for pattern in PYTHON_TEST_FILES:
        for path in sorted(source.glob(pattern)):
            for node in ast.walk(ast.parse(path.read_text(), str(path))):
                if isinstance(node, ast.Import):
                    names.update(alias.name for alias in node.names)
                elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
                    names.add(node.module)
    return sorted(names)


# Run by the tests' interpreter: imports the modules and prints the file of
# each of them and of every module that their imports loaded, or
# "!<module>: <error>" for one that fails. What the interpreter loaded at its
# start and the tests do not name (such as the hooks that .pth files of other
# packages install) is left out: a fresh machine may not load it at all.
LOADED_MODULES = """
import importlib, sys
at_start = set(sys.modules)
for name in sys.argv[1:]:
    try:
        importlib.import_module(name)
    except Exception as error:
        print("!%s: %s" % (name, error))
for name, module in list(sys.modules.items()):
    path = getattr(module, "__file__", None)
    if path and (name not in at_start or name in sys.argv[1:]):
        print(path)
"""


def python_module_files(python, names):
    """(file, what) for each module loaded, and the modules that cannot be imported."""
    with tempfile.TemporaryDirectory() as scratch:
        environment = dict(os.environ, MPLBACKEND="Agg", MPLCONFIGDIR=scratch)
        result = subprocess.run([python, "-c", LOADED_MODULES] + names, cwd=scratch,
                                env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        return [], [f"{python} could not list its modules: {result.stderr.strip()}"]
    files, failures = [], []
    for line in sorted(set(result.stdout.splitlines())):
        if line.startswith("!"):
            failures.append(f"{python} cannot import {line[1:]}; a package of the install list "
                            "must bring it")
        else:
            files.append((line, f"a Python module of the tests ({python})"))
    return files, failures


def dependency_names(field):
    """The dependency groups of a Depends field, each a list of alternative names."""
    groups = []
    for group in field.split(","):
        alternatives = [re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", a).strip().split(":")[0]
                        for a in group.split("|")]
        alternatives = [a for a in alternatives if a]
        if alternatives:
            groups.append(alternatives)
    return groups


def installed_packages():
    """{package: dependency groups} and {virtual name: providers} of the installed packages."""
    output = subprocess.run(
        ["dpkg-query", "-W", "-f=${Package}\t${db:Status-Abbrev}\t${Depends}\t${Pre-Depends}\t${Provides}\n"],
        capture_output=True, text=True, check=True).stdout
    depends, providers = {}, {}
    for line in output.splitlines():
        name, status, depends_field, predepends_field, provides_field = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends.setdefault(name, []).extend(dependency_names(depends_field + "," + predepends_field))
        for provided in dependency_names(provides_field):
            providers.setdefault(provided[0], set()).add(name)
    return depends, providers


def reached_packages(listed, depends, providers):
    reached, pending = set(), list(listed)
    while pending:
        name = pending.pop()
        if name in reached:
            continue
        reached.add(name)
        for alternatives in depends.get(name, []):
            first = alternatives[0]
            pending.extend([first] if first in depends else providers.get(first, ()))
    return reached


def path_forms(path):
    """The path in its /usr form and in its merged root form (/lib for /usr/lib)."""
    forms = {path}
    for folder in MERGED_FOLDERS:
        if path.startswith(folder + "/"):
            forms.add("/usr" + path)
        elif path.startswith("/usr" + folder + "/"):
            forms.add(path[len("/usr"):])
    return sorted(forms)


def dpkg_owners(paths):
    """{path: owning packages} from dpkg's file lists, for every form of every path."""
    forms = {p: path_forms(p) for p in paths}
    queried = sorted({f for fs in forms.values() for f in fs})
    owned = {}
    if queried:
        result = subprocess.run(["dpkg-query", "-S"] + queried, capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("diversion "):
                continue
            packages, _, path = line.partition(": ")
            owned.setdefault(path, set()).update(p.strip().split(":")[0] for p in packages.split(","))
    return {p: set().union(*(owned.get(f, set()) for f in fs)) for p, fs in forms.items()}


def owners(paths):
    """{path: owning packages}. A path that no package ships itself, such as
    a link that update-alternatives made, is taken for the file it leads to."""
    owned = dpkg_owners(paths)
    unowned = {p: os.path.realpath(p) for p, packages in owned.items() if not packages}
    targets = dpkg_owners(sorted(set(unowned.values())))
    for path, target in unowned.items():
        owned[path] = targets[target]
    return owned


def main(build, listed):
    build = Path(build)
    cache = read_cache(build)
    source = Path(cache.get("CMAKE_HOME_DIRECTORY", "."))
    found = package_configuration_files(cache) + files_found_by_project(source, cache)
    problems = []
    python = cache.get("PYTHON3_FOR_TESTS", "")
    if python and not python.endswith("-NOTFOUND"):
        modules, problems = python_module_files(python, imported_module_names(source))
        found += modules

    depends, providers = installed_packages()
    problems += [f"{name} of the install list is not installed" for name in listed if name not in depends]
    reached = reached_packages(listed, depends, providers)
    owned = owners(sorted({path for path, _ in found}))
    for path, what in found:
        packages = owned[path]
        if not packages:
            problems.append(f"{path} ({what}) belongs to no Debian package: the install list cannot "
                            "bring it")
        elif not packages & reached:
            problems.append(f"{path} ({what}) belongs to {', '.join(sorted(packages))}: not in the install "
                            "list and not pulled in through Depends of a listed package")
    for problem in problems:
        print("Install list: " + problem)
    if problems:
        print("Add the packages named above to the list in scripts/setup.sh.")
        return 1
    print(f"Install list: the {len(found)} files that {build} found come with the listed packages.")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
