"""The Play, Custom and Credits sub-menus: layouts, hit areas, Back, Start and pages over them."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import simlib
from menu_path import (BASE, CREDITS, CUSTOM, MENU_FIRST_FRAME as M, PLAY, clicked, near, to_menu)

OPEN = M + 2   # the main menu button is pressed here; the sub-menu runs from OPEN + 1
FIRST = OPEN + 2  # the first frame a press can reach the sub-menu in these scripts

LAYOUTS = {
    PLAY: [("Title", "Menu/Play/TitlePlay", 5.68, -1),
           ("buttonDifficulty", "Menu/Play/ButtonDifficulty", 3.98, -3.5),
           ("buttonHelp", "Menu/Play/ButtonHelp", 7.38, -3.5),
           ("buttonBack", "Menu/Play/ButtonBack", 3.98, -5),
           ("buttonStart", "Menu/Play/ButtonStart", 7.38, -5)],
    CUSTOM: [("Title", "Menu/Custom/TitleCustom", 5.68, -1),
             ("buttonDifficulty", "Menu/Play/ButtonDifficulty", 3.98, -3),
             ("buttonGameplay", "Menu/Custom/ButtonGameplay", 3.98, -4),
             ("buttonHazards", "Menu/Custom/ButtonHazards", 7.38, -4),
             ("buttonBack", "Menu/Play/ButtonBack", 3.98, -5),
             ("buttonStart", "Menu/Play/ButtonStart", 7.38, -5)],
    CREDITS: [("Title", "Menu/Credits/TitleCredits", 5.68, -1),
              ("textCredits", None, 5.68, -2.2),
              ("textCredits2", None, 5.68, -3),
              ("textCredits3", None, 5.68, -3.8),
              ("buttonBack", "Menu/Play/ButtonBack", 3.98, -5)],
}


def sub(screen, presses=(), dumps=(), frames=None):
    """Opens `screen`, then presses (frame, x, y); returns dumps by frame."""
    s = to_menu()
    s.press(OPEN, *screen)
    for f, x, y in presses:
        s.press(f, x, y)
    for f in dumps:
        s.dump(f)
    end = frames or max(list(dumps) + [f + 2 for f, _, _ in presses]) + 1
    return {d["frame"]: d for d in simlib.run(s.text(), end)}


class Layouts(unittest.TestCase):
    def test_each_screen(self):
        for screen, layout in LAYOUTS.items():
            with self.subTest(screen=screen):
                d = sub(screen, dumps=[OPEN + 1])[OPEN + 1]
                menu = simlib.obj(d, "Menu")
                content = d["settings"]["Script_SubMenu.content"]
                self.assertEqual([simlib.by_id(d, i)["name"] for i in content], [n for n, *_ in layout])
                for i, (name, sprite, x, y) in zip(content, layout):
                    o = simlib.by_id(d, i)
                    self.assertEqual(o["parent"], menu["id"])
                    self.assertTrue(near(o["position"], [x, y, -0.5]), name)
                    if sprite:
                        self.assertEqual(o["sprite"], sprite)
                        self.assertTrue(near(o["color"], BASE))
                    else:
                        self.assertTrue(near(o["textColor"], BASE))
                        self.assertTrue(near(o["localScale"], [1 / 7.5] * 3))
                        self.assertIn("Tavik team", o["text"])
                back = simlib.obj(d, "MenuBack")
                self.assertEqual(back["sprite"], "Menu/MenuBack")
                self.assertTrue(near(back["position"], [*design.MENU_CENTRE, -0.4]))
                self.assertTrue(near(back["color"], BASE))
                self.assertEqual(back["parent"], menu["id"])


class Buttons(unittest.TestCase):
    def test_back_from_each_screen(self):
        for screen in LAYOUTS:
            with self.subTest(screen=screen):
                d = sub(screen, presses=[(FIRST, 3.98, -5)], dumps=[FIRST - 1, FIRST])
                self.assertIsNotNone(simlib.obj(d[FIRST - 1], "Menu"))
                self.assertTrue(clicked(d[FIRST]))
                # Dumps come after the frame's end, when the destruction has happened.
                self.assertIsNone(simlib.obj(d[FIRST], "Menu"))
                self.assertIsNone(simlib.obj(d[FIRST], "MenuBack"))

    def test_area_edges(self):
        # buttonBack at (3.98, -5): x 2.48 to 5.48, y -5.4 to -4.6, edges included.
        cases = [((2.48, -5), True), ((5.48, -5), True), ((3.98, -4.6), True), ((3.98, -5.4), True),
                 ((2.47, -5), False), ((5.49, -5), False), ((3.98, -4.59), False),
                 ((3.98, -5.41), False)]
        for (x, y), hit in cases:
            with self.subTest(x=x, y=y):
                d = sub(PLAY, presses=[(FIRST, x, y)], dumps=[FIRST + 1])
                self.assertEqual(simlib.obj(d[FIRST + 1], "Menu") is None, hit)

    def test_presses_on_no_button(self):
        # On the title, between buttons, on a credits line: nothing, not even a click.
        for screen, (x, y) in [(PLAY, (5.68, -1)), (PLAY, (5.68, -4.25)), (CREDITS, (5.68, -3)),
                               (CREDITS, (7.38, -5))]:
            with self.subTest(screen=screen, x=x, y=y):
                d = sub(screen, presses=[(FIRST, x, y)], dumps=[FIRST, FIRST + 1])
                self.assertFalse(clicked(d[FIRST]))
                self.assertIsNotNone(simlib.obj(d[FIRST + 1], "Menu"))
                self.assertIsNone(simlib.obj(d[FIRST + 1], "SubMenu"))
                self.assertFalse(d[FIRST + 1]["settings"]["Script_Menu.IsChanging"])

    def test_the_opening_press_is_not_taken(self):
        # The sub-menu starts a frame after the press, so that press cannot reach it.
        d = sub(PLAY, dumps=[OPEN, OPEN + 1])
        self.assertIsNotNone(simlib.obj(d[OPEN + 1], "Menu"))
        self.assertIsNone(simlib.obj(d[OPEN + 1], "SubMenu"))

    def test_start_sets_changing_then_ignores_presses(self):
        for screen in (PLAY, CUSTOM):
            with self.subTest(screen=screen):
                d = sub(screen, presses=[(FIRST, 7.38, -5), (FIRST + 3, 3.98, -5)],
                        dumps=[FIRST, FIRST + 4])
                self.assertTrue(d[FIRST]["settings"]["Script_Menu.IsChanging"])
                self.assertTrue(clicked(d[FIRST]))
                self.assertIsNotNone(simlib.obj(d[FIRST + 4], "Menu"))  # Back ignored

    def test_page_buttons_open_pages(self):
        for screen, (x, y), index in [(PLAY, (3.98, -3.5), 1), (PLAY, (7.38, -3.5), 2),
                                      (CUSTOM, (3.98, -3), 1), (CUSTOM, (3.98, -4), 2),
                                      (CUSTOM, (7.38, -4), 3)]:
            with self.subTest(screen=screen, x=x, y=y):
                d = sub(screen, presses=[(FIRST, x, y)], dumps=[FIRST, FIRST + 1])
                self.assertEqual(d[FIRST]["settings"]["Script_SubMenu.subMenuCurr"], index)
                page = simlib.obj(d[FIRST], "SubMenu")
                self.assertTrue(near(page["position"], [0, 0, -0.6]))
                self.assertEqual(page["behaviours"][0]["type"], "Script_ContMenu")
                # The page hides the sub-menu and its objects once it has started.
                menu = [o for o in d[FIRST + 1]["objects"] if o["name"] == "Menu"][0]
                self.assertFalse(menu["active"])
                self.assertFalse(simlib.by_id(d[FIRST + 1], d[FIRST + 1]["settings"]["Script_SubMenu.content"][0])["visible"])

    def test_fresh_content_for_each_sub_menu(self):
        d = sub(PLAY, presses=[(FIRST, 3.98, -5), (FIRST + 2, *CUSTOM), (FIRST + 5, 7.38, -4)],
                dumps=[FIRST + 3, FIRST + 6])
        content = d[FIRST + 3]["settings"]["Script_SubMenu.content"]
        self.assertEqual(simlib.by_id(d[FIRST + 3], content[0])["sprite"], "Menu/Custom/TitleCustom")
        self.assertEqual(len(content), 6)
        page = simlib.behaviour(simlib.obj(d[FIRST + 6], "SubMenu"), "Script_ContMenu")
        self.assertEqual(simlib.by_id(d[FIRST + 6], page["content"][0])["sprite"],
                         "Menu/Hazards/TitleHazards")


class PagesOverTheSubMenu(unittest.TestCase):
    def test_closing_press_does_not_reach_the_sub_menu(self):
        # Help: Back on the first page lies on the Play screen's Back, Next-as-Done on the last
        # page on its Start. Neither press may reach the sub-menu in the frame the page closes.
        help_ = (FIRST, 7.38, -3.5)
        d = sub(PLAY, presses=[help_, (FIRST + 2, 3.98, -5)], dumps=[FIRST + 2, FIRST + 3])
        self.assertIsNone(simlib.obj(d[FIRST + 3], "SubMenu"))
        menu = simlib.obj(d[FIRST + 3], "Menu")
        self.assertIsNotNone(menu)
        self.assertTrue(menu["active"])

        presses = [help_] + [(FIRST + 2 + 2 * k, 7.38, -5) for k in range(8)]
        last = presses[-1][0]
        d = sub(PLAY, presses=presses, dumps=[last - 1, last, last + 3])
        page = simlib.behaviour(simlib.obj(d[last - 1], "SubMenu"), "Script_ContMenu")
        self.assertEqual(page["HelpPage"], 7)
        self.assertIsNone(simlib.obj(d[last], "SubMenu"))
        self.assertFalse(d[last + 3]["settings"]["Script_Menu.IsChanging"])
        self.assertIsNotNone(simlib.obj(d[last + 3], "Menu"))

    def test_main_menu_ignores_presses_under_a_page(self):
        # Custom's rest area (8.65, -2.2) is free on the Difficulty page; the main menu must not
        # take it while the page is open.
        d = sub(PLAY, presses=[(FIRST, 3.98, -3.5), (FIRST + 2, *CUSTOM)], dumps=[FIRST + 3])
        self.assertEqual(d[FIRST + 3]["settings"]["Script_Menu.menuCurr"], 0)
        self.assertFalse(d[FIRST + 3]["settings"]["Script_Menu.customGame"])


if __name__ == "__main__":
    unittest.main()
