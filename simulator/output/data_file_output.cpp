// PRBIOWRT: the low layer of the output code.
//
// Puts single values, sweep values and variable names into the present
// output target of gPrbOut: the 1024-byte buffer of the .PRINT, .PLOT and
// Monte Carlo scratch files, the waveform data file through its request
// interface, or the value text of the watch line. Opens and closes the
// sections (and the inner-sweep blocks) of the waveform data file, names the
// variables in the order PRBIO later writes their values, and applies the
// live-save policy that lets the waveform viewer read the file while the run
// goes on. Owns the run's DatFile from the circuit checks to the run's end.
#include "simulator/devices/device_kind.h"
#include "simulator/output/output_points.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/program/suite_links.h"
#include "simulator/reader/aliases.h"
#include "simulator/output/device_currents.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/datafile/datfile.h"
#include "simulator/util/physical_constants.h"

namespace {

constexpr double kClampLow = 1e-30;
constexpr double kClampHigh = 1e30;
constexpr int kSubtitleMax = 132;

const char kMsgSizeLimit[] = "On file %s.  The Zovad datafile would pass its size limit of %s bytes";
const char kMsgReopen[] = "Unable to reopen Zovad datafile after save.";
const char kMsgOpen[] = "Unable to open zovad file %s";
const char kMsgForm[] = "PrbioWrt '%c' undefined";
const char kMsgDigitalHeader[] = "Writing digital zovad header";
const char kMsgTooManyVariables[] = "Too many variables for the Zovad datafile: %d.  Maximum is %d.";
// The data file keeps a section's column counts (and the slots of a row) in
// 16-bit header fields, and a digital entry's node in a 16-bit word.
constexpr int kDataFileMaxColumns = 32767;
// Help ids of the reports (a negative id carries a help topic).
constexpr int kHelpOpen = -284;
constexpr int kHelpDataWrite = 11410;
constexpr int kHelpDiskFull = 11411;
constexpr int kHelpForm = 11412;
constexpr int kHelpDigitalHeader = 11413;
constexpr int kHelpReopen = 11414;

// Two-terminal currents, one variable per device: the kinds with a
// current between two nodes and no terminal currents, in letter order,
// the controlled sources after the others. An AC section leaves out the
// kinds without an AC current (F and G).
bool InTwoTerminalGroup(const DeviceKind& k, bool controlled, bool ac) {
  if (k.twoTerminalCurrent == HasNoTwoTerminalCurrent || k.terminalCurrent != HasNoTerminalCurrents) return false;
  if ((k.controlledSource != 0) != controlled) return false;
  return !ac || k.acTwoTerminalCurrent != HasNoAcTwoTerminalCurrent;
}

// Live-save request bits of the auto-update mode.
constexpr int kSaveRequestBits = kAutoFirst | kAutoAnnounce;

struct WriterState {
  DatFile* data = nullptr;
  bool text = false;             // the data file is the text form
  std::string dataPath;          // run's data and text data paths
  std::string textDataPath;
  int namesKind = 'A';           // 'A' analog names, 'D' digital names
  int formLetter = 'M';          // watch line: form of the next complex value
  char valueText[32] = {};       // watch line: the last value, "%-10s"
  double shown = 0.0;            // the number shown
  bool sectionOpen = false;      // a section was begun and not yet ended
  int sectionKind = -1;          // its analysis kind
  bool mixed = false;
  DatSectionHeader header;       // the header record of the present section
  DatSectionTexts texts;
  std::int32_t sectionNumber = 0;  // identification number of the next section
  double lastSweep = 0.0;        // last written sweep value
  double savedSweep = 0.0;       // sweep value of the last save
  double span = 0.0;             // |last - first| of the section's sweep
  std::int32_t rowsWritten = 0;  // rows written to the data file in this run
};
WriterState g_w;

// --- small helpers -----------------------------------------------------------------------

double Clamp(double x) {
  if (std::fabs(x) < kClampLow) return 0.0;
  if (x > kClampHigh) return kClampHigh;
  if (x < -kClampHigh) return -kClampHigh;
  return x;
}

int SendRequest(int kind, int action, const void* data) {
  DatRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.action = static_cast<std::int16_t>(action);
  r.data = data;
  return DatRequest(&r, g_w.data);
}

void DropPendingValues();
int PrbioEndBlockStatus(int endSection);

// A failed write of the data file's values stops the run the way a full
// disk does for the scratch files: carrying on would lose every later row.
// A file at its size limit took nothing of the refused chunk: its section
// is ended with the rows it holds whole (the counts are rewritten in place),
// so that it reads back as what it is, and the run ends with the reason.
void CheckDataStatus(int status) {
  if (status == DAT_REFUSED && g_w.data && g_w.data->full) {
    DropPendingValues();
    if (g_w.sectionOpen) PrbioEndBlockStatus(1);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%lld", static_cast<long long>(g_w.data->sizeLimit));
    SendMessageHelpID(__FILE__, __LINE__, kHelpDataWrite);
    SimError(SE_ABORT | SE_DIALOG | SE_IO, kMsgSizeLimit, g_w.data->path, limit);
  }
  if (status >= DAT_REFUSED) return;
  ReportFileNotWritten(g_w.data ? g_w.data->path : "", SE_ABORT, kHelpDataWrite);
}

// The name lists end the begin of a section. A binary section whose lists
// the file's size limit cut short (a refused name may also have gone
// unseen among the alias names) would read as a broken section: it is
// unmade, so that the file ends whole on the sections before it, and the
// run ends with the limit's reason.
void CheckNamesStatus(int status) {
  if (g_w.data && g_w.data->full && !g_w.text && g_w.sectionOpen) {
    DatDropSection(g_w.data);
    g_w.sectionOpen = false;
    status = DAT_REFUSED;
  }
  CheckDataStatus(status);
}

// The values of the present row wait here and go to the data file as one
// run per request: at the row's end (PrbioFlush), before any other request,
// and before the file is saved or closed.
struct PendingValues {
  std::int16_t type = 1;          // 1 real, 2 complex
  std::int32_t firstColumn = 0;   // place in the row of re[0]
  std::vector<double> re, im;
};
PendingValues g_pending;

// Answers the write's status (DAT_OK when nothing waited).
int WritePendingValues() {
  if (g_pending.re.empty()) return DAT_OK;
  DatAnalogValue v;
  v.type = g_pending.type;
  v.column = g_pending.firstColumn;
  v.re = g_pending.re.data();
  v.im = g_pending.type == 2 ? g_pending.im.data() : nullptr;
  v.count = static_cast<std::int32_t>(g_pending.re.size());
  const int status = g_w.data ? SendRequest(DAT_ANALOG_VALUE, 1, &v) : DAT_OK;
  g_pending.re.clear();
  g_pending.im.clear();
  return status;
}

// Values of Type join the present run: a value of the other type (or one
// after a request emptied the run) begins a new run at its own column.
template <std::int16_t Type>
void JoinRun() {
  if (g_pending.re.empty() || g_pending.type != Type) [[unlikely]] {
    if (!g_pending.re.empty()) CheckDataStatus(WritePendingValues());
    g_pending.type = Type;
    g_pending.firstColumn = gPrbOut.valueCounter + 1;
  }
}

// A value joins the present run. The counter of the row's values moves
// with each value, so that a row cut short keeps exactly the values it had.
template <std::int16_t Type>
void QueueTyped(double re, double im) {
  JoinRun<Type>();
  ++gPrbOut.valueCounter;
  g_pending.re.push_back(re);
  if constexpr (Type == 2) g_pending.im.push_back(im);
}

void QueueValue(std::int16_t type, double re, double im) {
  if (type == 2)
    QueueTyped<2>(re, im);
  else
    QueueTyped<1>(re, im);
}

void DropPendingValues() {
  g_pending.re.clear();
  g_pending.im.clear();
}

int Request(int kind, int action, const void* data) {
  CheckDataStatus(WritePendingValues());
  return SendRequest(kind, action, data);
}

int NamesRequest() { return g_w.namesKind == 'D' ? DAT_DIGITAL_NAMES : DAT_ANALOG_NAMES; }

bool AliasesPresent() { return gAlias.buckets != nullptr && gAlias.size > 0; }

bool AllValuesMode() { return gOut.zovadAll || ((DebugSwitch('P') & 4) && gOut.zovad == nullptr); }

int AnalogZovadItems() {
  int n = 0;
  for (const OutputItem* i = gOut.zovad; i; i = i->link)
    if (i->kind != kItemDigital) ++n;
  return n;
}

int DigitalZovadItems() {
  int n = 0;
  for (const OutputItem* i = gOut.zovad; i; i = i->link)
    if (i->kind == kItemDigital) ++n;
  return n;
}

bool OutputInForce() { return AllValuesMode() || AnalogZovadItems() > 0; }

// A .ZOVAD statement, aliases or the run flag 'P' bit 4: the data file
// takes part in this run.
bool WaveformRequested() { return gOut.zovadSeen || AliasesPresent() || (DebugSwitch('P') & 4); }

// The digital nodes the reader made, numbered 1..count in the digital
// symbol table: the digital stream writes its complete rows over the same
// numbers, so the names must cover exactly these.
int DigitalNodeCount() { return static_cast<int>(gDigRead.nodeCount); }

int UserNodes() {
  if (gVarCounts.userNodes > 0) return gVarCounts.userNodes;
  return gSymtab.analog ? static_cast<int>(gSymtab.analog->count) : 0;
}

const char* NodeOwnName(int kind, long node) {
  SymTab* table = kind == 'D' ? gSymtab.digital : gSymtab.analog;
  STEntry* e = table ? STNodeEntry(table, node) : nullptr;
  return e && e->name ? e->name : "?";
}

DeviceRec* Heads(int letter) { return GetHeads(letter); }

// Devices a transmission line made as part of itself are the line's own.
bool HiddenDevice(int letter, DeviceRec* d) {
  const DeviceKind* kind = DeviceKindOf(letter);
  return kind != nullptr && kind->partOfLine(d) != 0;
}

// Node of terminal t (from 1) of a device; 0 when the device has none there.
long TerminalNode(int letter, DeviceRec* d, int t) {
  const DeviceKind* kind = DeviceKindOf(letter);
  assert(kind != nullptr && "only the kinds of the device table name terminal voltages");
  return kind->terminalNode(d, t);
}

int PrefixCount(const char* prefixes) {
  int n = 0;
  for (const char* p = prefixes; p && *p; ++p)
    if (*p == ' ') ++n;
  return n;
}

// The i-th blank-ended prefix (from 0).
std::string PrefixAt(const char* prefixes, int i) {
  const char* p = prefixes;
  for (; i > 0 && *p; ++p)
    if (*p == ' ') --i;
  const char* e = std::strchr(p, ' ');
  return e ? std::string(p, e) : std::string(p);
}

const char* DeviceShownName(DeviceRec* d) {
  if (AliasesPresent())
    if (AliasEntry* a = AliasFindBySymbol(d); a && a->alias) return a->alias;
  return d->name;
}

bool NoiseActive(int kind) { return kind == OUTPUT_AC && gOut.noiseRequested && gOut.noiseSource != nullptr; }

// --- the all-values variables ------------------------------------------------------------

// Walks the all-values analog variables of a section of the given kind in
// their one order; each visit gets what it needs for the name and for the
// value. Names and values both come from this walk, so their counts agree.
struct AllValuesVisitor {
  virtual ~AllValuesVisitor() = default;
  virtual void Node(long node) = 0;
  // One current: letter, device, terminal (0 for a two-terminal device),
  // the blank-ended prefix list of the device's variables.
  virtual void Current(int letter, DeviceRec* d, int terminal, const char* prefix) = 0;
  virtual void Ground() = 0;
};

void WalkAllValues(int kind, AllValuesVisitor& v) {
  const bool ac = kind == OUTPUT_AC || kind == OUTPUT_NOISE;
  const long nodes = UserNodes();
  for (long n = 2; n <= nodes; ++n) v.Node(n);
  for (const bool controlled : {false, true})
    for (const DeviceKind& k : gDeviceKinds) {
      if (!InTwoTerminalGroup(k, controlled, ac)) continue;
      for (DeviceRec* d = Heads(k.letter); d; d = d->link)
        if (!HiddenDevice(k.letter, d)) v.Current(k.letter, d, 0, "I ");
    }
  for (const DeviceKind& k : gDeviceKinds) {
    const char* prefixes = k.terminalValueNames;
    if (!*prefixes || (ac && k.terminalValuesRealOnly)) continue;
    for (DeviceRec* d = Heads(k.letter); d; d = d->link) {
      if (!k.writesTerminalValues(d)) continue;
      const int count = PrefixCount(prefixes);
      for (int t = 1; t <= count; ++t) v.Current(k.letter, d, t, prefixes);
    }
  }
  if (AliasesPresent() && nodes > 1) v.Ground();
}

struct CountVisitor : AllValuesVisitor {
  int count = 0;
  void Node(long) override { ++count; }
  void Current(int, DeviceRec*, int, const char*) override { ++count; }
  void Ground() override { ++count; }
};

int NoiseDeviceVariables() {
  int n = 0;
  for (const DeviceKind& kind : gDeviceKinds) {
    if (!kind.noiseLayout) continue;
    const int per = PrefixCount(kind.noiseLayout->dataNames);
    for (DeviceRec* d = Heads(kind.letter); d; d = d->link) n += per;
  }
  return n;
}

int AnalogVariableCount(int kind) {
  int count = 0;
  if (AllValuesMode()) {
    CountVisitor c;
    WalkAllValues(kind, c);
    count = c.count;
  } else {
    count = AnalogZovadItems();
  }
  if (NoiseActive(kind)) {
    count += 2;
    if (AllValuesMode()) count += NoiseDeviceVariables() + 1;
  }
  return count;
}

// Node voltage names: V(node) with the terminal voltage names of every
// device terminal on the node as alias names.
int WriteNodeNames(long node) {
  int status = 0;
  if (AliasesPresent()) {
    // The alias names with the V prefix, V(own name) last.
    PrbioWrtAliases('A', static_cast<int>(node), "V ");
  } else {
    const std::string own = std::string("V(") + NodeOwnName('A', node) + ")";
    status = PrbioWrtName(own.c_str(), 0);
  }
  for (const DeviceKind& k : gDeviceKinds) {
    if (status != 0) break;
    const int letter = k.letter;
    const char* prefixes = k.terminalVoltageNames;
    if (!*prefixes) continue;
    const int terminals = PrefixCount(prefixes);
    for (DeviceRec* d = Heads(letter); d && status == 0; d = d->link) {
      if (HiddenDevice(letter, d)) continue;
      for (int t = 1; t <= terminals && status == 0; ++t) {
        if (TerminalNode(letter, d, t) != node) continue;
        status = Request(NamesRequest(), 5, nullptr);
        if (status == 0) {
          std::string name = PrefixAt(prefixes, t - 1) + "(" + DeviceShownName(d) + ")";
          status = PrbioWrtName(name.c_str(), 0);
        }
      }
    }
  }
  if (status == 0) status = Request(NamesRequest(), 4, nullptr);
  return status;
}

struct NameVisitor : AllValuesVisitor {
  int status = 0;
  void Node(long node) override {
    if (status == 0) status = WriteNodeNames(node);
  }
  void Current(int, DeviceRec* d, int terminal, const char* prefixes) override {
    if (status != 0) return;
    const std::string prefix = terminal == 0 ? std::string("I") : PrefixAt(prefixes, terminal - 1);
    const std::string name = prefix + "(" + DeviceShownName(d) + ")";
    status = PrbioWrtName(name.c_str(), 1);
  }
  void Ground() override {
    if (status != 0) return;
    PrbioWrtAliases('A', 1, "V ");
    status = Request(NamesRequest(), 4, nullptr);
  }
};

// Where each all-values value of a row comes from, resolved once per
// section by the same walk that named the variables: the rows then only
// read the sources, without looking up kinds or walking the device lists
// again. Every source answers what the lookup at the row would answer.
enum class ValueFrom : unsigned char {
  Node,          // the solution at a node
  KindValue,     // a value of the kind's row (a core's B and H)
  AcZero,        // a kind's row value in an AC row: kept as zero
  TwoTerminal,   // the current of a two-terminal device
  Terminal,      // a terminal current
  CheckedTwoTerminal,  // a device whose letter has no such current: the
  CheckedTerminal,     // current routine reports it at the row, as before
  AcTwoTerminal,
  AcTerminal,
  Ground,
};

struct ValueSource {
  ValueFrom from = ValueFrom::Ground;
  int letter = 0;               // the current routines' letter of the device
  int terminal = 0;
  long node = 0;
  DeviceRec* device = nullptr;
  const DeviceKind* kind = nullptr;  // the kind that answers the value
};

struct ValuePlan {
  bool valid = false;
  int kind = -1;
  std::vector<ValueSource> sources;
  // No source goes through a current routine that may report (and end
  // the run) at the row: a row's values can then be worked out in one pass.
  bool plain = false;
  // The plan's first sources are the node voltages of nodes 2, 3, ... in
  // turn: this many of them, read straight from the solution.
  std::size_t leadingNodes = 0;
};
ValuePlan g_plan;

void ForgetValuePlan() {
  g_plan.valid = false;
  g_plan.plain = false;
  g_plan.leadingNodes = 0;
  g_plan.sources.clear();
}

bool PlainSource(const ValueSource& s) {
  return s.from != ValueFrom::CheckedTwoTerminal && s.from != ValueFrom::CheckedTerminal;
}

struct PlanVisitor : AllValuesVisitor {
  bool ac = false;
  std::vector<ValueSource>* sources = nullptr;
  void Node(long n) override {
    ValueSource s;
    s.from = ValueFrom::Node;
    s.node = n;
    sources->push_back(s);
  }
  void Current(int letter, DeviceRec* d, int terminal, const char*) override {
    ValueSource s;
    s.device = d;
    s.terminal = terminal;
    // Values that are no currents of the current output come from the
    // kind's row (a core's B and H; the digital interface devices keep a
    // zero so the row stays whole).
    if (const DeviceKind* k = DeviceKindOf(letter); k != nullptr && k->terminalValue != TerminalValuesAreCurrents) {
      s.from = ac ? ValueFrom::AcZero : ValueFrom::KindValue;
      s.kind = k;
      sources->push_back(s);
      return;
    }
    // The current routines take the letter from the device's name, which
    // also covers devices of expanded subcircuits.
    s.letter = CurrentLetterOf(d);
    const DeviceKind* k = DeviceKindOf(s.letter);
    s.kind = k;
    if (ac) {
      s.from = terminal == 0 ? ValueFrom::AcTwoTerminal : ValueFrom::AcTerminal;
    } else if (terminal == 0) {
      const bool has = k != nullptr && k->twoTerminalCurrent != HasNoTwoTerminalCurrent;
      s.from = has ? ValueFrom::TwoTerminal : ValueFrom::CheckedTwoTerminal;
    } else {
      const bool has = k != nullptr && k->terminalCurrent != HasNoTerminalCurrents;
      s.from = has ? ValueFrom::Terminal : ValueFrom::CheckedTerminal;
    }
    sources->push_back(s);
  }
  void Ground() override {
    ValueSource s;
    s.from = ValueFrom::Ground;
    sources->push_back(s);
  }
};

double RealSourceValue(const ValueSource& s, int kind) {
  switch (s.from) {
    case ValueFrom::Node: return PrevSolution ? PrevSolution[s.node] : 0.0;
    case ValueFrom::KindValue: return s.kind->terminalValue(s.device, s.terminal, kind);
    case ValueFrom::TwoTerminal: return s.kind->twoTerminalCurrent(s.device);
    case ValueFrom::Terminal: return s.kind->terminalCurrent(s.device, s.terminal, kind);
    case ValueFrom::CheckedTwoTerminal: return I2Term(s.letter, s.device);
    case ValueFrom::CheckedTerminal: return ISemi(s.letter, s.device, s.terminal, kind);
    default: return 0.0;
  }
}

void AcSourceValue(const ValueSource& s, double out[2]) {
  out[0] = out[1] = 0.0;
  switch (s.from) {
    case ValueFrom::Node:
      out[0] = PrevSolution ? PrevSolution[s.node] : 0.0;
      out[1] = PrevSolutionImag ? PrevSolutionImag[s.node] : 0.0;
      break;
    case ValueFrom::AcTwoTerminal:
      if (s.kind != nullptr) s.kind->acTwoTerminalCurrent(s.device, gPrbOut.omega, out);
      break;
    case ValueFrom::AcTerminal: AcISemi(out, s.letter, s.device, s.terminal, gPrbOut.omega); break;
    default: break;
  }
}

// The real values of a plain plan's row join the pending run in one pass,
// clamped as PrbioWrtReal clamps them, as if queued one by one: the run
// is ended first when it holds complex values, and begins at the row's
// first value when empty. Should a value's routine end the run all the
// same, the row keeps the values before it.
void QueueRealRow(int kind) {
  const std::vector<ValueSource>& sources = g_plan.sources;
  if (sources.empty()) return;
  JoinRun<1>();
  const std::size_t base = g_pending.re.size();
  g_pending.re.resize(base + sources.size());
  struct Filled {
    std::size_t base, count = 0;
    ~Filled() {
      g_pending.re.resize(base + count);
      gPrbOut.valueCounter += static_cast<std::int32_t>(count);
    }
  } filled{base};
  double* out = g_pending.re.data() + base;
  if (PrevSolution != nullptr) {
    const double* v = PrevSolution + 2;
    for (; filled.count < g_plan.leadingNodes; ++filled.count) *out++ = Clamp(*v++);
  }
  for (auto s = sources.begin() + static_cast<std::ptrdiff_t>(filled.count); s != sources.end(); ++s) {
    *out++ = Clamp(RealSourceValue(*s, kind));
    ++filled.count;
  }
}

// Writes the scratch buffer to its file; a short write ends the run.
void FlushScratchBuffer() {
  if (gPrbOut.count > 0) {
    const std::size_t held = static_cast<std::size_t>(gPrbOut.count);
    const std::size_t written = gPrbOut.file ? std::fwrite(gPrbOut.buffer, 1, held, gPrbOut.file) : 0;
    if (written < held || (gPrbOut.file && std::fflush(gPrbOut.file) != 0)) {
      gPrbOut.count = 0;
      ReportFileNotWritten(gPrbOut.path, SE_ABORT, kHelpDiskFull);
    }
  } else if (gPrbOut.file) {
    std::fflush(gPrbOut.file);
  }
  gPrbOut.count = 0;
}

bool ScratchTarget() {
  return gPrbOut.target == kPrbTargetPrint || gPrbOut.target == kPrbTargetPlot ||
         gPrbOut.target == kPrbTargetMcSave;
}

void PutBytes(const void* bytes, int n) {
  if (!ScratchTarget()) return;
  const auto* p = static_cast<const unsigned char*>(bytes);
  while (n > 0) {
    if (gPrbOut.count >= kPrbBufferBytes) FlushScratchBuffer();
    const int room = kPrbBufferBytes - gPrbOut.count;
    const int take = n < room ? n : room;
    std::memcpy(gPrbOut.buffer + gPrbOut.count, p, static_cast<std::size_t>(take));
    gPrbOut.count += take;
    p += take;
    n -= take;
  }
  if (gPrbOut.count > kPrbFlushAt) FlushScratchBuffer();
}

void PutFloat(double x) {
  const float f = static_cast<float>(x);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  const unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                              static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  PutBytes(b, 4);
}

void FormatValue(double x) {
  g_w.shown = x;
  std::snprintf(g_w.valueText, sizeof g_w.valueText, "%-10s", NumToText(x, 4, 3));
}

// Subtitle of a section: the .STEP value and the statistical run.
std::string SectionSubtitle() {
  std::string sub;
  if (gTitle.stepActive && !gTitle.stepText.empty())
    sub = "Step " + gTitle.stepText;
  else if (gStepSweep.enabled && *StepDescription())
    sub = std::string("Step ") + StepDescription();
  if (gTitle.statKind >= 1 && gTitle.statKind <= 3 && !gTitle.statDone) {
    static const char* const kKinds[] = {"Monte Carlo", "Sensitivity", "Worst  Case"};
    if (!sub.empty()) sub += ";   ";
    sub += kKinds[gTitle.statKind - 1];
    sub += " ";
    sub += gTitle.statRunText;
  }
  if (sub.size() > static_cast<std::size_t>(kSubtitleMax)) sub.resize(kSubtitleMax);
  return sub;
}

// Copies as much of the text as the field holds (texts are cut, not refused).
void CopyText(char* to, std::size_t size, const char* from) {
  std::size_t n = from ? std::strlen(from) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(to, from, n);
  to[n] = '\0';
}

const char* DcSweepName(int i) {
  const SweepVar& v = gDcSweep.var[i];
  if (v.name) return v.name;
  const SweepRec& r = gAnalyses.dc.sweep[i];
  if (r.name) return r.name;
  return r.entry ? STEntryName(r.entry) : "";
}

int DcSweepMode(int varKind) {
  if (varKind == 2 || varKind == 3) return 2;
  if (varKind == 4) return 3;
  return 1;
}

// Fills the header record of a section of the kind (step 9).
void FillHeader(int kind, int content, int analogVars, int digitalVars) {
  DatSectionHeader& h = g_w.header;
  DatSectionTexts& t = g_w.texts;
  h = DatSectionHeader();
  t = DatSectionTexts();
  h.allValues = AllValuesMode() ? 1 : 0;
  if (content == 'D')
    h.analogColumns = 1;
  else
    h.analogColumns = static_cast<std::int16_t>(g_w.text ? analogVars : analogVars + 1);
  h.complexSlots = kind == OUTPUT_AC ? 2 : 1;
  h.dataType = content == 'D' ? 1 : (g_w.mixed ? 2 : 0);
  h.digitalColumns = static_cast<std::int16_t>(kind == OUTPUT_TRANSIENT ? digitalVars : 0);
  h.progId = ++g_w.sectionNumber;
  h.temperature = static_cast<double>(gTran->circuitTempC);
  const char* analysis = "Transient Analysis";
  const char* sweepName = "Time";
  if (kind == OUTPUT_AC) {
    analysis = "AC Sweep";
    sweepName = "Frequency";
    h.sweepMode = gAnalyses.ac.type == kSweepLin ? 1 : 2;
    h.startSweep = gAnalyses.ac.start;
    h.endSweep = gAnalyses.ac.end;
  } else if (kind == OUTPUT_DC_SWEEP) {
    analysis = "DC Sweep";
    sweepName = DcSweepName(0);
    h.sweepMode = static_cast<std::int16_t>(DcSweepMode(gDcSweep.var[0].kind));
    h.startSweep = gDcSweep.var[0].start;
    h.endSweep = gDcSweep.var[0].end;
    if (gDcSweep.varCount > 1) CopyText(t.outerName, sizeof t.outerName, DcSweepName(1));
  } else {
    h.sweepMode = 4;
    h.startSweep = gTran->noPrintDelay;
    h.endSweep = gTran->finalTime;
  }
  CopyText(t.analysis, sizeof t.analysis, analysis);
  CopyText(t.title, sizeof t.title, g_runRecords.summary ? g_runRecords.summary->title : "");
  CopyText(t.subtitle, sizeof t.subtitle, SectionSubtitle().c_str());
  CopyText(t.date, sizeof t.date, g_job ? g_job->dateText : "");
  CopyText(t.sweepName, sizeof t.sweepName, sweepName);
  CopyText(t.version, sizeof t.version, "8.0");
  CopyText(t.timeOfDay, sizeof t.timeOfDay, g_job ? g_job->timeText : "");
  h.texts = reinterpret_cast<const char*>(&t);
  g_w.lastSweep = h.startSweep;
  g_w.savedSweep = h.startSweep;
  g_w.span = std::fabs(h.endSweep - h.startSweep);
}

// The names of the analog variables of a section (after its sweep
// variable's).
int WriteAnalogVariables(int kind) {
  int status = 0;
  if (AllValuesMode()) {
    NameVisitor names;
    WalkAllValues(kind, names);
    status = names.status;
  } else {
    for (const OutputItem* i = gOut.zovad; i && status == 0; i = i->link) {
      if (i->kind == kItemDigital) continue;
      status = AliasesPresent() ? PrbioWrtVarNames(i) : PrbioWrtName(i->name, 1);
    }
  }
  if (status == 0 && NoiseActive(kind)) {
    DeviceRec* input = static_cast<DeviceRec*>(gOut.noiseSource->value);
    const bool current = input && input->name && (input->name[0] | 0x20) == 'i';
    status = PrbioWrtName(current ? "I(INOISE)" : "V(INOISE)", 1);
    if (status == 0) status = PrbioWrtName("V(ONOISE)", 1);
    if (status == 0 && AllValuesMode()) {
      for (const DeviceKind& kind : gDeviceKinds)
        if (kind.noiseLayout && status == 0) status = PrbioWrtLetterNames(kind.letter, kind.noiseLayout->dataNames);
      if (status == 0) status = PrbioWrtName("NTOT(ONOISE)", 1);
    }
  }
  return status;
}

}  // namespace

// --- targets and single values --------------------------------------------------------------

void PrbioSetTarget(int target) {
  gPrbOut.target = target;
  gPrbOut.file = nullptr;
  gPrbOut.path[0] = '\0';
  switch (target) {
    case kPrbTargetPrint:
    case kPrbTargetPlot: {
      const int slot = target == kPrbTargetPrint ? kJobScratchM : kJobScratchR;
      gPrbOut.file = JobFile(slot);
      CopyText(gPrbOut.path, sizeof gPrbOut.path, JobFilePath(slot));
      break;
    }
    case kPrbTargetMcSave:
      gPrbOut.file = PrbioMcSaveFile();
      CopyText(gPrbOut.path, sizeof gPrbOut.path, PrbioMcSavePath());
      break;
    case kPrbTargetData:
      if (g_w.data) CopyText(gPrbOut.path, sizeof gPrbOut.path, g_w.data->path);
      break;
    default:
      break;
  }
}

void PrbioWrtShort(std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  const unsigned char b[2] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8)};
  PutBytes(b, 2);
}

void PrbioWrtRawString(const char* text) {
  if (!text) text = "";
  PutBytes(text, static_cast<int>(std::strlen(text)) + 1);
}

void PrbioWrtReal(double x) {
  x = Clamp(x);
  if (gPrbOut.target == kPrbTargetWatch) {
    FormatValue(x);
    return;
  }
  if (gPrbOut.target == kPrbTargetData) {
    if (!g_w.data) return;
    QueueValue(1, x, 0.0);
    return;
  }
  PutFloat(x);
}

void PrbioWrt(double re, double im) {
  if (gPrbOut.target == kPrbTargetWatch) {
    double mag = 0.0, phase = 0.0;
    double shown = 0.0;
    switch (g_w.formLetter) {
      case 'R': shown = re; break;
      case 'I': shown = im; break;
      case 'M': CToPolar(re, im, &mag, &phase); shown = mag; break;
      case 'P': CToPolar(re, im, &mag, &phase); shown = phase; break;
      case 'D': CToPolar(re, im, &mag, &phase); shown = 20.0 * std::log10(mag); break;
      default:
        // The watch line then shows the magnitude.
        SendMessageHelpID(__FILE__, __LINE__, kHelpForm);
        SimError(SE_INTERNAL, kMsgForm, g_w.formLetter);
        CToPolar(re, im, &mag, &phase);
        shown = mag;
        break;
    }
    FormatValue(shown);
    return;
  }
  re = Clamp(re);
  im = Clamp(im);
  if (gPrbOut.target == kPrbTargetData) {
    if (!g_w.data) return;
    QueueValue(2, re, im);
    return;
  }
  PutFloat(re);
  PutFloat(im);
}

void PrbioWrtSweep(double x, int kind) {
  if (gPrbOut.target == kPrbTargetWatch) return;
  if (gPrbOut.target == kPrbTargetData) {
    if (!g_w.data) return;
    g_w.lastSweep = x;
    ++g_w.rowsWritten;
    gPrbOut.valueCounter = 0;
    DatSweepValue s;
    s.count = static_cast<std::int16_t>(gPrbOut.variableCount);
    s.value = &x;
    CheckDataStatus(Request(DAT_ANALOG_SWEEP, 1, &s));
    return;
  }
  PutFloat(x);
  if (kind == OUTPUT_AC || kind == OUTPUT_NOISE) {
    gPrbOut.omega = kTwoPi * x;
    PutFloat(gPrbOut.omega);
  }
}

void PrbioSetFormLetter(int letter) { g_w.formLetter = letter; }
const char* PrbioValueText() { return g_w.valueText; }
double PrbioShownValue() { return g_w.shown; }

bool PrbioLiveSaveDue(const LiveSaveState& s) {
  if (s.mode == kAutoSeconds) return s.sinceSave >= s.seconds;
  if (s.mode == kAutoPercent) return std::fabs(s.lastSweep - s.savedSweep) >= s.fraction * s.span;
  if (s.mode == kAutoAuto) return s.sinceSave >= 10;
  if ((s.mode & kSaveRequestBits) != 0) return s.analogRows > 1;
  return false;
}

void PrbioFlush() {
  CheckDataStatus(WritePendingValues());
  if (ScratchTarget()) {
    FlushScratchBuffer();
    return;
  }
  if (gPrbOut.target != kPrbTargetData || !g_w.data) return;

  const std::time_t now = std::time(nullptr);
  LiveSaveState s;
  s.mode = AutoUpdateMode();
  s.sinceSave = std::difftime(now, g_w.data->lastFlush);
  s.seconds = AutoUpdateSeconds();
  s.fraction = AutoUpdateFraction();
  s.lastSweep = g_w.lastSweep;
  s.savedSweep = g_w.savedSweep;
  s.span = g_w.span;
  s.analogRows = gPrbOut.analogRows;
  if (PrbioLiveSaveDue(s)) {
    g_w.data->lastFlush = now;
    g_w.savedSweep = g_w.lastSweep;
    PrbioSaveReopen();
    SetAutoUpdateMode(AutoUpdateMode() & ~kSaveRequestBits);
  }
  const int interval = g_runValues.saveIntervalSeconds;
  if (interval > 0 && g_w.data && std::difftime(now, g_w.data->lastFlush) > interval) {
    g_w.data->lastFlush = now;
    PrbioSaveReopen();
  }
}

// --- all-values values -------------------------------------------------------------------

void PrbioWriteAllValues(int kind) {
  if (kind == OUTPUT_NOISE) {
    // The noise analysis hands its stored contributions over one by one.
    WriteNoiseData([](double v) { PrbioWrt(v, 0.0); });
    PrbioWrt(gAcState.outputNoise * gAcState.outputNoise, 0.0);
    return;
  }
  if (!g_plan.valid || g_plan.kind != kind) {
    g_plan.sources.clear();
    PlanVisitor plan;
    plan.ac = kind == OUTPUT_AC;
    plan.sources = &g_plan.sources;
    WalkAllValues(kind, plan);
    g_plan.kind = kind;
    g_plan.valid = true;
    g_plan.plain = std::all_of(g_plan.sources.begin(), g_plan.sources.end(), PlainSource);
    g_plan.leadingNodes = 0;
    for (const ValueSource& s : g_plan.sources) {
      if (s.from != ValueFrom::Node || s.node != 2 + static_cast<long>(g_plan.leadingNodes)) break;
      ++g_plan.leadingNodes;
    }
  }
  // The rows of the data file take their values without passing through
  // the target's checks value by value; any other target (or a data file
  // that is not open) takes them through the single-value calls.
  const bool direct = gPrbOut.target == kPrbTargetData && g_w.data != nullptr;
  g_pending.re.reserve(g_pending.re.size() + g_plan.sources.size());
  if (kind == OUTPUT_AC) {
    g_pending.im.reserve(g_pending.im.size() + g_plan.sources.size());
    double v[2];
    for (const ValueSource& s : g_plan.sources) {
      AcSourceValue(s, v);
      if (direct)
        QueueTyped<2>(Clamp(v[0]), Clamp(v[1]));
      else
        PrbioWrt(v[0], v[1]);
    }
  } else if (direct && g_plan.plain) {
    QueueRealRow(kind);
  } else if (direct) {
    for (const ValueSource& s : g_plan.sources) QueueTyped<1>(Clamp(RealSourceValue(s, kind)), 0.0);
  } else {
    for (const ValueSource& s : g_plan.sources) PrbioWrtReal(RealSourceValue(s, kind));
  }
}

// --- sections ------------------------------------------------------------------------------

int PrbioBeginSection(int kind, int content, int, int, int) {
  // A new section starts with nothing counted; the output observer hears
  // of it.
  // The devices of the new section are resolved again at its first row.
  ForgetValuePlan();
  gPrbOut.count = 0;
  gPrbOut.analogRows = 0;
  gPrbOut.digitalRows = 0;
  gPrbOut.printPoints = 0;
  gPrbOut.valueCounter = 0;
  if (gOutputObserver.section) gOutputObserver.section(kind);
  // Nothing is written for a run whose output is not selected (.MC
  // OUTPUT).
  if (gSequencing.suppressOutput) return 0;
  // An analog plot section learns again the range of every plotted
  // variable that has no range of its own.
  if ((kind == OUTPUT_DC_SWEEP || kind == OUTPUT_TRANSIENT) && content == 'A') {
    for (OutputItem* i = gOut.plot[kind]; i; i = i->link) {
      if (i->flags & kItemRange) continue;
      i->rangeLow = 1e30;
      i->rangeHigh = -1e30;
    }
  }
  // The analyses pass 0 where the digital stream passes its row
  // count, so the section is wanted whenever waveform output is in force.
  if (!OutputInForce() || !g_w.data) return 0;
  if (kind != OUTPUT_AC && kind != OUTPUT_DC_SWEEP && kind != OUTPUT_TRANSIENT) return 0;
  DatSetNumberDigits(gOptions.numdgt);

  // The counts of the section's variables; a transient section with
  // digital variables besides its analog ones is mixed.
  const int digitalVars = AllValuesMode() ? DigitalNodeCount() : DigitalZovadItems();
  g_w.mixed = kind == OUTPUT_TRANSIENT && content == 'A' && digitalVars > 0;
  PrbioSetTarget(kPrbTargetData);
  const int analogVars = content == 'D' ? 0 : AnalogVariableCount(kind);
  gPrbOut.variableCount = analogVars;
  // A section of more variables than the file's fields can count is not
  // written with a wrong header: the run ends with the reason.
  const int slots = kind == OUTPUT_AC ? 2 * analogVars : analogVars;
  if (slots + 1 > kDataFileMaxColumns || digitalVars > kDataFileMaxColumns) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpDataWrite);
    SimError(SE_ABORT, kMsgTooManyVariables, std::max(analogVars, digitalVars), kDataFileMaxColumns);
    return 1;
  }

  // The section's header opens the section in the data file.
  FillHeader(kind, content, analogVars, digitalVars);
  // A section the file cannot take ends the run here: its rows would
  // otherwise go on in the chains of the section before it.
  int status = Request(DAT_SECTION, 1, &g_w.header);
  CheckDataStatus(status);
  if (status != 0) return status;
  g_w.sectionOpen = true;
  g_w.sectionKind = kind;

  // A text file lists a nested DC sweep's outer variable in a section of
  // its own.
  if (g_w.text && kind == OUTPUT_DC_SWEEP && gDcSweep.varCount > 1) {
    DatSectionHeader outer = g_w.header;
    DatSectionTexts outerTexts = g_w.texts;
    outer.analogColumns = 1;
    outer.startSweep = gDcSweep.var[1].present;
    outer.texts = reinterpret_cast<const char*>(&outerTexts);
    status = Request(DAT_SECTION, 2, &outer);
    if (status != 0) return status;
  }

  // The analog names: the sweep variable's, then the variables'.
  if (!(g_w.text && content == 'D')) {
    g_w.namesKind = 'A';
    status = Request(DAT_ANALOG_NAMES, 1, nullptr);
    if (status == 0 && !g_w.text) status = PrbioWrtName(g_w.texts.sweepName, 1);
    if (status == 0 && content == 'A') status = WriteAnalogVariables(kind);
    if (status == 0) status = Request(DAT_ANALOG_NAMES, 3, nullptr);
    CheckNamesStatus(status);
    if (status != 0) return status;
  }
  if (!((g_w.mixed && !g_w.text) || content == 'D')) return 0;

  // The digital names, of a mixed binary section or a digital one.
  g_w.namesKind = 'D';
  status = Request(DAT_DIGITAL_NAMES, 1, nullptr);
  if (status == 0) status = WriteDigitalNames();
  if (status == 0) status = Request(DAT_DIGITAL_NAMES, 3, nullptr);
  g_w.namesKind = 'A';
  CheckNamesStatus(status);
  return status;
}

int PrbioEndBlock(int endSection, std::int32_t* analogRows, std::int32_t* digitalRows) {
  if (analogRows) *analogRows = 0;
  if (digitalRows) *digitalRows = 0;
  if (!OutputInForce() || !g_w.data || !g_w.sectionOpen) return 0;
  int status = 0;
  const bool hadBlock = !g_w.text && g_w.data->blockOpen;
  if (hadBlock) {
    DatBlockEnd end;
    end.analogRows = gPrbOut.analogRows;
    end.digitalRows = gPrbOut.digitalRows;
    status = Request(DAT_BLOCK, 2, &end);
  }
  if (!endSection) return status;
  g_w.sectionOpen = false;
  if (g_w.text) {
    DatBlockEnd end;
    end.analogRows = gPrbOut.analogRows;
    end.digitalRows = gPrbOut.digitalRows;
    const int s = Request(DAT_BLOCK, 2, &end);
    if (status == 0) status = s;
  } else {
    DatSectionHeader h = g_w.header;
    h.texts = reinterpret_cast<const char*>(&g_w.texts);
    h.analogRows = hadBlock ? 0 : gPrbOut.analogRows;
    h.digitalRows = hadBlock ? 0 : gPrbOut.digitalRows;
    const int s = Request(DAT_SECTION, 2, &h);
    if (status == 0) status = s;
  }
  if (analogRows) *analogRows = gPrbOut.analogRows;
  if (digitalRows) *digitalRows = gPrbOut.digitalRows;
  return status;
}

namespace {
int PrbioEndBlockStatus(int endSection) {
  std::int32_t a = 0, d = 0;
  return PrbioEndBlock(endSection, &a, &d);
}
}  // namespace

void PrbioCheckDataStatus(int status) { CheckDataStatus(status); }

void PrbioFlushDataFile() {
  if (!g_w.data) return;
  CheckDataStatus(WritePendingValues());
  CheckDataStatus(DatFlush(g_w.data, 0));
}

void PrbioEndSection() {
  if (gSequencing.suppressOutput || !WaveformRequested()) return;
  std::int32_t a = 0, d = 0;
  CheckDataStatus(PrbioEndBlock(1, &a, &d));
}

void PrbioBeginSweepBlock() {
  gPrbOut.analogRows = 0;
  gPrbOut.digitalRows = 0;
  if (gSequencing.suppressOutput || !OutputInForce() || !WaveformRequested()) return;
  if (!g_w.data || g_w.text || !g_w.sectionOpen) return;
  gPrbOut.count = 0;
  const double outer = gDcSweep.varCount > 1 ? gDcSweep.var[1].present : 0.0;
  CheckDataStatus(Request(DAT_BLOCK, 1, &outer));
}

bool PrbioSweepBlocks() { return g_w.data && !g_w.text && !gSequencing.suppressOutput && OutputInForce(); }

// --- names ---------------------------------------------------------------------------------

int PrbioWrtName(const char* name, int endVariable) {
  if (!g_w.data) return 0;
  const std::string text = g_w.text ? std::string("'") + name + "'" : std::string(name);
  int status = Request(NamesRequest(), 2, text.c_str());
  if (status == 0 && endVariable == 1) status = Request(NamesRequest(), 4, nullptr);
  return status;
}

int PrbioWrtPrefixedNames(const char* prefixes, const char* text, int endVariable) {
  if (!g_w.data) return 0;
  while (*text == ' ') ++text;
  const char* end = std::strchr(text, ' ');
  const std::string base = end ? std::string(text, end) : std::string(text);
  int status = 0;
  const int count = PrefixCount(prefixes);
  for (int i = 0; i < count && status == 0; ++i) {
    if (i > 0) status = Request(NamesRequest(), 4, nullptr);
    if (status == 0) status = PrbioWrtName((PrefixAt(prefixes, i) + "(" + base + ")").c_str(), 0);
  }
  if (status == 0 && endVariable == 1) status = Request(NamesRequest(), 4, nullptr);
  return status;
}

int PrbioWrtAliases(int kind, int node, const char* prefix) {
  const char* own = NodeOwnName(kind, node);
  int sent = 0;
  bool ownSuppressed = false;
  auto send = [&](const std::string& name) {
    if (sent > 0) Request(NamesRequest(), 5, nullptr);
    if (prefix)
      PrbioWrtPrefixedNames(prefix, name.c_str(), 0);
    else
      PrbioWrtName(name.c_str(), 0);
    ++sent;
  };
  for (int pass = 1; pass <= 2; ++pass) {
    for (int b = 0; b < gAlias.size; ++b) {
      for (AliasEntry* e = gAlias.buckets ? gAlias.buckets[b] : nullptr; e; e = e->link) {
        const bool underscore = e->alias && e->alias[0] == '_';
        const bool taken = pass == 1 ? e->device == nullptr : (e->device != nullptr || !underscore);
        if (!taken) continue;
        for (int p = 0; p < e->pinCount; ++p) {
          const AliasPin& pin = e->pins[p];
          if (pin.kind != kind || pin.node != node) continue;
          const char* terminal = pin.terminal ? pin.terminal : "";
          if (e->device != nullptr || !underscore) {
            send(std::string(e->alias ? e->alias : "") + ":" + terminal);
          } else {
            send(terminal);
            if (NamesEqualNoCase(terminal, own)) ownSuppressed = true;
          }
        }
      }
    }
  }
  if (!ownSuppressed) {
    if (sent > 0) Request(NamesRequest(), 5, nullptr);
    if (prefix)
      PrbioWrtPrefixedNames(prefix, own, 0);
    else
      PrbioWrtName(own, 0);
    ++sent;
  }
  return sent;
}

int PrbioWrtVarNames(const OutputItem* item) {
  const DeviceRec* device = item->device ? static_cast<const DeviceRec*>(item->device->value) : nullptr;
  switch (item->kind) {
    case kItemNodeVoltage:
    case kItemGroundAlias: {
      if (item->second > 1) break;
      const long node = item->first;
      int sent = PrbioWrtAliases('A', static_cast<int>(node), "V ");
      for (const DeviceKind& k : gDeviceKinds) {
        const int letter = k.letter;
        const char* prefixes = k.terminalVoltageNames;
        if (!*prefixes) continue;
        const int terminals = PrefixCount(prefixes);
        for (DeviceRec* d = Heads(letter); d; d = d->link) {
          AliasEntry* a = AliasFindBySymbol(d);
          if (!a) continue;
          // One name per terminal on the node whose alias entry has a pin
          // there (a pin record per terminal would repeat the name).
          bool pinHere = false;
          for (int p = 0; p < a->pinCount; ++p) pinHere = pinHere || (a->pins[p].kind == 'A' && a->pins[p].node == node);
          if (!pinHere) continue;
          for (int t = 1; t <= terminals; ++t) {
            if (TerminalNode(letter, d, t) != node) continue;
            if (sent > 0) Request(NamesRequest(), 5, nullptr);
            PrbioWrtPrefixedNames((PrefixAt(prefixes, t - 1) + " ").c_str(), a->alias ? a->alias : "", 0);
            ++sent;
          }
        }
      }
      if (sent > 0) return Request(NamesRequest(), 4, nullptr);
      return PrbioWrtName(item->name, 1);
    }
    case kItemDeviceVoltage:
    case kItemDeviceCurrent:
    case kItemTerminalVoltage:
    case kItemTerminalCurrent:
    case kItemCoreB:
    case kItemCoreH: {
      AliasEntry* a = device && !(item->flags & kItemSchematic) ? AliasFindBySymbol(device) : nullptr;
      if (!a || !a->alias) break;
      const char* paren = std::strchr(item->name, '(');
      const std::string prefix = (paren ? std::string(item->name, static_cast<std::size_t>(paren - item->name)) : std::string()) + " ";
      return PrbioWrtPrefixedNames(prefix.c_str(), a->alias, 1);
    }
    case kItemDigital: {
      if (PrbioWrtAliases('D', item->first, nullptr) > 0) return Request(NamesRequest(), 4, nullptr);
      break;
    }
    default:
      break;
  }
  return PrbioWrtName(item->name, 1);
}

int PrbioWrtLetterNames(int letter, const char* prefixes) {
  if (!prefixes) return 0;
  int status = 0;
  for (DeviceRec* d = Heads(letter); d && status == 0; d = d->link) {
    if (HiddenDevice(letter, d)) continue;
    status = PrbioWrtPrefixedNames(prefixes, DeviceShownName(d), 1);
  }
  return status;
}

int WriteDigitalNames() {
  int status = 0;
  if (AllValuesMode()) {
    for (int n = 1; n <= DigitalNodeCount() && status == 0; ++n) {
      if (AliasesPresent())
        PrbioWrtAliases('D', n, nullptr);
      else
        status = PrbioWrtName(NodeOwnName('D', n), 0);
      if (status == 0) status = Request(NamesRequest(), 4, nullptr);
    }
    return status;
  }
  const int count = DigitalZovadItems();
  for (int position = 1; position <= count && status == 0; ++position) {
    const OutputItem* item = nullptr;
    for (const OutputItem* i = gOut.zovad; i; i = i->link)
      if (i->kind == kItemDigital && i->second == position) item = i;
    if (!item) {
      SendMessageHelpID(__FILE__, __LINE__, kHelpDigitalHeader);
      SimError(SE_ABORT | SE_WARNING, kMsgDigitalHeader);
      return DAT_REFUSED;
    }
    bool later = false;
    for (const OutputItem* i = item->link; i; i = i->link)
      if (i->kind == kItemDigital && i->first == item->first) later = true;
    if (later) continue;
    if (AliasesPresent()) {
      status = PrbioWrtVarNames(item);
    } else {
      auto bare = [](const char* name) {
        std::string s = name ? name : "";
        if (s.size() >= 2 && (s[0] | 0x20) == 'd' && s[1] == '(') s.erase(0, 2);
        if (!s.empty() && s.back() == ')') s.pop_back();
        return s;
      };
      status = PrbioWrtName(bare(item->name).c_str(), 0);
      for (const OutputItem* i = gOut.zovad; i && i != item && status == 0; i = i->link) {
        if (i->kind != kItemDigital || i->first != item->first || (i->flags & kItemSchematic)) continue;
        status = Request(NamesRequest(), 5, nullptr);
        if (status == 0) status = PrbioWrtName(bare(i->name).c_str(), 0);
      }
      if (status == 0) status = Request(NamesRequest(), 4, nullptr);
    }
  }
  return status;
}

// --- the live save -----------------------------------------------------------------------

int PrbioAux(int kind, DatFile* file, void* data) {
  // Only the copy of the writer state is used by the simulator; the other
  // kinds serve the reading side.
  if (kind != 6 || !file || !data) return DAT_REFUSED;
  DatRequestBlock r;
  r.kind = DAT_COPY_STATE;
  r.action = 1;
  r.data = data;
  return DatRequest(&r, file);
}

void PrbioSaveReopen() {
  if (!gOut.zovadSeen || !g_w.data) return;
  CheckDataStatus(WritePendingValues());
  DatFile snapshot;
  DatCopyState take;
  take.source = g_w.data;
  take.destination = &snapshot;
  PrbioAux(6, g_w.data, &take);
  const bool sectionOpen = g_w.sectionOpen;
  const std::int32_t rows = gPrbOut.analogRows;
  const std::int32_t digitalRows = gPrbOut.digitalRows;

  // The file on disk is made complete: its block and section are ended.
  std::int32_t a = 0, d = 0;
  int status = PrbioEndBlock(1, &a, &d);

  // Closing and reopening the file is not the manager's business.
  const bool noManager = IsLibIndexRun();
  SetLibIndexRun(true);
  status = DatReopen(status, g_w.data);
  SetLibIndexRun(noManager);
  if (g_job) g_job->files[kJobDataFile].file = g_w.data->stream;
  if (status != 0 || !g_w.data->stream) {
    SetStatusText(1, kMsgReopen, 1);
    SendMessageHelpID(__FILE__, __LINE__, kHelpReopen);
    SimError(SE_ABORT | SE_IO, kMsgReopen);
    return;
  }
  if (AutoUpdateMode() != 0) NotifyViewer(rows, digitalRows, std::max(TranTime.time, 0.0));

  DatCopyState back;
  back.source = &snapshot;
  back.destination = g_w.data;
  PrbioAux(6, g_w.data, &back);
  g_w.sectionOpen = sectionOpen;
}

bool PrbioDataWritten() { return g_w.data != nullptr && g_w.rowsWritten > 0; }

int PrbioLiveOutputThrottled() {
  return g_w.data != nullptr && AutoUpdateMode() != 0 && gPrbOut.analogRows > 1 ? 1 : 0;
}

bool PrbioSavePending() { return g_w.data && (AutoUpdateMode() & kSaveRequestBits) != 0; }

void PrbioSaveIfRequested() {
  if (!PrbioSavePending()) return;
  PrbioSaveReopen();
  SetAutoUpdateMode(AutoUpdateMode() & ~kSaveRequestBits);
}

// --- the data file -------------------------------------------------------------------------

DatFile* PrbioDataFile() { return g_w.data; }

void PrbioSetDataPaths(const char* data, const char* textData) {
  g_w.dataPath = data ? data : "";
  g_w.textDataPath = textData ? textData : "";
}

int PrbioOpenDataFile() {
  if (g_w.data) return 0;
  g_w.text = ZovadVariantOfRun() == 1;
  std::string path = g_w.text ? g_w.textDataPath : g_w.dataPath;
  if (path.empty()) path = g_w.dataPath;  // one path for both forms
  if (path.empty()) path = RunFilePath(g_w.text ? kSlotTextData : kSlotData);
  if (path.empty()) path = RunFilePath(kSlotData);
  // A run given no data path (a job driven without a run request) writes
  // no waveform data file.
  if (path.empty()) return 0;

  DatStreamHooks hooks;
  hooks.open = SimFileOpenShared;
  hooks.close = SimFileClose;
  DatSetStreamHooks(hooks);
  int sizeOption = 0;
  while (sizeOption < 6 && (256 << sizeOption) < g_runValues.pageCacheSize) ++sizeOption;
  DatSetPageOptions(sizeOption, g_runValues.pageCacheCount);
  DatSetNumberDigits(gOptions.numdgt);

  DropPendingValues();
  ForgetValuePlan();
  g_w.data = DatOpen(path.c_str(), g_w.text ? (DAT_WRITE | DAT_TEXT) : DAT_WRITE);
  g_w.sectionOpen = false;
  g_w.sectionNumber = 0;
  g_w.rowsWritten = 0;
  if (!g_w.data) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpOpen);
    SimError(0x003, kMsgOpen, path.c_str());
    return 1;
  }
  if (g_job) {
    g_job->files[kJobDataFile].file = g_w.data->stream;
    g_job->files[kJobDataFile].path = path;
  }
  return 0;
}

void PrbioCloseDataFile() {
  if (!g_w.data) return;
  // A row cut short by an abort keeps the values it had; the close is no
  // place for a second error.
  WritePendingValues();
  DatFile* data = g_w.data;
  g_w.data = nullptr;
  g_w.sectionOpen = false;
  ForgetValuePlan();
  DatClose(data);
  if (gPrbOut.target == kPrbTargetData) gPrbOut.target = kPrbTargetWatch;
  if (g_job) g_job->files[kJobDataFile].file = nullptr;
}

void PrbioFinishDataFile() {
  if (!g_w.data) return;
  if (g_w.sectionOpen) {
    std::int32_t a = 0, d = 0;
    PrbioEndBlock(1, &a, &d);
  }
  PrbioCloseDataFile();
}
