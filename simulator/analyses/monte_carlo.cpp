// Monte Carlo and worst-case runs and their reports.
//
// The analysis sequencing (analyses/sequencing) asks for the runs; the
// runs' output values go, point by point, into the
// Monte Carlo save file (RecordOutputPoint, output/output_points.h), which the summary
// reads back into gMcRuns.
#include "simulator/analyses/monte_carlo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/temperature.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

McGenerator gMcGenerator;
McRunStore gMcRuns;

namespace {

constexpr long kModulus = 1000000000L;
constexpr long kSeedBase = 161803398L;
constexpr int kMaxVariations = 499;
constexpr double kHuge = 1e30;

const char kMsgInsufficient[] = "      Insufficient Data to process Summary\n";
const char kLabelMonteCarlo[] = "Monte Carlo";
const char kLabelSensitivity[] = "Sensitivity";
const char kLabelWorstCase[] = "Worst  Case";

// Run phases of a run record.
enum RunPhase : int { kPhaseMonteCarlo = 0, kPhaseSensitivity = 1, kPhaseWorstCase = 2 };

// One parameter of a worst-case item: a model cell with its DEV and LOT
// tolerance entries (either may be null).
struct Member {
  ModelRec* model;
  int letter;
  int paramIndex;
  const ModelTolerance* dev;
  const ModelTolerance* lot;
};
// One item of the variation list: a single parameter, or a LOT tracking
// group whose parameters move together.
struct Variation {
  std::string name;
  std::vector<Member> members;
};

struct McModuleState {
  McGenerator saved;
  double devTrack[10] = {};
  double lotTrack[10] = {};
  // Worst case.
  // 0 start, 1 sensitivity runs, 2 worst case pending, 3 end pending,
  // 5 no variation: nothing to run (back to 0 at the next call).
  int wcPhase = 0;
  const JobCtx* wcJob = nullptr;  // the job the sequence belongs to
  double wcJobStart = 0;
  std::size_t wcNext = 0;
  std::vector<Variation> variations;
};
McModuleState gState;

// The runs begun, in order: name, phase and sensitivity factor (the save
// file holds the names and the points; the summary finds a run's phase by
// its name).
struct RunExtra {
  std::string name;
  int phase = kPhaseMonteCarlo;
  double factor = 1.0;
};
std::vector<RunExtra> gRunExtra;
// Byte offset in the save file behind the nominal run's records (noted by
// the summary; the worst-case run replaces what follows).
long gNominalEnd = 0;
// Byte offsets of the run headers read by the summary, in gMcRuns order.
std::vector<long> gRunHeaders;

int Numdgt() { return gOptions.numdgt > 0 ? gOptions.numdgt : 4; }

// --- model access -------------------------------------------------------------------
const ModelTypeDesc* TypeOf(int letter, const ModelRec* m) { return m->type ? m->type : ModelTypeOf(letter, m->polarity); }

ModelCell* CellOf(int letter, ModelRec* m, int paramIndex) {
  const ModelTypeDesc* t = TypeOf(letter, m);
  if (!t || paramIndex < 0 || paramIndex >= t->paramCount) return nullptr;
  const int cell = t->params[paramIndex].cell;
  if (cell < 0 || cell >= m->cellCount) return nullptr;
  return &m->cells[cell];
}

// The present value of a parameter: its default when never given.
double TolParamValue(int letter, ModelRec* m, int paramIndex) {
  const ModelCell* c = CellOf(letter, m, paramIndex);
  if (!c) return 0.0;
  if (ModelValueNotGiven(c->value)) return TypeOf(letter, m)->params[paramIndex].defaultValue;
  return c->value;
}

const char* ParamName(int letter, ModelRec* m, int paramIndex) {
  const ModelTypeDesc* t = TypeOf(letter, m);
  if (!t || paramIndex < 0 || paramIndex >= t->paramCount) return "";
  const char* n = t->params[paramIndex].name;
  return n[0] == '*' ? n + 1 : n;
}

const char* ModelName(const ModelRec* m) { return m->symbol && m->symbol->name ? m->symbol->name : ""; }

template <typename F>
void ForEachModel(F&& f) {
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'X') continue;  // subcircuit definitions share the list code
    void** head = DevListHead(letter);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link)
      if (ModelIsRecord(m)) f(letter, m);
  }
}

template <typename F>
void ForEachPrivateCopy(F&& f) {
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    void** head = DevListHead(letter - 'A' + 'a');
    if (!head) continue;
    for (auto* d = static_cast<DeviceRec*>(*head); d; d = d->link)
      if (ModelRec* copy = DevicePrivateModel(d)) f(letter, d, copy);
  }
}

// Copies the parameter values (not the texts nor expressions) of one record
// over another of the same type.
void CopyValues(ModelRec* to, const ModelRec* from) {
  const int n = std::min(to->cellCount, from->cellCount);
  for (int i = 0; i < n; ++i) to->cells[i].value = from->cells[i].value;
}

// Every model back to its nominal values, expressions re-evaluated.
void RestoreNominalModels() {
  ForEachModel([](int letter, ModelRec* m) {
    if (m->tolerances) CopyValues(m, ModelTolCopy(m->tolerances));
    ModelEvalCells(letter, m);
  });
}

// Every device's private copy from its (possibly varied) model.
void RestorePrivateCopies() {
  ForEachPrivateCopy([](int, DeviceRec* d, ModelRec* copy) {
    if (ModelRec* m = DeviceModel(d)) CopyValues(copy, m);
  });
}

bool UsesTracking(bool lot) {
  bool any = false;
  ForEachModel([&](int, ModelRec* m) {
    if (!m->tolerances) return;
    for (const ModelTolerance* t = lot ? m->tolerances->lot : m->tolerances->dev; t && t->paramIndex != -1; ++t)
      if (t->track >= 0) any = true;
  });
  return any;
}

void DrawTracking(bool lot) {
  double* values = lot ? gState.lotTrack : gState.devTrack;
  for (int i = 0; i < 10; ++i) {
    STEntry* dist = lot ? gModel.tracking.lot[i] : gModel.tracking.dev[i];
    values[i] = McSample(DistributionCodeOf(dist));
  }
}

// The tolerance of an entry: an expression evaluated (a percentage then
// scaled by 0.01), else the value read.
double ToleranceOf(const ModelTolerance* t) {
  if (t->expr) {
    const double v = EvalExp(t->expr, 0, nullptr, nullptr);
    return t->relative ? v * 0.01 : v;
  }
  return t->value;
}

// Applies the list's deviations to a record (set 0 DEV, 1 LOT).
void ApplyList(int letter, ModelRec* target, const ModelTolerance* list, int set) {
  for (const ModelTolerance* t = list; t && t->paramIndex != -1; ++t) {
    ModelCell* c = CellOf(letter, target, t->paramIndex);
    if (!c) continue;
    const double present = TolParamValue(letter, target, t->paramIndex);
    const double tol = ToleranceOf(t);
    const double dev = t->track >= 0 ? McTrackedDeviation(present, tol, t->track, set, t->relative)
                                     : McDeviation(present, tol, DistributionCodeOf(t->distribution), t->relative);
    c->value = static_cast<float>(present + dev);
  }
}

// A new run (its header goes into the save file with its first point).
void BeginRun(const std::string& name, int phase, double factor) {
  gRunExtra.push_back(RunExtra{name, phase, factor});
  gTitle.statRunText = name;
  gTitle.statDone = false;
}

// The time of day for the page titles of the run.
void StampTime() {
  if (!g_job || g_job->fixedTitle || g_runOptions.t || g_runOptions.s) return;
  const std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  std::snprintf(g_job->timeText, sizeof g_job->timeText, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
}

// --- the save file ----------------------------------------------------------------------
std::uint16_t U16Le(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int32_t I32Le(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
float FloatLe(const unsigned char* p) {
  const auto bits = static_cast<std::uint32_t>(I32Le(p));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Reads the runs of the save file into gMcRuns: a run header (section mark,
// 132-byte run text with the direction at byte 128) begins a run unless it
// repeats the name of the run before it (a further section of the same
// run); point marks add a point. Reading stops at the end or at a record
// that is not of the present job. A point holds (sweep value, output) for
// the DC sweep and the transient, (frequency, derived output, real part,
// imaginary part) for AC, (frequency, output noise) for noise.
void ReadSavedRuns() {
  gMcRuns.runs.clear();
  gRunHeaders.clear();
  gNominalEnd = 0;
  FILE* f = PrbioMcSaveFile();
  if (f == nullptr) return;
  std::fflush(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return;
  const long end = std::ftell(f);
  std::rewind(f);
  const int analysis = gStat.analysis;
  const int floats = analysis == OUTPUT_NOISE ? 6 : PrbioRecordFloats(analysis, gOut.mc);
  std::vector<unsigned char> record(static_cast<std::size_t>(4 * std::max(floats, 1)));
  long at = 0;
  while (at + 2 <= end) {
    unsigned char tag[2];
    if (std::fread(tag, 1, 2, f) != 2) break;
    const std::uint16_t mark = U16Le(tag);
    if (mark == PrbioMcSectionMark()) {
      unsigned char text[kPrbMcRunTextBytes];
      if (std::fread(text, 1, sizeof text, f) != sizeof text) break;
      text[kPrbMcDirectionAt - 1] = 0;
      const std::string name(reinterpret_cast<const char*>(text));
      if (!gMcRuns.runs.empty() && gMcRuns.runs.back().name == name) {
        at += 2 + kPrbMcRunTextBytes;
        continue;
      }
      if (gMcRuns.runs.size() == 1) gNominalEnd = at;
      McRun run;
      run.name = name;
      run.direction = I32Le(text + kPrbMcDirectionAt);
      gMcRuns.runs.push_back(run);
      gRunHeaders.push_back(at);
      at += 2 + kPrbMcRunTextBytes;
    } else if (mark == PrbioMcPointMark() && !gMcRuns.runs.empty()) {
      if (std::fread(record.data(), 1, record.size(), f) != record.size()) break;
      std::vector<float>& p = gMcRuns.runs.back().points;
      const float x = FloatLe(&record[0]);
      if (analysis == OUTPUT_AC) {
        p.insert(p.end(), {x, 0.0f, FloatLe(&record[8]), FloatLe(&record[12])});
      } else if (analysis == OUTPUT_NOISE) {
        p.insert(p.end(), {x, FloatLe(&record[16])});
      } else {
        p.insert(p.end(), {x, FloatLe(&record[4])});
      }
      at += 2 + static_cast<long>(record.size());
    } else {
      break;
    }
  }
  if (gMcRuns.runs.size() == 1) gNominalEnd = at;
  std::fseek(f, 0, SEEK_END);
}

// Writes each run's direction back into its header in the save file.
void WriteDirections() {
  FILE* f = PrbioMcSaveFile();
  if (f == nullptr) return;
  for (std::size_t r = 0; r < gMcRuns.runs.size() && r < gRunHeaders.size(); ++r) {
    unsigned char word[4];
    const auto u = static_cast<std::uint32_t>(gMcRuns.runs[r].direction);
    for (int k = 0; k < 4; ++k) word[k] = static_cast<unsigned char>(u >> (8 * k));
    if (std::fseek(f, gRunHeaders[r] + 2 + kPrbMcDirectionAt, SEEK_SET) != 0 || std::fwrite(word, 1, 4, f) != 4 ||
        std::fflush(f) != 0) {
      std::fseek(f, 0, SEEK_END);
      ReportFileNotWritten(PrbioMcSavePath(), SE_ABORT);
      return;
    }
  }
  std::fseek(f, 0, SEEK_END);
}

// The phase and factor of a run read from the file: the first run begun
// under that name and not yet taken (a Monte Carlo run when none is).
RunExtra ExtraOf(const std::string& name, std::vector<bool>* taken) {
  taken->resize(gRunExtra.size(), false);
  for (std::size_t k = 0; k < gRunExtra.size(); ++k)
    if (!(*taken)[k] && gRunExtra[k].name == name) {
      (*taken)[k] = true;
      return gRunExtra[k];
    }
  return RunExtra{name, kPhaseMonteCarlo, 1.0};
}

int DirectionOf(const std::string& name) {
  for (std::size_t r = 1; r < gMcRuns.runs.size(); ++r)
    if (gMcRuns.runs[r].name == name) return gMcRuns.runs[r].direction;
  return 0;
}

// --- collation ------------------------------------------------------------------------
struct Point {
  double x, y;
};

// The points of a run with the AC output derived by the output's suffix.
std::vector<Point> PointsOf(const McRun& run) {
  std::vector<Point> out;
  const bool ac = gStat.analysis == OUTPUT_AC;
  const std::size_t stride = ac ? 4 : 2;
  const int part = gOut.mc ? gOut.mc->acPart : 0;
  double prevFreq = 0.0, prevPhase = 0.0;
  for (std::size_t k = 0; k + stride <= run.points.size(); k += stride) {
    const double x = run.points[k];
    double y = run.points[k + 1];
    if (ac) {
      const double re = run.points[k + 2], im = run.points[k + 3];
      double mag = 0.0, ph = 0.0;
      CToPolar(re, im, &mag, &ph);
      switch (part) {
        case 'R': y = re; break;
        case 'I': y = im; break;
        case 'M': y = mag; break;
        case 'P': y = ph; break;
        case 'D': y = mag > 0.0 ? 20.0 * std::log10(mag) : -kHuge; break;
        case 'G': {
          if (k == 0) {
            y = 0.0;
          } else {
            double d = prevPhase - ph;
            while (d > 180.0) d -= 360.0;
            while (d < -180.0) d += 360.0;
            y = d / (360.0 * std::max(x - prevFreq, 1e-20));
          }
          break;
        }
        default: y = 0.0; break;
      }
      prevFreq = x;
      prevPhase = ph;
    }
    out.push_back({x, y});
  }
  return out;
}

bool InRange(double x) { return McRangeCheck(x) == 0; }

// Value of a run at x, linear between its own points (held at the ends).
double Interpolate(const std::vector<Point>& p, double x) {
  if (p.empty()) return 0.0;
  if (x <= p.front().x) return p.front().y;
  for (std::size_t k = 1; k < p.size(); ++k) {
    if (p[k].x >= x) {
      const double span = p[k].x - p[k - 1].x;
      const double r = span > 0 ? (x - p[k - 1].x) / span : 1.0;
      return p[k - 1].y + r * (p[k].y - p[k - 1].y);
    }
  }
  return p.back().y;
}

struct Collated {
  double value = 0.0;    // the collated value (YMAX: the magnitude of the deviation)
  double signedDev = 0;  // YMAX: the signed deviation
  double where = 0.0;    // sweep value where it occurred
  double nominal = 0.0;  // YMAX: nominal value there
  bool found = false;
};

Collated Collate(const std::vector<Point>& nominal, const std::vector<Point>& run) {
  Collated c;
  switch (gStat.function) {
    case kStatYmax: {
      for (const Point& n : nominal) {
        if (!InRange(n.x)) continue;
        const double d = Interpolate(run, n.x) - n.y;
        if (!c.found || std::fabs(d) > c.value) {
          c.value = std::fabs(d);
          c.signedDev = d;
          c.where = n.x;
          c.nominal = n.y;
          c.found = true;
        }
      }
      break;
    }
    case kStatMax:
    case kStatMin: {
      const bool max = gStat.function == kStatMax;
      for (const Point& p : run) {
        if (!InRange(p.x)) continue;
        if (!c.found || (max ? p.y > c.value : p.y < c.value)) {
          c.value = p.y;
          c.where = p.x;
          c.found = true;
        }
      }
      break;
    }
    default: {  // the edges
      const bool rise = gStat.function == kStatRiseEdge;
      const double th = gStat.threshold;
      // -1 before the edge, 0 at it, +1 after.
      auto classOf = [&](double y) {
        if (y == th) return 0;
        return (rise ? y < th : y > th) ? -1 : 1;
      };
      int state = 2;  // none yet
      Point remembered{0, 0};
      for (const Point& p : run) {
        if (!InRange(p.x)) continue;
        const int cls = classOf(p.y);
        if (state == 2) {
          state = cls;
          if (cls <= 0) remembered = p;
          continue;
        }
        if (cls <= 0) {
          remembered = p;
          state = cls;
          continue;
        }
        if (state <= 0) {  // the crossing
          const double dy = p.y - remembered.y;
          const double r = dy != 0.0 ? (th - remembered.y) / dy : 0.0;
          c.value = remembered.x + r * (p.x - remembered.x);
          c.where = c.value;
          c.found = true;
          break;
        }
      }
      break;
    }
  }
  if (!c.found) c.value = 0.0;
  return c;
}

// A number for the summary: beyond +-1e30 or not above -1e30 prints as 0.
double Printable(double v) { return (v <= -kHuge || v > kHuge || std::isnan(v)) ? 0.0 : v; }

const char* SweepName() {
  switch (gStat.analysis) {
    case OUTPUT_TRANSIENT: return "T";
    case OUTPUT_AC: return "F";
    default: {
      const char* n = gAnalyses.dc.sweep[0].name;
      if (n && *n) return n;
      if (gAnalyses.dc.sweep[0].entry && gAnalyses.dc.sweep[0].entry->name) return gAnalyses.dc.sweep[0].entry->name;
      return "X";
    }
  }
}

int DefaultDirection() {
  if (gStat.direction != 0) return gStat.direction;
  return (gStat.function == kStatYmax || gStat.function == kStatMax) ? 1 : -1;
}

// --- worst case -----------------------------------------------------------------------
// The extreme deviation of one tolerance for direction d.
double ExtremeOf(const ModelTolerance* t, double nominal, int d) {
  if (!t || d == 0) return 0.0;
  const double tol = ToleranceOf(t);
  const long code = DistributionCodeOf(t->distribution);
  double u;
  if (code == 1) {
    u = d;
  } else if (code == 2) {
    u = 3.0 * d;
  } else {
    const auto* curve = reinterpret_cast<const DistTable*>(code);
    u = d > 0 ? std::max(0.0, PwlTableValue(0.9999 * curve->area, curve))
              : std::min(0.0, PwlTableValue(0.0001 * curve->area, curve));
  }
  const double dev = u * tol;
  return t->relative ? nominal * dev : dev;
}

double MemberExtreme(const Member& m, double nominal, int d) {
  return nominal + ExtremeOf(m.dev, nominal, d) + ExtremeOf(m.lot, nominal, d);
}

void SetMember(const Member& m, double value) {
  if (ModelCell* c = CellOf(m.letter, m.model, m.paramIndex)) c->value = static_cast<float>(value);
}

bool LetterVaried(int letter) { return std::strchr(gStat.devices + 1, letter) != nullptr; }

bool BuildVariations() {
  gState.variations.clear();
  Variation groups[10];
  bool overflow = false;
  ForEachModel([&](int letter, ModelRec* m) {
    if (!m->tolerances || !LetterVaried(letter)) return;
    const ModelTolerance* dev = (gStat.vary & kVaryDev) ? m->tolerances->dev : nullptr;
    const ModelTolerance* lot = (gStat.vary & kVaryLot) ? m->tolerances->lot : nullptr;
    std::vector<Member> members;
    auto find = [&](int index) -> Member* {
      for (Member& x : members)
        if (x.paramIndex == index) return &x;
      return nullptr;
    };
    for (const ModelTolerance* t = dev; t && t->paramIndex != -1; ++t)
      if (Member* x = find(t->paramIndex))
        x->dev = t;
      else
        members.push_back({m, letter, t->paramIndex, t, nullptr});
    for (const ModelTolerance* t = lot; t && t->paramIndex != -1; ++t)
      if (Member* x = find(t->paramIndex))
        x->lot = t;
      else
        members.push_back({m, letter, t->paramIndex, nullptr, t});
    for (const Member& x : members) {
      // A tracked LOT tolerance without a DEV part joins its tracking group.
      if (x.lot && x.lot->track >= 0 && !x.dev) {
        Variation& g = groups[static_cast<int>(x.lot->track)];
        if (g.members.empty()) {
          char name[40];
          std::snprintf(name, sizeof name, "LOT/%d DEVICES", static_cast<int>(x.lot->track));
          g.name = name;
        }
        g.members.push_back(x);
        continue;
      }
      if (gState.variations.size() >= kMaxVariations) {
        overflow = true;
        return;
      }
      char name[300];
      std::snprintf(name, sizeof name, "%s %s DEVICES", ModelName(m), ParamName(letter, m, x.paramIndex));
      gState.variations.push_back({name, {x}});
    }
  });
  for (Variation& g : groups) {
    if (g.members.empty()) continue;
    if (gState.variations.size() >= kMaxVariations) overflow = true;
    else gState.variations.push_back(g);
  }
  if (overflow) gState.variations.clear();
  return !gState.variations.empty();
}

void RestoreAll() {
  RestoreNominalModels();
  RestorePrivateCopies();
}

// Sensitivity change of one item: each parameter moved a little towards its
// extreme for the direction; returns the factor kept for the report.
double ApplySensitivityChange(const Variation& v) {
  const double limit = 1.0 + gOptions.reltol;
  double used = limit;
  const int d = 1;  // the sensitivity change always goes towards the upper extreme
  for (const Member& m : v.members) {
    const double nominal = TolParamValue(m.letter, m.model, m.paramIndex);
    const double extreme = MemberExtreme(m, nominal, d);
    if (nominal == 0.0) {
      SetMember(m, extreme * (limit - 1.0));
      continue;
    }
    // The relative step towards the extreme, at most the sensitivity
    // factor. Measured as 1 + |extreme - nominal| / |nominal| so that a
    // negative nominal moves upwards too (nominal * (2 - f)).
    double f = 1.0 + std::fabs(extreme - nominal) / std::fabs(nominal);
    if (f > limit) f = limit;
    used = f;
    SetMember(m, nominal > 0 ? nominal * f : nominal * (2.0 - f));
  }
  RestorePrivateCopies();
  return used;
}

void WriteUpdatedParameters() {
  ToOutFile("\n\n\n          UPDATED MODEL PARAMETERS\n\n");
  ToOutFile("%-16s  %-14s  %-14s  %-14s\n", "DEVICE", "MODEL", "PARAMETER", "NEW VALUE");
  for (const Variation& v : gState.variations)
    for (const Member& m : v.members) {
      const std::string value = NumToText(TolParamValue(m.letter, m.model, m.paramIndex), 2, Numdgt());
      ToOutFile("%-16s  %-14s  %-14s  %-14s\n", "ALL", ModelName(m.model), ParamName(m.letter, m.model, m.paramIndex),
                value.c_str());
    }
}

}  // namespace

// --- random numbers ----------------------------------------------------------------------
void McSeed(int seed) {
  McGenerator& g = gMcGenerator;
  long mj = (kSeedBase - std::labs(static_cast<long>(seed))) % kModulus;
  if (mj < 0) mj += kModulus;
  g.ma[55] = mj;
  long mk = 1;
  for (int i = 1; i <= 54; ++i) {
    const int ii = (21 * i) % 55;
    g.ma[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kModulus;
    mj = g.ma[ii];
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i <= 55; ++i) {
      g.ma[i] -= g.ma[1 + (i + 30) % 55];
      if (g.ma[i] < 0) g.ma[i] += kModulus;
    }
  g.inext = 0;
  g.inextp = 31;
  g.gaussCached = false;
  g.gaussValue = 0.0;
}

double McUniform() {
  McGenerator& g = gMcGenerator;
  if (++g.inext == 56) g.inext = 1;
  if (++g.inextp == 56) g.inextp = 1;
  long mj = g.ma[g.inext] - g.ma[g.inextp];
  if (mj < 0) mj += kModulus;
  g.ma[g.inext] = mj;
  return 2.0 * static_cast<double>(mj) * 1e-9 - 1.0;
}

double McGauss() {
  McGenerator& g = gMcGenerator;
  if (g.gaussCached) {
    g.gaussCached = false;
    return g.gaussValue;
  }
  double v1, v2, r;
  do {
    v1 = McUniform();
    v2 = McUniform();
    r = v1 * v1 + v2 * v2;
  } while (r >= 1.0 || r == 0.0);  // r = 0 would divide by zero
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  g.gaussValue = v2 * f;
  g.gaussCached = true;
  return v1 * f;
}

double McUserDist(const DistTable* curve) {
  if (!curve) return McUniform();
  return PwlTableValue((McUniform() + 1.0) / 2.0 * curve->area, curve);
}

double McSample(long distribution) {
  if (distribution == 0) distribution = DefaultDistributionCode();
  if (distribution == 1) return McUniform();
  if (distribution == 2) return McGauss();
  return McUserDist(reinterpret_cast<const DistTable*>(distribution));
}

double McDeviation(double nominal, double tolerance, long distribution, int percent) {
  const double d = McSample(distribution) * tolerance;
  return percent ? d * nominal : d;
}

double McTrackedDeviation(double nominal, double tolerance, int track, int set, int percent) {
  const double* values = set == 0 ? gState.devTrack : gState.lotTrack;
  const double d = (track >= 0 && track < 10 ? values[track] : 0.0) * tolerance;
  return percent ? d * nominal : d;
}

void McSaveGenerator() { gState.saved = gMcGenerator; }
void McRestoreGenerator() { gMcGenerator = gState.saved; }

// --- runs ----------------------------------------------------------------------------------
void McApplyModelTolerances(int run, int flags) {
  if (run < 0) {
    RestoreNominalModels();
    gTitle.statKind = 0;
    gTitle.statDone = false;
    PrbioMcSaveEnd();
    return;
  }
  if (flags & kMcSaveGenerator) McSaveGenerator();
  if (flags & kMcRestoreGenerator) McRestoreGenerator();
  if (!(flags & kMcFromDcSweep)) {
    if (run == 0) {
      gMcRuns.runs.clear();
      gRunExtra.clear();
      PrbioMcSaveBegin();
      McSeed(static_cast<int>(gStat.seed));
      // The seeding comes before the save asked for by this call.
      if (flags & kMcSaveGenerator) McSaveGenerator();
    }
    char name[40];
    if (run == 0)
      std::snprintf(name, sizeof name, "NOMINAL  ");
    else
      std::snprintf(name, sizeof name, "Pass %4d", run + 1);
    gTitle.statKind = 1;
    BeginRun(name, kPhaseMonteCarlo, 1.0);
    StampTime();
  }
  if (UsesTracking(true)) DrawTracking(true);
  RestoreNominalModels();
  if (run >= 1)
    ForEachModel([](int letter, ModelRec* m) {
      if (m->tolerances) ApplyList(letter, m, m->tolerances->lot, 1);
    });
}

void McApplyDeviceTolerances(int run) {
  if (run > 0 && UsesTracking(false)) DrawTracking(false);
  ForEachPrivateCopy([run](int letter, DeviceRec* d, ModelRec* copy) {
    ModelRec* m = DeviceModel(d);
    if (!m) return;
    CopyValues(copy, m);
    if (run > 0 && m->tolerances) ApplyList(letter, copy, m->tolerances->dev, 0);
  });
}

int WorstCaseStep() {
  McModuleState& s = gState;
  // A new job (an earlier one may have been aborted mid-sequence) starts
  // from the beginning.
  const double jobStart = g_job ? g_job->jobStartSeconds : 0.0;
  if (s.wcJob != g_job || s.wcJobStart != jobStart) {
    s.wcPhase = 0;
    s.variations.clear();
    s.wcJob = g_job;
    s.wcJobStart = jobStart;
  }
  switch (s.wcPhase) {
    case 0: {  // start: the variation list, then the nominal run
      gMcRuns.runs.clear();
      gRunExtra.clear();
      PrbioMcSaveBegin();
      if (!BuildVariations()) {
        s.wcPhase = 5;
        return 0;
      }
      RestoreAll();
      gTitle.statKind = 2;
      BeginRun("NOMINAL  ", kPhaseMonteCarlo, 1.0);
      SetStatusText(1, kLabelWorstCase, 0);
      SetStatusText(2, "NOMINAL  ", 1);
      s.wcNext = 0;
      s.wcPhase = 1;
      return 1;
    }
    case 1: {  // one sensitivity run per item
      RestoreAll();
      if (s.wcNext >= s.variations.size()) {
        s.wcPhase = 2;
        return 0;
      }
      const Variation& v = s.variations[s.wcNext++];
      const double factor = ApplySensitivityChange(v);
      gTitle.statKind = 2;
      BeginRun(v.name, kPhaseSensitivity, factor);
      SetStatusText(1, kLabelSensitivity, 0);
      SetStatusText(2, v.name.c_str(), 1);
      return 1;
    }
    case 2: {  // the worst-case run
      RestoreAll();
      const int requested = DefaultDirection();
      for (std::size_t i = 0; i < s.variations.size(); ++i) {
        const int found = DirectionOf(s.variations[i].name);
        const int d = found * requested;
        for (const Member& m : s.variations[i].members) {
          const double nominal = TolParamValue(m.letter, m.model, m.paramIndex);
          SetMember(m, MemberExtreme(m, nominal, d));
        }
      }
      RestorePrivateCopies();
      // The summary after this run compares it with the nominal run alone:
      // the save file keeps the nominal run's records and takes this run's
      // behind them.
      if (gNominalEnd > 0) PrbioMcSaveTruncate(gNominalEnd);
      if (gMcRuns.runs.size() > 1) gMcRuns.runs.resize(1);
      if (gRunExtra.size() > 1) gRunExtra.resize(1);
      gTitle.statKind = 3;
      BeginRun("ALL DEVICES", kPhaseWorstCase, 1.0);
      SetStatusText(1, kLabelWorstCase, 0);
      SetStatusText(2, "ALL DEVICES", 1);
      OutTempHeader("WORST CASE ANALYSIS");
      if (gStat.list) WriteUpdatedParameters();
      s.wcPhase = 3;
      return 1;
    }
    case 3: {  // end
      s.variations.clear();
      PrbioMcSaveEnd();
      RestoreAll();
      gTitle.statKind = 0;
      gTitle.statDone = false;
      s.wcPhase = 0;  // the next temperature or step starts a new sequence
      return 0;
    }
    default:
      s.wcPhase = 0;
      return 0;
  }
}

// --- reports ----------------------------------------------------------------------------
void McSummary() {
  if (!gStat.present) return;
  const bool worstCase = gStat.worstCase != 0;
  gTitle.statDone = true;
  const char* var = gStat.outputVar ? gStat.outputVar : (gOut.mc && gOut.mc->name ? gOut.mc->name : "");
  char title[300];
  std::snprintf(title, sizeof title, "SORTED DEVIATIONS OF %s", var);
  OutTempHeader(title);

  // The runs of the save file.
  ReadSavedRuns();
  const std::vector<McRun>& runs = gMcRuns.runs;
  if (runs.empty()) {
    ToOutFile("%s", kMsgInsufficient);
    gTitle.statDone = false;
    return;
  }
  const std::vector<Point> nominal = PointsOf(runs[0]);
  if (nominal.empty() || runs.size() < 2) {
    ToOutFile("%s", kMsgInsufficient);
    gTitle.statDone = false;
    return;
  }
  struct Entry {
    Collated c;
    std::size_t run;
    double relative;  // the relative text's number
    bool hasRelative;
  };
  std::vector<Entry> entries;
  const Collated nominalC = Collate(nominal, nominal);
  const bool ymax = gStat.function == kStatYmax;
  const int funcDir = DefaultDirection();
  (void)funcDir;
  std::vector<bool> taken;
  std::vector<RunExtra> extras;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::vector<Point> pts = r == 0 ? nominal : PointsOf(runs[r]);
    if (pts.empty()) break;  // a run whose data end early ends the list
    Entry e{Collate(nominal, pts), r, 0.0, false};
    const RunExtra extra = ExtraOf(runs[r].name, &taken);
    extras.push_back(extra);
    // The change against the nominal run.
    double change = 0.0, base = 0.0;
    if (ymax) {
      change = e.c.signedDev;
      base = e.c.nominal;
    } else {
      change = e.c.value - nominalC.value;
      base = nominalC.value;
    }
    if (worstCase) {
      McRun& run = gMcRuns.runs[r];
      run.direction = change > 0 ? 1 : change < 0 ? -1 : 0;
    }
    if (extra.phase == kPhaseSensitivity) {
      e.hasRelative = true;
      e.relative = (base != 0.0 && extra.factor != 1.0) ? (change / base) / (extra.factor - 1.0) : 0.0;
    } else {
      const double value = ymax ? e.c.signedDev + e.c.nominal : e.c.value;
      const double nom = ymax ? e.c.nominal : nominalC.value;
      if (nom != 0.0) {
        e.hasRelative = true;
        e.relative = value / nom * 100.0;
      }
    }
    entries.push_back(e);
  }
  if (entries.size() < 2) {
    ToOutFile("%s", kMsgInsufficient);
    gTitle.statDone = false;
    return;
  }
  if (worstCase) WriteDirections();

  // The range.
  if (gStat.rangeLow != kStatUnset || gStat.rangeHigh != kStatUnset) {
    const std::string lo = gStat.rangeLow != kStatUnset ? NumToText(gStat.rangeLow, 0, 5) : "*";
    const std::string hi = gStat.rangeHigh != kStatUnset ? NumToText(gStat.rangeHigh, 0, 5) : "*";
    ToOutFile("The range is  (%s to %s)\n", lo.c_str(), hi.c_str());
  }
  // Mean and sigma of the signed deviations.
  const bool stats = ymax && !worstCase && gStat.outputKind != kStatOutRuns;
  double sigma = 0.0;
  if (stats) {
    double sum = 0.0;
    for (const Entry& e : entries) sum += e.c.signedDev;
    const double mean = sum / static_cast<double>(entries.size());
    double sq = 0.0;
    for (const Entry& e : entries) sq += (e.c.signedDev - mean) * (e.c.signedDev - mean);
    sigma = std::sqrt(sq / static_cast<double>(entries.size()));
    ToOutFile("\n\nMean Deviation = %s\n", NumToText(mean, 2, Numdgt()));
    ToOutFile("Sigma          = %s", NumToText(sigma, 2, Numdgt()));
  }
  // The heading.
  switch (gStat.function) {
    case kStatYmax: ToOutFile("\n\n RUN                    MAX DEVIATION FROM NOMINAL\n\n"); break;
    case kStatMax: ToOutFile("\n\n RUN                    MAXIMUM VALUE\n\n"); break;
    case kStatMin: ToOutFile("\n\n RUN                    MINIMUM VALUE\n\n"); break;
    case kStatRiseEdge:
      ToOutFile("\n\n RUN                    FIRST RISING EDGE VALUE THRU %s\n\n", NumToText(gStat.threshold, 2, Numdgt()));
      break;
    default:
      ToOutFile("\n\n RUN                    FIRST FALLING EDGE VALUE THRU %s\n\n", NumToText(gStat.threshold, 2, Numdgt()));
      break;
  }
  // The runs, largest collated value first (the earlier run on a tie).
  std::vector<bool> done(entries.size(), false);
  for (std::size_t n = 0; n < entries.size(); ++n) {
    std::size_t best = entries.size();
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (!done[k] && (best == entries.size() || entries[k].c.value > entries[best].c.value)) best = k;
    done[best] = true;
    const Entry& e = entries[best];
    const McRun& run = runs[e.run];
    std::string line;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%-20s", run.name.c_str());
    line += buf;
    if (run.name.size() > 20) line += "\n" + std::string(20, ' ');
    const double value = Printable(e.c.value);
    if (gStat.function == kStatRiseEdge || gStat.function == kStatFallEdge) {
      line += "   ";
      line += NumToText(value, 2, Numdgt());
    } else {
      std::snprintf(buf, sizeof buf, "%10s", NumToText(value, 2, Numdgt()));
      line += buf;
    }
    if (stats && value != 0.0) {
      if (sigma != 0.0) {
        const char* t = NumToText(value / sigma, 1, 2);
        std::snprintf(buf, sizeof buf, "  (%4s sigma)", t[0] ? t + 1 : t);
        line += buf;
      }
      std::snprintf(buf, sizeof buf, "  %s ", e.c.signedDev >= 0 ? "higher" : "lower ");
      line += buf;
    }
    if ((gStat.function == kStatYmax || gStat.function == kStatMax || gStat.function == kStatMin) && value != 0.0) {
      std::snprintf(buf, sizeof buf, " at %s = %s", SweepName(), NumToText(e.c.where, 2, Numdgt()));
      line += buf;
    }
    line += "\n";
    if (e.hasRelative) {
      const RunExtra extra = e.run < extras.size() ? extras[e.run] : RunExtra{};
      if (extra.phase == kPhaseSensitivity)
        std::snprintf(buf, sizeof buf, "                        (%s%% change per 1%% change in Model Parameter)\n",
                      NumToText(e.relative, 2, Numdgt()));
      else
        std::snprintf(buf, sizeof buf, "                        (%s%% of Nominal)\n", NumToText(e.relative, 2, Numdgt()));
      line += buf;
      if (extra.phase == kPhaseSensitivity) {
        const int d = run.direction;
        std::snprintf(buf, sizeof buf, "%15s\n", d > 0 ? "(Increased)" : d < 0 ? "(Decreased)" : "(Unchanged)");
        line += buf;
      }
    }
    line += "\n";
    ToOutFileText(line.c_str());
  }
  // The title blocks leave the summary.
  gTitle.statDone = false;
}

void McModelListing(ModelRec* model) {
  if (!model) return;
  int letter = 0;
  ForEachModel([&](int l, ModelRec* m) {
    if (m == model) letter = l;
  });
  const bool printed = gStat.list || (gSequencing.runIndex == 0 && !gStat.worstCase);
  if (printed && model->tolerances) {
    ToOutFile("\n\n **** CURRENT MODEL PARAMETERS FOR DEVICES REFERENCING %s\n ", ModelName(model));
    std::string line;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%22s", "");
    line += buf;
    std::snprintf(buf, sizeof buf, "%-16s", ModelName(model));
    line += buf;
    line += "\n";
    const ModelTypeDesc* t = TypeOf(letter, model);
    for (int i = 0; t && i < t->paramCount; ++i) {
      bool toleranced = false;
      for (const ModelTolerance* x = model->tolerances->dev; x && x->paramIndex != -1; ++x)
        if (x->paramIndex == i) toleranced = true;
      for (const ModelTolerance* x = model->tolerances->lot; x && x->paramIndex != -1; ++x)
        if (x->paramIndex == i) toleranced = true;
      if (!toleranced) continue;
      std::snprintf(buf, sizeof buf, "%15s", ParamName(letter, model, i));
      line += buf;
      std::snprintf(buf, sizeof buf, "%16s", NumToText(TolParamValue(letter, model, i), 0, Numdgt()));
      line += buf;
      line += "\n";
    }
    ToOutFileText(line.c_str());
  }
  // The varied parameters reach the temperature-adjusted values.
  if (letter && ModelCheck(letter, model) == 1) {
    int pending = 1;
    ModelTempUpdate(gOptions.tnom + kZeroCelsiusK, static_cast<double>(gTran->circuitTempC) + kZeroCelsiusK, letter,
                    model, printed ? 1 : 0, &pending, 1, 0);
  }
}

void McListModels() {
  if (gStat.list) OutTempHeader("UPDATED MODEL PARAMETERS");
  ForEachModel([](int, ModelRec* m) {
    if (m->tolerances) McModelListing(m);
  });
}

void McReset() {
  gMcGenerator = McGenerator{};
  gMcRuns = McRunStore{};
  gRunExtra.clear();
  gRunHeaders.clear();
  gNominalEnd = 0;
  PrbioMcSaveEnd();
  gState = McModuleState{};
}
