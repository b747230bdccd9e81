// Statistical analyses and bias-point starting values.
//
// .MC and .WCASE fill the run's one set of statistical settings (gStat);
// .DISTRIBUTION builds a cumulative-area table that the Monte Carlo runs
// sample through PwlTableValue; .IC and .NODESET collect their items in
// blocks of up to 16 entries on two lists (gIcLists), newest block first.
// Every input error is a circuit-file error: it ends the statement, and what
// was stored before it stays.

#include "simulator/circuit/analysis_fixup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

StatSettings gStat;
IcLists gIcLists;

namespace {

// --- message texts -------------------------------------------------------------
constexpr const char* kMsgOnlyOne = "Only one .%s allowed per circuit\n";
constexpr const char* kMsgRunCount = "Run count must be > 1 and <= 2000";
constexpr const char* kMsgOnlyAcDcTran = "Only .AC .DC and .TRAN valid";
constexpr const char* kMsgInvalidFunction = "Invalid function";
constexpr const char* kMsgInvalidVary = "Invalid .. must be DEV, LOT or BOTH";
constexpr const char* kMsgNotForMc = "Not valid for .MC";
constexpr const char* kMsgNotForWcase = "Not valid for .WCASE";
constexpr const char* kMsgMustBeOne = "Must be >= 1";
constexpr const char* kMsgInvalidRun = "Invalid run number";
constexpr const char* kMsgOnlyAZ = "Only A-Z permitted";
constexpr const char* kMsgInvalidRange = "Invalid Range";
constexpr const char* kMsgInvalidOption = "Invalid option";

constexpr const char* kMsgDistRange = "Valid range is -1.0 <= X <= 1.0";
constexpr const char* kMsgDistDecrease = "X value must not decrease";
constexpr const char* kMsgDistPairs = "Values must be in pairs";
constexpr const char* kMsgDistNegative = "Probability must not be less than 0.";
constexpr const char* kMsgDistTwoPairs = "At least two pairs of numbers necessary";
constexpr const char* kMsgDistComplex = "Please Simplify .. distribution too complicated";
constexpr const char* kMsgDistInternal = "Distribution processing";

constexpr const char* kMsgMustBeVorI = "Must be V or I";
constexpr const char* kMsgNotInductor = "Device must be an inductor";
constexpr const char* kMsgNodeAbsent = "Node %s is not present in the circuit file\n";
constexpr const char* kMsgVoltageSet = "Node's voltage already set";
constexpr const char* kMsgCurrentSet = "Device's current already set";

// Functions of .MC / .WCASE, in code order (StatFunction).
constexpr const char* kFunctions[] = {"YMAX", "MAX", "MIN", "RISE_EDGE", "FALL_EDGE"};
// VARY words, code = index + 1 (StatVary).
constexpr const char* kVaryWords[] = {"DEV", "LOT", "BOTH"};

void Help(int line, int id) { SendMessageHelpID(__FILE__, line, id); }

// Whole-word comparison, case ignored.
bool IsWord(const char* token, const char* word) {
  if (!token) return false;
  for (; *token && *word; ++token, ++word)
    if (std::toupper(static_cast<unsigned char>(*token)) != std::toupper(static_cast<unsigned char>(*word)))
      return false;
  return *token == *word;
}

int WordIndex(const char* token, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (IsWord(token, words[i])) return i;
  return -1;
}

const char* Tok() { return gTok.token ? gTok.token : ""; }

// The character right behind the current word in its line.
char CharBehindToken() { return gTok.line[gTok.pos]; }

bool Next() { return NextToken() == kStmtInside; }



// --------------------------------------------------------------------------------
// .MC / .WCASE

// Sorted insert of a run number (RUNS list).
void AddRun(int run) {
  int i = gStat.runCount++;
  while (i > 0 && gStat.runs[i - 1] > run) {
    gStat.runs[i] = gStat.runs[i - 1];
    --i;
  }
  gStat.runs[i] = run;
}

// The OUTPUT words. On return the current token is the first word that is
// no OUTPUT word (state kStmtRepeat so the option loop takes it again), or
// the statement has ended. False after an error.
bool ReadOutputWords(int worstCase) {
  gStat.outputKind = kStatOutFirst;
  gStat.outputCount = 1;
  while (Next()) {
    const char* t = Tok();
    if (IsWord(t, "ALL")) {
      gStat.outputKind = kStatOutEvery;
      gStat.outputCount = 1;
      return true;
    }
    const bool isFirst = IsWord(t, "FIRST");
    const bool isEvery = IsWord(t, "EVERY");
    const bool isRuns = IsWord(t, "RUNS");
    const bool isCount = !isFirst && !isEvery && !isRuns && TokenIsInt() == 0;
    if (!isFirst && !isEvery && !isRuns && !isCount) {
      gTok.state = kStmtRepeat;  // the next option
      return true;
    }
    if (worstCase) {
      ReadinErrorAt(__FILE__, __LINE__, 1147, kMsgNotForWcase);
      return false;
    }
    if (isFirst) {
      gStat.outputKind = kStatOutFirst;
    } else if (isEvery) {
      gStat.outputKind = kStatOutEvery;
    } else if (isCount) {
      if (gTok.intResult < 1) {
        ReadinErrorAt(__FILE__, __LINE__, 1140, kMsgMustBeOne);
        return false;
      }
      gStat.outputCount = static_cast<int>(gTok.intResult);
    } else {
      gStat.outputKind = kStatOutRuns;
      gStat.runCount = 0;
      for (;;) {
        if (!Next()) break;
        if (TokenIsInt() != 0) {
          gTok.state = kStmtRepeat;  // not a run number: back to the OUTPUT words
          break;
        }
        // A negative number, and a 26th one that the list has no room for,
        // are no run numbers the list can keep.
        if (gTok.intResult < 0 || gStat.runCount >= kStatMaxRunList) {
          ReadinErrorAt(__FILE__, __LINE__, 1142, kMsgInvalidRun);
          return false;
        }
        AddRun(static_cast<int>(gTok.intResult));
      }
      if (gStat.runCount == 0) {
        ReadinErrorMissingAt(__FILE__, __LINE__, 1141, "list of runs");
        return false;
      }
    }
  }
  return true;
}

// One RANGE limit: a number, or "*" for none. False when the token is neither.
bool RangeLimit(double* limit) {
  if (IsWord(Tok(), "*")) {
    *limit = kStatUnset;
    return true;
  }
  double v = 0.0;
  if (!TokenIsPlain() || !ParseNumber(Tok(), &v)) return false;
  *limit = v;
  return true;
}

bool ReadRange() {
  double low = kStatUnset;
  double high = kStatUnset;
  if (!Next() || !RangeLimit(&low) || !Next() || !RangeLimit(&high) ||
      (low != kStatUnset && high != kStatUnset && high < low)) {
    ReadinErrorAt(__FILE__, __LINE__, 1145, kMsgInvalidRange);
    return false;
  }
  gStat.rangeLow = low;
  gStat.rangeHigh = high;
  return true;
}

bool ReadDevicesOption() {
  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, 1143, "device List");
    return false;
  }
  char letters[28] = " ";
  int n = 1;
  for (const char* p = Tok(); *p; ++p) {
    int c = std::toupper(static_cast<unsigned char>(*p));
    if (c < 'A' || c > 'Z') {
      ReadinErrorAt(__FILE__, __LINE__, 1144, kMsgOnlyAZ);
      return false;
    }
    if (!std::strchr(letters + 1, c)) letters[n++] = static_cast<char>(c);
  }
  letters[n] = '\0';
  std::memcpy(gStat.devices, letters, sizeof gStat.devices);
  return true;
}

// One option word after the function of a .MC or .WCASE statement (the
// current token: VARY, HI/LOW, LIST, OUTPUT, RANGE, DEVICES ...). False after
// an error.
bool ReadStatOption(int worstCase) {
  const char* t = Tok();
  if (IsWord(t, "VARY")) {
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1135, "DEV, LOT, or BOTH");
      return false;
    }
    int v = WordIndex(Tok(), kVaryWords, 3);
    if (v < 0) {
      ReadinErrorAt(__FILE__, __LINE__, 1136, kMsgInvalidVary);
      return false;
    }
    gStat.vary = v + 1;
    return true;
  }
  if (IsWord(t, "HI") || IsWord(t, "LOW")) {
    if (!worstCase) {
      ReadinErrorAt(__FILE__, __LINE__, 1148, kMsgNotForMc);
      return false;
    }
    gStat.direction = IsWord(t, "HI") ? 1 : -1;
    return true;
  }
  if (IsWord(t, "LIST")) {
    gStat.list = 1;
    return true;
  }
  if (IsWord(t, "SEED")) {
    if (worstCase) {
      ReadinErrorAt(__FILE__, __LINE__, 1147, kMsgNotForWcase);
      return false;
    }
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1139, "seed");
      return false;
    }
    if (TokenToInt() != 0) return false;
    gStat.seed = gTok.intResult;
    return true;
  }
  if (IsWord(t, "OUTPUT")) return ReadOutputWords(worstCase);
  if (IsWord(t, "DEVICES")) {
    if (!worstCase) {
      ReadinErrorAt(__FILE__, __LINE__, 1148, kMsgNotForMc);
      return false;
    }
    return ReadDevicesOption();
  }
  if (IsWord(t, "RANGE")) return ReadRange();
  ReadinErrorAt(__FILE__, __LINE__, 1146, kMsgInvalidOption);
  return false;
}

}  // namespace

void StatSettingsReset() { gStat = StatSettings{}; }

void ReadMcOrWcase(int worstCase) {
  if (gStat.present) {
    char text[80];
    std::snprintf(text, sizeof text, kMsgOnlyOne, "MC or .WCASE");
    ReadinErrorAt(__FILE__, __LINE__, 1167, text);
    return;
  }
  StatSettingsReset();
  gStat.present = 1;
  gStat.worstCase = worstCase ? 1 : 0;
  if (g_job) g_job->statRequested = 1;

  if (worstCase) {
    gStat.lastRun = kWcaseLastRun;
  } else {
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1129, "run count");
      return;
    }
    if (TokenToInt() != 0) return;
    if (gTok.intResult < 2 || gTok.intResult > kStatMaxRunCount) {
      ReadinErrorAt(__FILE__, __LINE__, 1130, kMsgRunCount);
      return;
    }
    gStat.lastRun = static_cast<int>(gTok.intResult) - 1;
  }

  const int analysis = ReadMcOutput();
  if (analysis < 0) return;
  gStat.outputVar = (analysis != kOutNoiseAnalysis && gOut.mc) ? gOut.mc->name : nullptr;
  if (analysis > 2) {
    ReadinErrorAt(__FILE__, __LINE__, 1131, kMsgOnlyAcDcTran);
    return;
  }
  gStat.analysis = analysis;

  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, 1132, "function");
    return;
  }
  const int function = WordIndex(Tok(), kFunctions, 5);
  if (function < 0) {
    ReadinErrorAt(__FILE__, __LINE__, 1134, kMsgInvalidFunction);
    return;
  }
  gStat.function = function;
  if (function == kStatRiseEdge || function == kStatFallEdge) {
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1133, "value");
      return;
    }
    if (TokenToReal() != 0) return;
    gStat.threshold = gTok.realResult;
  }

  while (Next())
    if (!ReadStatOption(worstCase)) return;
}

int McRangeCheck(double value) {
  if (gStat.rangeLow != kStatUnset && value < gStat.rangeLow) return -1;
  if (gStat.rangeHigh != kStatUnset && value > gStat.rangeHigh) return 1;
  return 0;
}

// --------------------------------------------------------------------------------
// .DISTRIBUTION

namespace {

struct DistPoint {
  double x;  // deviation, -1 .. 1
  double p;  // density, >= 0
};

// Rows as they are built (doubles until stored).
struct DistBuilder {
  DistRow rows[kDistMaxRows];
  int count = 0;
  double area = 0.0;
  bool Add(double key, double value) {
    if (count >= kDistMaxRows) return false;
    rows[count++] = DistRow{static_cast<float>(key), static_cast<float>(value)};
    return true;
  }
};

// Integrates the piecewise-linear density from -1 upwards. False when the
// table would need more than kDistMaxRows rows.
bool Integrate(const DistPoint* pts, int n, DistBuilder* b) {
  if (!b->Add(-1000.0, -1.0) || !b->Add(0.0, -1.0)) return false;
  constexpr double kStep = 0.08;
  for (int i = 1; i < n; ++i) {
    const DistPoint& a = pts[i - 1];
    const DistPoint& z = pts[i];
    const double width = z.x - a.x;
    if (width == 0.0) {  // vertical step: no area
      if (!b->Add(b->area, z.x)) return false;
      continue;
    }
    if (a.p == z.p) {  // flat: one rectangle
      b->area += a.p * width;
      if (!b->Add(b->area, z.x)) return false;
      continue;
    }
    // Sloped: trapezoids of 0.08 (a quarter of a narrower segment), the last
    // one ending exactly at the segment's end. The tolerance keeps rounding
    // from leaving a sliver of a step behind.
    const double step = width < kStep ? width / 4.0 : kStep;
    const double slope = (z.p - a.p) / width;
    double x = a.x;
    while (x < z.x) {
      double x2 = x + step;
      if (x2 > z.x - step * 1e-6) x2 = z.x;
      const double p1 = a.p + slope * (x - a.x);
      const double p2 = x2 == z.x ? z.p : a.p + slope * (x2 - a.x);
      b->area += 0.5 * (p1 + p2) * (x2 - x);
      if (!b->Add(b->area, x2)) return false;
      x = x2;
    }
  }
  return true;
}

// The distribution record of a symbol entry, or null.
DistRec* FindDistRec(const STEntry* entry) {
  for (DistRec* d = gSymtab.distributions; d; d = d->next)
    if (d->entry == entry) return d;
  return nullptr;
}

bool IsBuiltInCode(long code) { return code == 1 || code == 2; }

}  // namespace

void ReadDistribution() {
  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, 1149, "distribution name");
    return;
  }
  // A name that already holds a built-in distribution is read, but its
  // table is not kept (and the name is not defined a second time).
  STEntry* entry = gSymtab.symbols ? STFindEntry(gSymtab.symbols, Tok(), 4) : nullptr;
  DistRec* rec = entry ? FindDistRec(entry) : nullptr;
  const bool builtIn = rec && IsBuiltInCode(rec->code);
  if (!builtIn) {
    AddDistribution(Tok(), ST_MARK_DEFINED, &entry);
    rec = entry ? FindDistRec(entry) : nullptr;
    if (!rec) {
      Help(__LINE__, 0);  // no help page of its own
      SimError(SE_INTERNAL | SE_ABORT, "%s", kMsgDistInternal);
      return;
    }
  }

  // Pairs (x, p). Room for one point in front and one behind.
  DistPoint pts[kDistMaxPairs + 2];
  int n = 1;  // pts[0] is kept free for (-1, 0)
  int values = 0;
  while (Next()) {
    if (TokenToReal() != 0) return;
    const double v = gTok.realResult;
    if (values % 2 == 0) {
      if (n - 1 >= kDistMaxPairs) {
        ReadinErrorAt(__FILE__, __LINE__, -1156, kMsgDistComplex);
        return;
      }
      if (v < -1.0 || v > 1.0) {
        ReadinErrorAt(__FILE__, __LINE__, 1151, kMsgDistRange);
        return;
      }
      if (n > 1 && v < pts[n - 1].x) {
        ReadinErrorAt(__FILE__, __LINE__, 1152, kMsgDistDecrease);
        return;
      }
      pts[n].x = v;
    } else {
      if (v < 0.0) {
        ReadinErrorAt(__FILE__, __LINE__, -1154, kMsgDistNegative);
        return;
      }
      pts[n++].p = v;
    }
    ++values;
  }
  if (values % 2 != 0) {
    ReadinErrorAt(__FILE__, __LINE__, 1153, kMsgDistPairs);
    return;
  }
  if (n - 1 < 2) {
    ReadinErrorAt(__FILE__, __LINE__, -1155, kMsgDistTwoPairs);
    return;
  }
  DistPoint* first = pts + 1;
  int count = n - 1;
  if (first->x != -1.0) {
    --first;
    *first = DistPoint{-1.0, 0.0};
    ++count;
  }
  if (first[count - 1].p != 0.0) {
    first[count] = DistPoint{first[count - 1].x, 0.0};
    ++count;
  }

  DistBuilder b;
  if (!Integrate(first, count, &b)) {
    ReadinErrorAt(__FILE__, __LINE__, -1156, kMsgDistComplex);
    return;
  }
  if (builtIn) return;
  auto* table = static_cast<DistTable*>(MemAlloc(sizeof(DistTable) + sizeof(DistRow) * b.count));
  table->area = static_cast<float>(b.area);
  table->rows = b.count;
  std::memcpy(table->Rows(), b.rows, sizeof(DistRow) * b.count);
  rec->table = table;
  rec->code = static_cast<long>(reinterpret_cast<std::intptr_t>(table));
  entry->value = table;
}

double PwlTableValue(double u, const DistTable* table) {
  const DistRow* r = table->Rows();
  const int n = table->rows;
  if (n <= 0) return 0.0;
  for (int i = 0; i < n; ++i) {
    if (r[i].key == u) return r[i].value;
    if (r[i].key > u) {
      if (i == 0) return r[0].value;  // below the first key
      const double k0 = r[i - 1].key;
      const double k1 = r[i].key;
      return r[i - 1].value + (r[i].value - r[i - 1].value) * (u - k0) / (k1 - k0);
    }
  }
  return r[n - 1].value;  // beyond the last key
}

// --------------------------------------------------------------------------------
// .IC / .NODESET

namespace {

IcBlock*& ListOf(int nodeset) { return nodeset ? gIcLists.nodeset : gIcLists.ic; }

bool SameItem(const IcEntry& a, const IcEntry& b) {
  if (a.inductor || b.inductor) return a.inductor == b.inductor;
  return a.node1 == b.node1 && a.node2 == b.node2;
}

// True when the item is already set on the list or in the current block.
bool AlreadySet(int nodeset, const IcEntry& item, const IcEntry* pending, int pendingCount) {
  for (int i = 0; i < pendingCount; ++i)
    if (SameItem(pending[i], item)) return true;
  for (const IcBlock* b = ListOf(nodeset); b; b = b->next)
    for (int i = 0; i < b->count; ++i)
      if (SameItem(b->Entries()[i], item)) return true;
  return false;
}

// The node named by the current token (subcircuit prefix applied); its entry
// number, 0 when check mode 2 finds it absent (warned about then).
long ItemNode(bool* absent) {
  PrefixToken();
  const char* name = gSymtab.prefixedToken.c_str();
  if (gIcLists.nodeCheckMode == 2 && !STFindEntry(gSymtab.analog, name, 0)) {
    Help(__LINE__, 0);  // no help page of its own
    SimError(SE_WARNING, kMsgNodeAbsent, name);
    *absent = true;
    return 0;
  }
  STEntry* e = STAddEntry(gSymtab.analog, name, 0, 0, ST_FIND_OR_ADD);
  return e ? e->number : 0;
}

// A V item after its "V": the node, and a second node when ',' follows the
// first directly. False after an error.
bool ReadVoltageItem(IcEntry* item, bool* absent) {
  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, -101099, "node number");
    return false;
  }
  const bool pair = CharBehindToken() == ',';
  item->node1 = ItemNode(absent);
  item->node2 = 1;  // ground
  if (pair) {
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1103, "2nd node number");
      return false;
    }
    bool absent2 = false;
    item->node2 = ItemNode(&absent2);
    *absent = *absent || absent2;
  }
  return true;
}

// An I item after its "I": the inductor and, when ',' or ':' follows its
// name directly, a node. False after an error.
bool ReadCurrentItem(IcEntry* item) {
  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, -970, "device name");
    return false;
  }
  if (std::toupper(static_cast<unsigned char>(Tok()[0])) != 'L') {
    ReadinErrorAt(__FILE__, __LINE__, 1105, kMsgNotInductor);
    return false;
  }
  const char behind = CharBehindToken();
  PrefixToken();
  item->inductor = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED, 'l',
                              ST_FIND_OR_ADD);
  if (behind == ',' || behind == ':') {
    if (!Next()) {
      ReadinErrorMissingAt(__FILE__, __LINE__, 1106, "positive node number");
      return false;
    }
    PrefixToken();
    STEntry* e = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_FIND_OR_ADD);
    item->node1 = e ? e->number : 0;
  }
  return true;
}

// The value of an item: a number with scale suffix, or a braced expression
// (the values 0 until it is evaluated after reading). False after an error.
bool ReadItemValue(IcEntry* item) {
  if (!Next()) {
    ReadinErrorMissingAt(__FILE__, __LINE__, 1111, "value");
    return false;
  }
  if (!TokenIsNotBraced()) {
    item->expr = gTokenExprEncoder ? gTokenExprEncoder(Tok(), kExpFlagsPlain) : nullptr;
    if (!item->expr) {
      Help(__LINE__, -135);
      ReadinErrorExpression();
      return false;
    }
    item->value = item->savedValue = 0.0;
    return true;
  }
  if (TokenToReal() != 0) return false;
  item->value = item->savedValue = gTok.realResult;
  return true;
}

void ReleasePending(IcEntry* entries, int count) {
  for (int i = 0; i < count; ++i) entries[i].expr = ExpRelease(entries[i].expr);
}

}  // namespace

void IcBlockStore(int nodeset, const IcEntry* entries, int count) {
  if (count <= 0) return;
  if (count > kIcBlockEntries) count = kIcBlockEntries;
  auto* block = static_cast<IcBlock*>(MemAlloc(sizeof(IcBlock) + sizeof(IcEntry) * count));
  block->count = count;
  std::memcpy(static_cast<void*>(block->Entries()), entries, sizeof(IcEntry) * count);
  IcBlock*& head = ListOf(nodeset);
  block->next = head;
  head = block;
}

void ReadIcOrNodeset(int nodeset) {
  IcEntry pending[kIcBlockEntries];
  int count = 0;
  int items = 0;
  while (Next()) {
    ++items;
    IcEntry item;
    bool absent = false;
    bool ok;
    if (IsWord(Tok(), "V")) {
      ok = ReadVoltageItem(&item, &absent);
    } else if (IsWord(Tok(), "I")) {
      ok = ReadCurrentItem(&item);
    } else {
      ReadinErrorAt(__FILE__, __LINE__, 1098, kMsgMustBeVorI);
      ok = false;
    }
    if (ok && !absent && AlreadySet(nodeset, item, pending, count)) {
      ReadinErrorAt(__FILE__, __LINE__, item.inductor ? 1108 : 1107, item.inductor ? kMsgCurrentSet : kMsgVoltageSet);
      ok = false;
    }
    if (ok) ok = ReadItemValue(&item);
    if (!ok) {
      // The entries of the unfinished block go; stored blocks stay.
      ReleasePending(pending, count);
      return;
    }
    if (absent) {  // dropped with its value
      item.expr = ExpRelease(item.expr);
      continue;
    }
    pending[count++] = item;
    if (count == kIcBlockEntries) {
      IcBlockStore(nodeset, pending, count);
      count = 0;
    }
  }
  if (items == 0) {
    ReadinErrorMissingAt(__FILE__, __LINE__, 1097, "node list");
    return;
  }
  IcBlockStore(nodeset, pending, count);
}

void FreeIcListExprs() {
  for (IcBlock* list : {gIcLists.ic, gIcLists.nodeset})
    for (IcBlock* b = list; b; b = b->next)
      for (int i = 0; i < b->count; ++i) b->Entries()[i].expr = ExpRelease(b->Entries()[i].expr);
}

void IcListsFree() {
  FreeIcListExprs();
  for (IcBlock** head : {&gIcLists.ic, &gIcLists.nodeset}) {
    while (IcBlock* b = *head) {
      *head = b->next;
      MemFree(b);
    }
  }
  gIcLists.nodeCheckMode = 0;
}
