"""Every screen shape: on a table of screen sizes, every button of the title, the main menu, the
sub-menus and the content pages is wholly on screen, and a press at its drawn centre or near any
of its drawn ends does what the button does, while a press just outside it does nothing; and on a
phone, by touch, a tap anywhere a finger's height around a button's centre does what it does.

Where a button is drawn is computed from the dumps (the camera's position and half-height, the
object's position and scale) and its picture's size, never from the game's own formulas. Each
size is first toured once to record the layouts of all screens; a second run then presses.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest
from concurrent.futures import ThreadPoolExecutor

import design
import simlib
import viewlib

# 2272 x 1280 is the design screen at twice its pixels, as a high-DPI display draws it.
SIZES = [(1136, 640), (1280, 800), (1024, 768), (800, 600), (2560, 1080), (3440, 1440),
         (3840, 2160), (2272, 1280)]

# The quick way from the logo to the title (started in frame 2) and to the main menu (frame 5).
TITLE_FRAME, MENU_FRAME = 2, 5
# The main menu's buttons have slid in by then.
SETTLED = MENU_FRAME + 120

GROUPS = ("Hazards", "Enemies", "Powerups")


def setting(d, name):
    return d["settings"]["Script_Menu." + name]


def screen_buttons(d, screen):
    """The pressable objects of a screen in a dump: (name, object dict)."""
    if screen == "title":
        return [("GameStart", simlib.obj(d, "GameStart"))]
    if screen == "main":
        return [(o["name"], o) for o in d["objects"] if o["tag"] == "Button"]
    if screen in ("play", "custom", "credits"):
        ids = d["settings"]["Script_SubMenu.content"] if simlib.obj(d, "Menu") else []
    else:
        page = simlib.obj(d, "SubMenu")
        ids = simlib.behaviour(page, "Script_ContMenu")["content"] if page else []
    objs = [simlib.by_id(d, i) for i in ids]
    return [(o["name"], o) for o in objs if "button" in o["name"]]


def title_started(d):
    """True once START was hit (the title screen is gone after its hand-over)."""
    title = simlib.obj(d, "Script_Title")
    return title is None or simlib.behaviour(title, "Script_Title")["GameStart"]


def help_page(d):
    page = simlib.obj(d, "SubMenu")
    return simlib.behaviour(page, "Script_ContMenu")["HelpPage"] if page else None


def signature(d):
    """Everything a menu press may change."""
    names = ("menuCurr", "customGame", "IsChanging", "IsExiting", "difficulty", "hazardzone",
             "towerfall", "disguise", "offgrid", "Hazards", "Enemies", "Powerups")
    return (tuple(str(setting(d, n)) for n in names), d["settings"]["Script_SubMenu.subMenuCurr"],
            simlib.obj(d, "Menu") is not None, simlib.obj(d, "SubMenu") is not None,
            help_page(d))


# What each button does, seen in the dumps before and after the press.
def opened_sub(i):
    return lambda b, a: simlib.obj(a, "Menu") is not None and setting(a, "menuCurr") == i


def opened_page(i):
    return lambda b, a: (simlib.obj(a, "SubMenu") is not None
                         and a["settings"]["Script_SubMenu.subMenuCurr"] == i)


def closed(name):
    return lambda b, a: simlib.obj(b, name) is not None and simlib.obj(a, name) is None


def changing(b, a):
    return not setting(b, "IsChanging") and setting(a, "IsChanging")


def exiting(b, a):
    return setting(a, "IsExiting")


def difficulty(value):
    return lambda b, a: setting(b, "difficulty") != value and setting(a, "difficulty") == value


def flag(name):
    return lambda b, a: setting(a, name) != setting(b, name)


def crate_toggled(group, i):
    def check(b, a):
        entry = setting(a, "ini" + group)[i]
        return (entry in setting(b, group)) != (entry in setting(a, group))
    return check


def group_all(group):
    return lambda b, a: setting(b, group) == [] and setting(a, group) == setting(a, "ini" + group)


def group_off(group):
    return lambda b, a: setting(b, group) != [] and setting(a, group) == []


def help_step(step):
    return lambda b, a: help_page(a) == help_page(b) + step


UNDO_CHANGE = ("set", "Script_Menu.IsChanging false", "Script_Menu.IsExiting false")


def menu_screens():
    """Screen name -> (the presses from the main menu to it, back to the main menu, and per
    button: (effect, presses before each press, presses after it)). A press is (screen, button)
    at the button's drawn centre, or ("set", ...) statics."""
    main_back = [("play", "buttonBack")]
    screens = {
        "main": ([], [], {
            "buttonPlay": (opened_sub(0), [], [("play", "buttonBack")]),
            "buttonCustom": (opened_sub(1), [], [("custom", "buttonBack")]),
            "buttonCredits": (opened_sub(2), [], [("credits", "buttonBack")]),
            "buttonExit": (exiting, [], [UNDO_CHANGE]),
        }),
        "play": ([("main", "buttonPlay")], main_back, {
            "buttonDifficulty": (opened_page(1), [], [("difficulty", "buttonDone")]),
            "buttonHelp": (opened_page(2), [], [("help", "buttonHelpBack")]),
            "buttonBack": (closed("Menu"), [], [("main", "buttonPlay")]),
            "buttonStart": (changing, [], [UNDO_CHANGE]),
        }),
        "custom": ([("main", "buttonCustom")], [("custom", "buttonBack")], {
            "buttonDifficulty": (opened_page(1), [], [("difficulty", "buttonDone")]),
            "buttonGameplay": (opened_page(2), [], [("gameplay", "buttonDone")]),
            "buttonHazards": (opened_page(3), [], [("hazards", "buttonDone")]),
            "buttonBack": (closed("Menu"), [], [("main", "buttonCustom")]),
            "buttonStart": (changing, [], [UNDO_CHANGE]),
        }),
        "credits": ([("main", "buttonCredits")], [("credits", "buttonBack")], {
            "buttonBack": (closed("Menu"), [], [("main", "buttonCredits")]),
        }),
        "difficulty": ([("main", "buttonPlay"), ("play", "buttonDifficulty")],
                       [("difficulty", "buttonDone")] + main_back, {
            "buttonSafe": (difficulty("safe"), [("difficulty", "buttonStandard")], []),
            "buttonStandard": (difficulty("standard"), [("difficulty", "buttonSafe")], []),
            "buttonDangerous": (difficulty("dangerous"), [("difficulty", "buttonSafe")], []),
            "buttonOverload": (difficulty("overload"), [("difficulty", "buttonSafe")], []),
            "buttonDone": (closed("SubMenu"), [], [("play", "buttonDifficulty")]),
        }),
        "help": ([("main", "buttonPlay"), ("play", "buttonHelp")],
                 [("help", "buttonHelpBack")] + main_back, {
            "buttonHelpNext": (help_step(1), [], [("help", "buttonHelpBack")]),
            "buttonHelpBack": (help_step(-1), [("help", "buttonHelpNext")], []),
        }),
        "gameplay": ([("main", "buttonCustom"), ("custom", "buttonGameplay")],
                     [("gameplay", "buttonDone"), ("custom", "buttonBack")], {
            "buttonHazardzone400": (flag("hazardzone"), [], []),
            "buttonTowerfall400": (flag("towerfall"), [], []),
            "buttonDisguise400": (flag("disguise"), [], []),
            "buttonOffGrid400": (flag("offgrid"), [], []),
            "buttonDone": (closed("SubMenu"), [], [("custom", "buttonGameplay")]),
        }),
    }
    crates = {"buttonDone": (closed("SubMenu"), [], [("custom", "buttonHazards")])}
    for group, count in zip(GROUPS, (4, 3, 1)):
        for i in range(count):
            crates["buttonBox%s%d" % (group, i)] = (crate_toggled(group, i), [], [])
        crates["button%sAll" % group] = (group_all(group), [("hazards", "button%sOff" % group)], [])
        crates["button%sOff" % group] = (group_off(group), [("hazards", "button%sAll" % group)], [])
    screens["hazards"] = ([("main", "buttonCustom"), ("custom", "buttonHazards")],
                          [("hazards", "buttonDone"), ("custom", "buttonBack")], crates)
    return screens


def menu_view(w, h):
    """The menus' view on a w x h screen, as the title's dump shows it (the tour presses through
    it only to find its way; the presses that are tested are computed from the recorded
    layouts)."""
    lines = ["0 dt 3", "1 dt 2", "%d dump" % TITLE_FRAME]
    return viewlib.View(simlib.run("\n".join(lines) + "\n", TITLE_FRAME + 1, screen=(w, h))[-1], w, h)


# The tour that records the layouts: (frame, screen to dump in it, or None, the press in the
# next frame, as a world point).
TOUR = [(TITLE_FRAME, "title", design.TITLE_START), (SETTLED, "main", design.PLAY),
        (SETTLED + 2, "play", design.DIFFICULTY_BUTTON), (SETTLED + 4, "difficulty", design.DONE),
        (SETTLED + 6, None, design.HELP_BUTTON), (SETTLED + 8, "help", design.HELP_BACK),
        (SETTLED + 10, None, design.SUB_BACK), (SETTLED + 12, None, design.CUSTOM),
        (SETTLED + 14, "custom", design.GAMEPLAY_BUTTON), (SETTLED + 16, "gameplay", design.DONE),
        (SETTLED + 18, None, design.HAZARDS_BUTTON), (SETTLED + 20, "hazards", design.DONE),
        (SETTLED + 22, None, design.SUB_BACK), (SETTLED + 24, None, design.CREDITS),
        (SETTLED + 26, "credits", None)]


def quick_way(lines):
    lines += ["0 dt 3", "1 dt 2", "4 dt 1.5"]


def record_layouts(w, h):
    """Screen name -> the dump in which it stands ready."""
    lines = []
    quick_way(lines)
    view = menu_view(w, h)
    for frame, screen, press in TOUR:
        if screen:
            lines.append("%d dump" % frame)
        if press:
            x, y = view.px(*press)
            lines += ["%d pointer %r %r" % (frame + 1, x, y), "%d down" % (frame + 1),
                      "%d up" % (frame + 2)]
    lines.sort(key=lambda line: int(line.split()[0]))
    dumps = simlib.run("\n".join(lines) + "\n", TOUR[-1][0] + 2, screen=(w, h))
    by_frame = {d["frame"]: d for d in dumps}
    return {screen: by_frame[frame] for frame, screen, _ in TOUR if screen}


class Presses:
    """A script of presses on recorded layouts, with a dump after each and the checks to make."""

    def __init__(self, w, h, layouts, frame, touch=False):
        self.w, self.h, self.layouts, self.frame = w, h, layouts, frame
        self.lines = ["0 touch on"] if touch else []
        quick_way(self.lines)
        self.checks = []  # (frame of the dump before, frame of the dump after, check, what)
        self.last_dump = None

    def rect(self, screen, name):
        d = self.layouts[screen]
        o = dict(screen_buttons(d, screen))[name]
        return viewlib.drawn_rect(d, viewlib.View(d, self.w, self.h), o)

    def at(self, point):
        """A press at a pointer pixel in the current frame; dumps after it. Returns the frame."""
        f = self.frame
        self.lines += ["%d pointer %r %r" % (f, point[0], point[1]), "%d down" % f,
                       "%d up" % (f + 1), "%d dump" % f]
        self.frame += 2
        return f

    def step(self, press):
        if press[0] == "set":
            f = self.frame
            self.lines += ["%d set %s" % (f, s) for s in press[1:]]
            self.lines.append("%d dump" % f)
            self.frame += 2
            return f
        return self.at(viewlib.press_points(self.rect(*press))["centre"])

    def dump_now(self):
        f = self.frame
        self.lines.append("%d dump" % f)
        self.frame += 1
        return f

    def button(self, screen, name, effect, before, after, points=viewlib.press_points,
               outside=True):
        """Presses the button at each of `points(drawn rect)`, checking `effect`; then, with
        `outside`, just beyond each of its drawn ends, checking that nothing happens."""
        rect = self.rect(screen, name)
        what = "%s %s" % (screen, name)
        for where, point in points(rect).items():
            prev = None
            for p in before:
                prev = self.step(p)
            if prev is None:
                prev = self.dump_now()
            f = self.at(point)
            self.checks.append((prev, f, effect, "%s at its %s %r" % (what, where, point)))
            for p in after:
                self.step(p)
        if not outside:
            return
        for where, point in viewlib.outside_points(rect).items():
            prev = self.dump_now()
            f = self.at(point)
            self.checks.append((prev, f, lambda b, a: signature(b) == signature(a),
                                "%s: a press just beyond its %s end %r does nothing"
                                % (what, where, point)))

    def run(self):
        self.lines.sort(key=lambda line: int(line.split()[0]))
        dumps = simlib.run("\n".join(self.lines) + "\n", self.frame + 1, screen=(self.w, self.h))
        return {d["frame"]: d for d in dumps}

    def failures(self, label):
        """Runs the presses and returns what did not hold, each line led by `label`."""
        dumps = self.run()
        failed = []
        for before, after, check, what in self.checks:
            try:
                held = check(dumps[before], dumps[after])
            except (KeyError, TypeError):  # a screen that is not there at all
                held = False
            if not held:
                failed.append("%s: %s" % (label, what))
        return failed


def tour_size(size):
    """Runs one size: returns a list of failures (empty when all holds)."""
    w, h = size
    failures = []
    layouts = record_layouts(w, h)
    for screen, d in layouts.items():
        buttons = screen_buttons(d, screen)
        if not buttons:
            failures.append("%s: no buttons recorded" % screen)
        view = viewlib.View(d, w, h)
        for name, o in buttons:
            if not viewlib.on_screen(viewlib.drawn_rect(d, view, o), w, h):
                failures.append("%s %s is not wholly on screen" % (screen, name))
    if failures:
        return failures  # the tour lost its way: the presses below would find no buttons

    # The title's button: one run for each point, since a hit starts the title's hand-over.
    title = Presses(w, h, layouts, TITLE_FRAME)
    rect = title.rect("title", "GameStart")
    outside = []
    for where, point in viewlib.outside_points(rect).items():
        outside.append((title.at(point), where, point))
    lines = list(title.lines)
    dumps = simlib.run("\n".join(sorted(lines, key=lambda l: int(l.split()[0]))) + "\n",
                       title.frame, screen=(w, h))
    for d, (f, where, point) in zip(dumps, outside):
        if title_started(d):
            failures.append("title: a press beyond START's %s end %r starts" % (where, point))
    for where, point in viewlib.press_points(rect).items():
        one = Presses(w, h, layouts, TITLE_FRAME)
        one.at(point)
        d = simlib.run("\n".join(sorted(one.lines, key=lambda l: int(l.split()[0]))) + "\n",
                       one.frame, screen=(w, h))[0]
        if not title_started(d):
            failures.append("title: START at its %s %r does not start" % (where, point))

    # The menus: every button of every screen, reached from the main menu and left again.
    presses = Presses(w, h, layouts, 3)
    presses.at(viewlib.press_points(rect)["centre"])  # START, on the quick way
    presses.frame = SETTLED
    for screen, (path, back, buttons) in menu_screens().items():
        for p in path:
            presses.step(p)
        for name, (effect, before, after) in buttons.items():
            presses.button(screen, name, effect, before, after)
        for p in back:
            presses.step(p)
    return failures + presses.failures("%dx%d" % (w, h))


# A phone held sideways: 844 x 390 points at 3 pixels a point; a finger's tap target is at least
# 44 points high.
PHONE = (2532, 1170)
FINGER_PX = 44 * 3


def finger_points(rect):
    """The drawn centre, and the top and bottom of a finger's height around it (half a pixel
    inside)."""
    l, b, r, t = rect
    mx, my = (l + r) / 2, (b + t) / 2
    reach = FINGER_PX / 2 - 0.5
    return {"centre": (mx, my), "finger's top": (mx, my + reach),
            "finger's bottom": (mx, my - reach)}


def tour_fingers(w, h):
    """Taps (presses with touch in use) on every button of the title and the menus of a w x h
    phone: at the drawn centre and a finger's half height above and below it. Returns the
    failures. The Crate selection page's All and Off buttons stand closer than a finger is high
    and share out their column instead (test_pages' FingerSizedGroupButtons)."""
    failures = []
    layouts = record_layouts(w, h)
    rect = Presses(w, h, layouts, TITLE_FRAME).rect("title", "GameStart")
    for where, point in finger_points(rect).items():
        one = Presses(w, h, layouts, TITLE_FRAME, touch=True)
        one.at(point)
        d = simlib.run("\n".join(sorted(one.lines, key=lambda l: int(l.split()[0]))) + "\n",
                       one.frame, screen=(w, h))[0]
        if not title_started(d):
            failures.append("title: a tap on START at %s %r does not start" % (where, point))
    presses = Presses(w, h, layouts, 3, touch=True)
    presses.at(viewlib.press_points(rect)["centre"])
    presses.frame = SETTLED
    for screen, (path, back, buttons) in menu_screens().items():
        for p in path:
            presses.step(p)
        for name, (effect, before, after) in buttons.items():
            if screen == "hazards" and ("All" in name or "Off" in name):
                continue
            presses.button(screen, name, effect, before, after, points=finger_points,
                           outside=False)
        for p in back:
            presses.step(p)
    return failures + presses.failures("%dx%d by touch" % (w, h))


class FingerTargetsOnAPhone(unittest.TestCase):
    def test_every_button_takes_a_tap_a_finger_high_around_its_centre(self):
        failures = tour_fingers(*PHONE)
        self.assertEqual(failures, [], "\n".join(failures[:20]))


class EveryButtonOnEveryShape(unittest.TestCase):
    def test_presses_land_on_the_drawn_buttons(self):
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(tour_size, SIZES))
        for size, failures in zip(SIZES, results):
            with self.subTest(size=size):
                self.assertEqual(failures, [], "\n".join(failures[:20]))


def covers(rect, w, h, slack=0.5):
    l, b, r, t = rect
    return l <= slack and b <= slack and r >= w - slack and t >= h - slack


class BackdropsAndSlideIn(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with ThreadPoolExecutor(max_workers=4) as pool:
            cls.layouts = dict(zip(SIZES, pool.map(lambda s: record_layouts(*s), SIZES)))

    def test_backdrop_and_panels_cover_the_view(self):
        for (w, h), layouts in self.layouts.items():
            for screen, d in layouts.items():
                view = viewlib.View(d, w, h)
                with self.subTest(size=(w, h), screen=screen):
                    # The design area (from (0, 0) to twice the menu centre) is wholly in view.
                    l, b, r, t = view.bounds()
                    right, bottom = (2 * c for c in design.MENU_CENTRE)
                    self.assertTrue(l <= 1e-4 and r >= right - 1e-4 and b <= bottom + 1e-4
                                    and t >= -1e-4, view.bounds())
                    self.assertTrue(covers(viewlib.drawn_rect(d, view, simlib.obj(d, "Background")),
                                           w, h), "the factory leaves the view's edges bare")
                    panel = {"play": "MenuBack", "custom": "MenuBack", "credits": "MenuBack"}.get(
                        screen, "SubMenuBack" if screen not in ("title", "main") else None)
                    if panel:
                        self.assertTrue(covers(viewlib.drawn_rect(d, view, simlib.obj(d, panel)),
                                               w, h), panel)

    def test_closed_doors_cover_the_view(self):
        def doors(size):
            w, h = size
            p = Presses(w, h, self.layouts[size], 3)
            p.at(viewlib.press_points(p.rect("title", "GameStart"))["centre"])
            p.frame = SETTLED
            p.step(("main", "buttonPlay"))
            f = p.step(("play", "buttonStart"))
            p.lines += ["%d dump" % k for k in range(f + 1, f + 30)]
            p.frame = f + 30
            dumps = p.run()
            closed = next(dumps[k] for k in sorted(dumps)
                          if dumps[k]["settings"]["Script_Menu.DoorStatus"] == 1)
            view = viewlib.View(closed, w, h)
            return [viewlib.drawn_rect(closed, view, simlib.obj(closed, n))
                    for n in ("TransDoorTop", "TransDoorBottom")]

        for size, (top, bottom) in zip(SIZES, map(doors, SIZES)):
            w, h = size
            with self.subTest(size=size):
                for l, b, r, t in (top, bottom):
                    self.assertTrue(l <= 0.5 and r >= w - 0.5, "the doors span the width")
                self.assertGreaterEqual(top[3], h - 0.5)
                self.assertLessEqual(bottom[1], 0.5)
                self.assertLessEqual(top[1], bottom[3], "the doors meet")

    def test_buttons_start_off_the_view_and_arrive_as_on_the_design_screen(self):
        def arrivals(size):
            s = "0 dt 3\n1 dt 2\n4 dt 1.5\n" + "".join(
                "%d dump\n" % f for f in range(MENU_FRAME, MENU_FRAME + 120))
            w, h = size
            start = viewlib.press_points(viewlib.drawn_rect(
                self.layouts[size]["title"], viewlib.View(self.layouts[size]["title"], w, h),
                simlib.obj(self.layouts[size]["title"], "GameStart")))["centre"]
            s += "3 pointer %r %r\n3 down\n4 up\n" % start
            lines = sorted(s.strip().split("\n"), key=lambda l: int(l.split()[0]))
            dumps = simlib.run("\n".join(lines) + "\n", MENU_FRAME + 120, screen=size)
            first, second = dumps[0], dumps[1]
            view = viewlib.View(first, w, h)
            gaps, rest = [], []
            for i, name in enumerate(["buttonPlay", "buttonCustom", "buttonCredits", "buttonExit"]):
                left = viewlib.drawn_rect(first, view, simlib.obj(first, name))[0]
                step = left - viewlib.drawn_rect(second, view, simlib.obj(second, name))[0]
                # Pixels beyond the right edge where it was made, before its first frame's slide.
                gaps.append(left + step - w)
                x = [simlib.obj(d, name)["position"][0] for d in dumps]
                rest.append(next(k for k in range(len(x)) if x[k] == x[-1]))
            return view.ppu, gaps, rest

        results = dict(zip(SIZES, map(arrivals, SIZES)))
        _, _, design = results[(1136, 640)]
        for size, (ppu, gaps, rest) in results.items():
            with self.subTest(size=size):
                for gap in gaps:
                    self.assertGreater(gap, -0.5, "starts off the view")
                    self.assertLess(gap, 2.5 * ppu, "starts just off the view")
                self.assertEqual(rest, design, "frames to arrive")


if __name__ == "__main__":
    unittest.main()
