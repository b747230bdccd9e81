// SPREADIN: the analog device lines R, C, L, K and the semiconductor and
// switch lines D, Q, J, M, B, Z, S, W, read into device records.
//
// Every reader starts with the device name as the current token and takes
// the rest of the statement with NextToken. An error is reported in the caret
// form under the offending token (ReadinError skips the rest of the
// statement); a record already allocated stays on its list with what was read
// so far, and the letter's count keeps the line.
#include "simulator/reader/device_lines.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

// The expression re-evaluation walks the cells of a record by a table of
// "32-bit words after the common head, then the next 8-byte boundary"; the
// layouts above must agree with that table.
namespace {
constexpr std::size_t CellOffset(std::size_t words) {
  return (sizeof(DeviceRec) + 4 * words + 7) / 8 * 8;
}
}  // namespace
static_assert(offsetof(ResistorRec, resistance) == CellOffset(2));
static_assert(offsetof(CapacitorRec, capacitance) == CellOffset(2));
static_assert(offsetof(InductorRec, inductance) == CellOffset(2));
static_assert(offsetof(CouplingRec, coupling) == CellOffset(0));
static_assert(offsetof(DiodeRec, area) == CellOffset(3));
static_assert(offsetof(BjtRec, area) == CellOffset(5));
static_assert(offsetof(JfetRec, area) == CellOffset(4));
static_assert(offsetof(MesfetRec, area) == CellOffset(4));
static_assert(offsetof(VSwitchRec, area) == CellOffset(5));
static_assert(offsetof(ISwitchRec, area) == CellOffset(3));
static_assert(offsetof(MosfetRec, ic) == CellOffset(5));
static_assert(offsetof(IgbtRec, ic) == CellOffset(4));
static_assert(offsetof(MosfetRec, kw) == offsetof(MosfetRec, ic) + 3 * sizeof(ParamValue));
static_assert(offsetof(IgbtRec, kw) == offsetof(IgbtRec, ic) + 4 * sizeof(ParamValue));

const int kMosPresetCells = 3 + kMosKeywords;
const int kIgbtPresetCells = 4 + kIgbtKeywords;

namespace {

// --- messages (text, help id) ----------------------------------------------------
constexpr const char kMsgZeroValue[] = "Value may not be 0";
constexpr const char kMsgUnknownParameter[] = "unknown parameter";
constexpr const char kMsgNeedLine[] = "Must be a transmission line";
constexpr const char kMsgNeedInductor[] = "Must be an inductor";
constexpr const char kMsgNeedInductorOrLine[] = "Must be an inductor or transmission line";
constexpr const char kMsgTooManyInductors[] = "Too many inductors";
constexpr const char kMsgTooManyLines[] = "Too many transmission lines";
constexpr const char kMsgInductorTwice[] = "Inductor part of this K device";
constexpr const char kMsgInductorOtherCore[] = "Inductor part of another core device";
constexpr const char kMsgLineTwice[] = "Transmission line part of this K device";
constexpr const char kMsgCouplingRange[] = "Coupling coefficient out of range: -1 <= x <= 1";
constexpr const char kMsgNeedTwoInductors[] = "Inductor: mutual coupling requires two (or more)";
constexpr const char kMsgInductorOtherCoupling[] = "Inductor(s) part of another mutual coupling device";
constexpr const char kMsgSize[] = "Size";
constexpr const char kMsgMutualCapacitance[] = "Mutual capacitance";
constexpr const char kMsgNeedVoltageSource[] = "Must be a voltage source name";
constexpr const char kMsgInvalidParameter[] = "Invalid parameter";
constexpr const char kMsgLengthLimit[] = "Length must be less than 0.01 meter";

constexpr int kHelpMissingNode = 382;
constexpr int kHelpMissingValueRCL = 1170;
constexpr int kHelpZeroValue = 1172;
constexpr int kHelpMissingTcValue = 1173;
constexpr int kHelpUnknownParameter = 642;
constexpr int kHelpMissingValue = -134;
constexpr int kHelpBadExpr = -135;
constexpr int kHelpInvalidParameter = -1178;
constexpr int kHelpLengthLimit = 1180;
constexpr int kHelpMissingModelSemi = 1181;
constexpr int kHelpMissingVoltageSource = 1182;
constexpr int kHelpNeedVoltageSource = 1183;
constexpr int kHelpMissingInductor = 1184;
constexpr int kHelpNeedLine = 1185;
constexpr int kHelpNeedInductor = 1186;
constexpr int kHelpNeedInductorOrLine = 1187;
constexpr int kHelpTooManyInductors = 1188;
constexpr int kHelpTooManyLines = 1189;
constexpr int kHelpInductorTwice = -1190;
constexpr int kHelpInductorOtherCore = -1191;
constexpr int kHelpLineTwice = -1192;
constexpr int kHelpCouplingRange = 1194;
constexpr int kHelpMissingMutualC = 1198;
constexpr int kHelpMutualCapacitance = 1200;
constexpr int kHelpNeedTwoInductors = 1201;
constexpr int kHelpInductorOtherCoupling = 1202;
constexpr int kHelpSize = 1204;

// --- tokens ------------------------------------------------------------------------

// Encodes the current braced token into a cell; the value part takes
// `valuePart`. False after "Missing or invalid expression".
bool EncodeInto(ParamValue* cell, double valuePart) {
  ExpRecord* e = gTokenExprEncoder(Token(), kExpFlagsPlain);
  if (!e) {
    ReportHelp(kHelpBadExpr);
    ReadinErrorExpression();
    return false;
  }
  cell->expr = e;
  cell->value = valuePart;
  return true;
}

// Converts the current token as a number into a cell. False after the
// conversion's own report.
bool ConvertInto(ParamValue* cell) {
  if (TokenToReal() != 0) return false;
  cell->value = gTok.realResult;
  cell->expr = nullptr;
  return true;
}

// Current token, number or braced expression, into a cell.
bool ValueInto(ParamValue* cell) { return TokenIsBraced() ? EncodeInto(cell, 0.0) : ConvertInto(cell); }

void SetNotGiven(ParamValue* cells, int count) {
  for (int i = 0; i < count; ++i) cells[i] = ParamValue{NOT_GIVEN, nullptr};
}

// --- symbols -----------------------------------------------------------------------

int Lower(int c) { return std::tolower(static_cast<unsigned char>(c)); }
int Upper(int c) { return std::toupper(static_cast<unsigned char>(c)); }

// A reference to a name of class `cls` (model, controlling source, element).
STEntry* Reference(const char* name, int cls) {
  return STAddEntry(gSymtab.symbols, name, ST_MARK_REFERENCED, cls, ST_FIND_OR_ADD);
}

// A reference to what the current token names (a device, a model), with the
// instance path: inside a subcircuit expansion a model the body defines is
// found under it, and a model defined outside through the library search's
// removal of the path.
STEntry* PrefixedReference(int cls) {
  PrefixToken();
  return Reference(gSymtab.prefixedToken.c_str(), cls);
}

// Enters the current token (the device name, with its instance path) as a
// device definition of the letter and counts the line. Null after a report.
STEntry* EnterDevice(int letter) {
  PrefixToken();
  STEntry* e = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, Lower(letter),
                          ST_FIND_OR_ADD);
  if (!e) return nullptr;
  if (g_runRecords.summary) ++g_runRecords.summary->deviceCount[Lower(letter) - 'a'];
  return e;
}

// The common start of R, C, L and the semiconductor lines: name, count,
// record. Null when the line ended (reported by the symbol table or the
// allocator).
DeviceRec* StartDevice(int letter, std::size_t length) {
  STEntry* e = EnterDevice(letter);
  if (!e) return nullptr;
  auto* rec = static_cast<DeviceRec*>(DevAlloc(Lower(letter), length));
  if (!rec) return nullptr;
  rec->name = e->name;
  e->value = rec;
  return rec;
}

// A token that is a value rather than a node name: a number with a point,
// an exponent or a scale suffix (1k, 2.2, 1e3), or a braced expression.
// Plain digit strings are ordinary node names.
bool LooksLikeValue(const char* token) {
  if (token[0] == '{') return true;
  double v = 0;
  if (!ParseNumber(token, &v)) return false;
  for (const char* p = token; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return true;
  return false;
}

// Reads `count` nodes (Q: and the optional substrate into nodes[count]).
bool ReadNodes(int count, std::int32_t* nodes, bool substrate) {
  long numbers[5] = {};
  int failed = ReadNodeList(count, numbers);
  for (int i = 0; i < count + (substrate ? 1 : 0); ++i) nodes[i] = static_cast<std::int32_t>(numbers[i]);
  return failed == 0;
}

// --- record lengths -----------------------------------------------------------------

struct LengthTable {
  std::size_t bytes[26] = {};
};
LengthTable& Lengths() {
  static LengthTable t = [] {
    LengthTable l;
    l.bytes['b' - 'a'] = sizeof(MesfetRec);
    l.bytes['c' - 'a'] = sizeof(CapacitorRec);
    l.bytes['d' - 'a'] = sizeof(DiodeRec);
    l.bytes['j' - 'a'] = sizeof(JfetRec);
    l.bytes['k' - 'a'] = sizeof(CouplingRec);
    l.bytes['l' - 'a'] = sizeof(InductorRec);
    l.bytes['m' - 'a'] = sizeof(MosfetRec);
    l.bytes['q' - 'a'] = sizeof(BjtRec);
    l.bytes['r' - 'a'] = sizeof(ResistorRec);
    l.bytes['s' - 'a'] = sizeof(VSwitchRec);
    l.bytes['w' - 'a'] = sizeof(ISwitchRec);
    l.bytes['z' - 'a'] = sizeof(IgbtRec);
    return l;
  }();
  return t;
}

// --- semiconductor rows ------------------------------------------------------------

constexpr const char* kMosKeywordList[] = {"L",   "W",   "AD",  "AS",  "PD", "PS",
                                           "NRD", "NRS", "NRG", "NRB", "M",  ""};
constexpr const char* kIgbtKeywordList[] = {"WB", "AGD", "KP", "TAU", "AREA", ""};
static_assert(sizeof kMosKeywordList / sizeof *kMosKeywordList == kMosKeywords + 1);
static_assert(sizeof kIgbtKeywordList / sizeof *kIgbtKeywordList == kIgbtKeywords + 1);

// Where the reader's fields of a semiconductor letter lie in its record.
struct SemiRow {
  char letter;                   // lower case
  int nodes;                     // nodes on the line (Q: without the substrate)
  int icCells;                   // initial-condition cells
  const char* const* keywords;   // keyword list ("" ended), null: positional area
  std::size_t nodesAt;           // first node
  std::size_t offAt;             // off flag
  std::size_t cellsAt;           // area cell (positional area) or first IC cell
  std::size_t controlAt;         // W: controlling source reference; 0 none
  char controlLetter;            // letter of the controlling source (a V source); 0 none
  bool substrate;                // Q: an optional substrate node follows, ground when absent
};

constexpr SemiRow kSemiRows[] = {
    {'b', 3, 2, nullptr, offsetof(MesfetRec, nodes), offsetof(MesfetRec, off), offsetof(MesfetRec, area), 0, 0, false},
    {'d', 2, 1, nullptr, offsetof(DiodeRec, nodes), offsetof(DiodeRec, off), offsetof(DiodeRec, area), 0, 0, false},
    {'j', 3, 2, nullptr, offsetof(JfetRec, nodes), offsetof(JfetRec, off), offsetof(JfetRec, area), 0, 0, false},
    {'m', 4, 3, kMosKeywordList, offsetof(MosfetRec, nodes), offsetof(MosfetRec, off), offsetof(MosfetRec, ic), 0, 0, false},
    {'q', 3, 2, nullptr, offsetof(BjtRec, nodes), offsetof(BjtRec, off), offsetof(BjtRec, area), 0, 0, true},
    {'s', 4, 2, nullptr, offsetof(VSwitchRec, nodes), offsetof(VSwitchRec, off), offsetof(VSwitchRec, area), 0, 0, false},
    {'w', 2, 2, nullptr, offsetof(ISwitchRec, nodes), offsetof(ISwitchRec, off), offsetof(ISwitchRec, area),
     offsetof(ISwitchRec, control), 'v', false},
    {'z', 3, 4, kIgbtKeywordList, offsetof(IgbtRec, nodes), offsetof(IgbtRec, off), offsetof(IgbtRec, ic), 0, 0, false},
};

// A row names its controlling source's letter exactly when it has one.
constexpr bool ControlColumnsAgree() {
  for (const SemiRow& r : kSemiRows)
    if ((r.controlAt != 0) != (r.controlLetter != 0)) return false;
  return true;
}
static_assert(ControlColumnsAgree(), "a controlling source has its letter and its place");

const SemiRow* FindSemiRow(int letter) {
  for (const SemiRow& r : kSemiRows)
    if (r.letter == Lower(letter)) return &r;
  return nullptr;
}

template <typename T>
T* At(DeviceRec* rec, std::size_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(rec) + offset);
}

// --- coupling helpers --------------------------------------------------------------

bool HoldsInductor(const CouplingRec* k, const STEntry* e) {
  if (k->kind != kCouplingInductors) return false;
  for (int i = 0; i < k->inductorCount; ++i)
    if (k->inductors[i] == e) return true;
  return false;
}

// An earlier K record of the kind (with a model: a core; without: a plain
// coupling) that holds the inductor.
bool EarlierKHolds(const STEntry* e, bool core) {
  for (DeviceRec* r = GetHeads('k'); r; r = r->link) {
    auto* k = reinterpret_cast<CouplingRec*>(r);
    if ((k->head.model != nullptr) == core && HoldsInductor(k, e)) return true;
  }
  return false;
}

}  // namespace

// --- lists and lengths --------------------------------------------------------------

DeviceListSlotTable FindDeviceListSlots() {
  DeviceListSlotTable slots{};
  for (int letter = 0; letter < 128; ++letter) {
    // The letter is folded by plain arithmetic (kind letters are ASCII), not
    // by the locale's case table. The converters' list is kept under the
    // code one case-bit above '['.
    const int code = letter == '[' ? '{' : (letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    slots[static_cast<std::size_t>(letter)] = DevListHead(code);
  }
  return slots;
}

double* CouplingPairs(CouplingRec* k) { return reinterpret_cast<double*>(k + 1); }

std::size_t DeviceRecordLength(int letter) {
  int c = Lower(letter);
  if (c < 'a' || c > 'z') return 0;
  return Lengths().bytes[c - 'a'];
}

void SetDeviceRecordLength(int letter, std::size_t length) {
  int c = Lower(letter);
  if (c < 'a' || c > 'z') return;
  std::size_t& slot = Lengths().bytes[c - 'a'];
  if (length > slot) slot = length;
}

// Cells of each letter's record, for the teardown.
namespace {
struct CellRow {
  char letter;
  std::size_t firstCell;
  int cells;
};
constexpr CellRow kCellRows[] = {
    {'r', offsetof(ResistorRec, resistance), 1}, {'c', offsetof(CapacitorRec, capacitance), 2},
    {'l', offsetof(InductorRec, inductance), 2}, {'k', offsetof(CouplingRec, coupling), 4},
    {'d', offsetof(DiodeRec, area), 2},          {'q', offsetof(BjtRec, area), 3},
    {'j', offsetof(JfetRec, area), 3},           {'b', offsetof(MesfetRec, area), 3},
    {'s', offsetof(VSwitchRec, area), 3},        {'w', offsetof(ISwitchRec, area), 3},
    {'m', offsetof(MosfetRec, ic), 3 + kMosKeywords}, {'z', offsetof(IgbtRec, ic), 4 + kIgbtKeywords},
};
}  // namespace

void SpreadinExprsFree() {
  for (const CellRow& row : kCellRows) {
    const std::size_t end = row.firstCell + static_cast<std::size_t>(row.cells) * sizeof(ParamValue);
    for (DeviceRec* d = GetHeads(row.letter); d; d = d->link) {
      // Only records of this module's layout carry the cells.
      const MemHeader* h = MemHeaderOf(d);
      if (!h || static_cast<std::size_t>(h->length < 0 ? -h->length : h->length) < end) continue;
      ParamValue* cells = At<ParamValue>(d, row.firstCell);
      for (int i = 0; i < row.cells; ++i) cells[i].expr = ExpRelease(cells[i].expr);
    }
  }
}

// --- R, C, L --------------------------------------------------------------------------

void ReadRCL(int letter, std::size_t recordLength) {
  const int c = Lower(letter);
  DeviceRec* rec = StartDevice(c, recordLength);
  if (!rec) return;
  // R, C and L share the layout up to the value cell.
  auto* r = reinterpret_cast<ResistorRec*>(rec);
  if (!ReadNodes(2, r->nodes, false)) return;
  const bool valueAsNode = LooksLikeValue(Token());
  ParamValue* value = &r->resistance;
  *value = ParamValue{1.0, nullptr};
  ParamValue* ic = nullptr;
  if (c == 'c') ic = &reinterpret_cast<CapacitorRec*>(rec)->ic;
  if (c == 'l') ic = &reinterpret_cast<InductorRec*>(rec)->ic;
  if (ic) *ic = ParamValue{NOT_GIVEN, nullptr};

  if (!NextInStatement()) {
    // The model is optional: a line that ends after its nodes lacks its
    // value, or, when the second "node" reads as a value (R3 2 1k), a node.
    if (valueAsNode) ReportMissing(kHelpMissingNode, "node");
    else ReportMissing(kHelpMissingValueRCL, "value");
    return;
  }
  if (!TokenIsNumber() && !TokenIsBraced()) {
    rec->model = PrefixedReference(Upper(c));
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingValueRCL, "value");
      return;
    }
  }
  if (TokenIsBraced()) {
    if (!EncodeInto(value, 1.0)) return;
  } else {
    if (TokenToReal() != 0) return;
    if (gTok.realResult == 0.0) {
      ReportError(kHelpZeroValue, kMsgZeroValue);
      return;
    }
    value->value = gTok.realResult;
  }

  if (c == 'r') {
    if (!NextInStatement()) return;
    // Only TC follows a resistance; any other word is not a parameter of R.
    if (!TokenIs("TC")) {
      ReportError(kHelpUnknownParameter, kMsgUnknownParameter);
      return;
    }
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingTcValue, "value");
      return;
    }
    if (TokenToReal() != 0) return;
    r->tc1 = gTok.realResult;
    double tc2 = 0.0;
    if (NextInStatement() && ParseNumber(Token(), &tc2)) r->tc2 = tc2;
    return;
  }

  if (!ic || !NextInStatement()) return;
  static const char* const kIcKeyword[] = {"IC", ""};
  if (ReadKeywordValue(kIcKeyword) < 0) return;
  if (TokenIsBraced()) {
    EncodeInto(ic, 0.0);
    return;
  }
  ic->value = gTok.realResult;
}

void ReadResistor() {
  if (g_runFlags.errorSeen) return;
  auto* r = reinterpret_cast<ResistorRec*>(GetHeads('r'));
  if (!r || r->resistance.expr || r->resistance.value == 0.0) return;
  r->conductance = 1.0 / r->resistance.value;
}

// --- K ----------------------------------------------------------------------------------

void ReadCoupling() {
  STEntry* self = EnterDevice('k');
  if (!self) return;
  std::int32_t kind = kCouplingOpen;
  int n = 0;
  STEntry* elements[kCouplingMaxInductors] = {};
  bool cmFirst = false;

  for (;;) {
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingInductor, "inductor");
      return;
    }
    if (kind == kCouplingLines && (TokenIs("LM") || TokenIs("CM"))) {
      if (TokenIs("CM")) cmFirst = true;
      if (!NextInStatement()) {
        ReportMissing(kHelpMissingValue, "value");
        return;
      }
    }
    if ((TokenIsNumber() || TokenIsBraced()) && n > 0) break;

    const DeviceReaderRow* named = DeviceReaderOf(Token()[0]);
    const int couples = named ? named->couplingKind : kCouplingOpen;
    if (couples == kCouplingInductors) {
      if (kind == kCouplingLines) {
        ReportError(kHelpNeedLine, kMsgNeedLine);
        return;
      }
      kind = kCouplingInductors;
      if (n >= kCouplingMaxInductors) {
        ReportError(kHelpTooManyInductors, kMsgTooManyInductors);
        return;
      }
    } else if (couples == kCouplingLines) {
      if (kind == kCouplingInductors) {
        ReportError(kHelpNeedInductor, kMsgNeedInductor);
        return;
      }
      kind = kCouplingLines;
      if (n >= kCouplingMaxLines) {
        ReportError(kHelpTooManyLines, kMsgTooManyLines);
        return;
      }
    } else {
      ReportError(kHelpNeedInductorOrLine, kMsgNeedInductorOrLine);
      return;
    }

    STEntry* e = PrefixedReference(std::tolower(named->letter));
    if (!e) return;
    for (int i = 0; i < n; ++i) {
      if (elements[i] == e) {
        if (kind == kCouplingInductors)
          ReportError(kHelpInductorTwice, kMsgInductorTwice);
        else
          ReportError(kHelpLineTwice, kMsgLineTwice);
        return;
      }
    }
    if (kind == kCouplingInductors && EarlierKHolds(e, true)) {
      ReportError(kHelpInductorOtherCore, kMsgInductorOtherCore);
      return;
    }
    elements[n++] = e;
  }

  const std::size_t pairs = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
  auto* k = static_cast<CouplingRec*>(DevAlloc('k', DeviceRecordLength('k') + pairs * sizeof(double)));
  if (!k) return;
  k->head.name = self->name;
  self->value = k;
  k->kind = kind;
  if (kind == kCouplingInductors) {
    k->inductorCount = n;
    for (int i = 0; i < n; ++i) k->inductors[i] = elements[i];
  } else {
    k->lineCount = n;
    for (int i = 0; i < n; ++i) k->lines[i] = elements[i];
  }

  if (kind == kCouplingInductors) {
    if (TokenIsBraced()) {
      if (!EncodeInto(&k->coupling, 0.0)) return;
    } else {
      if (!ConvertInto(&k->coupling)) return;
      if (k->coupling.value < -1.0 || k->coupling.value > 1.0) {
        ReportError(kHelpCouplingRange, kMsgCouplingRange);
        return;
      }
    }
    k->size = ParamValue{1.0, nullptr};
    k->head.model = nullptr;
    if (!NextInStatement()) {
      if (n < 2) ReportError(kHelpNeedTwoInductors, kMsgNeedTwoInductors);
      return;
    }
    k->head.model = PrefixedReference('K');
    for (int i = 0; i < n; ++i) {
      if (EarlierKHolds(elements[i], false)) {
        ReportError(kHelpInductorOtherCoupling, kMsgInductorOtherCoupling);
        return;
      }
    }
    if (!NextInStatement()) return;
    if (TokenIsBraced())
      EncodeInto(&k->size, 0.0);
    else if (TokenIsNumber())
      ConvertInto(&k->size);
    else
      ReportError(kHelpSize, kMsgSize);
    return;
  }

  // Coupled transmission lines: the mutual inductance, then the mutual
  // capacitance (either order when both are keyworded).
  if (!ValueInto(&k->mutualL)) return;
  if (!NextInStatement()) {
    ReportMissing(kHelpMissingMutualC, "Mutual Capacitance");
    return;
  }
  if (TokenIs(cmFirst ? "LM" : "CM")) {
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingMutualC, "Mutual Capacitance");
      return;
    }
  }
  if (!TokenIsBraced() && !TokenIsNumber()) {
    ReportError(kHelpMutualCapacitance, kMsgMutualCapacitance);
    return;
  }
  if (!ValueInto(&k->mutualC)) return;
  if (cmFirst) {
    ParamValue t = k->mutualL;
    k->mutualL = k->mutualC;
    k->mutualC = t;
  }
}

// --- semiconductors and switches --------------------------------------------------------

void ReadSemiconductor(int letter, int nodeCount, int icCount) {
  const SemiRow* row = FindSemiRow(letter);
  if (!row) return;  // not a semiconductor letter: the device table never routes one here
  const int c = row->letter;
  DeviceRec* rec = StartDevice(c, DeviceRecordLength(c));
  if (!rec) return;
  std::int32_t* nodes = At<std::int32_t>(rec, row->nodesAt);
  if (!ReadNodes(nodeCount, nodes, row->substrate)) return;

  if (row->controlAt) {
    if (!NextInStatement()) {
      ReportMissing(kHelpMissingVoltageSource, "voltage source name");
      return;
    }
    if (Upper(Token()[0]) != Upper(row->controlLetter)) {
      ReportError(kHelpNeedVoltageSource, kMsgNeedVoltageSource);
      return;
    }
    *At<STEntry*>(rec, row->controlAt) = PrefixedReference(row->controlLetter);
  }
  if (row->substrate && nodes[nodeCount] == 0) nodes[nodeCount] = 1;  // substrate: ground
  // (For Q the node reader has put back a fourth token that was no substrate,
  // so this delivers the model name in every case.)
  if (!NextInStatement() || TokenIsBraced()) {
    ReportMissing(kHelpMissingModelSemi, "model");
    return;
  }
  rec->model = PrefixedReference(Upper(c));

  std::int32_t* off = At<std::int32_t>(rec, row->offAt);
  ParamValue* cells = At<ParamValue>(rec, row->cellsAt);
  ParamValue* ic = cells;
  ParamValue* keywordCells = nullptr;
  if (row->keywords) {
    int keywordCount = 0;
    while (row->keywords[keywordCount][0]) ++keywordCount;
    keywordCells = cells + icCount;
    SetNotGiven(cells, icCount + keywordCount);
    if (!NextInStatement()) return;
  } else {
    cells[0] = ParamValue{1.0, nullptr};  // area
    ic = cells + 1;
    SetNotGiven(ic, icCount);
    if (!NextInStatement()) return;
    if (TokenIsBraced() || TokenIsNumber()) {
      if (!ValueInto(&cells[0])) return;
      if (!NextInStatement()) return;
    }
  }

  for (;;) {
    if (TokenIs("OFF")) {
      *off = 1;
      if (!NextInStatement()) return;
      continue;
    }
    if (TokenIs("IC")) {
      bool listEnded = false;
      for (int i = 0; i < icCount; ++i) {
        if (!NextInStatement()) return;
        if (!TokenIsBraced() && !TokenIsNumber()) {
          listEnded = true;  // the token is the next keyword
          break;
        }
        if (!ValueInto(&ic[i])) return;
      }
      if (!listEnded && !NextInStatement()) return;
      continue;
    }
    if (!row->keywords) {
      ReportError(kHelpInvalidParameter, kMsgInvalidParameter);
      return;
    }
    int index = ReadKeywordValue(row->keywords);
    if (index < 0) return;
    ParamValue* cell = &keywordCells[index];
    if (TokenIsBraced()) {
      if (!EncodeInto(cell, 0.0)) return;
    } else {
      // The first keyword (L of M, WB of Z) is a length in meters.
      if (index == 0 && gTok.realResult >= 0.01) {
        ReportError(kHelpLengthLimit, kMsgLengthLimit);
        return;
      }
      *cell = ParamValue{gTok.realResult, nullptr};
    }
    if (!NextInStatement()) return;
  }
}

// --- entries of the device table -----------------------------------------------------------

void ReadDeviceR(char) {
  ReadRCL('r', DeviceRecordLength('r'));
  ReadResistor();
}
void ReadDeviceC(char) { ReadRCL('c', DeviceRecordLength('c')); }
void ReadDeviceL(char) { ReadRCL('l', DeviceRecordLength('l')); }
void ReadDeviceK(char) { ReadCoupling(); }
void ReadDeviceB(char) { ReadSemiconductor('b', 3, 2); }
void ReadDeviceD(char) { ReadSemiconductor('d', 2, 1); }
void ReadDeviceJ(char) { ReadSemiconductor('j', 3, 2); }
void ReadDeviceM(char) { ReadSemiconductor('m', 4, 3); }
void ReadDeviceQ(char) { ReadSemiconductor('q', 3, 2); }
void ReadDeviceS(char) { ReadSemiconductor('s', 4, 2); }
void ReadDeviceW(char) { ReadSemiconductor('w', 2, 2); }
void ReadDeviceZ(char) { ReadSemiconductor('z', 3, 4); }
