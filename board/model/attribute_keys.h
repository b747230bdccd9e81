// The attribute keys: every built-in property and stored attribute of a
// board item has a number and a name, and files and dialogs name them by
// that name. The key table is searched in its row order, so the names of
// the three aliases (LAYER, WIDTH, FILLED) lead to the number of the key
// they stand for, while a key's number always gives its own name back.
//
// Also here: the keys each item kind answers as built-in properties, in the
// order the kind hands them out.
#pragma once

// Key numbers, by name.
namespace PCBKey {
enum : int {
  NONE = 0,
  GRPH_LAYER = 1,
  GRPH_LINE_WIDTH = 2,
  GRPH_FILLED = 3,
  GRPH_CENTER_X = 4,
  GRPH_CENTER_Y = 5,
  GRPH_HEIGHT = 6,
  GRPH_WIDTH = 7,
  GRPH_ANGLE = 8,
  GRPH_DIAMETER = 9,
  ARC_CENTER_X = 10,
  ARC_CENTER_Y = 11,
  ARC_START_ANGLE = 12,
  ARC_END_ANGLE = 13,
  ARC_RADIUS = 14,
  ARC_DIAMETER = 15,
  ARC_X1 = 16,
  ARC_Y1 = 17,
  ARC_X2 = 18,
  ARC_Y2 = 19,
  LINE_ANGLE = 20,
  LINE_X1 = 21,
  LINE_Y1 = 22,
  LINE_X2 = 23,
  LINE_Y2 = 24,
  SEG_LAYER = 25,
  SEG_WIDTH = 26,
  SEG_CLEARANCE = 27,
  SEG_X1 = 28,
  SEG_Y1 = 29,
  SEG_X2 = 30,
  SEG_Y2 = 31,
  SEG_PROTECTED = 32,
  VIA_START_LAYER = 33,
  VIA_END_LAYER = 34,
  VIA_PADSTACK = 35,
  VIA_X = 36,
  VIA_Y = 37,
  VIA_TESTPOINT = 38,
  VIA_PROTECTED = 39,
  VIA_PADSTACK_CLR = 40,
  FILL_LAYER = 41,
  FILL_HATCH_WIDTH = 42,
  FILL_HATCH_SPACING = 43,
  FILL_CLEARANCE = 44,
  FILL_DISPLAY_MODE = 45,
  FILL_SHOW_ISLANDS = 46,
  PINNUMBER = 47,
  PIN_NETNAME = 48,
  PIN_TYPE = 49,
  PIN_START_LAYER = 50,
  PIN_END_LAYER = 51,
  PIN_PADSTACK = 52,
  PIN_ERC = 53,
  PIN_X = 54,
  PIN_Y = 55,
  PIN_ANGLE = 56,
  PIN_TESTPOINT = 57,
  PIN_PADSTACK_CLR = 58,
  NETNAME = 59,
  NET_CLEARANCE = 60,
  NET_TRACE_WIDTH = 61,
  NET_PADSTACK = 62,
  NET_ROUTING_STYLE = 63,
  NET_FIXED = 64,
  NET_PRIORITY = 65,
  NET_ADDTESTPOINT = 66,
  NET_SEG_LENGTH = 67,
  NET_PIN_COUNT = 68,
  NET_VIA_COUNT = 69,
  NET_UNROUTED = 70,
  NET_FLOATING = 71,
  REFDES = 72,
  TYPE_NAME = 73,
  FOOTPRINT = 74,
  COMP_FIXED = 75,
  VALUE = 76,
  TOLERANCE = 77,
  COMP_LAYER = 78,
  COMP_ANGLE = 79,
  COMP_X = 80,
  COMP_Y = 81,
  COMP_MPC_X = 82,
  COMP_MPC_Y = 83,
  CTN_TEMPLATE = 84,
  REFDES_TEMPLATE = 85,
  FP_MPC_LAYER = 86,
  FP_MPC_X = 87,
  FP_MPC_Y = 88,
  TEXT = 89,
  TEXT_CLEARANCE = 90,
  TEXT_LAYER = 91,
  TEXT_WIDTH = 92,
  TEXT_HEIGHT = 93,
  TEXT_SPACING = 94,
  TEXT_WEIGHT = 95,
  TEXT_ANGLE = 96,
  TEXT_JUST = 97,
  TEXT_X = 98,
  TEXT_Y = 99,
  HOLE_DIAMETER = 100,
  HOLE_START_LAYER = 101,
  HOLE_END_LAYER = 102,
  HOLE_PADSTACK = 103,
  HOLE_CLEARANCE = 104,
  HOLE_X = 105,
  HOLE_Y = 106,
  VOID_LAYER = 107,
  KEEPOUT_LAYER = 108,
  KEEPIN_LAYER = 109,
  SPARE_01 = 110,
  SPARE_02 = 111,
  SPARE_03 = 112,
  SPARE_04 = 113,
  SPARE_05 = 114,
  SPARE_06 = 115,
  SPARE_07 = 116,};
}  // namespace PCBKey

// One row of the key table.
struct PCBAttributeKey {
  int number;
  const char* name;
};

// The rows of the key table, and how many there are.
constexpr int kPCBAttributeKeyCount = 122;
extern const PCBAttributeKey PCBAttributeKeys[kPCBAttributeKeyCount];

// The number of the first row whose name equals text ignoring case; 0 when
// none, for the empty text and for a null one.
int KeyByName(const char* text);
// The name of row key, "" outside 0..121.
const char* KeyName(int key);
// 1 when any row's name (aliases included) equals text ignoring case; the
// empty text is the empty rows' name.
int IsKeyName(const char* text);
// 1 for the keys kept in an item's attribute list and always written.
int IsStoredKey(int key);
// IsStoredKey of the first row whose name matches text; 0 when none.
int IsStoredKeyName(const char* text);

// The keys an item kind answers, in the order it hands them out.
struct PCBKindKeys {
  const char* kind;  // what the kind is, for tools and tests
  const int* keys;
  int count;
};

// The item kinds' key tables, one row each, in this order.
enum PCBKindKeyRow : int {
  PCB_KEYS_NET,
  PCB_KEYS_COMPONENT,
  PCB_KEYS_NET_TERMINAL,
  PCB_KEYS_TRACE_SEGMENT,
  PCB_KEYS_VIA,
  PCB_KEYS_AREA_FILL,
  PCB_KEYS_AREA_VOID,
  PCB_KEYS_KEEPOUT,
  PCB_KEYS_KEEPIN,
  PCB_KEYS_TEXT,
  PCB_KEYS_FOOTPRINT_CENTROID,
  PCB_KEYS_FOOTPRINT_PIN,
  PCB_KEYS_FOOTPRINT_HOLE,
  PCB_KEYS_FOOTPRINT_LINE,
  PCB_KEYS_FOOTPRINT_ARC,
  PCB_KEYS_FOOTPRINT_OBLONG_RECT,
  PCB_KEYS_ROW_COUNT
};
extern const PCBKindKeys kPCBKindKeyTables[PCB_KEYS_ROW_COUNT];
// The row's table (an empty one outside the rows).
const PCBKindKeys& KindKeys(int row);
class PCBAttributeList;
// A kind's answer to the attribute-keys question: its row's keys and count,
// and its own attribute list; each out may be null.
void AnswerKindKeys(int row, PCBAttributeList* own, const int** keys, int* count, PCBAttributeList** list);
