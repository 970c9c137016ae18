"""The main menu: buttons sliding in, falling crates, the crate groups and the presses it takes."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import menu_path
import simlib
from menu_path import (CREDITS, CUSTOM, EXIT, MENU_FIRST_FRAME as M, PLAY, Script, by_frame,
                       clicked, near, to_menu)

REST = {"buttonPlay": PLAY, "buttonCustom": CUSTOM, "buttonCredits": CREDITS, "buttonExit": EXIT}


def menu_fields(d):
    return simlib.behaviour(simlib.obj(d, "Script_Menu"), "Script_Menu")


def menu_crates(d):
    return [o for o in d["objects"] if o["name"] == "Box"]


class Start(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        s = to_menu()
        for f in (M, M + 1, M + 30, M + 74, M + 77, M + 150):
            s.dump(f)
        cls.d = by_frame(simlib.run(s.text(), M + 151))

    def test_buttons_start_off_screen_and_slide_to_rest(self):
        d = self.d[M]
        for i, name in enumerate(["buttonPlay", "buttonCustom", "buttonCredits", "buttonExit"]):
            b = simlib.obj(d, name)
            self.assertEqual(b["tag"], "Button")
            self.assertEqual(b["sprite"], "Menu/Buttons/Button" + name[len("button"):])
            # Made at 11.36 + 1.5 + 0.6 i and moved once by 1136 / 350 * dt.
            self.assertTrue(near(b["position"], [12.86 + 0.6 * i - 1136 / 350 * design.STEP, REST[name][1], -0.2]))
        done = self.d[M + 150]
        for name, (x, y) in REST.items():
            self.assertTrue(near(simlib.obj(done, name)["position"], [x, y, -0.2]))

    def test_first_crate_at_once_and_falling(self):
        first = menu_crates(self.d[M])
        self.assertEqual(len(first), 1)
        c = first[0]
        self.assertEqual(c["tag"], "Box")
        self.assertTrue(near(c["localScale"][:2], [0.3, 0.3]))
        lane = round((c["position"][0] - 0.85) / 0.75)
        self.assertIn(lane, range(8))
        self.assertTrue(near(c["position"], [lane * 0.75 + 0.85, -0.65, -0.2]))
        # 0.05 a frame; gone below -6.75 (after 122 frames); a new one every 1.5 s (75 frames).
        later = [o for o in menu_crates(self.d[M + 30]) if o["id"] == c["id"]][0]
        self.assertTrue(near(later["position"][1], -0.65 - 30 * 0.05, 1e-3))
        self.assertEqual(len(menu_crates(self.d[M + 74])), 1)
        self.assertEqual(len(menu_crates(self.d[M + 77])), 2)
        self.assertNotIn(c["id"], [o["id"] for o in menu_crates(self.d[M + 150])])

    def test_crate_groups_made(self):
        st = self.d[M]["settings"]
        for g, names in design.GROUPS.items():
            self.assertEqual(st["Script_Menu." + g], names)
            self.assertEqual(st["Script_Menu.ini" + g], names)
        self.assertEqual(st["Script_Menu.title"], simlib.obj(self.d[M], "Title")["id"])
        self.assertEqual(st["Script_Menu.dropper"], simlib.obj(self.d[M], "Dropper")["id"])

    def test_mass_production_lanes(self):
        s = Script().at(0, "set Script_Logo.MASS_PRODUCTION true")
        to_menu(s)
        for f in range(M, M + 80):
            s.dump(f)
        d = simlib.run(s.text(), M + 80)
        self.assertTrue(near(menu_fields(d[0])["delayTime"], 0.15))
        lanes = []
        for dump in d:
            lane = menu_fields(dump)["lane"]
            if not lanes or lanes[-1] != lane:
                lanes.append(lane)
        self.assertEqual(lanes[:9], [3, 6, 1, 4, 7, 2, 5, 0, 3])


class Presses(unittest.TestCase):
    def press(self, x, y, before=""):
        s = to_menu()
        if before:
            s.at(M + 1, before)
        s.press(M + 2, x, y).dump(M + 2).dump(M + 3)
        return simlib.run(s.text(), M + 4)

    def test_each_button(self):
        cases = [(PLAY, 0, False), (CUSTOM, 1, True), (CREDITS, 2, None)]
        for pos, index, custom in cases:
            for start in (False, True):
                with self.subTest(pos=pos, custom_before=start):
                    d = self.press(*pos, before=f"set Script_Menu.customGame {str(start).lower()}")
                    st = d[0]["settings"]
                    self.assertEqual(st["Script_Menu.menuCurr"], index)
                    self.assertEqual(st["Script_Menu.customGame"], start if custom is None else custom)
                    menu = simlib.obj(d[0], "Menu")
                    self.assertTrue(near(menu["position"], [0, 0, -0.4]))
                    self.assertEqual(menu["behaviours"][0]["type"], "Script_SubMenu")
                    self.assertTrue(clicked(d[0]))

    def test_exit_starts_the_doors(self):
        d = self.press(*EXIT)
        st = d[0]["settings"]
        self.assertTrue(st["Script_Menu.IsChanging"])
        self.assertTrue(st["Script_Menu.IsExiting"])
        self.assertEqual(st["Script_Menu.menuCurr"], 0)
        self.assertIsNone(simlib.obj(d[0], "Menu"))

    def test_hit_rectangle_edges(self):
        # Play: x 7.0 to 10.0, y -1.6 to -0.8, at its rest place even while still sliding in.
        cases = [((7.0, -1.2), True), ((10.0, -1.2), True), ((8.5, -0.8), True), ((8.5, -1.6), True),
                 ((6.99, -1.2), False), ((10.01, -1.2), False), ((8.5, -0.79), False),
                 ((8.5, -1.61), False)]
        for (x, y), hit in cases:
            with self.subTest(x=x, y=y):
                d = self.press(x, y)
                self.assertEqual(simlib.obj(d[0], "Menu") is not None, hit)

    def test_between_buttons_nothing(self):
        d = self.press(8.6, -1.7)
        self.assertIsNone(simlib.obj(d[0], "Menu"))
        self.assertFalse(clicked(d[0]))

    def test_ignored_while_changing(self):
        d = self.press(*PLAY, before="set Script_Menu.IsChanging true")
        self.assertIsNone(simlib.obj(d[0], "Menu"))

    def test_ignored_while_a_sub_menu_is_open(self):
        s = to_menu()
        s.press(M + 2, *PLAY)
        s.press(M + 5, *CUSTOM).dump(M + 5)
        d = simlib.run(s.text(), M + 6)[0]
        self.assertEqual(d["settings"]["Script_Menu.menuCurr"], 0)
        self.assertFalse(d["settings"]["Script_Menu.customGame"])
        self.assertEqual(len([o for o in d["objects"] if o["name"] == "Menu"]), 1)

    def test_back_then_next_press_taken(self):
        # Back on the Play screen at (3.98, -5); the main menu takes the very next frame's press.
        s = to_menu()
        s.press(M + 2, *PLAY)
        s.press(M + 4, 3.98, -5)
        s.press(M + 5, *CUSTOM).dump(M + 5).dump(M + 6)
        d = simlib.run(s.text(), M + 7)
        self.assertEqual(d[1]["settings"]["Script_Menu.menuCurr"], 1)
        self.assertIsNotNone(simlib.obj(d[1], "Menu"))

    def test_resized_window(self):
        # Recorded at 1136 x 640; presses on a 1600 x 640 window land on the centred design view.
        s = to_menu()
        s.at(M + 1, "screen 1600 640")
        s.press_px(M + 2, 850 + 232, 640 - 120).dump(M + 2)
        d = simlib.run(s.text(), M + 3)[0]
        self.assertEqual(d["settings"]["Script_Title.screen"], [0, 0, 1600, 640])
        self.assertTrue(near(d["settings"]["Script_Menu.mousePosition"], [8.5, -1.2]))
        self.assertIsNotNone(simlib.obj(d, "Menu"))


class NoVeilLeftBehind(unittest.TestCase):
    def test_menu_finishes_the_fade_from_black(self):
        # The quick way presses Start while the overlay is still dark; the menu fades it out.
        s = menu_path.to_menu()
        s.dump(menu_path.MENU_FIRST_FRAME)
        s.dump(menu_path.MENU_FIRST_FRAME + 150)
        d = menu_path.by_frame(menu_path.run(s, menu_path.MENU_FIRST_FRAME + 151))
        start = menu_path.obj(d[menu_path.MENU_FIRST_FRAME], "Transition")["color"][3]
        self.assertGreater(start, 0)
        self.assertEqual(menu_path.obj(d[menu_path.MENU_FIRST_FRAME + 150], "Transition")["color"][3], 0)


if __name__ == "__main__":
    unittest.main()
