// The texts of the built-in symbol templates, one per device model kind.
// Pin names are the terminal names that each TEMPLATE attribute uses, in the
// order the simulator takes the terminals; pin lines end on the body drawn
// in the "@graphics" section.
#include "schematic/modelfiles/symbol_templates.h"

namespace {

// Pieces that several templates share: the type line, attribute groups,
// pin groups and drawings of a family of devices.
#define TPL_TYPE \
  "@type p\n" \
  "@attributes\n"
// The ?AREA/@AREA/ part of the TEMPLATE lines tests this attribute by name, so the two must be
// renamed together. It must stay ahead of the "@pins" line.
#define TPL_AREA \
  "a 0 u 0 0 0 0 hln 100 AREA=\n"
// The `M mark is replaced by TemplateSymbolText, so model name QX gives MODEL=QX. REFDES stays
// with each template because its letter differs: Q, J or B.
#define TPL_LABELS_25 \
  "a 0 sp 13 0 25 30 hln 100 MODEL=`M\n"
// Opens the pin section, so all part attributes must come before it. Each pin runs 10 units
// towards the body: c from (20,0) down to (20,10), b from (0,20) to (10,20), e from (20,40) up to
// (20,30).
#define TPL_PINS_CBE \
  "@pins\n" \
  "p 0 22 5 hln 100 c n 20 0 d\n" \
  "p 0 5 18 hln 100 b n 0 20 h\n" \
  "p 0 22 35 hln 100 e n 20 40 v\n"
// Opens the drawing and leaves it open, so a template can add strokes after it but no pins. Every
// stroke ends with its own ";" line. The base bar at x=10 spans y 12 to 28, and pin b meets its
// middle at y=20.
#define TPL_BJT_BODY \
  "@graphics 20 40 0 20 10\n" \
  "v 0 10 12\n" \
  "10 28\n" \
  ";\n" \
  "v 0 10 16\n" \
  "20 10\n" \
  ";\n" \
  "v 0 10 24\n" \
  "20 30\n" \
  ";\n"
// The corner (11,24) is the tip, next to the base bar, so the arrow points inwards; the npn arrow
// has its tip at the emitter end (20,30).
#define TPL_PNP_ARROW \
  "v 0 15 29\n" \
  "11 24\n" \
  "16 24\n" \
  ";\n"
// Uses the coordinates of TPL_PINS_CBE. The names must match %d, %g and %s in the TEMPLATE lines.
#define TPL_PINS_DGS \
  "@pins\n" \
  "p 0 22 5 hln 100 d n 20 0 d\n" \
  "p 0 5 18 hln 100 g n 0 20 h\n" \
  "p 0 22 35 hln 100 s n 20 40 v\n"
// The drain stroke leaves the channel at y=14 and turns up to (20,10), where pin d ends; the
// source mirrors it down to (20,30). The gate arrow is left to the template, since it alone tells
// the two channel types apart.
#define TPL_JFET_BODY \
  "@graphics 20 40 0 20 10\n" \
  "v 0 10 10\n" \
  "10 30\n" \
  ";\n" \
  "v 0 10 14\n" \
  "20 14\n" \
  "20 10\n" \
  ";\n" \
  "v 0 10 26\n" \
  "20 26\n" \
  "20 30\n" \
  ";\n"
// L and W are written with their names: L=2u appears as "L=2u" on the device line. The TEMPLATE
// line needs four pins, so this group belongs with TPL_MOS_BODY, which supplies b.
#define TPL_MOS_HEAD \
  "a 0 u 0 0 0 0 hln 100 L=\n" \
  "a 0 u 0 0 0 0 hln 100 W=\n" \
  "a 0 sp 13 0 35 30 hln 100 MODEL=`M\n" \
  "a 0 sp 9 0 35 10 hln 100 REFDES=M?\n" \
  "a 1 sp 0 0 0 0 hln 100 TEMPLATE=M^@REFDES %d %g %s %b @MODEL ?L/L=@L/ ?W/W=@W/\n"
// Holds both the pins and the drawing, so only strokes can follow it. The gate bar at x=10 stands
// apart from three channel pieces at x=13; drain, bulk and source meet their middles at y=13, 20
// and 27.
#define TPL_MOS_BODY \
  "@pins\n" \
  "p 0 22 5 hln 100 d n 20 0 d\n" \
  "p 0 5 18 hln 100 g n 0 20 h\n" \
  "p 0 22 35 hln 100 s n 20 40 v\n" \
  "p 0 25 18 hln 100 b n 30 20 u\n" \
  "@graphics 30 40 0 20 10\n" \
  "v 0 10 12\n" \
  "10 28\n" \
  ";\n" \
  "v 0 13 10\n" \
  "13 16\n" \
  ";\n" \
  "v 0 13 17\n" \
  "13 23\n" \
  ";\n" \
  "v 0 13 24\n" \
  "13 30\n" \
  ";\n" \
  "v 0 13 13\n" \
  "20 13\n" \
  "20 10\n" \
  ";\n" \
  "v 0 13 27\n" \
  "20 27\n" \
  "20 30\n" \
  ";\n" \
  "v 0 13 20\n" \
  "20 20\n" \
  ";\n"
// An ERC line applies to the pin line before it. This group stops right after the OUT pin, so the
// next line in the template must be OUT's ERC value: o for the amplifier, c for the comparator.
#define TPL_AMP5_HEAD \
  "a 0 sp 13 0 40 40 hln 100 MODEL=`M\n" \
  "a 0 sp 9 0 40 0 hln 100 REFDES=U?\n" \
  "a 1 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %+ %- %V+ %V- %OUT @MODEL\n" \
  "@pins\n" \
  "p 0 2 28 hln 100 + n 0 30 h\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=i\n" \
  "p 0 2 8 hln 100 - n 0 10 h\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=i\n" \
  "p 0 32 5 hln 100 V+ n 30 0 d\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=p\n" \
  "p 0 32 38 hln 100 V- n 30 40 v\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=p\n" \
  "p 0 52 18 hln 100 OUT n 60 20 u\n"
// The triangle repeats its first point to close. At x=30 its edges lie at y=10 and y=30, which is
// where the 10-unit V+ and V- pins end.
#define TPL_AMP5_BODY \
  "@graphics 60 40 0 0 10\n" \
  "v 0 10 0\n" \
  "10 40\n" \
  "50 20\n" \
  "10 0\n" \
  ";\n" \
  "v 0 13 10\n" \
  "17 10\n" \
  ";\n" \
  "v 0 13 30\n" \
  "17 30\n" \
  ";\n" \
  "v 0 15 28\n" \
  "15 32\n" \
  ";\n"
// Leaves out the TEMPLATE line because the last nodes differ (C1 and C2, or GND). Each template
// puts its own between this group and TPL_AMP7_PINS, which ends the attribute section.
#define TPL_AMP7_LABELS \
  "a 0 sp 13 0 50 60 hln 100 MODEL=`M\n" \
  "a 0 sp 9 0 50 0 hln 100 REFDES=U?\n"
// Ends at the OUT pin like TPL_AMP5_HEAD, so OUT's ERC line must come next; extra pins may follow
// before the body.
#define TPL_AMP7_PINS \
  "@pins\n" \
  "p 0 2 38 hln 100 + n 0 40 h\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=i\n" \
  "p 0 2 18 hln 100 - n 0 20 h\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=i\n" \
  "p 0 32 5 hln 100 V+ n 30 0 d\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=p\n" \
  "p 0 32 58 hln 100 V- n 30 60 v\n" \
  "a 0 u 0 0 0 10 hln 100 ERC=p\n" \
  "p 0 72 28 hln 100 OUT n 80 30 u\n"
// The taller triangle leaves room for pins at x=50, where the edges lie at y=20 and y=40: C1 from
// (50,10) and C2 or GND from (50,50) end exactly there.
#define TPL_AMP7_BODY \
  "@graphics 80 60 0 0 10\n" \
  "v 0 10 0\n" \
  "10 60\n" \
  "70 30\n" \
  "10 0\n" \
  ";\n" \
  "v 0 13 20\n" \
  "17 20\n" \
  ";\n" \
  "v 0 13 40\n" \
  "17 40\n" \
  ";\n" \
  "v 0 15 38\n" \
  "15 42\n" \
  ";\n"
// Takes effect on whichever pin line stands directly before it.
#define TPL_SUPPLY_ERC \
  "a 0 u 0 0 0 10 hln 100 ERC=p\n"
// The frame spans (10,0) to (40,30), so pins 1 and 2 end on its left side and 3 and 4 on its
// right. The drawing is already open at the end, so only strokes may follow.
#define TPL_SWITCH_PINS \
  "@pins\n" \
  "p 0 5 8 hln 100 1 n 0 10 h\n" \
  "p 0 5 28 hln 100 2 n 0 20 h\n" \
  "p 0 45 8 hln 100 3 n 50 10 u\n" \
  "p 0 45 28 hln 100 4 n 50 20 u\n" \
  "@graphics 50 30 0 10 10\n" \
  "r 0 10 0 40 30\n"
// Stubs run inwards from pins 3 and 4 to x=34. The lever rises from (34,20) to (30,11) and misses
// the upper stub, which shows the contact open.
#define TPL_SWITCH_LEVER \
  "v 0 40 10\n" \
  "34 10\n" \
  ";\n" \
  "v 0 40 20\n" \
  "34 20\n" \
  ";\n" \
  "v 0 34 20\n" \
  "30 11\n" \
  ";\n"
// Everything the two line templates share; they differ only in the strokes added after it. The
// TEMPLATE gives both nodes of port A before those of port B.
#define TPL_TRN_BODY \
  "a 0 u 0 0 0 0 hln 100 LEN=\n" \
  "a 0 sp 13 0 10 40 hln 100 MODEL=`M\n" \
  "a 0 sp 9 0 10 -2 hln 100 REFDES=T?\n" \
  "a 1 sp 0 0 0 0 hln 100 TEMPLATE=T^@REFDES %A+ %A- %B+ %B- @MODEL ?LEN/LEN=@LEN/\n" \
  "@pins\n" \
  "p 0 5 8 hln 100 A+ n 0 10 h\n" \
  "p 0 5 28 hln 100 A- n 0 20 h\n" \
  "p 0 55 8 hln 100 B+ n 60 10 u\n" \
  "p 0 55 28 hln 100 B- n 60 20 u\n" \
  "@graphics 60 30 0 10 10\n"

// The text starts on the same line as the raw string's delimiter because TemplateSymbolText has
// already written the "*symbol" line and its line end; a break here would put an empty line after
// it. The triangle points from pin 1 to the bar at pin 2, matching the anode-first order %1 %2.
constexpr char kDiode[] = R"T(d diode device
@type p
@attributes
a 0 u 0 0 0 0 hln 100 AREA=
a 0 sp 13 0 15 25 hln 100 MODEL=`M
a 0 sp 9 0 15 0 hln 100 REFDES=D?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=D^@REFDES %1 %2 @MODEL ?AREA/@AREA/
@pins
p 0 5 10 hln 100 1 n 0 10 h
p 0 25 10 hln 100 2 n 30 10 u
@graphics 30 20 0 10 10
v 0 20 5
20 15
;
v 0 12 5
12 15
20 10
12 5
;
v 0 10 10
12 10
;
)T";

// Bipolar transistors: collector on top, base at the left, emitter below.
constexpr char kNpn[] =
    "d npn bipolar transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=Q?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=Q^@REFDES %c %b %e @MODEL ?AREA/@AREA/\n"
    TPL_PINS_CBE
    TPL_BJT_BODY
    "v 0 15 30\n"
    "20 30\n"
    "17 25\n"
    ";\n";

// The TEMPLATE is the same as for npn: polarity comes from the named model, and only the
// description and arrow differ.
constexpr char kPnp[] =
    "d pnp bipolar transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=Q?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=Q^@REFDES %c %b %e @MODEL ?AREA/@AREA/\n"
    TPL_PINS_CBE
    TPL_BJT_BODY
    TPL_PNP_ARROW;

// The pnp symbol plus a short stroke left of the base bar, which sets it apart on a drawing. It
// still has three terminals.
constexpr char kLateralPnp[] =
    "d lateral pnp bipolar transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=Q?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=Q^@REFDES %c %b %e @MODEL ?AREA/@AREA/\n"
    TPL_PINS_CBE
    TPL_BJT_BODY
    TPL_PNP_ARROW
    "v 0 4 26\n"
    "8 26\n"
    ";\n";

// Junction and gallium arsenide field-effect transistors: drain on top,
// gate at the left, source below.
constexpr char kNjf[] =
    "d n-channel junction field-effect transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=J?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=J^@REFDES %d %g %s @MODEL ?AREA/@AREA/\n"
    TPL_PINS_DGS
    TPL_JFET_BODY
    "v 0 6 18\n"
    "10 20\n"
    "6 22\n"
    ";\n";

// The arrow tip at (4,20) points away from the channel; in the n-channel symbol it touches the
// channel at (10,20).
constexpr char kPjf[] =
    "d p-channel junction field-effect transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=J?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=J^@REFDES %d %g %s @MODEL ?AREA/@AREA/\n"
    TPL_PINS_DGS
    TPL_JFET_BODY
    "v 0 8 18\n"
    "4 20\n"
    "8 22\n"
    ";\n";

// Draws the channel as a narrow box, so drain and source strokes start at x=12 instead of 10. They
// still end at (20,10) and (20,30), as the shared pins require.
constexpr char kGasfet[] =
    "d gallium arsenide field-effect transistor\n"
    TPL_TYPE
    TPL_AREA
    TPL_LABELS_25
    "a 0 sp 9 0 25 10 hln 100 REFDES=B?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=B^@REFDES %d %g %s @MODEL ?AREA/@AREA/\n"
    TPL_PINS_DGS
    "@graphics 20 40 0 20 10\n"
    "r 0 10 10 12 30\n"
    "v 0 12 14\n"
    "20 14\n"
    "20 10\n"
    ";\n"
    "v 0 12 26\n"
    "20 26\n"
    "20 30\n"
    ";\n";

// Insulated-gate transistors: drain on top, gate at the left, source
// below, bulk at the right.
constexpr char kNmos[] =
    "d n-channel MOS transistor\n"
    TPL_TYPE
    TPL_MOS_HEAD
    TPL_MOS_BODY
    "v 0 17 18\n"
    "14 20\n"
    "17 22\n"
    ";\n";

// The arrow tip at (19,20) points along the bulk line towards pin b; in kNmos it points at the
// channel.
constexpr char kPmos[] =
    "d p-channel MOS transistor\n"
    TPL_TYPE
    TPL_MOS_HEAD
    TPL_MOS_BODY
    "v 0 16 18\n"
    "19 20\n"
    "16 22\n"
    ";\n";

// Unlike the bipolar templates, AREA is written with its name: a value of 2 gives "AREA=2" after
// the model, not a bare "2". The last stroke is the emitter arrow, its tip at (20,30) where pin e
// ends.
constexpr char kNigbt[] = R"T(d n-channel insulated-gate bipolar transistor
@type p
@attributes
a 0 u 0 0 0 0 hln 100 AREA=
a 0 sp 13 0 25 30 hln 100 MODEL=`M
a 0 sp 9 0 25 10 hln 100 REFDES=Z?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=Z^@REFDES %c %g %e @MODEL ?AREA/AREA=@AREA/
@pins
p 0 22 5 hln 100 c n 20 0 d
p 0 5 18 hln 100 g n 0 20 h
p 0 22 35 hln 100 e n 20 40 v
@graphics 20 40 0 20 10
v 0 10 12
10 28
;
v 0 13 10
13 30
;
v 0 13 14
20 14
20 10
;
v 0 13 26
20 26
20 30
;
v 0 16 28
20 30
18 25
;
)T";

// A magnetic core couples the inductors its L1 ... L6 attributes name.
constexpr char kCore[] = R"T(d magnetic core
@type p
@attributes
a 0 u 0 0 0 0 hln 100 L1=
a 0 u 0 0 0 0 hln 100 L2=
a 0 u 0 0 0 0 hln 100 L3=
a 0 u 0 0 0 0 hln 100 L4=
a 0 u 0 0 0 0 hln 100 L5=
a 0 u 0 0 0 0 hln 100 L6=
a 0 sp 13 0 20 30 hln 100 COUPLING=1
a 0 sp 13 0 20 20 hln 100 MODEL=`M
a 0 sp 9 0 20 10 hln 100 REFDES=K?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=K^@REFDES ?L1/L^@L1 /?L2/L^@L2 /?L3/L^@L3 /?L4/L^@L4 /?L5/L^@L5 /?L6/L^@L6 /@COUPLING @MODEL
@pins
@graphics 20 30 0 0 10
v 0 8 0
8 30
;
v 0 12 0
12 30
;
)T";

// Operational amplifiers and comparators: inputs at the left, output at
// the tip, supplies above and below.
constexpr char kOpamp5[] =
    "d operational amplifier\n"
    TPL_TYPE
    TPL_AMP5_HEAD
    "a 0 u 0 0 0 10 hln 100 ERC=o\n"
    TPL_AMP5_BODY;

// A subcircuit call matches nodes by position, so the model's subcircuit must list its terminals
// in this order, with C1 and C2 after OUT. The ERC=o line belongs to OUT and has to precede the C1
// pin.
constexpr char kOpamp7[] =
    "d operational amplifier with compensation pins\n"
    TPL_TYPE
    TPL_AMP7_LABELS
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %+ %- %V+ %V- %OUT %C1 %C2 @MODEL\n"
    TPL_AMP7_PINS
    "a 0 u 0 0 0 10 hln 100 ERC=o\n"
    "p 0 52 15 hln 100 C1 n 50 10 d\n"
    "a 0 u 0 0 0 10 hln 100 ERC=b\n"
    "p 0 52 48 hln 100 C2 n 50 50 v\n"
    "a 0 u 0 0 0 10 hln 100 ERC=b\n"
    TPL_AMP7_BODY;

// Same node order as kOpamp5; the differences are OUT's ERC value and the step drawn inside the
// triangle.
constexpr char kVcomp[] =
    "d voltage comparator\n"
    TPL_TYPE
    TPL_AMP5_HEAD
    "a 0 u 0 0 0 10 hln 100 ERC=c\n"
    TPL_AMP5_BODY
    "v 0 24 17\n"
    "28 17\n"
    "28 23\n"
    "32 23\n"
    ";\n";

// GND is the sixth and last node before the model name. Its pin takes the place C2 has in kOpamp7,
// and the step is kVcomp's moved by 10 in both directions to suit the larger triangle.
constexpr char kVcomp6[] =
    "d voltage comparator with output ground pin\n"
    TPL_TYPE
    TPL_AMP7_LABELS
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %+ %- %V+ %V- %OUT %GND @MODEL\n"
    TPL_AMP7_PINS
    "a 0 u 0 0 0 10 hln 100 ERC=c\n"
    "p 0 52 48 hln 100 GND n 50 50 v\n"
    TPL_SUPPLY_ERC
    TPL_AMP7_BODY
    "v 0 34 27\n"
    "38 27\n"
    "38 33\n"
    "42 33\n"
    ";\n";

// Voltage regulators and references.
constexpr char kVreg[] = R"T(d voltage regulator
@type p
@attributes
a 0 sp 13 0 10 30 hln 100 MODEL=`M
a 0 sp 9 0 10 -2 hln 100 REFDES=U?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %IN %ADJ %OUT @MODEL
@pins
p 0 12 12 hln 100 IN n 0 10 h
a 0 u 0 0 0 10 hln 100 ERC=p
p 0 22 18 hln 100 ADJ n 20 30 v
a 0 u 0 0 0 10 hln 100 ERC=i
p 0 38 12 hrn 100 OUT n 50 10 u
a 0 u 0 0 0 10 hln 100 ERC=p
@graphics 50 30 0 10 10
r 0 10 0 40 20
)T";

// Pin + is the first node of the subcircuit call and sits at the triangle's base; pin - is at the
// bar, whose bent ends distinguish it from the plain diode.
constexpr char kVref[] = R"T(d voltage reference
@type p
@attributes
a 0 sp 13 0 15 25 hln 100 MODEL=`M
a 0 sp 9 0 15 0 hln 100 REFDES=U?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %+ %- @MODEL
@pins
p 0 5 10 hln 100 + n 0 10 h
a 0 u 0 0 0 10 hln 100 ERC=p
p 0 25 10 hln 100 - n 30 10 u
a 0 u 0 0 0 10 hln 100 ERC=p
@graphics 30 20 0 10 10
v 0 18 5
20 5
20 15
22 15
;
v 0 12 5
12 15
20 10
12 5
;
v 0 10 10
12 10
;
)T";

// Two-terminal parts with a model: pin 1 at the left, pin 2 at the right.
constexpr char kCap[] = R"T(d capacitor
@type p
@attributes
a 0 u 0 0 0 0 hln 100 IC=
a 0 sp 13 0 10 25 hln 100 VALUE=1n
a 0 sp 13 0 10 35 hln 100 MODEL=`M
a 0 sp 9 0 10 0 hln 100 REFDES=C?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=C^@REFDES %1 %2 @MODEL @VALUE ?IC/IC=@IC/
@pins
p 0 5 10 hln 100 1 n 0 10 h
p 0 25 10 hln 100 2 n 30 10 u
@graphics 30 20 0 10 10
v 0 12 4
12 16
;
v 0 18 4
18 16
;
v 0 10 10
12 10
;
v 0 18 10
20 10
;
)T";

// In the drawing section an "a" line is an arc through three points, not an attribute. The five
// arcs join end to end from x=10 to x=30. Their trailing blanks are part of the raw string and go
// into the symbol text.
constexpr char kInd[] = R"T(d inductor
@type p
@attributes
a 0 u 0 0 0 0 hln 100 IC=
a 0 sp 13 0 10 25 hln 100 VALUE=10uH
a 0 sp 13 0 10 35 hln 100 MODEL=`M
a 0 sp 9 0 10 0 hln 100 REFDES=L?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=L^@REFDES %1 %2 @MODEL @VALUE ?IC/IC=@IC/
@pins
p 0 5 10 hln 100 1 n 0 10 h
p 0 35 10 hln 100 2 n 40 10 u
@graphics 40 20 0 10 10
a 0 10 10 12 8 14 10 
a 0 14 10 16 8 18 10 
a 0 18 10 20 8 22 10 
a 0 22 10 24 8 26 10 
a 0 26 10 28 8 30 10 
)T";

// TOLERANCE is kept on the part but not named in TEMPLATE, so it does not reach the device line.
// The zigzag is eight separate strokes, each starting where the last ended, from (10,10) to
// (30,10).
constexpr char kRes[] = R"T(d resistor
@type p
@attributes
a 0 u 0 0 0 0 hln 100 TOLERANCE=
a 0 sp 13 0 10 25 hln 100 VALUE=1k
a 0 sp 13 0 10 35 hln 100 MODEL=`M
a 0 sp 9 0 10 0 hln 100 REFDES=R?
a 1 sp 0 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 @MODEL @VALUE
@pins
p 0 5 10 hln 100 1 n 0 10 h
p 0 35 10 hln 100 2 n 40 10 u
@graphics 40 20 0 10 10
v 0 10 10
12 6
;
v 0 12 6
15 14
;
v 0 15 14
18 6
;
v 0 18 6
21 14
;
v 0 21 14
24 6
;
v 0 24 6
27 14
;
v 0 27 14
29 10
;
v 0 29 10
30 10
;
)T";

// Switches: the controlling pins 1 and 2 at the left, the switched pins 3
// and 4 at the right. The current-controlled switch senses the current
// through a zero-volt source between 1 and 2.
constexpr char kVswitch[] =
    "d voltage-controlled switch\n"
    TPL_TYPE
    "a 0 sp 13 0 10 40 hln 100 MODEL=`M\n"
    "a 0 sp 9 0 10 -2 hln 100 REFDES=S?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=S^@REFDES %3 %4 %1 %2 @MODEL\n"
    TPL_SWITCH_PINS
    TPL_SWITCH_LEVER;

// The "\\n" puts a backslash and an n into the text, keeping TEMPLATE on one line of the symbol; a
// real line end would cut the attribute short. For reference W1 at the top level the netlist gets
// a W1 line naming VW1, then a VW1 line with the 0V source across pins 1 and 2. The bracket drawn
// between those pins shows that current path.
constexpr char kIswitch[] =
    "d current-controlled switch\n"
    TPL_TYPE
    "a 0 sp 13 0 10 40 hln 100 MODEL=`M\n"
    "a 0 sp 9 0 10 -2 hln 100 REFDES=W?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=W^@REFDES %3 %4 VW^@REFDES @MODEL\\nVW^@REFDES %1 %2 0V\n"
    TPL_SWITCH_PINS
    "v 0 10 10\n"
    "16 10\n"
    "16 20\n"
    "10 20\n"
    ";\n"
    TPL_SWITCH_LEVER;

// Transmission lines: port A at the left, port B at the right.
constexpr char kTrn[] =
    "d transmission line\n"
    TPL_TYPE
    TPL_TRN_BODY
    "r 0 10 5 50 15\n"
    "v 0 10 20\n"
    "50 20\n"
    ";\n";

// Shares kind 20 with kTrn, whose row comes first; swapping the two rows would change the symbol
// that TemplateSymbolText gives for that kind.
constexpr char kTrn1[] =
    "d transmission line\n"
    TPL_TYPE
    TPL_TRN_BODY
    "v 0 10 10\n"
    "50 10\n"
    ";\n"
    "v 0 10 20\n"
    "50 20\n"
    ";\n"
    "c 0 30 15 5\n";

#undef TPL_TYPE
#undef TPL_AREA
#undef TPL_LABELS_25
#undef TPL_PINS_CBE
#undef TPL_BJT_BODY
#undef TPL_PNP_ARROW
#undef TPL_PINS_DGS
#undef TPL_JFET_BODY
#undef TPL_MOS_HEAD
#undef TPL_MOS_BODY
#undef TPL_AMP5_HEAD
#undef TPL_AMP5_BODY
#undef TPL_AMP7_LABELS
#undef TPL_AMP7_PINS
#undef TPL_AMP7_BODY
#undef TPL_SUPPLY_ERC
#undef TPL_SWITCH_PINS
#undef TPL_SWITCH_LEVER
#undef TPL_TRN_BODY

// The rows in table order (a lookup by kind takes the first row of it).
const CSymbolTemplate kRows[] = {
    {1, "diode", kDiode},      {2, "npn", kNpn},        {3, "pnp", kPnp},          {4, "njf", kNjf},
    {5, "pjf", kPjf},          {6, "nmos", kNmos},      {7, "pmos", kPmos},        {8, "core", kCore},
    {9, "nigbt", kNigbt},      {10, "opamp5", kOpamp5}, {11, "opamp7", kOpamp7},   {12, "vcomp", kVcomp},
    {22, "vcomp6", kVcomp6},   {13, "vreg", kVreg},     {14, "vref", kVref},       {15, "gasfet", kGasfet},
    {16, "cap", kCap},         {17, "ind", kInd},       {18, "res", kRes},         {19, "vswitch", kVswitch},
    {21, "iswitch", kIswitch}, {20, "trn", kTrn},       {20, "trn1", kTrn1},       {23, "lpnp", kLateralPnp},
};

}  // namespace

// The table is static, so callers neither free nor change it. A row's index is also the index of
// its replacement in symbol_templates.cpp. Rows are not sorted by kind (22 follows 12), so a kind
// must be searched for, not used as an index.
const CSymbolTemplate* SymbolTemplateRows() { return kRows; }
// Taken from the array itself, so an added row is counted without further change. Callers need it
// because the returned pointer carries no length and the table has no end marker.
int SymbolTemplateCount() { return static_cast<int>(sizeof kRows / sizeof kRows[0]); }
