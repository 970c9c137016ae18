"""Esc in the menus: Back on every sub-menu, Done on every page, one level per press; on the
title and the main menu itself it asks before the game is left."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import design
import menu_path as mp
import simlib

F = mp.MENU_FIRST_FRAME
SUBS = {"Play": mp.PLAY, "Custom": mp.CUSTOM, "Credits": mp.CREDITS}
# Page, the sub-menu it opens from and its button there.
PAGES = [("Difficulty", "Play", design.DIFFICULTY_BUTTON), ("Help", "Play", design.HELP_BUTTON),
         ("Difficulty", "Custom", design.CUSTOM_DIFFICULTY_BUTTON),
         ("Gameplay", "Custom", design.GAMEPLAY_BUTTON), ("Hazards", "Custom", design.HAZARDS_BUTTON)]


def sub_menu(dump):
    o = simlib.obj(dump, "Menu")
    return o if o and o["active"] else None


class EscapeInMenus(unittest.TestCase):
    def test_esc_closes_each_sub_menu(self):
        for name, button in SUBS.items():
            with self.subTest(sub=name):
                s = mp.open_sub(mp.to_menu(), F + 2, button)
                s.at(F + 5, "key escape").dump(F + 4).dump(F + 5).dump(F + 6)
                # The main menu takes the next press again: Credits opens.
                s.press(F + 8, *mp.CREDITS).dump(F + 9)
                d = mp.by_frame(mp.run(s, F + 10))
                self.assertIsNotNone(sub_menu(d[F + 4]))
                self.assertEqual(d[F + 5]["audio"]["soundfx"]["clip"], "Sounds/ButtonPress")
                self.assertTrue(d[F + 5]["audio"]["soundfx"]["playing"])
                self.assertIsNone(simlib.obj(d[F + 6], "Menu"))
                self.assertEqual(d[F + 9]["settings"]["Script_Menu.menuCurr"], 2)
                self.assertIsNotNone(sub_menu(d[F + 9]))

    def test_esc_closes_each_page_and_only_the_page(self):
        for page, sub, button in PAGES:
            with self.subTest(page=page, sub=sub):
                s = mp.open_sub(mp.to_menu(), F + 2, SUBS[sub])
                s.press(F + 4, *button)
                if page == "Help":
                    s.press(F + 7, *design.HELP_NEXT)  # on to the second help page first
                if page == "Difficulty":
                    s.press(F + 7, 2.98, -2)  # a change on the page that Esc keeps
                s.at(F + 10, "key escape").dump(F + 9).dump(F + 10).dump(F + 11)
                d = mp.by_frame(mp.run(s, F + 12))
                self.assertIsNotNone(simlib.obj(d[F + 9], "SubMenu"))
                self.assertIsNone(sub_menu(d[F + 9]))
                self.assertIsNone(simlib.obj(d[F + 11], "SubMenu"))
                # The sub-menu is back as it was, not closed by the same Esc.
                back = sub_menu(d[F + 11])
                self.assertIsNotNone(back)
                self.assertEqual(back["id"], simlib.obj(d[F + 9], "Menu")["id"])
                if page == "Difficulty":
                    self.assertEqual(d[F + 11]["settings"]["Script_Menu.difficulty"], "safe")

    def test_two_escapes_go_back_two_levels(self):
        s = mp.open_sub(mp.to_menu(), F + 2, mp.PLAY)
        s.press(F + 4, *design.HELP_BUTTON)
        s.at(F + 7, "key escape").at(F + 8, "key escape").dump(F + 9)
        d = mp.by_frame(mp.run(s, F + 10))
        self.assertIsNone(simlib.obj(d[F + 9], "Menu"))
        self.assertIsNone(simlib.obj(d[F + 9], "SubMenu"))

    def test_esc_while_the_doors_close_does_nothing(self):
        s = mp.open_sub(mp.to_menu(), F + 2, mp.PLAY).press(F + 4, *design.SUB_START)  # Start: doors
        s.at(F + 6, "key escape").dump(F + 7)
        d = mp.by_frame(mp.run(s, F + 8))
        self.assertTrue(d[F + 7]["settings"]["Script_Menu.IsChanging"])
        self.assertIsNotNone(sub_menu(d[F + 7]))
        self.assertIsNone(simlib.obj(d[F + 7], "ConfirmBack"))


QUESTION = ("ConfirmBack", "textConfirm", "buttonConfirmYes", "buttonConfirmNo")
YES, NO = design.CONFIRM_YES, design.CONFIRM_NO  # the question's buttons


def asking(dump):
    return all((simlib.obj(dump, n) or {}).get("visible") for n in QUESTION)


class LeavingAsks(unittest.TestCase):
    def test_esc_on_the_main_menu_asks_before_leaving(self):
        s = mp.to_menu().at(F + 2, "key escape").dump(F + 2)
        s.at(F + 2, "shot /tmp/tavik-leave-question.png")
        s.press(F + 3, *mp.PLAY).dump(F + 4)  # the menu's buttons wait for the answer
        s.press(F + 5, *NO).dump(F + 6)
        s.at(F + 8, "key escape").press(F + 10, *YES).dump(F + 10)
        d = mp.by_frame(mp.run(s, F + 11))
        self.assertTrue(asking(d[F + 2]))
        self.assertEqual(simlib.obj(d[F + 2], "textConfirm")["text"], "LEAVE THE GAME?")
        self.assertFalse(d[F + 2]["settings"]["Script_Menu.IsExiting"])
        self.assertIsNone(simlib.obj(d[F + 4], "Menu"))
        self.assertTrue(asking(d[F + 4]))
        self.assertIsNone(simlib.obj(d[F + 6], "ConfirmBack"))
        self.assertFalse(d[F + 6]["settings"]["Script_Menu.IsExiting"])
        # YES takes Exit's way out: the doors and the fade to black, then the quit.
        self.assertTrue(d[F + 10]["settings"]["Script_Menu.IsExiting"])
        self.assertIsNone(simlib.obj(d[F + 10], "ConfirmBack"))

    def test_esc_on_the_title_asks_and_no_or_esc_stays(self):
        s = mp.Script().at(0, "dt 3").at(1, "dt 2")
        s.at(3, "key escape").dump(3)
        s.press(4, *mp.TITLE_START).dump(5)  # no start while it asks
        s.at(6, "key escape").dump(6)
        s.at(8, "key escape").press(9, *NO).dump(10)
        s.at(12, "key escape").press(13, *YES).dump(13)
        d = mp.by_frame(mp.run(s, 20))
        title = lambda f: simlib.behaviour(simlib.obj(d[f], "Script_Title"), "Script_Title")
        self.assertTrue(asking(d[3]))
        self.assertFalse(title(5)["GameStart"])
        self.assertTrue(asking(d[5]))
        self.assertFalse(asking(d[6]))
        self.assertFalse(asking(d[10]))
        self.assertFalse(any(d[f]["quit"] for f in (3, 5, 6, 10)))
        self.assertTrue(d[13]["quit"])
        self.assertEqual(max(d), 13)


if __name__ == "__main__":
    unittest.main()
