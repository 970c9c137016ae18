"""Menu buttons, screen titles, the back panel and the health frame.

Buttons are light so that the game's tints (normal, highlighted yellow, dimmed grey) can be told apart.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

from palette import *
from svgkit import *


def button(label, w=300, h=80):
    """A light steel-cream plate with a darker lip underneath and a bold dark label."""
    ow = 6 if h >= 70 else 4
    r = h * 0.28
    b = rect(ow / 2, ow / 2, w - ow, h - ow, CREAM_DARK, rx=r, sw=ow)
    b += rect(ow / 2 + 4, ow / 2 + 2, w - ow - 8, h - ow - 12, CREAM, rx=r * 0.8)
    b += rect(ow / 2 + 16, ow / 2 + 6, w - ow - 32, 6 if h >= 70 else 4, WHITE, rx=3, opacity=0.9)
    if h >= 70:
        # bolt heads at both ends, a factory touch
        for x in (20, w - 20):
            b += circle(x, h / 2 - 4, 6, STEEL_LIGHT, sw=3)
    size = text_size(label, w - (70 if h >= 70 else 22), h, h * 0.5)
    b += text(w / 2, h / 2 - 4 + size * 0.36, label, size, fill=INK)
    return doc(w, h, b)


def title(label, w=500, h=100):
    """Screen title: big yellow letters with a heavy dark edge, no panel."""
    size = text_size(label, w - 20, h, h * 0.78, em=0.74)
    b = text(w / 2, h / 2 + size * 0.36, label, size, fill=YELLOW, stroke=INK, sw=max(8, size * 0.16))
    b += text(w / 2, h / 2 + size * 0.36, label, size, fill=YELLOW)
    return doc(w, h, b)


def menu_back():
    """The dark rounded panel behind sub-menus, pages and the death screen."""
    W, H = 1136, 640
    b = rect(8, 8, W - 16, H - 16, WALL_DARK, rx=40, stroke=CREAM, sw=10, fill_opacity=0.97)
    b += rect(26, 26, W - 52, H - 52, "none", rx=28, stroke=WALL_LIGHT, sw=4)
    for x, y in ((40, 40), (W - 40, 40), (40, H - 40), (W - 40, H - 40)):
        b += circle(x, y, 8, STEEL_LIGHT, sw=3)
    return doc(W, H, b)


def health_back():
    """Panel behind the health bar (in the slot at the top) and the clock and score lines below it;
    the lower part stays plain because the round writes its TIME and SCORE texts there."""
    W, H = 256, 156
    b = rect(2, 2, W - 4, H - 4, WHITE, rx=18, stroke=INK, sw=4)
    b += rect(1, 1, 254, 56, INK, rx=10)  # the slot around the 250 x 50 bar
    return doc(W, H, b)


def health_bar():
    """Plain white rounded bar: the game tints it."""
    return doc(250, 50, rect(0, 0, 250, 50, WHITE, rx=12))


def speaker_plate(S=96):
    """A light plate with a dark edge, so it reads over the menus and the arena alike, and the
    speaker on its left."""
    b = rect(3, 3, S - 6, S - 6, CREAM, rx=20, stroke=INK, sw=6)
    b += poly([(18, 38), (32, 38), (50, 20), (50, 76), (32, 58), (18, 58)], INK_SOFT, sw=5)
    return b


def muted():
    """The speaker with a red cross that shows while the sound is muted."""
    S = 96
    b = speaker_plate(S) + line(60, 34, 80, 62, RED, 9) + line(80, 34, 60, 62, RED, 9)
    return doc(S, S, b)


def sound():
    """The touch screen's sound switch while the sound plays: the speaker with two waves."""
    S = 96
    b = speaker_plate(S)
    b += path("M 60 36 Q 67 48 60 60", stroke=INK_SOFT, sw=6)
    b += path("M 68 28 Q 80 48 68 68", stroke=INK_SOFT, sw=6)
    return doc(S, S, b)


def pause():
    """The touch screen's pause control in a round: two bars on the same plate."""
    S = 96
    b = rect(3, 3, S - 6, S - 6, CREAM, rx=20, stroke=INK, sw=6)
    b += rect(30, 24, 12, 48, INK_SOFT, rx=3) + rect(54, 24, 12, 48, INK_SOFT, rx=3)
    return doc(S, S, b)


def gear():
    """The Options button of the main menu: a light plate with a dark cog wheel."""
    import math
    S = 96
    b = rect(3, 3, S - 6, S - 6, CREAM, rx=20, stroke=INK, sw=6)
    points = []
    for i in range(16):  # eight teeth, each a step out and a step in
        a0 = (i / 16) * 2 * math.pi
        for k, r in ((0, 34 if i % 2 == 0 else 25), (1, 34 if i % 2 == 0 else 25)):
            a = a0 + (k * 2 * math.pi / 16)
            points.append((S / 2 + r * math.cos(a), S / 2 + r * math.sin(a)))
    b += poly(points, INK_SOFT, sw=3)
    b += circle(S / 2, S / 2, 11, CREAM, sw=5)
    return doc(S, S, b)


def focus_frame():
    """The frame drawn around the focused button: a thick yellow band edged in ink, hollow, scaled
    to the button it marks (drawn for a 300 x 80 button, 12 pixels of it outside)."""
    W, H = 324, 104
    b = rect(5, 5, W - 10, H - 10, "none", rx=30, stroke=INK, sw=10)
    b += rect(5, 5, W - 10, H - 10, "none", rx=30, stroke=YELLOW, sw=5)
    return doc(W, H, b)


def aim_mark():
    """Where a jump or a throw will go in a round: a ring with a dot, light with a dark edge so
    that it reads over the arena's crates and walls alike."""
    S = 64
    b = circle(S / 2, S / 2, 24, "none", stroke=INK, sw=9)
    b += circle(S / 2, S / 2, 24, "none", stroke=YELLOW, sw=4)
    b += circle(S / 2, S / 2, 6, YELLOW, sw=3)
    return doc(S, S, b)


def chosen():
    """The tick badge beside a chosen option: a white tick on a dark disc in a white ring, told
    from the plain buttons by its shape and by light against dark, whatever colours one sees."""
    S = 64
    b = circle(S / 2, S / 2, S / 2 - 4, INK, stroke=WHITE, sw=5)
    b += polyline([(17, 33), (28, 44), (47, 21)], WHITE, 8)
    return doc(S, S, b)


BUTTONS = {
    "Menu/Play/ButtonStart": "START", "Menu/Play/ButtonBack": "BACK", "Menu/Play/ButtonDifficulty": "DIFFICULTY",
    "Menu/Play/ButtonHelp": "HELP", "Menu/Custom/ButtonGameplay": "GAMEPLAY", "Menu/Custom/ButtonHazards": "CRATES",
    "Menu/Difficulty/ButtonSafe": "SAFE", "Menu/Difficulty/ButtonStandard": "STANDARD",
    "Menu/Difficulty/ButtonDangerous": "DANGEROUS", "Menu/Difficulty/ButtonOverload": "OVERLOAD",
    "Menu/Difficulty/ButtonDone": "DONE", "Menu/Help/ButtonNext": "NEXT",
    "Menu/Buttons/ButtonPlay": "PLAY", "Menu/Buttons/ButtonCustom": "CUSTOM", "Menu/Buttons/ButtonCredits": "CREDITS",
    "Menu/Buttons/ButtonExit": "EXIT", "Menu/Death/ButtonToMenu.fw": "MENU", "Menu/Death/ButtonPlayAgain.fw": "PLAY AGAIN",
}
WIDE_BUTTONS = {
    "Menu/Gameplay/ButtonHazardzone": "HAZARD ZONE", "Menu/Gameplay/ButtonTowerfall": "TOWERFALL",
    "Menu/Gameplay/ButtonDisguise": "DISGUISE", "Menu/Gameplay/ButtonOffGrid": "OFF GRID",
}
# The pause panel of a round; its way back to the menu is the death screen's MENU button.
PAUSE_BUTTONS = {"Menu/Pause/ButtonResume": "RESUME", "Menu/Pause/ButtonQuit": "QUIT",
                 "Menu/Pause/ButtonOptions": "OPTIONS"}
# The Options screen and its Controls page; the value plates carry the game's own text.
OPTIONS_BUTTONS = {"Menu/Options/ButtonControls": "CONTROLS", "Menu/Options/ButtonDefaults": "DEFAULTS",
                   "Menu/Options/ButtonValue": ""}
CONFIRM_BUTTONS = {"Menu/Confirm/ButtonYes": "YES", "Menu/Confirm/ButtonNo": "NO"}
SMALL_BUTTONS = {"Menu/Hazards/ButtonAll": "ALL", "Menu/Hazards/ButtonOff": "OFF"}
TITLES = {
    "Menu/Play/TitlePlay": "PLAY", "Menu/Custom/TitleCustom": "CUSTOM", "Menu/Credits/TitleCredits": "CREDITS",
    "Menu/Difficulty/TitleDifficulty": "DIFFICULTY", "Menu/Help/TitleHelp": "HELP",
    "Menu/Gameplay/TitleGameplay": "GAMEPLAY MODES", "Menu/Hazards/TitleHazards": "CRATES",
    "Menu/Death/TitleDeath.fw": "GAME OVER", "Menu/Options/TitleOptions": "OPTIONS",
    "Menu/Options/TitleControls": "CONTROLS",
}


def assets():
    out = [(p, 300, 80, button(t)) for p, t in BUTTONS.items()]
    out += [(p, 300, 80, button(t)) for p, t in PAUSE_BUTTONS.items()]
    out += [(p, 300, 80, button(t)) for p, t in OPTIONS_BUTTONS.items()]
    out += [("Menu/Options/ButtonMinus", 72, 64, button("-", 72, 64)),
            ("Menu/Options/ButtonPlus", 72, 64, button("+", 72, 64)),
            ("Menu/Options/ButtonGear", 96, 96, gear()),
            ("Menu/Focus", 324, 104, focus_frame()),
            ("Gui/AimMark", 64, 64, aim_mark())]
    out += [(p, 300, 80, button(t)) for p, t in CONFIRM_BUTTONS.items()]
    out += [("Menu/Pause/TitlePause", 500, 100, title("PAUSED"))]
    out += [(p, 400, 80, button(t, 400, 80)) for p, t in WIDE_BUTTONS.items()]
    out += [(p, 120, 50, button(t, 120, 50)) for p, t in SMALL_BUTTONS.items()]
    out += [(p, 500, 100, title(t)) for p, t in TITLES.items()]
    out += [("Menu/MenuBack", 1136, 640, menu_back()),
            ("Gui/Health_back.fw", 256, 156, health_back()),
            ("Gui/Health_bar.fw", 250, 50, health_bar()),
            ("Gui/Muted", 96, 96, muted()),
            ("Gui/Sound", 96, 96, sound()),
            ("Gui/Pause", 96, 96, pause()),
            ("Menu/Chosen", 64, 64, chosen())]
    return out
