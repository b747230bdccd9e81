"""What examples/boards/two-layer.tza holds, worked out by hand from its lines
(as cam_demo_expected.py does for the other example board).

R1 and R2 lie at angle 0, R3 at 90: a pin's offset (-0.04, 0) or (0.04, 0)
turned by 90 counter-clockwise is (0, -0.04) or (0, 0.04). The footprint's
pads are SMD ("smtTop"): on Component only, 0.04 wide and 0.05 high, no
drill; R3's are turned by 90. The one via (VIA40) is through-hole; its
padstack line "@padStack VIA40 0.005 ..." gives it a drill of 0.005.
Lengths are inches, angles degrees counter-clockwise.
"""

PADS = {
    "R1.1": (0.46, 0.5, "square", 0.04, 0.05, 0.0, 0.0),
    "R1.2": (0.54, 0.5, "square", 0.04, 0.05, 0.0, 0.0),
    "R2.1": (1.46, 0.5, "square", 0.04, 0.05, 0.0, 0.0),
    "R2.2": (1.54, 0.5, "square", 0.04, 0.05, 0.0, 0.0),
    "R3.1": (1.5, 1.46, "square", 0.04, 0.05, 90.0, 0.0),
    "R3.2": (1.5, 1.54, "square", 0.04, 0.05, 90.0, 0.0),
    "via@1.7,0.5": (1.7, 0.5, "round", 0.04, 0.04, 0.0, 0.005),
}
PAD_LAYERS = {name: ("Component",) for name in PADS if name.startswith("R")}

THERMAL_PADS = {}
HOLES = []

SEGMENTS = {
    "Component": [
        (0.54, 0.5, 1.46, 0.5, 0.012),  # IN
        (1.54, 0.5, 1.7, 0.5, 0.012),   # OUT
    ],
    "Solder": [
        (1.7, 0.5, 1.7, 1.46, 0.012),   # OUT
        (1.7, 1.46, 1.5, 1.46, 0.012),
        (0.46, 0.5, 0.3, 0.5, 0.012),   # GND
        (0.3, 0.5, 0.3, 1.54, 0.012),
        (0.3, 1.54, 1.5, 1.54, 0.012),
    ],
}

OUTLINE = [
    (0.0, 0.0, 2.0, 0.0, 0.01),
    (2.0, 0.0, 2.0, 2.0, 0.01),
    (2.0, 2.0, 0.0, 2.0, 0.01),
    (0.0, 2.0, 0.0, 0.0, 0.01),
]

ARCS = {}

# The nets OUT and GND reach R3.1 and R1.1 by traces on Solder, but those
# pads are on Component only (SMD) and no via joins them: the two
# connections stay unrouted and their lines may show between the pads'
# centres, R2.2 (1.54, 0.5) to R3.1 (1.5, 1.46) and R1.1 (0.46, 0.5) to
# R3.2 (1.5, 1.54) (the "+" lines of the nets).
UNROUTED = [(1.54, 0.5, 1.5, 1.46), (0.46, 0.5, 1.5, 1.54)]

# "*drill 1 0.005 0 0 A": the via's drill.
TOOLS = {1: 0.005}
HITS = [(1.7, 0.5, 0.005)]
