"""Every event of a round has its sound, on a channel of its own: the dump's audio section lists
the one-shots started in each frame, beside the menus' sound-effect player."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import unittest

import herolib as hl
import simlib
import roundlib as rl
import test_player_contacts as contacts
import test_projectile as projectile

T = hl.SETTLE


def shots(d):
    return d["audio"]["oneShots"]


def frames_with(d, clip):
    """The frames that asked for the clip, from any sound source."""
    return [f for f in sorted(d) if clip in simlib.started(d[f])]


class Crates(unittest.TestCase):
    """Lanes on the far side of the arena from the hero (who starts near x = 0.6)."""

    @classmethod
    def setUpClass(cls):
        s = rl.Script()
        s.spawn(1, -4.5, 1, "Box0").spawn(30, -4.5, 3, "Box9")  # lands on a crate too weak for it
        s.spawn(1, -3.5, 1, "Box5").spawn(30, -3.5, 3, "Box18 - Driller")
        s.spawn(1, 4.5, 3, "Box22 - InstaBomb")
        # Later, a fragile crate turns the row at its height to glass; a crate dropped on the
        # glass crate beside it shatters it.
        s.spawn(150, -1.5, 1, "Box9").spawn(150, -2.5, 1, "Box19 - Fragile")
        s.spawn(180, -2.5, 3, "Box9").spawn(250, -1.5, 4, "Box9")
        cls.d = s.dump_range(0, 330).run(330)

    def test_each_event_plays_its_own_sound(self):
        for clip in ("Sounds/CrateLand", "Sounds/CrateBreak", "Sounds/Drill", "Sounds/Blast",
                     "Sounds/Glass", "Sounds/GlassBreak"):
            with self.subTest(clip):
                self.assertTrue(frames_with(self.d, clip), clip)

    def test_a_landing_and_the_break_it_causes_both_play_in_its_frame(self):
        breaks = frames_with(self.d, "Sounds/CrateBreak")
        f = breaks[0]
        self.assertIn("Sounds/CrateLand", shots(self.d[f]))
        # Many crates landing in one frame make one thud, not a pile of them.
        for g in self.d:
            self.assertEqual(len(shots(self.d[g])), len(set(shots(self.d[g]))))

    def test_the_menu_player_is_left_alone(self):
        for f in frames_with(self.d, "Sounds/CrateLand"):
            self.assertIsNone(self.d[f]["audio"]["soundfx"]["clip"])


class Actors(unittest.TestCase):
    def test_robots_fire_and_die_with_their_sounds(self):
        x0 = hl.start_x()
        side = 1 if x0 < 0 else -1
        d, _ = projectile.Robots().robot_scene(T + 240, throws=[(T + 100 + f, (side * 250, 0))
                                                                for f in range(0, 80, 4)])
        self.assertTrue(frames_with(d, "Sounds/PlasmaShot"))
        self.assertTrue(frames_with(d, "Sounds/RobotDeath"))

    def test_healing_chimes(self):
        x0 = hl.start_x()
        s = hl.Script().add(0, "set Script_Logo.INPUT_METHOD 1")
        s.add(T - 60, "spawn %r 9.5 Box28 - Health" % x0)
        s.add(T - 8, "spawn %r 1 Box22 - InstaBomb" % (x0 + 1.42))
        s.swipe(T - 8, (500, 300), (500, 400))
        d = s.dump_range(T - 10, T + 200).run(T + 200)
        chimes = frames_with(d, "Sounds/Heal")
        self.assertTrue(chimes)
        # Only while he holds on to the health crate, one for each ten points healed.
        for f in chimes:
            self.assertEqual(hl.support(d[f])["name"], "Health")
        healed = max(hl.health(d[f]) for f in d) - min(hl.health(d[f]) for f in d)
        self.assertIn(len(chimes), (int(healed // 10), int(healed // 10) + 1))

    def test_a_throw_and_a_landing_in_one_frame_both_play(self):
        s = rl.Script().spawn(1, -4.5, 3, "Box9")
        d = s.dump_range(0, 60).run(60)
        land = frames_with(d, "Sounds/CrateLand")[0]
        s = rl.Script().spawn(1, -4.5, 3, "Box9").add(land, "down2")
        d = s.dump_range(land, land + 1).run(land + 1)[land]
        self.assertIn("Sounds/CrateLand", shots(d))
        self.assertEqual(simlib.started(d, "hero"), ["Sounds/TapAttack"])


if __name__ == "__main__":
    unittest.main()
