// Bias point save files.
//
// The .SAVEBIAS text file is built whole in memory and written in one go, so
// a file that cannot be written is never left half done.
#include "simulator/analyses/save_bias.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/version.h"
#include "simulator/reader/aliases.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/digital/data_stream.h"
#include "simulator/output/operating_point_report.h"

// The written mark lives in the same flags word as the options the reader sets. If the bits
// overlapped, a given option would look like a finished save and SaveBias would return early, or a
// finished save would switch an option on.
static_assert((kBiasWrittenFlag & (kBiasNoSubckt | kBiasReuse | kBiasRepeat | kBiasTimeGiven | kBiasTempGiven |
                                   kBiasStepGiven | kBiasDc1Given | kBiasDc2Given | kBiasMcRunGiven)) == 0,
              "the written bit must not collide with the reader's bits");

// Progress of a REPEAT request over one transient: count is the number of intervals used so far
// and last is that count times the requested time. It outlives single SaveBias calls and is
// cleared when a transient call arrives with time not above zero.
SaveBiasSchedule gSaveBiasSchedule;

namespace {

constexpr const char* kModule = "BIASPNT";
constexpr int kHelpUnknownKind = 508;
constexpr int kHelpCannotOpen = 509;
constexpr int kFrameWidth = 78;
constexpr std::uint32_t kInfoVersion = 80;

const char* AnalysisName(int kind) {
  switch (kind) {
    case 1: return "Small Signal Bias Point (OP)";
    case 2: return "Transient Analysis (TRAN)";
    // SaveBias turns away kinds without a request index before asking for this text, so only the
    // DC sweep gets here.
    default: return "DC Sweep (DC)";
  }
}

// The request index of the reader for a solve kind; -1 for other kinds.
int RequestIndex(int kind) {
  switch (kind) {
    case SOLVE_BIAS: return kBiasOp;
    case SOLVE_TRAN_BIAS: return kBiasTran;
    case SOLVE_DC_SWEEP: return kBiasDc;
    default: return -1;
  }
}

// A header line: the text, blanks up to column 77 and '*' in column 78.
void Framed(std::string& out, const std::string& text) {
  std::string line = text;
  if (line.size() < kFrameWidth - 1) line.resize(kFrameWidth - 1, ' ');
  out += line;
  out += "*\n";
}

void Rule(std::string& out) { out += std::string(kFrameWidth, '*') + "\n"; }

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Reads as 0 before a solution exists and for numbers outside 2..userNodes, so callers may pass a
// node number without checking it.
double NodeValue(long node) {
  if (PrevSolution == nullptr || node < 2 || node > gVarCounts.userNodes) return 0.0;
  return PrevSolution[node];
}

// Goes by the first letter alone, in either case: "X1.out" counts as inside, "out" does not. The
// cast is needed because toupper is undefined for negative char values.
bool InsideSubckt(const char* name) { return name != nullptr && std::toupper(static_cast<unsigned char>(name[0])) == 'X'; }

// The format must take exactly two strings, first the name and then the number already turned into
// text.
void Value(std::string& out, const char* format, const std::string& name, double value) {
  char line[512];
  std::snprintf(line, sizeof line, format, name.c_str(), NumToText(value, 9, 12));
  out += line;
}

// The .NODESET statement of the present solution.
void NodesetValues(std::string& out, int request, bool noSubckt) {
  out += ".NODESET\n";
  if (gOut.saveBias[request] != nullptr) {
    for (const OutputItem* item = gOut.saveBias[request]; item != nullptr; item = item->link) {
      // Only node voltages can start a later run; other variables are left out.
      if (item->kind != kItemNodeVoltage) continue;
      // A zero second node marks a single-ended voltage. Otherwise the pair is written as one
      // difference, so V(a,b) with a at 5 and b at 3 gives 2.
      if (item->second == 0) {
        Value(out, "%-15s = %10s\n", std::string("+ V(") + NodeName(item->first) + ")", NodeValue(item->first));
      } else {
        const std::string name = std::string("+ V(") + NodeName(item->first) + "," + NodeName(item->second) + ")";
        Value(out, "%-14s = %10s\n", name, NodeValue(item->first) - NodeValue(item->second));
      }
    }
    return;
  }
  const long* order = gSymtab.sortedAnalog;
  const long count = order != nullptr ? gSymtab.sortedAnalogCount : 0;
  for (long i = 0; i < count; ++i) {
    const long node = order[i];
    if (node <= 1 || node > gVarCounts.userNodes) continue;
    const char* name = NodeName(node);
    if (noSubckt && InsideSubckt(name)) continue;
    Value(out, "%-14s = %10s\n", std::string("+ V(") + name + ")", NodeValue(node));
  }
  for (DeviceRec* d = GetHeads('L'); d != nullptr; d = d->link) {
    if (noSubckt && InsideSubckt(d->name)) continue;
    // The device list hands out DeviceRec pointers, and the cast relies on every record under 'L'
    // being an InductorWork that begins with the DeviceRec part. A branch index of 0 or less has
    // no entry in the solution and is written as zero current.
    const auto* work = reinterpret_cast<const InductorWork*>(d);
    const double current = (PrevSolution != nullptr && work->br > 0) ? PrevSolution[work->br] : 0.0;
    Value(out, "%-14s = %10s\n", std::string("+ I(") + (d->name ? d->name : "") + ")", current);
  }
}

void ReportError(int line, int helpId, const char* text) {
  SendMessageHelpID(kModule, line, helpId);
  ReadinError(text);
}

// The transient's time point listing of a TIME request.
void TimeListing(const char* timeText) {
  OutPageTitle(timeText, "TRANSIENT ANALYSIS CIRCUIT NODE VALUES AT TIME =");
  NodeVoltageTable(nullptr, 1);
  OutPageTitle(timeText, "ACTIVE DEVICES AND CONTROLLED SOURCES INFORMATION AT TIME =");
  PrintOpInfoAtTimePoint();
  ToOutFile("\n\n\n");
}

// Writes the text as the whole file; false when it cannot be opened. A
// write that fails part way removes the file.
bool WriteWhole(const char* path, const std::string& text) {
  FILE* f = SimFileOpen(path, "w");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The close is checked as well because buffered data may reach the disk only then, for example
  // when the disk is full. It runs even after a short write, so the handle is released before the
  // file is removed.
  const bool closed = SimFileClose(f) == 0;
  if (!ok || !closed) {
    kremove(path);
    return false;
  }
  return true;
}

// --- bias-point information file ---

struct InfoWriter {
  std::string data;
  std::uint32_t records = 0;
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void F64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  void Text(const char* s) {
    const std::size_t n = s != nullptr ? std::strlen(s) : 0;
    U32(static_cast<std::uint32_t>(n));
    data.append(s != nullptr ? s : "", n);
  }
  void Record(char tag) {
    data += tag;
    ++records;
  }
};
// PutDigitalState is passed as a plain function pointer and has no argument for the writer, so it
// finds it here. Set only around the DigioBiasStates call; at other times the callback does
// nothing.
InfoWriter* gInfo = nullptr;

void PutDigitalState(const char* name, char state) {
  if (gInfo == nullptr) return;
  gInfo->Record('s');
  gInfo->Text(name);
  gInfo->data += state;
}

// Replaces the extension only when the last dot lies in the file name: "dir/net.cir" becomes
// "dir/net.1OP", while "a.b/net" keeps its directory and becomes "a.b/net.1OP". Both slash styles
// count as separators.
std::string InfoPath(const char* circuit) {
  std::string path = circuit != nullptr ? circuit : "";
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".1OP";
}

}  // namespace

// Returns 0 on a match and 1 otherwise, so callers test for non-zero to skip. A missing, disabled
// or too short sweep never matches. On a match within a range, *value is replaced by the present
// sweep value, which SaveBias then prints in the header.
int SweepValueMatches(const SweepCtx* sweep, int index, double* value) {
  if (sweep == nullptr || value == nullptr || !sweep->enabled || index < 0 || index >= sweep->varCount) return 1;
  const SweepVar& v = sweep->var[index];
  const double present = v.present;
  switch (v.kind) {
    case 4:  // list: the present value exactly
      return *value == present ? 0 : 1;
    case 1: {
      // Half a step to either side, lower end included and upper end not, so a request midway
      // between two points matches just one. With present 5 and step 1, 4.5 matches and 5.5 is
      // left to the next point. A falling sweep has a negative step, hence the swap.
      double low = present - v.step / 2, high = present + v.step / 2;
      if (v.step < 0) std::swap(low, high);
      if (!(low <= *value && *value < high)) return 1;
      break;
    }
    case 2:
    case 3:
      if (!(*value < present * (1 + v.step) / 2)) return 1;
      break;
    default:
      return 1;
  }
  *value = present;
  return 0;
}

// Called with a solution in place; returns silently until every condition given in the request
// holds, then builds the text and writes it. The conditions come before any output because the
// header step also prints the time listing.
void SaveBias(int kind) {
  const int request = RequestIndex(kind);
  if (request < 0) {
    ReportError(__LINE__, kHelpUnknownKind, "Unknown .SAVEBIAS analysis type");
    return;
  }
  SaveBiasRec& rec = gOut.saveBiasRec[request];
  if (!rec.present || (rec.flags & kBiasWrittenFlag)) return;

  bool markWritten = true;
  if (kind == SOLVE_TRAN_BIAS) {
    const double now = gTran->TIME;
    // Time zero means a new transient, so the repeat count starts over. The negated test also
    // resets on a NaN time.
    if (!(now > 0)) gSaveBiasSchedule = SaveBiasSchedule{};
    if (rec.flags & kBiasRepeat) {
      // Saves at the first point at or after each multiple of the requested time. With time 1 and
      // points 0.8, 1.2, 1.9, 2.1, it passes at 1.2 (last becomes 1) and at 2.1 (last becomes 2).
      // The multiple is computed from the count, so rounding does not pile up.
      if (rec.time + gSaveBiasSchedule.last > now) return;
      ++gSaveBiasSchedule.count;
      gSaveBiasSchedule.last = rec.time * gSaveBiasSchedule.count;
      // The mark would stop later intervals. Each repeat rewrites the same file, which ends up
      // holding the latest save.
      markWritten = false;
    } else if ((rec.flags & kBiasTimeGiven) && now < rec.time) {
      return;
    }
  }
  // An exact comparison, so the request is narrowed first: 27.1 as a double differs from 27.1 as a
  // float.
  if ((rec.flags & kBiasTempGiven) && static_cast<float>(rec.temp) != gTran->circuitTempC) return;
  double step = rec.step;
  if ((rec.flags & kBiasStepGiven) && SweepValueMatches(&gStepSweep, 0, &step) != 0) return;
  double dc1 = rec.dc1, dc2 = rec.dc2;
  if (kind == SOLVE_DC_SWEEP) {
    if ((rec.flags & kBiasDc1Given) && SweepValueMatches(&gDcSweep, 0, &dc1) != 0) return;
    if ((rec.flags & kBiasDc2Given) && SweepValueMatches(&gDcSweep, 1, &dc2) != 0) return;
  }
  // Run numbers in the request start at 1, runIndex at 0: MCRUN 1 matches index 0.
  if ((rec.flags & kBiasMcRunGiven) && rec.mcRun != gSequencing.runIndex + 1) return;

  std::string out;
  Rule(out);
  Framed(out, "*");
  Framed(out, std::string("* ") + kProgramWord + " Bias Point Save File from:");
  Framed(out, "*");
  Framed(out, std::string("*   CIRCUIT:     ") + PathArgForCommand(JobFilePath(kJobCircuitFile), 0));
  Framed(out, "*");
  std::string title = std::string("*   TITLE:       \"") +
                      (g_runRecords.summary != nullptr ? g_runRecords.summary->title : "") + "\"";
  // 72 characters plus three dots and the closing quote make 76, which still fits in front of the
  // frame's '*'.
  if (title.size() > kFrameWidth - 2) title = title.substr(0, 72) + "...\"";
  Framed(out, title);
  Framed(out, std::string("*   DATE OF RUN:  ") + (g_job != nullptr ? g_job->dateText : ""));
  Framed(out, std::string("*   TIME OF RUN:  ") + (g_job != nullptr ? g_job->timeText : ""));
  Framed(out, "*");
  Framed(out, std::string("*   ANALYSIS:    \"") + AnalysisName(kind) + "\"");
  if (gStepSweep.enabled) {
    const std::string text = TrimRight(StepDescription());
    if (!text.empty()) Framed(out, "*   STEP:        \"" + text + "\"");
  }
  if (gTitle.statKind == 1) Framed(out, "*   MCRUN:       \"" + TrimRight(gTitle.statRunText) + "\"");
  Framed(out, std::string("*   TEMP:        ") + NumToText(gTran->circuitTempC, 1, 1));
  if (rec.flags & kBiasTimeGiven) {
    // The requested time is shown, not the time of the point that satisfied it.
    const std::string timeText = NumToText(rec.time, 4, 3);
    Framed(out, "*   TIME:        " + timeText);
    if (!gOptions.nobias) TimeListing(timeText.c_str());
  }
  if (kind == SOLVE_DC_SWEEP && (rec.flags & kBiasDc1Given)) {
    if (rec.flags & kBiasDc2Given) {
      Framed(out, std::string("*   OUTER DC SWEEP:        ") + NumToText(dc1, 4, 3));
      Framed(out, std::string("*   INNER DC SWEEP:        ") + NumToText(dc2, 4, 3));
    } else {
      Framed(out, std::string("*   DC SWEEP:    ") + NumToText(dc1, 4, 3));
    }
  }
  if (rec.flags & kBiasNoSubckt) Framed(out, "*   NOSUBCKT:     YES");
  if (rec.flags & kBiasReuse) Framed(out, "*   REUSE:        YES");
  if (rec.flags & kBiasRepeat) Framed(out, "*   REPEAT:       YES");
  Framed(out, "*");
  Rule(out);
  NodesetValues(out, request, (rec.flags & kBiasNoSubckt) != 0);
  Rule(out);

  if (!WriteWhole(rec.fileName != nullptr ? rec.fileName : "", out)) {
    ReportError(__LINE__, kHelpCannotOpen, "Unable to open .SAVEBIAS file");
    return;
  }
  // Set only after a successful write, so a failed save can be tried again at the next matching
  // call.
  if (markWritten) rec.flags |= kBiasWrittenFlag;
}

void WriteBiasPointInfo() {
  // Only circuits drawn in the schematic editor carry aliases.
  if (gAlias.buckets == nullptr || gAlias.size == 0) return;
  const std::string path = InfoPath(JobFilePath(kJobCircuitFile));

  InfoWriter info;
  info.U32(kInfoVersion);
  info.U32(static_cast<std::uint32_t>(std::time(nullptr)));
  // Placeholder for the record count at bytes 8 to 11, filled in once all records exist. Fields
  // added ahead of it would shift that offset.
  info.U32(0);
  info.Text("");
  for (long node = 2; node <= gVarCounts.userNodes; ++node) {
    info.Record('n');
    info.Text(NodeName(node));
    info.F64(NodeValue(node));
  }
  // The states of the digital nodes.
  gInfo = &info;
  DigioBiasStates(PutDigitalState);
  gInfo = nullptr;
  // The count follows the version, the time stamp.
  for (int i = 0; i < 4; ++i) info.data[8 + i] = static_cast<char>((info.records >> (8 * i)) & 0xFF);

  // Binary mode keeps a byte of value 10 from being expanded to a line ending on Windows. A file
  // that is briefly locked gets one more attempt after 100 ms.
  FILE* f = SimFileOpen(path.c_str(), "wb");
  if (f == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f = SimFileOpen(path.c_str(), "wb");
    if (f == nullptr) return;
  }
  const bool ok = std::fwrite(info.data.data(), 1, info.data.size(), f) == info.data.size();
  const bool closed = SimFileClose(f) == 0;
  if (!ok || !closed) {
    // A file cut short is taken away, and said: the editor would otherwise
    // show no values without a word.
    kremove(path.c_str());
    ReportFileNotWritten(path.c_str(), 0);
    return;
  }
}
