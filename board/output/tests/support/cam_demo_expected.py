"""What examples/boards/cam-demo.tza holds, worked out by hand from its lines.

Every value below was read off the board file and placed by hand: a pin's
centre is its component's origin plus the pin's offset (both components lie
at angle 0, unmirrored, so no turn applies), a pad's angle is the pin's
angle plus the component's (0), a pad's sizes are its padstack's "onLayer:"
width (along x before the turn) and height. Nothing here was taken from an
output of the programs. Lengths are inches, angles degrees counter-clockwise.
"""

# Pads of the board. Every pin and via is through-hole (Component to
# Solder), so each has the same pad on both copper layers.
#   name: (x, y, shape, width, height, angle, drill)
# U1 at (1, 1.2): pins at offsets -0.3, -0.1, 0.1, 0.3 along x.
# J1 at (2.4, 0.6), J2 at (1.2, 0.5): one pin at the origin.
PADS = {
    "U1.1": (0.7, 1.2, "round", 0.06, 0.06, 0.0, 0.035),        # RND60
    "U1.2": (0.9, 1.2, "oval", 0.08, 0.05, 30.0, 0.03),         # OVL80, pin at 30
    "U1.3": (1.1, 1.2, "square", 0.06, 0.06, 0.0, 0.035),       # SQR60
    "U1.4": (1.3, 1.2, "rectangular", 0.08, 0.04, 45.0, 0.02),  # RCT80, pin at 45
    "J1.1": (2.4, 0.6, "round", 0.06, 0.06, 0.0, 0.035),        # in the GND pour on Solder
    "J2.1": (1.2, 0.5, "round", 0.06, 0.06, 0.0, 0.035),
    "via@1.8,0.6": (1.8, 0.6, "round", 0.04, 0.04, 0.0, 0.02),    # VIA40
    "via@1.2,0.3": (1.2, 0.3, "round", 0.034, 0.034, 0.0, 0.012),  # VIA34
}

# The pad connected to the copper pour (net GND, Solder): its thermal
# spokes may add flashes and draws around it.
THERMAL_PADS = {"Solder": ["J1.1"]}

# The pads no trace of the layer touches (a trace ends at its pin's centre,
# so its copper would fill part of the pad's hole): read off the "@seg"
# lines of each net.
FREE_PADS = {
    "Component": ["U1.1", "J1.1"],
    "Solder": ["U1.2", "U1.3", "U1.4", "J2.1"],
}

# The mounting hole ("*hole Component Solder 0.2 1.8 0.125 0.02"): drilled,
# not plated; the films show it as a round flash 0.8 times its diameter
# (0.1), which the film check allows about it.
HOLES = [(0.2, 1.8, 0.125)]

# Trace segments by layer: (x1, y1, x2, y2, width), from the "@seg" lines.
SEGMENTS = {
    "Component": [
        (0.9, 1.2, 0.9, 0.8, 0.012),  # SIGA
        (0.9, 0.8, 1.1, 0.8, 0.012),
        (1.1, 0.8, 1.1, 1.2, 0.012),
        (1.3, 1.2, 1.6, 1.2, 0.012),  # SIGB
        (1.6, 1.2, 1.8, 1.2, 0.012),
        (1.8, 1.2, 1.8, 1.0, 0.012),
        (1.8, 1.0, 1.8, 0.6, 0.012),
        (1.2, 0.3, 1.2, 0.5, 0.012),
    ],
    "Solder": [
        (1.8, 0.6, 1.8, 0.3, 0.008),  # SIGB
        (1.8, 0.3, 1.2, 0.3, 0.008),
        (0.7, 1.2, 0.7, 0.95, 0.02),  # GND
        (0.7, 0.95, 2.4, 0.95, 0.02),
        (2.4, 0.95, 2.4, 0.6, 0.02),
    ],
}

# The board outline ("*line BoardOutline ..."), on every film page.
OUTLINE = [
    (0.0, 0.0, 3.0, 0.0, 0.01),
    (3.0, 0.0, 3.0, 2.0, 0.01),
    (3.0, 2.0, 0.0, 2.0, 0.01),
    (0.0, 2.0, 0.0, 0.0, 0.01),
]

# The copper arc "*arc Component 1.6 1 0.2 0 90 0.012 0": centre (1.6, 1),
# radius 0.2, counter-clockwise from 0 to 90 degrees, so from
# (1.6 + 0.2, 1) = (1.8, 1) to (1.6, 1 + 0.2) = (1.6, 1.2), inside the
# corner SIGB's trace turns at (1.8, 1.2), touching it at both ends. A free
# arc is no copper of a net, so the trace itself goes round the corner:
# without it SIGB's connection from U1.4 to J2.1 would stay unrouted and be
# drawn on the film as a hairline.
ARCS = {
    "Component": [
        {"centre": (1.6, 1.0), "radius": 0.2, "start": (1.8, 1.0), "end": (1.6, 1.2), "width": 0.012},
    ],
}

# The drill tools of the "*drill" lines: T code -> diameter.
TOOLS = {1: 0.012, 2: 0.02, 3: 0.03, 4: 0.035, 5: 0.125}

# One hit per hole at its centre, with the diameter of its padstack's drill
# (or the hole's own): the pads above and the mounting hole.
HITS = sorted([(p[0], p[1], p[6]) for p in PADS.values()] + HOLES)

# Points for the film pictures: every pad centre has copper on both copper
# pages; the points between neighbouring pads of U1 (0.1 from each centre,
# beyond each pad's reach: the largest, U1.4's corner, lies 0.045 from its
# centre) and a point in the open board have none, on either page (no trace
# of either layer passes them: the nearest, GND's at x 0.7 and SIGA's at x
# 0.9 and 1.1, keep 0.09 or more away).
COPPER_POINTS = [(p[0], p[1]) for p in PADS.values()]
EMPTY_POINTS = [(0.8, 1.2), (1.0, 1.2), (1.2, 1.2), (1.5, 1.6), (2.6, 1.6)]

# The GND pour ("@areaFill Solder ... SOLID", its outline from (2, 0.2) to
# (2.8, 1.1)) is solid copper: these points lie 0.2 inside its edges, 0.2
# from GND's trace at x 2.4 and 0.28 from J1, so only the pour puts copper
# on them, on its own layer's film and on no other.
POUR_POINTS = {"Solder": [(2.2, 0.4), (2.6, 0.4)]}

# The design's extents as its extents pass finds them: every item draws in
# measure mode, a line widening them by half its pen. The outline's lines
# are 0.01 wide, so the box reaches 0.005 beyond the outline's corners;
# everything else lies inside the outline (the mounting hole reaches 1.8 +
# 0.0625 = 1.8625 in y, the texts and displays stay within 0.1 of their
# owners, all of them well inside).
EXTENTS = ((-0.005, -0.005), (3.005, 2.005))
