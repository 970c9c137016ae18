"""The content pages: Difficulty, the eight Help pages, Gameplay modes and Crate selection."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import simlib
import viewlib
from menu_path import (BASE, CUSTOM, DIMMED, HIGHLIGHT, MENU_FIRST_FRAME as M, PLAY, Script, clicked,
                       near, px, to_menu)

OPEN = M + 2        # main menu press
PAGE = OPEN + 2     # sub-menu press that opens the page
FIRST = PAGE + 2    # first press the page takes

# (sub-menu, position of the sub-menu button) per page.
DIFFICULTY = (PLAY, design.DIFFICULTY_BUTTON)
HELP = (PLAY, design.HELP_BUTTON)
GAMEPLAY = (CUSTOM, design.GAMEPLAY_BUTTON)
HAZARDS = (CUSTOM, design.HAZARDS_BUTTON)
DONE = design.DONE

HAZARD_NAMES = design.HAZARD_NAMES
ENEMY_NAMES = design.ENEMY_NAMES


def page(which, presses=(), dumps=None, before=()):
    """Opens a page, presses (x, y) one every other frame; dumps the frame after each press
    (index 0 is the page before any press). Returns (dumps, frame of each dump)."""
    sub, button = which
    s = to_menu()
    for f, cmd in before:
        s.at(f, cmd)
    s.press(OPEN, *sub)
    s.press(PAGE, *button)
    frames = [FIRST - 1]
    s.dump(FIRST - 1)
    for k, (x, y) in enumerate(presses):
        f = FIRST + 2 * k
        s.press(f, x, y)
        s.dump(f)
        frames.append(f)
    s.dump(frames[-1] + 1)
    frames.append(frames[-1] + 1)
    ds = {d["frame"]: d for d in simlib.run(s.text(), frames[-1] + 1)}
    return [ds[f] for f in frames]


def content(d):
    fields = simlib.behaviour(simlib.obj(d, "SubMenu"), "Script_ContMenu")
    return [simlib.by_id(d, i) for i in fields["content"]]


def color(d, name):
    return simlib.obj(d, name)["color"]


class Frame(unittest.TestCase):
    def test_back_panel_and_placement(self):
        d = page(DIFFICULTY)[0]
        back = simlib.obj(d, "SubMenuBack")
        self.assertEqual(back["sprite"], "Menu/MenuBack")
        self.assertTrue(near(back["position"], [*design.MENU_CENTRE, -0.6]))
        self.assertTrue(near(back["color"], BASE))
        page_obj = simlib.obj(d, "SubMenu")
        for o in content(d):
            self.assertEqual(o["parent"], page_obj["id"])
            self.assertTrue(near(o["position"][2], -0.8 if "text" in o["name"] else -0.7), o["name"])
        self.assertEqual(content(d)[0]["name"], "Title")

    def test_press_on_nothing(self):
        ds = page(DIFFICULTY, presses=[(5.68, -1), (6.5, -4.2)])
        for d in ds[1:3]:
            self.assertFalse(clicked(d))
        self.assertIsNotNone(simlib.obj(ds[-1], "SubMenu"))

    def test_done_returns_to_the_same_sub_menu(self):
        ds = page(DIFFICULTY, presses=[(2.98, -4), DONE])
        self.assertTrue(clicked(ds[2]))
        menu = simlib.obj(ds[-1], "Menu")
        self.assertTrue(menu["active"])
        self.assertIsNone(simlib.obj(ds[-1], "SubMenu"))
        self.assertEqual(ds[-1]["settings"]["Script_Menu.difficulty"], "dangerous")
        self.assertEqual(simlib.obj(ds[-1], "buttonHelp")["sprite"], "Menu/Play/ButtonHelp")


class Difficulty(unittest.TestCase):
    def test_first_opening(self):
        d = page(DIFFICULTY)[0]
        c = content(d)
        self.assertEqual([o["name"] for o in c],
                         ["Title", "buttonSafe", "buttonStandard", "buttonDangerous",
                          "buttonOverload", "textTitle", "textDifficulty", "buttonDone"])
        self.assertEqual(c[0]["sprite"], "Menu/Difficulty/TitleDifficulty")
        self.assertEqual(c[5]["text"], "DIFFICULTY STANDARD:")
        self.assertEqual(c[6]["text"], "Recommended for Most Players.")
        self.assertEqual([o["color"] for o in c[1:5]], [BASE, HIGHLIGHT, BASE, BASE])
        self.assertTrue(near(c[5]["localScale"], [1 / 7.5] * 3))
        self.assertTrue(near(c[5]["position"], [5.21, -1.7, -0.8]))
        self.assertTrue(near(c[7]["position"], [8.38, -5, -0.7]))

    def test_each_choice(self):
        rows = [((2.98, -2), "safe", "For Unexperienced Players.", 1),
                ((2.98, -3), "standard", "Recommended for Most Players.", 2),
                ((2.98, -4), "dangerous", "For Experienced Players", 3),
                ((2.98, -5), "overload",
                 "Will Challenge The Experienced.\n\nDon't say I didn't warn you...", 4)]
        ds = page(DIFFICULTY, presses=[r[0] for r in rows])
        for d, (_, value, text, lit) in zip(ds[1:], rows):
            with self.subTest(value=value):
                self.assertTrue(clicked(d))
                self.assertEqual(d["settings"]["Script_Menu.difficulty"], value)
                c = content(d)
                self.assertEqual(c[5]["text"], f"DIFFICULTY {value.upper()}:")
                self.assertEqual(c[6]["text"], text)
                self.assertEqual([o["color"] for o in c[1:5]],
                                 [HIGHLIGHT if i == lit else BASE for i in range(1, 5)])

    def test_same_choice_again_still_clicks(self):
        ds = page(DIFFICULTY, presses=[(2.98, -3)])
        self.assertTrue(clicked(ds[1]))
        self.assertEqual(content(ds[1])[2]["color"], HIGHLIGHT)

    def test_press_area(self):
        # 0.4 above the Safe button's centre counts, 0.5 above does nothing.
        ds = page(DIFFICULTY, presses=[(2.98, -1.5), (2.98, -1.6)])
        self.assertEqual(ds[1]["settings"]["Script_Menu.difficulty"], "standard")
        self.assertEqual(ds[2]["settings"]["Script_Menu.difficulty"], "safe")

    def test_unknown_difficulty_shown_plainly(self):
        d = page(DIFFICULTY, before=[(M, "set Script_Menu.difficulty nightmare")])[0]
        c = content(d)
        self.assertEqual(c[5]["text"], "DIFFICULTY NIGHTMARE:")
        self.assertEqual(c[6]["text"], "----")
        self.assertEqual([o["color"] for o in c[1:5]], [BASE] * 4)

    def test_choice_kept_from_the_other_sub_menu(self):
        ds = page(DIFFICULTY,
                  presses=[(2.98, -5), DONE, design.SUB_BACK, CUSTOM, design.CUSTOM_DIFFICULTY_BUTTON])
        d = ds[-1]
        self.assertEqual(content(d)[5]["text"], "DIFFICULTY OVERLOAD:")
        self.assertEqual(content(d)[4]["color"], HIGHLIGHT)


TITLES = ["OVERVIEW", "YOUR TASK", "NINJA JUMPING", "DANGERS AND ASSISTS", "ROBOTS", "SHURIKENS",
          "KATANA SLASH", "MAIN GOAL"]
NEXT, BACK = design.HELP_NEXT, design.HELP_BACK


class Help(unittest.TestCase):
    def test_paging_through_all_eight(self):
        ds = page(HELP, presses=[NEXT] * 8)
        c = content(ds[0])
        self.assertEqual([o["name"] for o in c],
                         ["Title", "buttonHelpBack", "buttonHelpNext", "textTitle", "textHelp"])
        self.assertEqual(c[0]["sprite"], "Menu/Help/TitleHelp")
        self.assertEqual(c[1]["sprite"], "Menu/Play/ButtonBack")
        for k, title in enumerate(TITLES):
            with self.subTest(page=k):
                c = content(ds[k])
                self.assertEqual(c[3]["text"], title)
                self.assertTrue(c[4]["text"].startswith("\n"))
                self.assertIn("Tavik", c[4]["text"] if k != 4 else "Tavik")
                self.assertEqual(c[2]["sprite"],
                                 "Menu/Difficulty/ButtonDone" if k == 7 else "Menu/Help/ButtonNext")
        self.assertEqual(content(ds[0])[4]["text"],
                         "\nTavik the Ninja, an elite special operative,\n\nmust stop the chaotic "
                         "robot factory before evil strikes.")
        self.assertIsNone(simlib.obj(ds[-1], "SubMenu"))
        self.assertTrue(simlib.obj(ds[-1], "Menu")["active"])

    def test_back(self):
        ds = page(HELP, presses=[NEXT] * 7 + [BACK, BACK])
        self.assertEqual(content(ds[7])[2]["sprite"], "Menu/Difficulty/ButtonDone")
        self.assertEqual(content(ds[8])[3]["text"], "KATANA SLASH")
        self.assertEqual(content(ds[8])[2]["sprite"], "Menu/Help/ButtonNext")
        self.assertEqual(content(ds[9])[3]["text"], "SHURIKENS")
        ds = page(HELP, presses=[BACK])
        self.assertIsNone(simlib.obj(ds[-1], "SubMenu"))

    def test_reopening_starts_on_the_first_page(self):
        ds = page(HELP, presses=[NEXT, NEXT, BACK, BACK, BACK, HELP[1]])
        d = ds[-1]
        self.assertEqual(content(d)[3]["text"], "OVERVIEW")
        self.assertEqual(simlib.behaviour(simlib.obj(d, "SubMenu"), "Script_ContMenu")["HelpPage"], 0)


class HelpWording(unittest.TestCase):
    def test_the_texts_name_the_gestures_of_the_scheme_in_use(self):
        # The desktop pointer scheme (the shipped build) is played with clicks; the swipe scheme
        # (phones, or the desktop with method 1) keeps the swipes and taps.
        for settings, scheme in (((), "pointer"), ((("set Script_Logo.INPUT_METHOD 1"),), "swipe"),
                                 ((("set Script_Logo.PLATFORM ANDROID_OS"),), "swipe")):
            with self.subTest(settings=settings):
                ds = page(HELP, presses=[NEXT] * 6, before=[(0, c) for c in settings])
                texts = [content(d)[4]["text"] for d in ds[:7]]
                gestures = " ".join(texts[k] for k in (2, 5, 6))
                if scheme == "pointer":
                    self.assertNotIn("wipe", gestures)
                    self.assertNotIn("Tap", gestures)
                    self.assertIn("Click anywhere", texts[2])
                    self.assertIn("Right-click", texts[5])
                    self.assertIn("click below him", texts[6])
                else:
                    self.assertEqual(texts[2], "\nSwipe in any direction to make Tavik jump.\n\n"
                                               "He can jump three times before landing.")
                    self.assertTrue(texts[5].startswith("\nTap anywhere"))
                    self.assertIn("swipe down to sword dive", texts[6])
                # The pages that name no gesture read the same in both schemes.
                self.assertTrue(texts[0].startswith("\nTavik the Ninja, an elite"))


MODES = [("buttonHazardzone400", "hazardzone", design.HAZARDZONE),
         ("buttonTowerfall400", "towerfall", design.TOWERFALL),
         ("buttonDisguise400", "disguise", design.DISGUISE),
         ("buttonOffGrid400", "offgrid", design.OFFGRID)]


class Gameplay(unittest.TestCase):
    def test_layout_and_first_opening(self):
        c = content(page(GAMEPLAY)[0])
        self.assertEqual([o["name"] for o in c],
                         ["Title"] + [m[0] for m in MODES] + ["buttonDone"])
        for o, (_, _, (x, y)) in zip(c[1:5], MODES):
            self.assertTrue(near(o["position"], [x, y, -0.7]))
            self.assertEqual(o["color"], BASE)

    def test_each_mode_toggles_alone(self):
        for name, flag, pos in MODES:
            with self.subTest(mode=flag):
                ds = page(GAMEPLAY, presses=[pos, pos])
                on, off = ds[1], ds[2]
                self.assertTrue(on["settings"]["Script_Menu." + flag])
                self.assertTrue(clicked(on))
                for other, oflag, _ in MODES:
                    self.assertEqual(color(on, other), HIGHLIGHT if other == name else BASE)
                    if oflag != flag:
                        self.assertFalse(on["settings"]["Script_Menu." + oflag])
                self.assertFalse(off["settings"]["Script_Menu." + flag])
                self.assertEqual(color(off, name), BASE)
                self.assertEqual(on["settings"]["Script_Menu.Hazards"], HAZARD_NAMES)

    def test_wide_area(self):
        # Towerfall at x 7.88: 2 units either side count, 2.1 do not.
        cases = [((5.88, -2.5), True), ((9.88, -2.5), True), ((7.88, -2.1), True),
                 ((5.78, -2.5), False), ((9.98, -2.5), False), ((7.88, -2.0), False)]
        for (x, y), hit in cases:
            with self.subTest(x=x, y=y):
                d = page(GAMEPLAY, presses=[(x, y)])[1]
                self.assertEqual(d["settings"]["Script_Menu.towerfall"], hit)

    def test_highlights_kept_when_another_mode_switches(self):
        ds = page(GAMEPLAY, presses=[MODES[0][2], MODES[3][2]])
        self.assertEqual(color(ds[2], MODES[0][0]), HIGHLIGHT)
        self.assertEqual(color(ds[2], MODES[3][0]), HIGHLIGHT)
        self.assertEqual(color(ds[2], MODES[1][0]), BASE)


class Hazards(unittest.TestCase):
    def test_layout(self):
        c = content(page(HAZARDS)[0])
        expect = [("Title", "Menu/Hazards/TitleHazards", 5.68, -1),
                  ("buttonHazardsAll", "Menu/Hazards/ButtonAll", 1.93, -1.75),
                  ("buttonHazardsOff", "Menu/Hazards/ButtonOff", 1.93, -2.45)]
        expect += [(f"buttonBoxHazards{i}", "Boxes/" + n, 3.43 + 1.5 * i, -2.1)
                   for i, n in enumerate(HAZARD_NAMES)]
        expect += [("buttonEnemiesAll", "Menu/Hazards/ButtonAll", 1.93, -3.1),
                   ("buttonEnemiesOff", "Menu/Hazards/ButtonOff", 1.93, -3.8)]
        expect += [(f"buttonBoxEnemies{i}", "Boxes/" + n, 3.43 + 1.5 * i, -3.45)
                   for i, n in enumerate(ENEMY_NAMES)]
        expect += [("buttonPowerupsAll", "Menu/Hazards/ButtonAll", 1.93, -4.45),
                   ("buttonPowerupsOff", "Menu/Hazards/ButtonOff", 1.93, -5.15),
                   ("buttonBoxPowerups0", "Boxes/Box28 - Health", 3.43, -4.8),
                   ("buttonDone", "Menu/Difficulty/ButtonDone", 8.38, -5)]
        self.assertEqual(len(c), 16)
        for o, (name, sprite, x, y) in zip(c, expect):
            self.assertEqual((o["name"], o["sprite"]), (name, sprite))
            self.assertTrue(near(o["position"], [x, y, -0.7]), name)
            self.assertTrue(near(o["localScale"][:2], [0.48, 0.48] if "Box" in name else [1, 1]))
        # First opening: every crate in the base colour, All lit, Off not.
        self.assertEqual([o["color"] for o in c if "All" in o["name"]], [HIGHLIGHT] * 3)
        self.assertEqual([o["color"] for o in c if "Off" in o["name"]], [BASE] * 3)
        self.assertEqual([o["color"] for o in c if "buttonBox" in o["name"]], [BASE] * 8)

    def test_toggle_a_hazard_off_and_on(self):
        ds = page(HAZARDS, presses=[(4.93, -2.1), (4.93, -2.1)])
        off, on = ds[1], ds[2]
        self.assertEqual(off["settings"]["Script_Menu.Hazards"],
                         ["Box18 - Driller", "Box21 - Bomb", "Box22 - InstaBomb"])
        self.assertEqual(color(off, "buttonBoxHazards1"), DIMMED)
        self.assertEqual(color(off, "buttonHazardsAll"), BASE)
        self.assertEqual(on["settings"]["Script_Menu.Hazards"],
                         ["Box18 - Driller", "Box21 - Bomb", "Box22 - InstaBomb", "Box19 - Fragile"])
        self.assertEqual(color(on, "buttonBoxHazards1"), BASE)
        self.assertEqual(color(on, "buttonHazardsAll"), HIGHLIGHT)

    def test_group_off_and_all(self):
        ds = page(HAZARDS, presses=[(3.43, -3.45), (1.93, -3.8), (1.93, -3.1)])
        off, full = ds[2], ds[3]
        self.assertEqual(off["settings"]["Script_Menu.Enemies"], [])
        self.assertEqual([color(off, f"buttonBoxEnemies{i}") for i in range(3)], [DIMMED] * 3)
        self.assertEqual(color(off, "buttonEnemiesOff"), HIGHLIGHT)
        self.assertEqual(color(off, "buttonEnemiesAll"), BASE)
        self.assertEqual(full["settings"]["Script_Menu.Enemies"], ENEMY_NAMES)  # full-group order
        self.assertEqual(color(full, "buttonEnemiesOff"), BASE)
        self.assertEqual(color(full, "buttonEnemiesAll"), HIGHLIGHT)
        self.assertTrue(clicked(off))

    def test_only_powerup_off(self):
        d = page(HAZARDS, presses=[(3.43, -4.8)])[1]
        self.assertEqual(d["settings"]["Script_Menu.Powerups"], [])
        self.assertEqual(color(d, "buttonPowerupsOff"), HIGHLIGHT)
        self.assertEqual(color(d, "buttonPowerupsAll"), BASE)

    def test_all_when_full_changes_nothing_but_clicks(self):
        d = page(HAZARDS, presses=[(1.93, -1.75)])[1]
        self.assertTrue(clicked(d))
        self.assertEqual(d["settings"]["Script_Menu.Hazards"], HAZARD_NAMES)

    def test_crate_area_edges(self):
        cases = [
            ((5.68, -2.1), None, True),                # between two crates: no toggle, a click
            ((6.43, -1.6), "Box21 - Bomb", False),     # 0.5 above the third: toggle, no click
            ((6.43 + 0.6, -2.1 - 0.6), "Box21 - Bomb", False),  # corner: in, but no click
            ((6.43 + 0.61, -2.1), None, True),
        ]
        for (x, y), toggled, click in cases:
            with self.subTest(x=x, y=y):
                d = page(HAZARDS, presses=[(x, y)])[1]
                left = [n for n in HAZARD_NAMES if n not in d["settings"]["Script_Menu.Hazards"]]
                self.assertEqual(left, [toggled] if toggled else [])
                self.assertEqual(clicked(d), click)

    def test_group_area_edges(self):
        # buttonHazardsOff at (1.93, -2.45): 0.6 across and 0.25 up or down.
        cases = [((1.33, -2.45), True), ((2.53, -2.2), True), ((1.93, -2.7), True),
                 ((2.54, -2.45), False), ((1.93, -2.71), False)]
        for (x, y), hit in cases:
            with self.subTest(x=x, y=y):
                d = page(HAZARDS, presses=[(x, y)])[1]
                self.assertEqual(d["settings"]["Script_Menu.Hazards"] == [], hit)


# A phone held sideways: 844 x 390 points at 3 pixels a point. A finger's tap target is at least
# 44 points high.
PHONE = (2532, 1170)
FINGER_PX = 44 * 3
GROUP_BUTTONS = [g + w for g in ("Hazards", "Enemies", "Powerups") for w in ("All", "Off")]


def column_presses(ys, touch):
    """Presses down the All/Off column of the Crate selection page on the phone, one each at
    the pixel heights `ys`, by finger or mouse. Before each, every allowed list is set to hold a
    name of no crate, so that All (which adds the group) and Off (which empties it) both show.
    Returns, per press, the group buttons it took effect on, and the page before the presses."""
    w, h = PHONE
    s = Script()
    s.at(0, "touch " + ("on" if touch else "off"))
    s.at(0, "dt 3")
    s.at(1, "dt 2")
    s.press_px(3, *px(*design.TITLE_START, h, w))
    s.at(4, "dt 1.5")
    s.press_px(OPEN, *px(*HAZARDS[0], h, w))
    s.press_px(PAGE, *px(*HAZARDS[1], h, w))
    s.dump(FIRST - 1)
    x = px(1.93, 0, h, w)[0]
    for k, y in enumerate(ys):
        f = FIRST + 2 * k
        for g in ("Hazards", "Enemies", "Powerups"):
            s.at(f, 'set Script_Menu.%s ["x"]' % g)
        s.press_px(f, x, y)
        s.dump(f)
    ds = simlib.run(s.text(), FIRST + 2 * len(ys), screen=PHONE)
    hits = []
    for d in ds[1:]:
        took = []
        for g in ("Hazards", "Enemies", "Powerups"):
            allowed = d["settings"]["Script_Menu." + g]
            if allowed == []:
                took.append(g + "Off")
            elif allowed != ["x"]:
                took.append(g + "All")
        hits.append(took)
    return hits, ds[0]


def column_bands(touch):
    """The band of pixel heights in which a press takes each group button: {name: (low, high)},
    each end found to a hundredth of a pixel. Fails when a press takes two buttons or a button
    takes presses in two separate bands."""
    w, h = PHONE
    coarse = [h - 2 * k for k in range(h // 2)]
    hits, page = column_presses(coarse, touch)
    for y, took in zip(coarse, hits):
        assert len(took) <= 1, "a press at %s took %s" % (y, took)
    names = [t[0] if t else None for t in hits]
    # The ends of each run of presses on one button, each between two coarse presses.
    edges = [(coarse[i], coarse[i + 1], names[i], names[i + 1])
             for i in range(len(coarse) - 1) if names[i] != names[i + 1]]
    seen = [n for n in names if n]
    for n in set(seen):
        first, last = seen.index(n), len(seen) - 1 - seen[::-1].index(n)
        assert seen[first:last + 1] == [n] * (last - first + 1), n + " in two bands"
    # Bisection of every edge at once: above is the upper press's button, below the lower's.
    span = [[hi, lo] for hi, lo, _, _ in edges]
    while span and span[0][0] - span[0][1] > 0.01:
        mids = [(a + b) / 2 for a, b in span]
        hits, _ = column_presses(mids, touch)
        for e, (m, took) in enumerate(zip(mids, hits)):
            assert len(took) <= 1, "a press at %s took %s" % (m, took)
            upper = edges[e][2]
            if (took[0] if took else None) == upper:
                span[e][0] = m
            else:
                span[e][1] = m
    # Each end as the last press known to take the button: [low, high].
    bands = {}
    for (_, _, above, below), (hi, lo) in zip(edges, span):
        if above:
            bands.setdefault(above, [None, None])[0] = hi
        if below:
            bands.setdefault(below, [None, None])[1] = lo
    return {n: tuple(b) for n, b in bands.items()}, page


class FingerSizedGroupButtons(unittest.TestCase):
    """By touch the All and Off buttons, drawn 0.5 units high and 0.65 to 0.7 apart, take
    presses in bands a finger can hit: each at least 44 points high on a phone held sideways,
    wholly over the drawn button, no two overlapping. By mouse they keep their own areas."""

    def test_bands_by_finger_and_by_mouse(self):
        w, h = PHONE
        for touch in (True, False):
            with self.subTest(touch=touch):
                bands, page = column_bands(touch)
                self.assertEqual(sorted(bands), sorted(GROUP_BUTTONS))
                view = viewlib.View(page, w, h)
                for name in GROUP_BUTTONS:
                    low, high = bands[name]
                    button = simlib.obj(page, "button" + name)
                    _, bottom, _, top = viewlib.drawn_rect(page, view, button)
                    self.assertLessEqual(low, bottom, name)
                    self.assertGreaterEqual(high, top, name)
                    if touch:
                        self.assertGreaterEqual(high - low, FINGER_PX, name)
                    else:
                        # The mouse's 0.5 units, and no more.
                        self.assertAlmostEqual(high - low, 0.5 * view.ppu, delta=0.05)


class Settings(unittest.TestCase):
    def test_custom_choices_survive_done_and_reopening(self):
        ds = page(HAZARDS, presses=[(3.43, -2.1), DONE, design.HAZARDS_BUTTON])
        d = ds[-1]
        self.assertEqual(color(d, "buttonBoxHazards0"), DIMMED)
        self.assertNotIn("Box18 - Driller", d["settings"]["Script_Menu.Hazards"])


if __name__ == "__main__":
    unittest.main()
