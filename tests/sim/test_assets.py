"""Every image the game loads is built as a readable PNG at the size its layout relies on."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import struct
import unittest
import zlib

ASSETS = os.environ.get("TAVIK_ASSETS", os.path.join(os.path.dirname(__file__), "..", "..", "build", "assets"))

HERO = "Characters/Tavik_the_Ninja/Character - "
HERO_SETS = {"Standing/Standing": 4, "Standing_attack/Standing_attack": 2, "Jumping_attack/Jumping_attack": 2,
             "Jumping/Jumping": 3, "Jumping_flip/Jumping_flip": 1, "Climbing_front/Climbing_front": 1,
             "Climbing_side/Climbing_side": 4, "Climbing_under/Climbing_under": 5,
             "Hanging_front/Hanging_front": 2, "Climbing_top/Climbing_top": 1}
SPECIAL_CRATES = ["Box18 - Driller", "Box19 - Fragile", "Box20 - Glass", "Box21 - Bomb", "Box22 - InstaBomb",
                  "Box23 - Flamable", "Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy",
                  "Box28 - Health"]
BUTTONS = ["Menu/Play/ButtonStart", "Menu/Play/ButtonBack", "Menu/Play/ButtonDifficulty", "Menu/Play/ButtonHelp",
           "Menu/Custom/ButtonGameplay", "Menu/Custom/ButtonHazards", "Menu/Difficulty/ButtonSafe",
           "Menu/Difficulty/ButtonStandard", "Menu/Difficulty/ButtonDangerous", "Menu/Difficulty/ButtonOverload",
           "Menu/Difficulty/ButtonDone", "Menu/Help/ButtonNext", "Menu/Buttons/ButtonPlay",
           "Menu/Buttons/ButtonCustom", "Menu/Buttons/ButtonCredits", "Menu/Buttons/ButtonExit",
           "Menu/Death/ButtonToMenu.fw", "Menu/Death/ButtonPlayAgain.fw", "Menu/Pause/ButtonResume",
           "Menu/Pause/ButtonQuit"]
WIDE_BUTTONS = ["Menu/Gameplay/ButtonHazardzone", "Menu/Gameplay/ButtonTowerfall", "Menu/Gameplay/ButtonDisguise",
                "Menu/Gameplay/ButtonOffGrid"]
TITLES = ["Menu/Play/TitlePlay", "Menu/Custom/TitleCustom", "Menu/Credits/TitleCredits",
          "Menu/Difficulty/TitleDifficulty", "Menu/Help/TitleHelp", "Menu/Gameplay/TitleGameplay",
          "Menu/Hazards/TitleHazards", "Menu/Death/TitleDeath.fw", "Menu/Pause/TitlePause"]
OTHERS = ["Sprites/Explosion", "Sprites/Blood", "Sprites/LavaSplash", "Gui/CrateWarning", "Sprites/Logo", "Enemies/Enemy", "Weapons/Shot", "Weapons/ShotTrail",
          "Weapons/EnemyShot", "Weapons/EnemyShotTrail", "Gui/Health_back.fw", "Gui/Health_bar.fw", "GameTitle",
          "Background/Background", "Background/BackgroundLava", "Background/Dropper", "Background/Rail",
          "Background/Cable", "Menu/MenuBack", "Menu/Hazards/ButtonAll", "Menu/Hazards/ButtonOff", "Icons/tavik", "Gui/Muted",
          "Gui/Sound", "Gui/Pause"]


def png_info(rel):
    """(width, height) from the IHDR of a PNG, after checking the signature and the IHDR checksum."""
    with open(os.path.join(ASSETS, rel + ".png"), "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{rel}: not a PNG")
    length, kind = struct.unpack(">I4s", data[8:16])
    if kind != b"IHDR" or length != 13:
        raise AssertionError(f"{rel}: no IHDR")
    (crc,) = struct.unpack(">I", data[29:33])
    if zlib.crc32(data[12:29]) != crc:
        raise AssertionError(f"{rel}: damaged header")
    if b"IEND" not in data[-12:]:
        raise AssertionError(f"{rel}: truncated")
    return struct.unpack(">II", data[16:24])


def all_paths():
    out = [f"Boxes/Box{n}" for n in range(18)] + [f"Boxes/{s}" for s in SPECIAL_CRATES]
    out += [HERO + f"{name}{i}" for name, n in HERO_SETS.items() for i in range(n)]
    out += [HERO + "Jumping_smash/Jumping_smash0", "Character/Character - Standing/Standing0", "Sprites/Ground",
            "Background/TransDoor", "MAT_DROPPER"]
    return out + BUTTONS + WIDE_BUTTONS + TITLES + OTHERS


class AssetTest(unittest.TestCase):
    def test_every_path_is_a_readable_png(self):
        missing = [p for p in all_paths() if not os.path.isfile(os.path.join(ASSETS, p + ".png"))]
        self.assertEqual(missing, [])
        for p in all_paths():
            w, h = png_info(p)
            self.assertGreater(w * h, 0, p)

    def test_both_faces_of_the_font(self):
        # Bold texts take the bold face lying next to the regular one.
        for face in ("Regular", "Bold"):
            with open(os.path.join(ASSETS, "Fonts", "Arimo_%s.ttf" % face), "rb") as f:
                self.assertEqual(f.read(4), b"\x00\x01\x00\x00", face)

    def test_no_crate_24(self):
        self.assertFalse([n for n in os.listdir(os.path.join(ASSETS, "Boxes")) if n.startswith("Box24")])

    def test_layout_sizes(self):
        # (paths, exact size or (min w, max w, min h, max h))
        cases = [
            ([f"Boxes/Box{n}" for n in range(18)] + [f"Boxes/{s}" for s in SPECIAL_CRATES] + ["Sprites/Ground"],
             (250, 250)),
            (["MAT_DROPPER"], (1000, 140)),
            (["Icons/tavik"], (256, 256)),
            (["Gui/Health_back.fw"], (256, 156)),
            (["Gui/Health_bar.fw"], (250, 50)),
            (["Menu/MenuBack"], (1136, 640)),
            ([HERO + f"{name}{i}" for name, n in HERO_SETS.items() for i in range(n)]
             + ["Character/Character - Standing/Standing0"], (90, 110, 220, 250)),
            ([HERO + "Jumping_smash/Jumping_smash0"], (210, 250, 210, 250)),
            (BUTTONS, (280, 320, 70, 90)),
            (WIDE_BUTTONS, (380, 420, 70, 90)),
            (["Menu/Hazards/ButtonAll", "Menu/Hazards/ButtonOff"], (110, 130, 45, 55)),
            (TITLES, (450, 550, 90, 110)),
            (["Background/Background"], (1136, 4000, 640, 640)),
        ]
        for paths, want in cases:
            for p in paths:
                w, h = png_info(p)
                with self.subTest(path=p):
                    if len(want) == 2:
                        self.assertEqual((w, h), want)
                    else:
                        self.assertTrue(want[0] <= w <= want[1] and want[2] <= h <= want[3], (w, h))

    def test_doors_meet_and_cover(self):
        w, h = png_info("Background/TransDoor")
        self.assertEqual(h, 378)
        self.assertGreaterEqual(w, 2400)

    def test_rails_and_cables_are_tall_and_narrow(self):
        for p in ("Background/Rail", "Background/Cable"):
            w, h = png_info(p)
            self.assertGreater(h, 10 * w, p)

    def test_scalable_icon_ships_with_the_png(self):
        with open(os.path.join(ASSETS, "Icons", "tavik.svg"), encoding="utf-8") as f:
            self.assertIn("<svg", f.read(200))


if __name__ == "__main__":
    unittest.main()
