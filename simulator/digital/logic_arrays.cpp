// Programmable logic arrays and JEDEC fuse files.
#include "simulator/digital/logic_arrays.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/memories.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/gates.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

// R and F are the two moving levels; X does not count as one. The pairing and cause logic below
// relies on this, because it reasons about when an input moved.
constexpr bool IsTransition(std::uint32_t level) { return level == kDigLevelR || level == kDigLevelF; }

// Columns of an array: one per input, or an input and its complement.
int Columns(int n, bool complemented) { return complemented ? 2 * n : n; }

// How one input of an array reaches an output's gate: through its own
// column, through its complement column, or both, or not at all.
struct ArrayInput {
  bool trueCol = false;
  bool compCol = false;
  bool Connected() const { return trueCol || compCol; }
};

// With complements, the two columns of input i sit side by side, true at 2i and complement at 2i +
// 1, so input 3 uses cells 6 and 7. EvalLogicArray fills its column values and JedecStoreFuse
// writes the map in this same layout, so the three must change together. Any nonzero cell
// connects.
ArrayInput Reach(const std::uint8_t* row, int i, bool complemented) {
  ArrayInput a;
  if (complemented) {
    a.trueCol = row[2 * i] != 0;
    a.compCol = row[2 * i + 1] != 0;
  } else {
    // Without complements compCol keeps its false default, so callers can test both flags whatever
    // the kind of array.
    a.trueCol = row[i] != 0;
  }
  return a;
}

// The level an input shows to the gate: its own level through its true
// column, the complement when only the complement column connects it.
std::uint32_t SeenLevel(const DigInPin& pin, const ArrayInput& a) {
  const std::uint32_t level = DigPrimInputLevel(&pin);
  return a.trueCol ? level : GateComplement(level);
}

// A node as the gate sees it through the complement column: level, level
// at the start of the tick and previous level complemented, the rest as is.
DigNode ComplementedNode(const DigNode& node) {
  // Works on a copy because the node itself is shared with the rest of the circuit. The copy keeps
  // lastChange, so ordering two transitions by time gives the same answer with or without the
  // complement.
  DigNode copy = node;
  copy.state = (node.state & ~kDigLevelMask) | GateComplement(DigLevel(node.state));
  copy.levelAtTickStart = static_cast<std::uint8_t>(GateComplement(node.levelAtTickStart));
  copy.previousLevel = static_cast<std::uint8_t>(GateComplement(node.previousLevel));
  return copy;
}

// Finds the delay cells for an output going from current to next, and falls back to three zero
// cells when the device has none for that step. The fallback is static, so the pointer remains
// valid after the return, and callers need no null check.
const ModelCell* ArrayTriple(const DigDevice* dev, std::uint32_t current, std::uint32_t next) {
  static const ModelCell kZero[3] = {};
  const ModelCell* t = DigPrimTriple(dev, DigTransitionTriple(current, next));
  return t ? t : kZero;
}

// Gives an empty string, not null, for a missing node, symbol table, entry or name, so PinText and
// the message fields can use the result directly.
const char* NodeName(const DigNode* node) {
  if (!node || !gSymtab.digital) return "";
  const STEntry* e = STNodeEntry(gSymtab.digital, node->number);
  const char* name = e ? STEntryName(e) : nullptr;
  return name ? name : "";
}

// Builds "node (pin)" for a message. The index counts over the device's inputs first and then its
// outputs, which is why ArrayHazardMessage adds inCount for an output pin.
std::string PinText(const DigDevice* dev, const DigNode* node, int index) {
  char pin[kDigPinNameMax];
  std::string s = NodeName(node);
  s += " (";
  s += DigPinName(dev, index, pin);
  s += ")";
  return s;
}

// The model's fuse numbering parameter as the integer part of value + 0.5;
// 0 when the model does not have it. Values far out of range are clipped
// so that the conversion stays defined.
int NumberingParam(const ModelRec* model, const char* name) {
  if (!model || !model->type) return 0;
  const int index = ModelParamIndex(model->type, name);
  if (index < 0) return 0;
  const int cell = model->type->params[index].cell;
  if (cell < 0 || cell >= model->cellCount) return 0;
  double v = model->cells[cell].value;
  if (ModelValueNotGiven(static_cast<float>(v))) return 0;
  v += 0.5;
  if (v > 1e9) v = 1e9;
  if (v < -1e9) v = -1e9;
  return static_cast<int>(v);
}

}  // namespace

// --- evaluation -----------------------------------------------------------------

std::uint32_t ArrayResolveAmbiguity(const DigInPin* inputs, int n, const std::uint8_t* row, bool complemented,
                                    std::uint32_t currentLevel, const GateTable& table, double threshold) {
  // Called when the table gives X while at least two connected columns are moving. It tries pairs
  // of moving inputs in index order and returns the level of the first pair that
  // ResolveTransitionPair can settle. If no pair settles, the result is derived from the output's
  // current level.
  if (n <= 1) return kDigLevelX;
  bool failed = false;
  for (int i = 0; i < n; ++i) {
    const ArrayInput ai = Reach(row, i, complemented);
    if (!ai.Connected() || !inputs[i].node) continue;
    const std::uint32_t li = SeenLevel(inputs[i], ai);
    if (!IsTransition(li)) continue;
    // Both columns of one moving input: the gate sees it rise and fall at
    // once, which settles as the table's value for a 0 and a 1.
    if (ai.trueCol && ai.compCol) return table.result[GateLevelBit(kDigLevel0) | GateLevelBit(kDigLevel1)];
    const DigNode ni = ai.trueCol ? *inputs[i].node : ComplementedNode(*inputs[i].node);
    for (int j = i + 1; j < n; ++j) {
      const ArrayInput aj = Reach(row, j, complemented);
      if (!aj.Connected() || !inputs[j].node) continue;
      const std::uint32_t lj = SeenLevel(inputs[j], aj);
      if (!IsTransition(lj)) continue;
      // When the table has a controlling level, two inputs moving in the same direction are not a
      // conflict, so the pair is skipped. Without a controlling level, as the table marks it with
      // kGateNoControl, the direction does not matter and the pair is examined.
      if (table.controlling != kGateNoControl && li == lj) continue;
      const DigNode nj = aj.trueCol ? *inputs[j].node : ComplementedNode(*inputs[j].node);
      // The resolver takes the earlier transition first. At equal times the comparison is false,
      // so input j is passed as the first one.
      const bool iFirst = ni.lastChange < nj.lastChange;
      std::uint32_t level = kDigLevelX;
      if (ResolveTransitionPair(iFirst ? &ni : &nj, iFirst ? &nj : &ni, table, threshold, &level)) return level;
      // One unresolved pair does not end the search, since a later pair may still settle the
      // output. The flag matters only if none does.
      failed = true;
    }
  }
  for (int i = 0; i < n; ++i)
    if (DigPrimInputLevel(&inputs[i]) == kDigLevelX) return kDigLevelX;
  // Fallback level: an output at 0 is taken as rising, one at 1 as falling, one already moving
  // keeps its direction, and X stays X.
  std::uint32_t result;
  switch (currentLevel) {
    case kDigLevel0: result = kDigLevelR; break;
    case kDigLevel1: result = kDigLevelF; break;
    case kDigLevelR:
    case kDigLevelF: result = currentLevel; break;
    default: result = kDigLevelX; break;
  }
  // The hazard and pending bits lie outside the low byte that carries the level. The caller
  // therefore masks with 0xFF to get the level and tests kGateHazardBits separately to decide on a
  // message.
  return failed ? result | kGateHazardBits | kDigMsgPending : result;
}

// Chooses which input's cause set an output transition inherits: that of the lone moving input,
// that of the input whose timing decides the output, or else what the moving inputs have in
// common. Null means that no cause is attributed.
CauseSet* ArrayTransitionCause(const DigInPin* inputs, int n, const std::uint8_t* row, bool complemented,
                               const GateTable& table) {
  auto cause = [&](int i) { return inputs[i].node ? static_cast<const CauseSet*>(inputs[i].node->message) : nullptr; };
  if (n <= 0) return nullptr;
  if (n == 1) return Reach(row, 0, complemented).Connected() ? CauseSetCopy(cause(0)) : nullptr;
  std::vector<int> moving;
  int first = -1, last = -1;
  for (int i = 0; i < n; ++i) {
    const ArrayInput a = Reach(row, i, complemented);
    if (!a.Connected() || !inputs[i].node || !IsTransition(DigPrimInputLevel(&inputs[i]))) continue;
    moving.push_back(i);
    const double t = inputs[i].node->lastChange;
    // Strict comparisons keep the lowest index when several inputs changed at the same time, for
    // both first and last.
    if (first < 0 || t < inputs[first].node->lastChange) first = i;
    if (last < 0 || t > inputs[last].node->lastChange) last = i;
  }
  if (moving.empty()) return nullptr;
  // With one moving input, first and last are the same index and no timing comparison is needed.
  if (moving.size() == 1) return CauseSetCopy(cause(first));
  if (table.controlling != kGateNoControl) {
    // The final level is taken as the gate sees it. An input rising to 1 but connected through its
    // complement column alone is seen as falling and ends at 0, which is the controlling level of
    // an AND.
    const std::uint32_t firstFinal = GateFinalLevel(SeenLevel(inputs[first], Reach(row, first, complemented)));
    // The first transition settles the output when it ends at the
    // controlling level and every other one starts after its window;
    // otherwise the last one releases it when it starts after every other
    // window.
    const bool byFirst = firstFinal == table.controlling;
    const int pick = byFirst ? first : last;
    bool ok = true;
    for (int i : moving) {
      if (i == pick) continue;
      double as = 0, ae = 0, bs = 0, be = 0;
      // a is the transition that must be over and b the one that must not yet have begun. When the
      // first input decides, it is a against each other input; when the last decides, each other
      // input is a against it.
      const DigNode* a = byFirst ? inputs[first].node : inputs[i].node;
      const DigNode* b = byFirst ? inputs[i].node : inputs[last].node;
      if (!AmbiguityWindows(a, b, &as, &ae, &bs, &be)) return nullptr;
      // Windows that just touch are accepted: if a ends at 12, b starting at 12 passes, while b
      // starting at 10 overlaps and sends the search on to the common causes.
      if (bs < ae) {
        ok = false;
        break;
      }
    }
    if (ok) return CauseSetCopy(cause(pick));
  }
  CauseSet* common = nullptr;
  bool started = false;
  for (int i : moving) {
    // The last argument is true for the first moving input alone, which starts the set; the
    // following inputs narrow it. Once nothing is left, no further input can bring a cause back,
    // so the loop returns null.
    common = CauseSetNarrow(common, cause(i), !started);
    started = true;
    if (!common) return nullptr;
  }
  return common;
}

// Creates the ambiguity convergence message for one output and returns its id, or 0 when both
// message options suppress it, a pointer is null or no message was created. Callers must handle 0,
// as EvalLogicArray does by leaving out the pending bit.
int ArrayHazardMessage(DigDevice* dev, const DigInPin* inputs, int n, const DigOutPin* out, const std::uint8_t* row,
                       bool complemented) {
  if (gOptions.nooutmsg && gOptions.noprbmsg) return 0;
  if (!dev || !out) return 0;
  char title[kSimMsgTitleSize];
  const double now = gDigRun ? gDigRun->now : 0.0;
  const int id = SimMsgCreate(kSimMsgAmbiguityConvergence, title, now, DigDevName(dev));
  if (id == 0) return 0;
  std::string list;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    if (!Reach(row, i, complemented).Connected()) continue;
    if (any) list += ",\n         ";
    // The pin index is computed from the input's position in dev->inPins, so inputs must point
    // into that array.
    list += PinText(dev, inputs[i].node, static_cast<int>(&inputs[i] - dev->inPins));
    any = true;
  }
  const int outIndex = dev->inCount + static_cast<int>(out - dev->outPins);
  const std::string line = "  NODEs: " + list + " => " + PinText(dev, out->node, outIndex) + " \n";
  // The readable line goes in first, followed by the output node and then the connected input
  // nodes as separate node fields.
  SimMsgAdd(id, kSimMsgFieldText, 0.0, line.c_str());
  SimMsgAdd(id, kSimMsgFieldNode, 0.0, NodeName(out->node));
  for (int i = 0; i < n; ++i)
    if (Reach(row, i, complemented).Connected()) SimMsgAdd(id, kSimMsgFieldNode, 0.0, NodeName(inputs[i].node));
  return id;
}

// Evaluates m outputs over n inputs. Input levels are first spread into columns, then each output
// row of the fuse map selects columns, looks up the gate table and posts the result. When the
// sizes do not fit the pins, the data block or the work area, it returns 0 without posting
// anything.
int EvalLogicArray(DigDevice* dev, int n, int m, bool complemented, const GateTable& table) {
  auto* block = static_cast<DigDataBlock*>(DigAttach(dev, kDigAttachData));
  const int cols = Columns(n, complemented);
  if (!block || n <= 0 || m <= 0 || n > dev->inCount || m > dev->outCount ||
      static_cast<long>(cols) * m > block->length)
    return 0;
  const std::uint8_t* fuses = block->bytes;
  const int sel = dev->delaySelect;

  // The column values (in the device's scratch words, one byte per
  // column), the message id the changed inputs hand on and whether an
  // unchanged input holds the controlling level.
  if (static_cast<std::size_t>(dev->workCount) * sizeof(DigWord) < static_cast<std::size_t>(cols)) return 0;
  auto* column = reinterpret_cast<std::uint8_t*>(DigWorkWords(dev));
  int msg = 0;
  bool controlled = false;
  for (int i = 0; i < n; ++i) {
    const DigInPin& pin = dev->inPins[i];
    const std::uint32_t level = DigPrimInputLevel(&pin);
    std::uint32_t written = level;
    if (complemented) {
      written = GateComplement(level);
      column[2 * i] = static_cast<std::uint8_t>(level);
      column[2 * i + 1] = static_cast<std::uint8_t>(written);
    } else {
      column[i] = static_cast<std::uint8_t>(level);
    }
    if (pin.flags & kDigInChanged) {
      msg = DigPrimChangedInputMsgId(&pin);
    } else if (table.controlling != kGateNoControl && written == table.controlling) {
      controlled = true;
    }
  }

  for (int r = 0; r < m; ++r) {
    if (controlled) msg = 0;
    const std::uint8_t* row = fuses + static_cast<long>(r) * cols;
    DigOutPin* o = dev->outPins + r;
    std::uint32_t set = 0;
    int transitions = 0;
    for (int c = 0; c < cols; ++c) {
      if (!row[c]) continue;
      // The table is indexed by the set of levels present, not by how many columns have each. Two
      // columns at 1 and one at R give the same index as one of each. A row with no connected
      // column looks up entry 0.
      set |= GateLevelBit(column[c]);
      // Counted per column because the set hides repeats: two rising columns set a single bit but
      // are two transitions.
      if (IsTransition(column[c])) ++transitions;
    }
    std::uint32_t v = table.result[set & 31u];
    const std::uint32_t current = DigLevel(o->drive);
    const ModelCell* triple = ArrayTriple(dev, current, v);
    DigState w = DigWithMsgId(DigPrimDriveWord(o, v), msg);
    // An X with fewer than two moving columns cannot come from the timing between transitions, so
    // it stands. With two or more, their change times may still give a definite level.
    if (v == kDigLevelX && transitions >= 2) {
      const std::uint32_t res =
          ArrayResolveAmbiguity(dev->inPins, n, row, complemented, current, table, DigPrimDelay(triple, sel));
      v = res & 0xFFu;
      w = DigWithMsgId(DigPrimDriveWord(o, v), msg);
      if (res & kGateHazardBits) {
        const int h = ArrayHazardMessage(dev, dev->inPins, n, o, row, complemented);
        w = DigWithMsgId(DigPrimDriveWord(o, v), h) | (h ? kDigMsgPending : 0u) | (res & kGateHazardBits);
        msg = h;
      }
    }
    // A cause set is worked out only for a rising or falling result; for 0, 1 or X the post gets
    // null.
    CauseSet* data = IsTransition(v) ? ArrayTransitionCause(dev->inPins, n, row, complemented, table) : nullptr;
    Post_Output_Change(o, w, data, 1, sel, triple);
  }
  return 0;
}

// --- JEDEC files ------------------------------------------------------------------------

JedecNumbering JedecEffectiveNumbering(JedecNumbering given, bool complemented, int n, int m) {
  const int perRow = Columns(n, complemented);
  const int perInput = complemented ? 2 : 1;
  JedecNumbering num = given;
  // A scale below 1 is no scale at all (and would divide by zero below):
  // each one that is missing takes its own default. A given INSCALE that
  // reaches the output count numbers the fuses down the columns, one fuse
  // per row.
  const bool inGiven = given.inScale >= 1;
  // Example for the defaults: 3 inputs with complements and 2 outputs give inScale 2 and outScale
  // 6, so fuses run along the rows. With a given inScale of 8, 8 outputs and no outScale, outScale
  // becomes 1 and fuses run down the columns.
  if (!inGiven) num.inScale = perInput;
  if (given.outScale < 1) num.outScale = inGiven && given.inScale >= m ? 1 : (perRow >= 1 ? perRow : 1);
  // Equal offsets would place the true and complement fuses on the same numbers. With both
  // parameters absent they are 0 and 0, and this makes them 0 and 1, interleaving the two columns
  // of each input.
  if (num.compOffset == num.offset) ++num.compOffset;
  return num;
}

// Maps one fuse number to a cell and stores 1 for '0' (connected) or 0 otherwise. The true offset
// is tried before the complement offset, and the first that yields a position wins. A number that
// fits neither is ignored.
void JedecStoreFuse(char fuse, long number, std::uint8_t* fuses, bool complemented, int n, int m,
                    const JedecNumbering& num) {
  if (!fuses || num.inScale < 1 || num.outScale < 1) return;
  const long perRow = Columns(n, complemented);
  const long offsets[2] = {num.offset, num.compOffset};
  const int tries = complemented ? 2 : 1;
  for (int t = 0; t < tries; ++t) {
    if (number < offsets[t]) continue;
    const long r = number - offsets[t];
    long row, col;
    // The larger scale is the outer step. With 3 complemented inputs, scales 2 and 6 and offsets 0
    // and 1, fuse 9 fails the true offset because 9 % 6 = 3 is odd. The complement offset gives 8,
    // hence row 1, col 1, and the cell is 1 * 6 + 3 = 9.
    if (num.outScale > num.inScale) {
      if ((r % num.outScale) % num.inScale != 0) continue;
      row = r / num.outScale;
      col = (r % num.outScale) / num.inScale;
    } else {
      if ((r % num.inScale) % num.outScale != 0) continue;
      col = r / num.inScale;
      row = (r % num.inScale) / num.outScale;
    }
    // Only a place inside the map is a position: a column past the row's
    // inputs would otherwise spill into the next row, and a fuse of the
    // complement block would be taken by the offset of the true block.
    if (row >= m || col >= n) continue;
    // Up to here col is an input index; this turns it into the interleaved column, with t = 1 for
    // the complement.
    if (complemented) col = 2 * col + t;
    fuses[row * perRow + col] = fuse == '0' ? 1 : 0;
    return;
  }
}

// Reads the file character by character through a small state machine, where '*' ends a field and
// the first letter after it picks the next one. Returns 0 on success and 1, with an error
// reported, when the file cannot be opened or read.
int ReadJedecFile(const char* fileName, const char* deviceName, std::uint8_t* fuses, bool complemented, int n,
                  int m, JedecNumbering given) {
  const JedecNumbering num = JedecEffectiveNumbering(given, complemented, n, m);
  const std::size_t size = static_cast<std::size_t>(Columns(n, complemented)) * static_cast<std::size_t>(m > 0 ? m : 0);
  // The map is built apart and taken over only when the file was read:
  // a failed read leaves the previous map as it was.
  std::vector<std::uint8_t> map(size, 1);

  FILE* f = SimFileOpenInput(fileName);
  if (!f) {
    ReportHelp();
    SimError(0, "Unable to open JEDEC file %s for device %s", fileName, deviceName);
    return 1;
  }
  enum class St { SkipField, FieldStart, Default, FuseNumber, FuseList };
  // Starting in SkipField passes over everything before the first '*', so header text is not
  // mistaken for fields.
  St st = St::SkipField;
  long fuse = 0;
  bool stop = false;
  char piece[100];
  // The state and the fuse number live outside the loop, so a field may span several lines, and a
  // line longer than the 99 characters of a piece is simply continued.
  while (!stop && std::fgets(piece, sizeof piece, f)) {
    for (const char* p = piece; *p && !stop; ++p) {
      const char c = *p;
      switch (st) {
        case St::SkipField:
          if (c == '*') st = St::FieldStart;
          break;
        case St::FieldStart: {
          // Line ends and other non-letters between fields are passed over without leaving this
          // state.
          if (!std::isalpha(static_cast<unsigned char>(c))) break;
          fuse = 0;
          const int u = std::toupper(static_cast<unsigned char>(c));
          if (u == 'F') st = St::Default;
          else if (u == 'L') st = St::FuseNumber;
          else if (u == 'C' || u == 'V') stop = true;
          else st = St::SkipField;
          break;
        }
        case St::Default:
          if (c == '*') {
            st = St::FieldStart;
          } else if (c == '0' || c == '1') {
            // Fills the whole map, so a default field must come before the fuse lists; one that
            // came later would overwrite them.
            std::fill(map.begin(), map.end(), c == '0' ? 1 : 0);
            st = St::SkipField;
          }
          break;
        case St::FuseNumber:
          if (c >= '0' && c <= '9') {
            // Numbers beyond any map stay beyond it without overflowing.
            if (fuse < 100000000000L) fuse = fuse * 10 + (c - '0');
          } else if (c == '*') {
            st = St::FieldStart;
          } else {
            // The character that ends the number is consumed here as a separator and is not read
            // as a fuse.
            st = St::FuseList;
          }
          break;
        case St::FuseList:
          if (c == '*') {
            st = St::FieldStart;
          } else if (c == '0' || c == '1') {
            JedecStoreFuse(c, fuse, map.data(), complemented, n, m, num);
            // The number advances even if JedecStoreFuse ignored the fuse, which keeps the rest of
            // the list aligned.
            ++fuse;
          }
          break;
      }
    }
  }
  const bool failed = !stop && std::ferror(f);
  SimFileClose(f);
  if (failed) {
    ReportHelp();
    SimError(SE_IO, "Reading JEDEC file %s for device %s", fileName, deviceName);
    return 1;
  }
  if (fuses && size) std::memcpy(fuses, map.data(), size);
  return 0;
}

// --- initialisation ------------------------------------------------------------------------

namespace {

// Must agree with the complemented flag that each evaluation routine below passes. The flag sets
// the row width, so a mismatch would load the map in one layout and read it in another.
bool IsComplementedKind(int type) {
  switch (type) {
    case kDigPrimPLANDC: case kDigPrimPLNANDC: case kDigPrimPLORC:
    case kDigPrimPLNORC: case kDigPrimPLXORC: case kDigPrimPLNXORC:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Loads the fuse map from a JEDEC file if the device names one. Without a name, or when the map
// would not fit the data block, it returns 0 and leaves the block's contents alone; otherwise it
// returns the result of ReadJedecFile.
int PldInit(DigDevice* dev) {
  if (!dev || dev->attachCount < 3 || dev->paramCount < 2) return 0;
  // A file name given as an expression is evaluated first and its text stored in the attachment,
  // because the next lines read the name from there.
  if (auto* expr = static_cast<ExpRecord*>(DigAttach(dev, kDigAttachFileExpr)))
    DigAttach(dev, kDigAttachFileText) = const_cast<char*>(EvalExpText(expr));
  const char* name = static_cast<const char*>(DigAttach(dev, kDigAttachFileText));
  if (!name || !name[0]) return 0;
  auto* block = static_cast<DigDataBlock*>(DigAttach(dev, kDigAttachData));
  const int n = static_cast<int>(DigParams(dev)[0]);
  const int m = static_cast<int>(DigParams(dev)[1]);
  const bool complemented = IsComplementedKind(dev->type);
  if (!block || static_cast<long>(Columns(n, complemented)) * m > block->length) return 0;
  const ModelRec* model = dev->timingModel;
  JedecNumbering given{NumberingParam(model, "OFFSET"), NumberingParam(model, "COMPOFFSET"),
                       NumberingParam(model, "INSCALE"), NumberingParam(model, "OUTSCALE")};
  return ReadJedecFile(name, DigDevName(dev), block->bytes, complemented, n, m, given);
}

// --- registration ------------------------------------------------------------------------------

namespace {

// The first two parameters hold the input and output counts, the same ones PldInit uses to size
// the map.
int N(DigDevice* d) { return static_cast<int>(DigParams(d)[0]); }
int M(DigDevice* d) { return static_cast<int>(DigParams(d)[1]); }

// The primitive table calls a routine with the device alone, so each kind has its own wrapper that
// fixes the complement flag and the gate table.
int EvPLAND(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateAND); }
int EvPLNAND(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateNAND); }
int EvPLOR(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateOR); }
int EvPLNOR(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateNOR); }
int EvPLXOR(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateXOR); }
int EvPLNXOR(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), false, kGateNXOR); }
int EvPLANDC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateAND); }
int EvPLNANDC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateNAND); }
int EvPLORC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateOR); }
int EvPLNORC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateNOR); }
int EvPLXORC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateXOR); }
int EvPLNXORC(DigDevice* d) { return EvalLogicArray(d, N(d), M(d), true, kGateNXOR); }

}  // namespace

// Enters the twelve array kinds in the primitive table, each with its own evaluation routine and
// the shared PldInit, then has the memories register theirs.
void PldRegister() {
  struct Row {
    int kind;
    DigPrimRoutine eval;
  };
  static const Row kRows[] = {
      {kDigPrimPLAND, EvPLAND},   {kDigPrimPLNAND, EvPLNAND},   {kDigPrimPLOR, EvPLOR},
      {kDigPrimPLNOR, EvPLNOR},   {kDigPrimPLXOR, EvPLXOR},     {kDigPrimPLNXOR, EvPLNXOR},
      {kDigPrimPLANDC, EvPLANDC}, {kDigPrimPLNANDC, EvPLNANDC}, {kDigPrimPLORC, EvPLORC},
      {kDigPrimPLNORC, EvPLNORC}, {kDigPrimPLXORC, EvPLXORC},   {kDigPrimPLNXORC, EvPLNXORC},
  };
  for (const Row& r : kRows) DigPrimRegister(r.kind, r.eval, PldInit, nullptr);
  PldMemRegister();
}
