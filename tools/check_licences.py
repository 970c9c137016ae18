#!/usr/bin/env python3
"""Checks that every file of the source tree names its licence: an "SPDX-License-Identifier:" line
near its top, or, for a file that cannot carry a comment (pictures, sounds, JSON, replays, the
licence texts), an entry in REUSE.toml. Each licence named must have its text in LICENSES/.

    tools/check_licences.py [SOURCE_DIR]          (the test suite runs it as licence_lines)
    tools/check_licences.py --add FILE...         (adds the lines to new files, after their
                                                   opening comment)

The files are git's when the tree is a git work tree, else every file but the build's (the
folders .gitignore names, any folder holding a CMakeCache.txt, debhelper's own under debian/).
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import fnmatch
import os
import re
import subprocess
import sys
import tomllib

COPYRIGHT = "2026-2027 The Tavik team"
HEAD_LINES = 40  # the line must stand in the opening lines, with the opening comment
SPDX = re.compile(r"SPDX-License-Identifier: *([A-Za-z0-9.+\-() ]+?) *(?:-->|\*/)?$")
# debhelper's and dpkg's own files while a package is built (quilt's .pc folder is skipped too).
DEBIAN_BUILT = ("debian/.debhelper", "debian/tavik", "debian/tavik-dbgsym", "debian/tmp",
                "debian/files", "debian/debhelper-build-stamp", "debian/*.substvars",
                "debian/*.debhelper.log", "debian/*.debhelper")


def tree_files(src):
    try:
        out = subprocess.run(["git", "-C", src, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True, check=True).stdout
        if subprocess.run(["git", "-C", src, "rev-parse", "--show-toplevel"],
                          capture_output=True, text=True).stdout.strip() == os.path.realpath(src):
            return sorted(p for p in out.decode().split("\0") if p and
                          os.path.isfile(os.path.join(src, p)))
    except (OSError, subprocess.CalledProcessError):
        pass
    ignored = []
    try:
        with open(os.path.join(src, ".gitignore")) as f:
            ignored = [l.strip().strip("/") for l in f if l.strip() and not l.startswith("#")]
    except OSError:
        pass
    files = []
    for root, dirs, names in os.walk(src):
        rel_root = os.path.relpath(root, src)
        keep = []
        for d in dirs:
            rel = os.path.normpath(os.path.join(rel_root, d))
            if d in (".git", ".pc", "node_modules") or os.path.exists(os.path.join(root, d, "CMakeCache.txt")):
                continue
            if any(fnmatch.fnmatch(d, pat) or fnmatch.fnmatch(rel, pat) for pat in ignored):
                continue
            if any(fnmatch.fnmatch(rel, pat) for pat in DEBIAN_BUILT):
                continue
            keep.append(d)
        dirs[:] = keep
        for name in names:
            rel = os.path.normpath(os.path.join(rel_root, name))
            if any(fnmatch.fnmatch(name, pat) or fnmatch.fnmatch(rel, pat) for pat in ignored):
                continue
            if any(fnmatch.fnmatch(rel, pat) for pat in DEBIAN_BUILT):
                continue
            files.append(rel)
    return sorted(files)


def glob_match(path, pattern):
    """REUSE.toml's globs: ** crosses folders, * does not."""
    regex = re.escape(pattern).replace(r"\*\*", "\0").replace(r"\*", "[^/]*").replace("\0", ".*")
    return re.fullmatch(regex, path) is not None


def annotations(src):
    path = os.path.join(src, "REUSE.toml")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = tomllib.load(f)
    out = []
    for entry in data.get("annotations", []):
        paths = entry["path"] if isinstance(entry["path"], list) else [entry["path"]]
        out.append((paths, entry["SPDX-License-Identifier"]))
    return out


def licence_of(src, path, notes):
    try:
        with open(os.path.join(src, path), "rb") as f:
            head = f.read(16384).decode("utf-8", errors="replace").splitlines()[:HEAD_LINES]
    except OSError:
        head = []
    for line in head:
        m = SPDX.search(line)
        if m:
            return m.group(1)
    for paths, licence in notes:
        if any(glob_match(path, p) for p in paths):
            return licence
    return None


def check(src):
    notes = annotations(src)
    known = {os.path.splitext(n)[0] for n in os.listdir(os.path.join(src, "LICENSES"))}
    faults = []
    for path in tree_files(src):
        licence = licence_of(src, path, notes)
        if licence is None:
            faults.append("%s: no SPDX-License-Identifier line near its top (tools/check_licences.py "
                          "--add %s adds it) and no entry in REUSE.toml" % (path, path))
            continue
        for name in re.split(r"\s+(?:AND|OR|WITH)\s+", licence.strip("() ")):
            if name.strip("() ") not in known:
                faults.append("%s: names %s, whose text is not in LICENSES/" % (path, name))
    return faults


# Comment forms by file name: (line prefix, line suffix).
def comment_form(path):
    name = os.path.basename(path)
    ext = os.path.splitext(name)[1]
    if ext in (".cpp", ".h", ".js", ".c", ".cc", ".hpp"):
        return "// ", ""
    if ext in (".html", ".xml", ".svg"):
        return "<!-- ", " -->"
    if ext == ".in" and name.endswith(".6.in"):
        return '.\\" ', ""
    return "# ", ""


def add_lines(path, licence="Apache-2.0"):
    with open(path) as f:
        lines = f.read().split("\n")
    prefix, suffix = comment_form(path)
    new = [prefix + "SPDX-FileCopyrightText: " + COPYRIGHT + suffix,
           prefix + "SPDX-License-Identifier: " + licence + suffix]
    if any(SPDX.search(l) for l in lines[:HEAD_LINES]):
        return False
    i = 0
    if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml") or
                  lines[0].lower().startswith("<!doctype")):
        i = 1
    if path.endswith(".py") and i < len(lines) and lines[i].lstrip().startswith(('"""', "'''")):
        quote = lines[i].lstrip()[:3]
        # A docstring opens the module: the lines follow its end.
        if lines[i].count(quote) >= 2 and len(lines[i].strip()) > 3:
            i += 1
        else:
            i += 1
            while i < len(lines) and quote not in lines[i]:
                i += 1
            i += 1
    elif prefix == "<!-- ":
        if i < len(lines) and lines[i].lstrip().startswith("<!--"):
            while i < len(lines) and "-->" not in lines[i]:
                i += 1
            i += 1
    else:
        bare = prefix.rstrip()
        while i < len(lines) and lines[i].startswith(bare) and not lines[i].startswith("#!"):
            i += 1
    lines[i:i] = new
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return True


def main(argv):
    if len(argv) > 1 and argv[1] == "--add":
        for path in argv[2:]:
            if add_lines(path):
                print("added to " + path)
        return 0
    src = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print("%d files without a licence line; see LICENSE and CONTRIBUTING.md" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
