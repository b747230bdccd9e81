// The attribute key table and the key tables of the item kinds, each kept
// once as data in its row order.
#include "board/model/attribute_keys.h"

#include <strings.h>

// Maps attribute key numbers to names and back, and lists which keys each item kind has. Name
// lookups scan this table from the top through RowByName and answer the number in the row they
// hit, while KeyName uses a key directly as the row index, so a named key's number has to equal
// its row. The last rows break that on purpose: they are second spellings, so LAYER gives the
// number of GRPH_LAYER. Kind lookups go through KindKeys, which picks a row of the second table,
// and AnswerKindKeys hands that row out in pieces. All tables are constant, so no call depends on
// an earlier one.
const PCBAttributeKey PCBAttributeKeys[kPCBAttributeKeyCount] = {
  {0, ""},
  {PCBKey::GRPH_LAYER, "GRPH_LAYER"},
  {PCBKey::GRPH_LINE_WIDTH, "GRPH_LINE_WIDTH"},
  {PCBKey::GRPH_FILLED, "GRPH_FILLED"},
  {PCBKey::GRPH_CENTER_X, "GRPH_CENTER_X"},
  {PCBKey::GRPH_CENTER_Y, "GRPH_CENTER_Y"},
  {PCBKey::GRPH_HEIGHT, "GRPH_HEIGHT"},
  {PCBKey::GRPH_WIDTH, "GRPH_WIDTH"},
  {PCBKey::GRPH_ANGLE, "GRPH_ANGLE"},
  {PCBKey::GRPH_DIAMETER, "GRPH_DIAMETER"},
  {PCBKey::ARC_CENTER_X, "ARC_CENTER_X"},
  {PCBKey::ARC_CENTER_Y, "ARC_CENTER_Y"},
  {PCBKey::ARC_START_ANGLE, "ARC_START_ANGLE"},
  {PCBKey::ARC_END_ANGLE, "ARC_END_ANGLE"},
  {PCBKey::ARC_RADIUS, "ARC_RADIUS"},
  {PCBKey::ARC_DIAMETER, "ARC_DIAMETER"},
  {PCBKey::ARC_X1, "ARC_X1"},
  {PCBKey::ARC_Y1, "ARC_Y1"},
  {PCBKey::ARC_X2, "ARC_X2"},
  {PCBKey::ARC_Y2, "ARC_Y2"},
  {PCBKey::LINE_ANGLE, "LINE_ANGLE"},
  {PCBKey::LINE_X1, "LINE_X1"},
  {PCBKey::LINE_Y1, "LINE_Y1"},
  {PCBKey::LINE_X2, "LINE_X2"},
  {PCBKey::LINE_Y2, "LINE_Y2"},
  {PCBKey::SEG_LAYER, "SEG_LAYER"},
  {PCBKey::SEG_WIDTH, "SEG_WIDTH"},
  {PCBKey::SEG_CLEARANCE, "SEG_CLEARANCE"},
  {PCBKey::SEG_X1, "SEG_X1"},
  {PCBKey::SEG_Y1, "SEG_Y1"},
  {PCBKey::SEG_X2, "SEG_X2"},
  {PCBKey::SEG_Y2, "SEG_Y2"},
  {PCBKey::SEG_PROTECTED, "SEG_PROTECTED"},
  {PCBKey::VIA_START_LAYER, "VIA_START_LAYER"},
  {PCBKey::VIA_END_LAYER, "VIA_END_LAYER"},
  {PCBKey::VIA_PADSTACK, "VIA_PADSTACK"},
  {PCBKey::VIA_X, "VIA_X"},
  {PCBKey::VIA_Y, "VIA_Y"},
  {PCBKey::VIA_TESTPOINT, "VIA_TESTPOINT"},
  {PCBKey::VIA_PROTECTED, "VIA_PROTECTED"},
  {PCBKey::VIA_PADSTACK_CLR, "VIA_PADSTACK_CLR"},
  {PCBKey::FILL_LAYER, "FILL_LAYER"},
  {PCBKey::FILL_HATCH_WIDTH, "FILL_HATCH_WIDTH"},
  {PCBKey::FILL_HATCH_SPACING, "FILL_HATCH_SPACING"},
  {PCBKey::FILL_CLEARANCE, "FILL_CLEARANCE"},
  {PCBKey::FILL_DISPLAY_MODE, "FILL_DISPLAY_MODE"},
  {PCBKey::FILL_SHOW_ISLANDS, "FILL_SHOW_ISLANDS"},
  {PCBKey::PINNUMBER, "PINNUMBER"},
  {PCBKey::PIN_NETNAME, "PIN_NETNAME"},
  {PCBKey::PIN_TYPE, "PIN_TYPE"},
  {PCBKey::PIN_START_LAYER, "PIN_START_LAYER"},
  {PCBKey::PIN_END_LAYER, "PIN_END_LAYER"},
  {PCBKey::PIN_PADSTACK, "PIN_PADSTACK"},
  {PCBKey::PIN_ERC, "PIN_ERC"},
  {PCBKey::PIN_X, "PIN_X"},
  {PCBKey::PIN_Y, "PIN_Y"},
  {PCBKey::PIN_ANGLE, "PIN_ANGLE"},
  {PCBKey::PIN_TESTPOINT, "PIN_TESTPOINT"},
  {PCBKey::PIN_PADSTACK_CLR, "PIN_PADSTACK_CLR"},
  {PCBKey::NETNAME, "NETNAME"},
  {PCBKey::NET_CLEARANCE, "NET_CLEARANCE"},
  {PCBKey::NET_TRACE_WIDTH, "NET_TRACE_WIDTH"},
  {PCBKey::NET_PADSTACK, "NET_PADSTACK"},
  {PCBKey::NET_ROUTING_STYLE, "NET_ROUTING_STYLE"},
  {PCBKey::NET_FIXED, "NET_FIXED"},
  {PCBKey::NET_PRIORITY, "NET_PRIORITY"},
  {PCBKey::NET_ADDTESTPOINT, "NET_ADDTESTPOINT"},
  {PCBKey::NET_SEG_LENGTH, "NET_SEG_LENGTH"},
  {PCBKey::NET_PIN_COUNT, "NET_PIN_COUNT"},
  {PCBKey::NET_VIA_COUNT, "NET_VIA_COUNT"},
  {PCBKey::NET_UNROUTED, "NET_UNROUTED"},
  {PCBKey::NET_FLOATING, "NET_FLOATING"},
  {PCBKey::REFDES, "REFDES"},
  {PCBKey::TYPE_NAME, "TYPE_NAME"},
  {PCBKey::FOOTPRINT, "FOOTPRINT"},
  {PCBKey::COMP_FIXED, "COMP_FIXED"},
  {PCBKey::VALUE, "VALUE"},
  {PCBKey::TOLERANCE, "TOLERANCE"},
  {PCBKey::COMP_LAYER, "COMP_LAYER"},
  {PCBKey::COMP_ANGLE, "COMP_ANGLE"},
  {PCBKey::COMP_X, "COMP_X"},
  {PCBKey::COMP_Y, "COMP_Y"},
  {PCBKey::COMP_MPC_X, "COMP_MPC_X"},
  {PCBKey::COMP_MPC_Y, "COMP_MPC_Y"},
  {PCBKey::CTN_TEMPLATE, "CTN_TEMPLATE"},
  {PCBKey::REFDES_TEMPLATE, "REFDES_TEMPLATE"},
  {PCBKey::FP_MPC_LAYER, "FP_MPC_LAYER"},
  {PCBKey::FP_MPC_X, "FP_MPC_X"},
  {PCBKey::FP_MPC_Y, "FP_MPC_Y"},
  {PCBKey::TEXT, "TEXT"},
  {PCBKey::TEXT_CLEARANCE, "TEXT_CLEARANCE"},
  {PCBKey::TEXT_LAYER, "TEXT_LAYER"},
  {PCBKey::TEXT_WIDTH, "TEXT_WIDTH"},
  {PCBKey::TEXT_HEIGHT, "TEXT_HEIGHT"},
  {PCBKey::TEXT_SPACING, "TEXT_SPACING"},
  {PCBKey::TEXT_WEIGHT, "TEXT_WEIGHT"},
  {PCBKey::TEXT_ANGLE, "TEXT_ANGLE"},
  {PCBKey::TEXT_JUST, "TEXT_JUST"},
  {PCBKey::TEXT_X, "TEXT_X"},
  {PCBKey::TEXT_Y, "TEXT_Y"},
  {PCBKey::HOLE_DIAMETER, "HOLE_DIAMETER"},
  {PCBKey::HOLE_START_LAYER, "HOLE_START_LAYER"},
  {PCBKey::HOLE_END_LAYER, "HOLE_END_LAYER"},
  {PCBKey::HOLE_PADSTACK, "HOLE_PADSTACK"},
  {PCBKey::HOLE_CLEARANCE, "HOLE_CLEARANCE"},
  {PCBKey::HOLE_X, "HOLE_X"},
  {PCBKey::HOLE_Y, "HOLE_Y"},
  {PCBKey::VOID_LAYER, "VOID_LAYER"},
  {PCBKey::KEEPOUT_LAYER, "KEEPOUT_LAYER"},
  {PCBKey::KEEPIN_LAYER, "KEEPIN_LAYER"},
  {PCBKey::SPARE_01, "SPARE_01"},
  {PCBKey::SPARE_02, "SPARE_02"},
  {PCBKey::SPARE_03, "SPARE_03"},
  {PCBKey::SPARE_04, "SPARE_04"},
  {PCBKey::SPARE_05, "SPARE_05"},
  {PCBKey::SPARE_06, "SPARE_06"},
  {PCBKey::SPARE_07, "SPARE_07"},
  {117, ""},
  {PCBKey::GRPH_LAYER, "LAYER"},
  {PCBKey::GRPH_WIDTH, "WIDTH"},
  {PCBKey::GRPH_FILLED, "FILLED"},
  {117, ""},
};

namespace {

// The keys kept in an item's list and always written.
const int kStoredKeys[] = {PCBKey::VIA_TESTPOINT, PCBKey::PIN_ERC,       PCBKey::PIN_TESTPOINT,
                           PCBKey::NET_CLEARANCE, PCBKey::NET_TRACE_WIDTH, PCBKey::NET_PADSTACK,
                           PCBKey::NET_PRIORITY,  PCBKey::NET_ADDTESTPOINT, PCBKey::VALUE,
                           PCBKey::TOLERANCE};

// The row of the first name equal to text ignoring case, -1 when none (or
// for no text). The empty text is the name of the empty rows: row 0, so it
// gives key 0.
int RowByName(const char* text) {
  if (text == nullptr) return -1;
  // The scan runs upwards and stops at the first match, so where two rows share a name the lower
  // one wins. The second spellings near the end are reached only because no earlier row has the
  // same name.
  for (int row = 0; row < kPCBAttributeKeyCount; ++row)
    if (strcasecmp(PCBAttributeKeys[row].name, text) == 0) return row;
  return -1;
}

// Five of these are also in kStoredKeys: trace width, padstack, clearance, priority and
// add-testpoint. An entry added or removed here needs the 13 in the net row of kPCBKindKeyTables
// changed with it.
const int kNetKeys[] = {PCBKey::NETNAME, PCBKey::NET_TRACE_WIDTH, PCBKey::NET_PADSTACK, PCBKey::NET_CLEARANCE, PCBKey::NET_ROUTING_STYLE, PCBKey::NET_FIXED, PCBKey::NET_PRIORITY, PCBKey::NET_ADDTESTPOINT, PCBKey::NET_SEG_LENGTH, PCBKey::NET_PIN_COUNT, PCBKey::NET_VIA_COUNT, PCBKey::NET_UNROUTED, PCBKey::NET_FLOATING};
// Only VALUE and TOLERANCE of these are stored keys. The COMP_MPC_X and COMP_MPC_Y keys have names
// in the key table but are not among a component's keys.
const int kComponentKeys[] = {PCBKey::REFDES, PCBKey::TYPE_NAME, PCBKey::FOOTPRINT, PCBKey::COMP_LAYER, PCBKey::COMP_ANGLE, PCBKey::COMP_X, PCBKey::COMP_Y, PCBKey::VALUE, PCBKey::TOLERANCE, PCBKey::COMP_FIXED};
// PIN_ERC and PIN_TESTPOINT are the stored keys here. Several PIN_ keys also serve footprint pins,
// so a PIN_ key alone does not tell which of the two kinds an item is.
const int kNetTerminalKeys[] = {PCBKey::PINNUMBER, PCBKey::PIN_NETNAME, PCBKey::PIN_START_LAYER, PCBKey::PIN_END_LAYER, PCBKey::PIN_PADSTACK, PCBKey::PIN_ERC, PCBKey::PIN_X, PCBKey::PIN_Y, PCBKey::PIN_ANGLE, PCBKey::PIN_TESTPOINT, PCBKey::PIN_PADSTACK_CLR};
const int kTraceSegmentKeys[] = {PCBKey::SEG_LAYER, PCBKey::SEG_WIDTH, PCBKey::SEG_CLEARANCE, PCBKey::SEG_X1, PCBKey::SEG_Y1, PCBKey::SEG_X2, PCBKey::SEG_Y2, PCBKey::SEG_PROTECTED};
// VIA_TESTPOINT is the one stored key of a via.
const int kViaKeys[] = {PCBKey::VIA_START_LAYER, PCBKey::VIA_END_LAYER, PCBKey::VIA_PADSTACK, PCBKey::VIA_X, PCBKey::VIA_Y, PCBKey::VIA_TESTPOINT, PCBKey::VIA_PROTECTED, PCBKey::VIA_PADSTACK_CLR};
const int kAreaFillKeys[] = {PCBKey::FILL_LAYER, PCBKey::FILL_HATCH_WIDTH, PCBKey::FILL_HATCH_SPACING, PCBKey::FILL_CLEARANCE, PCBKey::FILL_DISPLAY_MODE, PCBKey::FILL_SHOW_ISLANDS};
const int kAreaVoidKeys[] = {PCBKey::VOID_LAYER};
const int kKeepOutKeys[] = {PCBKey::KEEPOUT_LAYER};
const int kKeepInKeys[] = {PCBKey::KEEPIN_LAYER};
// The two template keys belong to this kind although their names lack the TEXT_ prefix, so a
// kind's keys cannot be found by matching prefixes.
const int kTextKeys[] = {PCBKey::TEXT, PCBKey::TEXT_CLEARANCE, PCBKey::CTN_TEMPLATE, PCBKey::REFDES_TEMPLATE};
const int kFootprintCentroidKeys[] = {PCBKey::FP_MPC_LAYER, PCBKey::FP_MPC_X, PCBKey::FP_MPC_Y};
// PIN_TYPE appears in this list only; the net name, layer span, ERC and testpoint keys appear only
// in the net terminal list.
const int kFootprintPinKeys[] = {PCBKey::PINNUMBER, PCBKey::PIN_TYPE, PCBKey::PIN_PADSTACK, PCBKey::PIN_X, PCBKey::PIN_Y, PCBKey::PIN_ANGLE};
const int kFootprintHoleKeys[] = {PCBKey::HOLE_DIAMETER, PCBKey::HOLE_CLEARANCE, PCBKey::HOLE_X, PCBKey::HOLE_Y, PCBKey::HOLE_START_LAYER, PCBKey::HOLE_END_LAYER};
// Lines, arcs, oblongs and rectangles share the GRPH_ keys for layer and line width and add their
// own geometry keys, so one key number can occur in several kinds.
const int kFootprintLineKeys[] = {PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER, PCBKey::LINE_X1, PCBKey::LINE_Y1, PCBKey::LINE_X2, PCBKey::LINE_Y2};
const int kFootprintArcKeys[] = {PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER, PCBKey::ARC_CENTER_X, PCBKey::ARC_CENTER_Y, PCBKey::ARC_DIAMETER, PCBKey::ARC_RADIUS, PCBKey::ARC_START_ANGLE, PCBKey::ARC_END_ANGLE};
// One list serves both shapes, which therefore share a single row in the kind table.
const int kFootprintOblongAndRectangleKeys[] = {PCBKey::GRPH_FILLED, PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER, PCBKey::GRPH_CENTER_X, PCBKey::GRPH_CENTER_Y, PCBKey::GRPH_HEIGHT, PCBKey::GRPH_WIDTH, PCBKey::GRPH_ANGLE};
}  // namespace

// Rows are found by position, so their order must follow the PCB_KEYS_ row numbers that callers
// pass to KindKeys. Each count is typed by hand and must equal the length of its array: too large
// a count lets a reader run past the end, too small a one hides the last keys.
const PCBKindKeys kPCBKindKeyTables[PCB_KEYS_ROW_COUNT] = {
  {"net", kNetKeys, 13},
  {"component", kComponentKeys, 10},
  {"net terminal", kNetTerminalKeys, 11},
  {"trace segment", kTraceSegmentKeys, 8},
  {"via", kViaKeys, 8},
  {"area fill", kAreaFillKeys, 6},
  {"area void", kAreaVoidKeys, 1},
  {"keep-out", kKeepOutKeys, 1},
  {"keep-in", kKeepInKeys, 1},
  {"text", kTextKeys, 4},
  {"footprint centroid", kFootprintCentroidKeys, 3},
  {"footprint pin", kFootprintPinKeys, 6},
  {"footprint hole", kFootprintHoleKeys, 6},
  {"footprint line", kFootprintLineKeys, 6},
  {"footprint arc", kFootprintArcKeys, 8},
  {"footprint oblong and rectangle", kFootprintOblongAndRectangleKeys, 8},
};

// Answers 0 when no row matches, which is also the number held by row 0, so a caller that must
// tell the two apart asks IsKeyName.
int KeyByName(const char* text) {
  int row = RowByName(text);
  return row < 0 ? 0 : PCBAttributeKeys[row].number;
}

const char* KeyName(int key) {
  // Both ends are checked because key indexes the table directly; an out-of-range key gets an
  // empty name, never null.
  if (key < 0 || key >= kPCBAttributeKeyCount) return "";
  // This reads by position and does not search the number column. For a key learned through a
  // second spelling the main name comes back: WIDTH is looked up as GRPH_WIDTH, and that key's own
  // row says GRPH_WIDTH.
  return PCBAttributeKeys[key].name;
}

// Tests the row and not the key number, since a number of 0 would not show whether a row was
// found.
int IsKeyName(const char* text) { return RowByName(text) >= 0 ? 1 : 0; }

int IsStoredKey(int key) {
  for (int stored : kStoredKeys)
    if (stored == key) return 1;
  return 0;
}

int IsStoredKeyName(const char* text) {
  int row = RowByName(text);
  // The test uses the row's number, not its spelling, so case and second spellings make no
  // difference: "tolerance" finds the TOLERANCE row, whose key is stored, and gives 1. An unknown
  // name gives 0.
  return row < 0 ? 0 : IsStoredKey(PCBAttributeKeys[row].number);
}

const PCBKindKeys& KindKeys(int row) {
  // Static because the function returns a reference, which must outlive the call. With a null
  // array and a count of 0, a loop bounded by count does nothing for a bad row.
  static const PCBKindKeys kNone = {"", nullptr, 0};
  if (row < 0 || row >= PCB_KEYS_ROW_COUNT) return kNone;
  return kPCBKindKeyTables[row];
}

// Each output is optional and a null pointer skips it. The keys point into the constant tables and
// are not to be freed; own is passed through unchanged, even for a row out of range, where keys
// becomes null and count 0.
void AnswerKindKeys(int row, PCBAttributeList* own, const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(row);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = own;
}
