"""Shared colours for every Tavik image: one limited palette keeps the factory consistent."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

INK = "#1d1a2b"  # the bold outline on everything
INK_SOFT = "#3a3550"
WHITE = "#fbf7ee"
CREAM = "#f3ead6"
CREAM_DARK = "#d6c9ab"

CARD = "#dba862"
CARD_DARK = "#b5813f"
CARD_LIGHT = "#ecc98a"
TAPE = "#f0dca6"

WOOD = "#c77b3c"
WOOD_DARK = "#99582a"
WOOD_LIGHT = "#e29b57"

STEEL = "#8d9cad"
STEEL_DARK = "#5c6a7b"
STEEL_LIGHT = "#c8d4df"
STEEL_DEEP = "#414c5c"

YELLOW = "#ffc935"
YELLOW_DARK = "#e09a12"
RED = "#e8473f"
RED_DARK = "#a82a2a"
ORANGE = "#ff8a2a"
CYAN = "#3ed3ea"
CYAN_DARK = "#1b8fb0"
GREEN = "#4fd46a"
GREEN_DARK = "#239145"
PINK = "#ff4fbf"
PINK_DARK = "#b0207f"

SUIT = "#363d60"
SUIT_DARK = "#222640"
SUIT_LIGHT = "#4a5170"
WRAP = "#d8d2c2"  # hand and foot wraps: light ends make his poses read when small
SKIN = "#f5cba3"
BAND = "#e8473f"
BAND_DARK = "#a82a2a"

WALL = "#46546f"
WALL_DARK = "#36425a"
WALL_LIGHT = "#5d6c8a"
LAVA = "#ff5a1f"
LAVA_HOT = "#ffc02b"
LAVA_DARK = "#8a2412"

ROBOT = "#8a6cc0"  # the factory's rogue robots: purple shells and pink plasma
ROBOT_DARK = "#5e4590"
ROBOT_LIGHT = "#b89ce6"
