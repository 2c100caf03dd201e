"""The game's look in numbers: palette, the spinner catalogue and the sizes of the pieces that
both the picture generator and the layout generator need to agree on."""

# Background gradient (bottom to top) and the accents.
BG_DEEP = "#141633"
BG_HIGH = "#2a1f5c"
INK = "#1a1036"          # outline of white text
CARD = "#221b4d"         # panel fill
CARD_EDGE = "#5b4bb0"    # panel border

ACCENTS = {
    "coral": "#ff5e7e",
    "amber": "#ffb627",
    "mint": "#3ee6b0",
    "sky": "#3ab8ff",
    "violet": "#9b6bff",
    "lime": "#b4f03c",
}

# Spinner geometry in design units (the colour-match layout, scale 1).
ARM_REACH = 115.0        # centre of the spinner to the centre of an arm's cap
CAP_RADIUS = 34.0        # drawn cap; the game tests a circle of radius 32 around it
HUB_RADIUS = 46.0
FREE_SPIN_SCALE = 1.42   # the free-spin mode scales its spinner node by this

# Body themes: (light, base, dark, trim).
BODIES = {
    "graphite": ("#6b7191", "#3b3f5c", "#1d2036", "#9ea6d8"),
    "midnight": ("#4a6fd8", "#233c8f", "#111d4a", "#8fb4ff"),
    "plum": ("#a565d8", "#5f2d91", "#2d124a", "#d7a8ff"),
    "rose": ("#f27aa0", "#a8325a", "#52142b", "#ffc2d6"),
    "teal": ("#3fd0c0", "#147a74", "#073a37", "#a8fff4"),
    "gold": ("#ffe08a", "#d19a1c", "#6e4a06", "#fff3c4"),
    "chrome": ("#f4f6ff", "#a9afc8", "#50566f", "#ffffff"),
    "ember": ("#ff9a5c", "#c4461c", "#5c1a06", "#ffd0b0"),
    "forest": ("#7fdc6a", "#2f8a2a", "#11400f", "#cfffbf"),
    "ink": ("#5a5a78", "#26263a", "#0d0d18", "#b4f03c"),
    "ice": ("#c9f2ff", "#5fb4d8", "#1f5670", "#ffffff"),
    "royal": ("#8f86ff", "#3e2fc4", "#1a1066", "#ffb627"),
}

# The catalogue: name, arm count, arm style, body theme, palette (accent names), price.
# Names sort in the order given; the first one is the default spinner.
SPINNERS = [
    ("spinner_01", 3, "classic", "graphite", ["coral", "sky", "lime"], 0),
    ("spinner_02", 3, "blade", "plum", ["mint", "amber", "violet"], 50),
    ("spinner_03", 4, "classic", "midnight", ["coral", "amber", "mint", "sky"], 100),
    ("spinner_04", 3, "ring", "teal", ["sky", "coral", "amber"], 150),
    ("spinner_05", 4, "blade", "rose", ["violet", "lime", "coral", "sky"], 250),
    ("spinner_06", 5, "classic", "gold", ["coral", "amber", "lime", "sky", "violet"], 400),
    ("spinner_07", 4, "ring", "ember", ["amber", "mint", "violet", "coral"], 600),
    ("spinner_08", 5, "blade", "chrome", ["mint", "sky", "violet", "coral", "amber"], 800),
    ("spinner_09", 6, "classic", "forest", ["coral", "amber", "lime", "mint", "sky", "violet"], 1000),
    ("spinner_10", 5, "ring", "ice", ["lime", "coral", "sky", "amber", "violet"], 1500),
    ("spinner_11", 6, "blade", "ink", ["sky", "coral", "lime", "violet", "amber", "mint"], 2000),
    ("spinner_12", 6, "ring", "royal", ["amber", "sky", "coral", "mint", "violet", "lime"], 3000),
]

# Store tiles: anchored at their bottom-left corner inside the scroll area (700 wide).
TILE_W, TILE_H = 200, 240
TILE_COLUMNS = [20, 250, 480]
TILE_ROW_STEP = 260
TILE_MARGIN = 20
# The price pill of a locked tile: its size, and the height of its centre above the tile's bottom.
TILE_PILL_W, TILE_PILL_H = TILE_W - 44, 40
TILE_PILL_Y = 42
# The tint that turns a spinner's picture into the dark silhouette of a locked tile.
SILHOUETTE = "#1c1640"


def tile_positions():
    """Bottom-left corner of each catalogue entry's tile, first entry top-left."""
    rows = (len(SPINNERS) + len(TILE_COLUMNS) - 1) // len(TILE_COLUMNS)
    out = []
    for i in range(len(SPINNERS)):
        row, col = divmod(i, len(TILE_COLUMNS))
        out.append((TILE_COLUMNS[col], TILE_MARGIN + (rows - 1 - row) * TILE_ROW_STEP))
    return out


def arm_angles(n):
    """Arm directions in degrees, counter-clockwise from +x; the first arm points up."""
    return [90.0 - i * 360.0 / n for i in range(n)]
