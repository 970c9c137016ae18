"""The game's design figures the tests rely on, written once: the design screen, where the menus'
buttons rest, the page colours, the crate groups and the crates' fall. Tests compare what the game
does with these; where a figure follows from a dump (a camera, a drawn size), take it from the dump
(viewlib) instead.
"""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

# The design screen: 1136 x 640 pixels at 100 pixels a world unit; the menus' camera looks at the
# centre of that area with its half-height.
SCREEN_W, SCREEN_H = 1136, 640
UNIT_PX = 100
DESIGN_HALF_WIDTH, DESIGN_HALF_HEIGHT = 5.68, 3.2
MENU_CENTRE = (DESIGN_HALF_WIDTH, -DESIGN_HALF_HEIGHT)

# Seconds of game time in one frame step at the game's 50 a second (and in every physics step).
STEP = 0.02

# Page colours: every sprite and text starts in BASE; a chosen option is HIGHLIGHT, an excluded
# crate DIMMED.
BASE = [1.0, 1.0, 1.0, 0.8]
HIGHLIGHT = [1.0, 1.0, 0.7, 0.8]
DIMMED = [0.5, 0.5, 0.5, 0.8]

# Where buttons rest, in world units of the menu view: the main menu's four, the title's start,
# the sub-menus' page buttons and Start, a page's Done.
PLAY, CUSTOM, CREDITS, EXIT = (8.5, -1.2), (8.65, -2.2), (8.8, -3.2), (8.95, -4.2)
TITLE_START = (5.68, -5.4)
SUB_BACK, SUB_START = (3.98, -5), (7.38, -5)  # every sub-menu's Back; Play's and Custom's Start
DIFFICULTY_BUTTON, HELP_BUTTON = (3.98, -3.5), (7.38, -3.5)  # on the Play screen
CUSTOM_DIFFICULTY_BUTTON = (3.98, -3)  # on the Custom screen, with these two
GAMEPLAY_BUTTON, HAZARDS_BUTTON = (3.98, -4), (7.38, -4)
DONE = (8.38, -5)
HELP_BACK, HELP_NEXT = (3.98, -5), (7.38, -5)  # the Help pages' Back and Next
# The Gameplay page's four modes.
HAZARDZONE, TOWERFALL, DISGUISE, OFFGRID = (3.48, -2.5), (7.88, -2.5), (3.48, -3.75), (7.88, -3.75)

# The question before the game is left, its Yes and No around the menu centre.
CONFIRM_YES = (MENU_CENTRE[0] - 1.65, MENU_CENTRE[1] - 0.55)
CONFIRM_NO = (MENU_CENTRE[0] + 1.65, MENU_CENTRE[1] - 0.55)

# The death screen's To Menu and Play Again buttons, in pixels (origin bottom left) of the design
# screen.
DEATH_TO_MENU_PX, DEATH_PLAY_AGAIN_PX = (398, 140), (738, 140)

# The crate groups of the crate selection page.
HAZARD_NAMES = ["Box18 - Driller", "Box19 - Fragile", "Box21 - Bomb", "Box22 - InstaBomb"]
ENEMY_NAMES = ["Box25 - SmallEnemies", "Box26 - MediumEnemies", "Box27 - LargeEnemy"]
POWERUP_NAMES = ["Box28 - Health"]
GROUPS = {"Hazards": HAZARD_NAMES, "Enemies": ENEMY_NAMES, "Powerups": POWERUP_NAMES}

# How far each door's centre stands from the view's centre, open (door status 0) and shut (1),
# on the design view; in between it moves evenly with the status, and with the view's scale.
DOOR_OPEN, DOOR_SHUT = 5.09, 1.31

# The crates' lanes over the standard floor, ten wide.
LANES = [i - 4.5 for i in range(10)]

# How far a crate falls in one 0.02 s frame at the standard movementSpeed (0.1 x 60 x 0.5 x 0.02).
FALL = 0.06
