"""Helpers for the end-to-end tests that drive the game through the headless runner tavik-sim.

A test writes a short input script, runs it and looks at the JSON dumps:

    import simlib
    dumps = simlib.run("0 pointer 568 320\\n5 down\\n6 up\\n60 dump\\n", frames=61)
    menu = simlib.obj(dumps[-1], "Script_Menu")
    fields = simlib.behaviour(menu, "Script_Menu")

Environment: TAVIK_SIM (runner path), TAVIK_ASSETS (assets folder, else the runner's own
default), TAVIK_BUILD (build folder holding tavik-sim). Without them the runner is looked for in
../../build/tavik-sim relative to this file.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import contextlib
import json
import math
import os
import subprocess
import tempfile
import time

from design import SCREEN_H, SCREEN_W, STEP

_HERE = os.path.dirname(os.path.abspath(__file__))


class SimError(RuntimeError):
    """tavik-sim exited with a non-zero status; the message carries its standard error."""


def sim_path():
    """Path of the tavik-sim executable."""
    if os.environ.get("TAVIK_SIM"):
        return os.environ["TAVIK_SIM"]
    if os.environ.get("TAVIK_BUILD"):
        return os.path.join(os.environ["TAVIK_BUILD"], "tavik-sim")
    return os.path.normpath(os.path.join(_HERE, "..", "..", "build", "tavik-sim"))


def _command(script_path, frames, dt, seed, screen, scene, extra_args):
    # Every run gets user folders of the test's own (see _script_file): the runner is told to use
    # them, as the game would.
    cmd = [sim_path(), "--frames", str(frames), "--dt", repr(float(dt)), "--seed", str(seed),
           "--screen", "%dx%d" % (screen[0], screen[1]), "--script", script_path, "--user-files"]
    if scene != "logo":
        cmd += ["--scene", scene]
    if os.environ.get("TAVIK_ASSETS"):
        cmd += ["--assets", os.environ["TAVIK_ASSETS"]]
    return cmd + list(extra_args)


def user_env(home):
    """The environment entries that put the game's data and config folders under `home`."""
    return {"XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config")}


@contextlib.contextmanager
def _script_file(script, home=None):
    """A temporary file holding the script's text, and the environment to run the runner in:
    `home` (see run_status), or else a fresh empty one."""
    fd, path = tempfile.mkstemp(prefix="tavik-", suffix=".script", text=True)
    scratch = None
    try:
        with os.fdopen(fd, "w") as f:
            f.write(script)
        if home is None:
            scratch = tempfile.TemporaryDirectory(prefix="tavik-home-")
            home = scratch.name
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "dummy")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env.update(user_env(home))
        yield path, env
    finally:
        os.unlink(path)
        if scratch:
            scratch.cleanup()


def run_status(script, frames, dt=STEP, seed=1, screen=(SCREEN_W, SCREEN_H), extra_args=(),
               scene="logo", timeout=300, home=None):
    """Runs tavik-sim on `script` (the script's text) for `frames` frames.

    `scene` is "logo" (the game's first scene) or "round" (a round that starts at once).
    `home` is the folder holding the user's saved scores and settings (see user_env); by default
    every run gets a fresh empty one, so that no run sees another's and none touches the real
    user's folders. Returns (returncode, stdout, stderr) as text, whatever the status.
    """
    with _script_file(script, home) as (path, env):
        proc = subprocess.run(_command(path, frames, dt, seed, screen, scene, extra_args),
                              capture_output=True, text=True, env=env, timeout=timeout)
        return proc.returncode, proc.stdout, proc.stderr


def run(script, frames, dt=STEP, seed=1, screen=(SCREEN_W, SCREEN_H), extra_args=(), scene="logo",
        timeout=300, home=None):
    """Like run_status, but returns the dumps as a list of dicts, in the order printed.

    Raises SimError (with the runner's standard error) on a non-zero exit status.
    """
    code, out, err = run_status(script, frames, dt, seed, screen, extra_args, scene, timeout,
                                home)
    if code != 0:
        raise SimError("tavik-sim exited with %d:\n%s" % (code, err))
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def script(*lines):
    """Joins script lines (strings, or (frame, command...) tuples) into a script text."""
    out = []
    for line in lines:
        if isinstance(line, (tuple, list)):
            line = " ".join(str(part) for part in line)
        out.append(line)
    return "\n".join(out) + "\n"


def click(frame, x, y):
    """Script lines for a click at screen pixel (x, y): pointer and down at `frame`, up a frame
    later."""
    return "%d pointer %s %s\n%d down\n%d up\n" % (frame, x, y, frame, frame + 1)


def obj(dump, name):
    """The first object (in creation order) named `name`, inactive ones included, or None."""
    for o in dump["objects"]:
        if o["name"] == name:
            return o
    return None


def objs(dump, name=None, tag=None, visible=None):
    """Every object matching all of the given filters: exact name, tag, and "visible" (active in
    hierarchy) if given."""
    return [o for o in dump["objects"]
            if (name is None or o["name"] == name) and (tag is None or o["tag"] == tag)
            and (visible is None or o["visible"] == visible)]


def by_id(dump, object_id):
    """The object with that id, or None (also for a None id)."""
    if object_id is None:
        return None
    for o in dump["objects"]:
        if o["id"] == object_id:
            return o
    return None


def children(dump, parent):
    """The objects whose parent is `parent` (an object dict or an id), in creation order."""
    pid = parent["id"] if isinstance(parent, dict) else parent
    return [o for o in dump["objects"] if o["parent"] == pid]


def behaviour(objdict, type_name):
    """The fields dict of the object's first behaviour of that type, or None."""
    if objdict is None:
        return None
    for b in objdict["behaviours"]:
        if b["type"] == type_name:
            return b["fields"]
    return None


def behaviour_entry(objdict, type_name):
    """The whole behaviour entry {"type", "enabled", "fields"} of that type, or None."""
    if objdict is None:
        return None
    for b in objdict["behaviours"]:
        if b["type"] == type_name:
            return b
    return None


def setting(dump, name):
    """A process-wide static by qualified name ("Script_Menu.dropDelay"); KeyError if unknown."""
    return dump["settings"][name]


def approx(a, b, tol=1e-4):
    """True when numbers, or equally long sequences of numbers, agree within `tol` (absolute).
    None (a NaN or infinity in the dump) equals only None."""
    if isinstance(a, (list, tuple)) or isinstance(b, (list, tuple)):
        return (isinstance(a, (list, tuple)) and isinstance(b, (list, tuple))
                and len(a) == len(b) and all(approx(x, y, tol) for x, y in zip(a, b)))
    if a is None or b is None:
        return a is None and b is None
    return math.isclose(a, b, rel_tol=0, abs_tol=tol)


def assert_approx(test, a, b, tol=1e-4, msg=None):
    """unittest-style assertion of approx(a, b, tol) with both values in the message."""
    if not approx(a, b, tol):
        test.fail("%r != %r within %g%s" % (a, b, tol, (": " + msg) if msg else ""))


class RoundScript:
    """Script lines in any order; run() sorts them by frame (stable) and runs a round scene.

    With `quiet`, an unknown difficulty keeps the settings below through the round's set-up, and
    the dropper never drops: crates come only from `spawn`.
    """

    def __init__(self, quiet=True, speed=0.5):
        self.lines = []
        if quiet:
            self.add(0, "set Script_Menu.difficulty test")
            self.add(0, "set Script_Menu.dropDelay 100000")
            self.add(0, "set Script_Menu.movementSpeed %r" % speed)

    def add(self, frame, command):
        self.lines.append((frame, command))
        return self

    def spawn(self, frame, x, y, entry="Box17"):
        return self.add(frame, "spawn %r %r %s" % (x, y, entry))

    def dump_range(self, first, last, step=1):
        """A dump after every `step`-th frame in [first, last)."""
        for f in range(first, last, step):
            self.add(f, "dump")
        return self

    def click(self, frame, x, y):
        """Primary press at screen pixel (x, y) in `frame`, released in the next one."""
        self.add(frame, "pointer %r %r" % (x, y))
        self.add(frame, "down")
        self.add(frame + 1, "up")
        return self

    def swipe(self, frame, start, end, frames=2):
        """Primary down at `start` in `frame`, up at `end` `frames` frames later (swipe scheme)."""
        self.add(frame, "pointer %r %r" % start)
        self.add(frame, "down")
        self.add(frame + frames, "pointer %r %r" % end)
        self.add(frame + frames, "up")
        return self

    def text(self):
        ordered = sorted(enumerate(self.lines), key=lambda e: (e[1][0], e[0]))
        return "".join("%d %s\n" % line for _, line in ordered)

    def run(self, frames, **kw):
        """The dumps, keyed by frame: a dict frame -> dump."""
        dumps = run(self.text(), frames, scene="round", **kw)
        return {d["frame"]: d for d in dumps}


def assets_dir():
    """The assets folder the runner uses: TAVIK_ASSETS, else the one next to tavik-sim."""
    if os.environ.get("TAVIK_ASSETS"):
        return os.environ["TAVIK_ASSETS"]
    return os.path.join(os.path.dirname(sim_path()), "assets")


def linked_assets(folder, replace):
    """Fills `folder` with links to every asset, except the paths in `replace` (relative path:
    bytes), which are written there instead. Returns the replaced paths that name no asset."""
    src = os.path.abspath(assets_dir())
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(folder, rel), exist_ok=True)
        for name in files:
            path = os.path.normpath(os.path.join(rel, name))
            if path not in replace:
                os.symlink(os.path.join(root, name), os.path.join(folder, path))
    for path, data in replace.items():
        with open(os.path.join(folder, path), "wb") as f:
            f.write(data)
    return [p for p in replace if not os.path.islink(os.path.join(src, p)) and
            not os.path.isfile(os.path.join(src, p))]


def run_measured(script, frames, scene="logo", extra_args=(), timeout=120):
    """Runs tavik-sim like run_status; returns (returncode, stdout, stderr, peak resident MB of
    the runner alone, wall seconds). A run past `timeout` seconds is killed (status -9)."""
    with _script_file(script) as (path, env), tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        cmd = _command(path, frames, STEP, 1, (SCREEN_W, SCREEN_H), scene, extra_args)
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
        while True:
            # wait4 gives this one child's own peak resident size, not the maximum of all.
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - start > timeout:
                proc.kill()
            time.sleep(0.02)
        proc.returncode = os.waitstatus_to_exitcode(status)
        seconds = time.monotonic() - start
        out.seek(0)
        err.seek(0)
        return (proc.returncode, out.read().decode(), err.read().decode(errors="replace"),
                usage.ru_maxrss / 1024, seconds)


def read_png(path, alpha=False):
    """(width, height, pixel(x, y) -> (r, g, b) in 0..255, or (r, g, b, a) with `alpha`) of an
    8-bit RGB, RGBA or palette PNG (the runner's shots, the game's images); x from the left, y
    from the top."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 6
    palette, opacity = [], b""
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 3, 6), "only 8-bit RGB(A) or palette images"
        elif tag == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif tag == b"tRNS":
            opacity = body
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = {2: 3, 3: 1, 6: 4}[kind]
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    def pixel(x, y):
        if kind == 3:
            i = rows[y][x]
            rgba = palette[i] + ((opacity[i] if i < len(opacity) else 255),)
        else:
            rgba = tuple(rows[y][x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ())
        return rgba if alpha else rgba[:3]

    return width, height, pixel


def luminance(rgb):
    """Relative brightness 0..1 of an sRGB pixel (Rec. 709 weights on the coded values)."""
    r, g, b = rgb
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255


def started(dump, source=None):
    """The clips asked for in the dump's frame by a sound source (any, without one)."""
    return [v["clip"] for v in dump["audio"]["started"] if source in (None, v["source"])]


def sounding(dump, source):
    """The clips of a sound source ("hero", "projectile", "round", "menu") still sounding after
    the dump's frame, oldest first, as the engine keeps their time."""
    return [v["clip"] for v in dump["audio"]["sounding"] if v["source"] == source]
