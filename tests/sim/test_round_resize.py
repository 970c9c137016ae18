"""The round's overlay follows a window resized during the round (or switched to fullscreen)."""

import unittest

import roundlib as rl
import simlib


def layout(w, h):
    def px(factor):
        return (factor * h) / 640

    return {
        "healthBack": ([2.56 * h / 640, 1.56 * h / 640], [27 - w / 2 + px(128), h / 2 - 17 - px(78)]),
        "textTime": ([2.5 * h / 640, 2.5 * h / 640], [30 - w / 2 + px(125), h / 2 - px(200)]),
        "textScore": ([2.5 * h / 640, 2.5 * h / 640], [30 - w / 2 + px(125), h / 2 - px(250)]),
    }


class OverlayFollowsTheWindow(unittest.TestCase):
    def test_frame_clock_and_score_move_with_the_screen_size(self):
        s = rl.Script().add(10, "dump").add(20, "screen 1920 1080").add(20, "dump")
        s.add(30, "screen 800 600").add(30, "dump")
        d = s.run(31)
        for frame, (w, h) in ((10, (1136, 640)), (20, (1920, 1080)), (30, (800, 600))):
            for name, (scale, pos) in layout(w, h).items():
                o = simlib.obj(d[frame], name)
                with self.subTest(frame=frame, name=name):
                    simlib.assert_approx(self, o["localScale"][:2], scale, tol=1e-3)
                    simlib.assert_approx(self, o["localPosition"][:2], pos, tol=1e-3)
        # The bar keeps filling its band at the new size.
        bar = simlib.obj(d[30], "healthBar")
        simlib.assert_approx(self, bar["localScale"][0], 2.5 * 600 / 640, tol=1e-3)


if __name__ == "__main__":
    unittest.main()
