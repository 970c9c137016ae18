"""Fair deaths: a crate crushes the hero only when it comes down on him from above while he
stands; rides, drops and landings hold in long frames; a spent robot stays spent."""

import unittest

import herolib as hl
import simlib

T = hl.SETTLE


def first(frames, pred):
    for f in frames:
        if pred(f):
            return f
    return None


class TwoShurikensOneStep(unittest.TestCase):
    def test_a_robot_killed_once_takes_no_second_hit(self):
        # Small robots (health 25) crowd round the hero; two shurikens reach them in the same
        # physics step (a frame of no time between the throws). The first kills one robot; the
        # second must not strike that robot again: every "-25" shown is a robot killed.
        x0 = hl.start_x()
        probe = hl.Script().dump_range(T - 2, T - 1).run(T - 1)
        qx, qy = hl.screen_point(probe[T - 2])
        s = hl.Script()
        s.add(T, "spawn %r 1 Box25 - SmallEnemies" % x0)
        for k in (1, 2):
            s.add(T, "spawn %r %r Box0" % (x0, 1.0 + k))
        for f in (T + 1, T + 2):
            s.add(f, "pointer %r %r" % (qx + 200, qy))
            s.add(f, "down2")
        s.add(T + 2, "dt 0")
        s.dump_range(T, T + 8)
        d = s.run(T + 8)
        released = len(simlib.objs(d[T + 1], tag="Enemy"))
        self.assertEqual(released, 8)
        for f in range(T + 1, T + 8):
            for r in simlib.objs(d[f], tag="Enemy"):
                self.assertGreaterEqual(r["localScale"][2], 0, f)
        end = d[T + 7]
        killed = released - len(simlib.objs(end, tag="Enemy"))
        bubbles = simlib.objs(end, name="textBubble")
        self.assertEqual(len(bubbles), killed)
        self.assertEqual(killed, 2)
        self.assertEqual(simlib.objs(end, name="Player_Shuriken"), [])


if __name__ == "__main__":
    unittest.main()
