// Element summary and element node table of the listing.
#include "simulator/output/circuit_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/mosfet.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"

namespace {

// NodeName hands some names out of a ring; keep our own copy.
std::string NodeText(long number) { return NodeName(number); }

void Blanks(int n) {
  if (n > 0) ToOutFile("%*s", n, "");
}

bool NotGiven(double v) { return v == NOT_GIVEN; }

void ValueField(double v) {
  if (NotGiven(v))
    Blanks(10);
  else
    ToOutFile("%s ", NumToText(v, 0, 2));
}

const char* ModelNameOf(const DeviceRec* d) { return d->model ? STEntryName(d->model) : nullptr; }

ModelRec* ModelOf(int letter, const DeviceRec* d) {
  const char* name = ModelNameOf(d);
  return name ? ModelFind(letter, name) : nullptr;
}

// A model parameter by name (0 when the model has no such parameter).
double ModelParamValue(const ModelRec* m, const char* name) {
  if (!m || !m->type) return 0;
  const int i = ModelParamIndex(m->type, name);
  if (i < 0) return 0;
  const int cell = m->type->params[i].cell;
  if (cell < 0 || cell >= m->cellCount) return 0;
  return m->cells[cell].value;
}

bool IsHidden(const DeviceRec* d, int letter) { return (CtrlSrcForm(d, letter) & kSrcAuxMark) != 0; }

void TableHead(const char* title, const char* heading) { ToOutFile("\n\n\n**** %s\n\n%s", title, heading); }

constexpr const char* kDepHeadE = "NAME             +       - FUNCTION     GAIN    CONTROLLING NODES\n";
constexpr const char* kDepHeadF = "NAME             +       - FUNCTION     GAIN    CONTROLLING SOURCES\n";

// "POLY(n)" padded to 20 characters.
void PolyText(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "POLY(%d)", n);
  ToOutFile("%-20s", buf);
}

// The sampled response of a frequency-domain source (computed by the
// circuit checks when a transient follows): its frequency span and
// resolution; a CHEBYSHEV source also lists its stages' coefficients, six a
// stage, read back from the constants of its transfer function.
void FrequencyFormRows(DeviceRec* d, int letter, int form) {
  if (const ConvRecord* r = CtlSourceResponse(d, letter); r != nullptr && r->dt > 0 && r->length > 0)
    ToOutFile("\n Maximum frequency = %g,   Frequency resolution = %g", 1.0 / r->dt, 1.0 / (r->dt * r->length) / 2);
  if (form != kSrcChebyshev) return;
  const ExpRecord* t = letter == 'E' ? reinterpret_cast<VcvsRec*>(d)->transfer : reinterpret_cast<VccsRec*>(d)->transfer;
  if (t == nullptr) return;
  std::vector<double> coefs;
  for (int i = 0; i < t->codeLen && t->code[i] != kOpEnd; ++i) {
    if (t->code[i] == kOpConst && i + 1 < t->codeLen) {
      const ExpWord k = t->code[++i];
      coefs.push_back(k >= 0 && k < t->operandCount ? t->operands[k].num : 0.0);
    } else if (t->code[i] == kOpNeg && !coefs.empty() && t->code[i - 2] == kOpConst) {
      coefs.back() = -coefs.back();
    }
  }
  ToOutFile("\n%s", " Stage: (  N2*S^2  +    N1*S   +     N0   )/");
  ToOutFile("%s", "(  D2*S^2  +    D1*S   +     D0   )");
  for (std::size_t k = 0; k < coefs.size(); ++k) {
    if (k % 6 == 0) ToOutFile("\n%6d:", static_cast<int>(k / 6 + 1));
    ToOutFile(" %s", NumToText(coefs[k], 8, 6));
  }
}

void VoltageControlledRow(DeviceRec* d, int letter) {
  const int form = CtrlSrcForm(d, letter) & ~kSrcAuxMark;
  const int dim = CtrlSrcDimension(d, letter);
  if (form == kSrcLinear) {
    ToOutFile("LINEAR    ");
    const double* coef = CtrlSrcCoefficients(d);
    ValueField(coef && CtrlSrcCoefCount(d, letter) > 0 ? coef[CtrlSrcCoefCount(d, letter) - 1] : 0.0);
    if (dim > 0) {
      const ExpVariable* v = CtrlSrcVariable(d, letter, 0);
      ToOutFile(" (%s, %s)", NodeText(v->node1).c_str(), NodeText(v->node2).c_str());
    }
    return;
  }
  if (form == kSrcPoly) {
    PolyText(dim);
    for (int i = 0; i < dim; ++i) {
      if (i > 0) OutRule(47);
      const ExpVariable* v = CtrlSrcVariable(d, letter, i);
      ToOutFile(" (%s, %s)", NodeText(v->node1).c_str(), NodeText(v->node2).c_str());
    }
    return;
  }
  const char* word = form == kSrcTable      ? "TABLE                ("
                     : form == kSrcLaplace  ? "LAPLACE              ("
                     : form == kSrcFreq     ? "FREQ                 ("
                     : form == kSrcChebyshev ? "CHEBYSHEV            ("
                                             : "VALUE                (";
  ToOutFile("%s", word);
  // The distinct nodes the expression reads, in order of first use; the
  // ground of a single-ended reference is not one of them.
  std::vector<long> seen;
  for (int i = 0; i < dim; ++i) {
    const ExpVariable* v = CtrlSrcVariable(d, letter, i);
    if (!v || v->kind != kVarVoltage) continue;
    for (long node : {v->node1, v->node2}) {
      if (node == v->node2 && node <= 1) continue;
      if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
      if (!seen.empty()) {
        if (seen.size() % 3 == 0)
          OutRule(49);
        else
          ToOutFile(", ");
      }
      seen.push_back(node);
      ToOutFile("%s", NodeText(node).c_str());
    }
  }
  ToOutFile(")");
  if (form == kSrcLaplace || form == kSrcFreq || form == kSrcChebyshev) FrequencyFormRows(d, letter, form);
}

// Returns false when the table ends at this row (a form other than LINEAR
// or POLY).
bool CurrentControlledRow(DeviceRec* d, int letter) {
  const int form = CtrlSrcForm(d, letter);
  const int dim = CtrlSrcDimension(d, letter);
  auto sourceName = [&](int i) {
    STEntry* e = CtrlSrcControl(d, letter, i);
    ToOutFile("%-10s ", e ? STEntryName(e) : "");
  };
  if (form == kSrcLinear) {
    ToOutFile("LINEAR    ");
    const double* coef = CtrlSrcCoefficients(d);
    ValueField(coef && CtrlSrcCoefCount(d, letter) > 0 ? coef[CtrlSrcCoefCount(d, letter) - 1] : 0.0);
    if (dim > 0) sourceName(0);
    return true;
  }
  if (form == kSrcPoly) {
    PolyText(dim);
    for (int i = 0; i < dim; ++i) {
      if (i > 0) OutRule(47);
      sourceName(i);
    }
    return true;
  }
  ToOutFile("VALUE                (");
  ToOutFile(")");
  return false;
}

void DependentTable(int letter, const char* title, const char* heading) {
  const bool voltageControlled = letter == 'E' || letter == 'G';
  bool headed = false;
  for (DeviceRec* d = GetHeads(letter); d; d = d->link) {
    if (voltageControlled && IsHidden(d, letter)) continue;
    if (!headed) TableHead(title, heading);
    headed = true;
    SummaryNameNodes(d, CtrlSrcNodes(d, letter), -2);
    if (voltageControlled)
      VoltageControlledRow(d, letter);
    else if (!CurrentControlledRow(d, letter))
      break;
  }
}

void ResistorTable() {
  if (!GetHeads('R')) return;
  TableHead("RESISTORS", "NAME               NODES      MODEL     VALUE       TC1       TC2       TCE\n");
  for (DeviceRec* d = GetHeads('R'); d; d = d->link) {
    auto* r = reinterpret_cast<ResistorRec*>(d);
    SummaryNameNodes(d, r->nodes, 2);
    ValueField(r->resistance.value);
    if (ModelRec* m = ModelOf('R', d)) {
      const double v[3] = {ModelParamValue(m, "TC1"), ModelParamValue(m, "TC2"), ModelParamValue(m, "TCE")};
      SummaryValues(v, 3);
    } else if (r->tc1 != 0 || r->tc2 != 0) {
      const double v[3] = {r->tc1, r->tc2, 0.0};
      SummaryValues(v, 3);
    }
  }
}

// C and L share the record layout of their value and initial condition.
void ReactiveTable(int letter, const char* title) {
  if (!GetHeads(letter)) return;
  TableHead(title, "NAME               NODES      MODEL     VALUE   In. Cond.     TC1       TC2\n");
  for (DeviceRec* d = GetHeads(letter); d; d = d->link) {
    const std::int32_t* nodes;
    const ParamValue* value;
    const ParamValue* ic;
    if (letter == 'C') {
      auto* c = reinterpret_cast<CapacitorRec*>(d);
      nodes = c->nodes, value = &c->capacitance, ic = &c->ic;
    } else {
      auto* l = reinterpret_cast<InductorRec*>(d);
      nodes = l->nodes, value = &l->inductance, ic = &l->ic;
    }
    SummaryNameNodes(d, nodes, 2);
    ValueField(value->value);
    ValueField(ic->value);
    if (ModelRec* m = ModelOf(letter, d)) {
      const double v[2] = {ModelParamValue(m, "TC1"), ModelParamValue(m, "TC2")};
      SummaryValues(v, 2);
    }
  }
}

void CouplingTable() {
  if (!GetHeads('K')) return;
  TableHead("MUTUAL INDUCTORS", "NAME         INDUCTOR(S)          COUPLING    MODEL      SIZE\n");
  for (DeviceRec* d = GetHeads('K'); d; d = d->link) {
    auto* k = reinterpret_cast<CouplingRec*>(d);
    SummaryNameNodes(d, nullptr, 0);
    const bool lines = k->kind == kCouplingLines;
    const int count = lines ? k->lineCount : k->inductorCount;
    STEntry* const* names = lines ? k->lines : k->inductors;
    int written = 0;
    if (count > 0) {
      char first[512];
      std::snprintf(first, sizeof first, "%-10s ", STEntryName(names[0]));
      ToOutFile("%s", first);
      const int firstLen = static_cast<int>(std::strlen(first));
      written = firstLen;
      if (count > 1) {
        char second[512];
        std::snprintf(second, sizeof second, firstLen == 11 ? "%-10s " : "%s", STEntryName(names[1]));
        ToOutFile("%s", second);
        written += static_cast<int>(std::strlen(second));
      }
    }
    if (written > 22) OutRule(33);
    if (lines) {
      ValueField(k->mutualL.value);
      ValueField(k->mutualC.value);
      continue;
    }
    ValueField(k->coupling.value);
    if (ModelNameOf(d)) {
      ToOutFile("  %-10s  ", ModelNameOf(d));
      ValueField(k->size.value);
    }
    for (int i = 2; i < count; i += 2)
      ToOutFile("\n%-10s  %-10s  %-10s  ", "", STEntryName(names[i]), i + 1 < count ? STEntryName(names[i + 1]) : "");
  }
}

void TransientLines(SourceRec* s) {
  static const char* const kPulse[] = {"Initial Value", "Pulsed Value", "Delay", "Rise Time",
                                       "Fall Time", "Pulse Width", "Period"};
  static const char* const kSin[] = {"Offset", "Amplitude", "Freq", "Delay", "Damping", "Phase"};
  static const char* const kExp[] = {"Initial Value", "Peak Value", "Delay", "Rise Time Const",
                                     "Rise time", "Fall Time Const"};
  static const char* const kSffm[] = {"Offset", "Amplitude", "Carrier Freq", "Modulation Index", "Signal Freq"};
  const char* const* labels = nullptr;
  int count = 0;
  const char* fname = "PWL";
  switch (s->tranKind) {
    case kTranPulse: labels = kPulse, count = 7, fname = "PULSE"; break;
    case kTranSin: labels = kSin, count = 6, fname = "SIN"; break;
    case kTranExp: labels = kExp, count = 6, fname = "EXP"; break;
    case kTranSffm: labels = kSffm, count = 5, fname = "SFFM"; break;
    default: break;
  }
  OutRule(16);
  ToOutFile("TRANSIENT:  %s", fname);
  if (labels) {
    const double* values = SourceTranValues(s);
    count = std::min(count, SourceTranCells(s->tranKind));
    for (int i = 0; values && i < count && !NotGiven(values[i]); ++i) {
      ToOutFile("\n      %20s ", labels[i]);
      ValueField(values[i]);
    }
    return;
  }
  // The corners as the transient meets them (repeats unrolled, point files
  // read), up to the transient stop time and PWL_PAIRS. The transient starts
  // the program afresh, so walking it here leaves nothing behind.
  PwlEntry* program = SourcePwlProgram(s);
  if (!program) return;
  const double tscale = s->timeScale.value, vscale = s->valueScale.value;
  const double stop = gAnalyses.tran.set ? gAnalyses.tran.finalTime : 0.0;
  const int limit = gOptionSettings.pwlPairs > 0 ? gOptionSettings.pwlPairs : -1;
  // A listing of this many corners is no use to anyone: it also bounds a
  // repeat that would never pass the stop time.
  constexpr int kMostCorners = 100000;
  PwlRunState run;
  for (int corners = 0; corners != limit && corners < kMostCorners; ++corners) {
    if (PwlNextPoint(&run, program, 2, 0) != 0) break;
    const double t = run.slot[2].time * tscale;
    if (t > stop) break;
    ToOutFile("\n      %20s ", "Corner Time");
    ValueField(t);
    ToOutFile("\n      %20s ", "Corner Value");
    ValueField(run.slot[2].value * vscale);
  }
}

void SourceTable() {
  if (!GetHeads('V') && !GetHeads('I')) return;
  TableHead("INDEPENDENT SOURCES", "NAME               NODES    DC VALUE  AC VALUE  AC PHASE\n");
  for (int letter : {'V', 'I'}) {
    for (DeviceRec* d = GetHeads(letter); d; d = d->link) {
      auto* s = reinterpret_cast<SourceRec*>(d);
      SummaryNameNodes(d, s->nodes, -2);
      const double v[3] = {s->dc.value, s->acMag.value, s->acPhase.value};
      SummaryValues(v, 3);
      ToOutFile(" degrees");
      if (s->tranKind != kTranNone) TransientLines(s);
      ToOutFile("\n");
    }
  }
}

void TLineTable() {
  if (!GetHeads('T')) return;
  TableHead("TRANSMISSION LINES", "NAME                      NODES                Z0        TD\n");
  for (DeviceRec* d = GetHeads('T'); d; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    SummaryNameNodes(d, t->nodes, -4);
    SummaryParams(&t->cell[kTlZ0], 2);
  }
}

// D, Q, J, B: nodes, model, AREA.
template <typename Rec>
void AreaTable(int letter, const char* title, const char* heading, int nodes) {
  if (!GetHeads(letter)) return;
  TableHead(title, heading);
  for (DeviceRec* d = GetHeads(letter); d; d = d->link) {
    auto* r = reinterpret_cast<Rec*>(d);
    std::int32_t list[4] = {r->nodes[0], r->nodes[1], 1, 1};
    for (int i = 2; i < nodes && i < 3; ++i) list[i] = r->nodes[i];
    if constexpr (std::is_same_v<Rec, BjtRec>) list[3] = r->substrate;
    SummaryNameNodes(d, list, nodes);
    SummaryParams(&r->area, 1);
  }
}

double Reciprocal(double g) { return g == 0 ? 0.0 : 1.0 / g; }

void MosfetTable() {
  if (!GetHeads('M')) return;
  TableHead("MOSFETS",
            "NAME         D         G         S         B       MODEL\n"
            "  (line 2)   L         AD        PD        RD        RG        M\n"
            "  (line 3)   W         AS        PS        RS        RB\n");
  // The series conductances are working fields of the MOSFET model; they
  // read 0 until the device set-up has computed them.
  const bool work = DeviceRecordLength('M') >= sizeof(MosDevice);
  for (DeviceRec* d = GetHeads('M'); d; d = d->link) {
    auto* m = reinterpret_cast<MosfetRec*>(d);
    const MosDevice* w = work ? reinterpret_cast<const MosDevice*>(d) : nullptr;
    SummaryNameNodes(d, m->nodes, 4);
    OutRule(9);
    const double line2[6] = {m->kw[kMosL].value, m->kw[kMosAD].value, m->kw[kMosPD].value,
                             w ? Reciprocal(w->gd) : 0.0, w ? Reciprocal(w->gg) : 0.0, m->kw[kMosM].value};
    SummaryValues(line2, 6);
    OutRule(9);
    const double line3[5] = {m->kw[kMosW].value, m->kw[kMosAS].value, m->kw[kMosPS].value,
                             w ? Reciprocal(w->gs) : 0.0, w ? Reciprocal(w->gb) : 0.0};
    SummaryValues(line3, 5);
    ToOutFile("\n");
  }
}

void SwitchTables() {
  if (GetHeads('S')) {
    TableHead("VOLTAGE CONTROLLED SWITCHES", "NAME         LOAD1   LOAD2   CTRL+   CTRL- MODEL\n");
    for (DeviceRec* d = GetHeads('S'); d; d = d->link)
      SummaryNameNodes(d, reinterpret_cast<VSwitchRec*>(d)->nodes, 4);
  }
  if (GetHeads('W')) {
    TableHead("CURRENT CONTROLLED SWITCHES", "NAME         LOAD1   LOAD2 MODEL      VSOURCE\n");
    for (DeviceRec* d = GetHeads('W'); d; d = d->link) {
      auto* w = reinterpret_cast<ISwitchRec*>(d);
      SummaryNameNodes(d, w->nodes, 2);
      ToOutFile("%-10s ", w->control ? STEntryName(w->control) : "");
    }
  }
}

// N and O devices: nodes, model and the signal they carry. The column is
// the one a file header has given the device so far (0 before any).
void DigitalInterfaceTables() {
  if (GetHeads('N')) {
    TableHead("DIGITAL INPUTS",
              "NAME        DINPUT     LOW    HIGH MODEL     SIGNAL NAME  INITIAL STATE  COL #\n");
    for (DeviceRec* d = GetHeads('N'); d; d = d->link) {
      auto* n = reinterpret_cast<DigitalInputRec*>(d);
      SummaryNameNodes(d, n->nodes, 3);
      const char* is = n->f.initialState;
      ToOutFile(" %-11s  %-13c  %5d", n->f.signalName ? n->f.signalName : "", is && *is ? *is : ' ',
                DioDeviceColumn(d));
    }
  }
  if (GetHeads('O')) {
    TableHead("DIGITAL OUTPUTS", "NAME       DOUTPUT     REF MODEL     SIGNAL NAME\n");
    for (DeviceRec* d = GetHeads('O'); d; d = d->link) {
      auto* o = reinterpret_cast<DigitalOutputRec*>(d);
      SummaryNameNodes(d, o->nodes, 2);
      ToOutFile(" %-11s", o->f.signalName ? o->f.signalName : "");
    }
  }
}

void IgbtTable() {
  if (!GetHeads('Z')) return;
  TableHead("INSULATED-GATE BIPOLAR TRANSISTORS",
            "NAME             C       G       E MODEL        AREA      AGD      KP     TAU     WB\n");
  for (DeviceRec* d = GetHeads('Z'); d; d = d->link) {
    auto* z = reinterpret_cast<IgbtRec*>(d);
    SummaryNameNodes(d, z->nodes, 3);
    const double v[5] = {z->kw[kIgbtAREA].value, z->kw[kIgbtAGD].value, z->kw[kIgbtKP].value,
                         z->kw[kIgbtTAU].value, z->kw[kIgbtWB].value};
    SummaryValues(v, 5);
  }
}

}  // namespace

void SummaryNameNodes(const DeviceRec* device, const std::int32_t* nodes, int n) {
  ToOutFile("\n%-10s ", device->name);
  if (std::strlen(device->name) > 10) OutRule(11);
  const int count = n < 0 ? -n : n;
  if (count > 0) {
    std::vector<std::string> names;
    bool shortNames = true;
    int total = 0;
    for (int i = 0; i < count; ++i) {
      names.push_back(NodeText(nodes[i]));
      shortNames = shortNames && names.back().size() <= 7;
      total += static_cast<int>(names.back().size()) + 1;
    }
    if (shortNames) {
      for (const std::string& s : names) ToOutFile("%7s ", s.c_str());
    } else if (total > 8 * count) {
      for (const std::string& s : names) ToOutFile("%s ", s.c_str());
      OutRule(8 * count + 11);
    } else {
      // Spare blanks go in front of the later names, the last one first.
      const int s = 8 * count - total;
      int before[4] = {0, 0, 0, 0};
      if (count == 2) {
        before[1] = s;
      } else if (count == 3) {
        before[2] = (s + 1) / 2;
        before[1] = s - before[2];
      } else if (count == 4) {
        before[3] = (s + 2) / 3;
        const int rest = s - before[3];
        before[2] = (rest + 1) / 2;
        before[1] = rest - before[2];
      } else if (count == 1) {
        before[0] = s;  // one node: right aligned in its field
      }
      for (int i = 0; i < count; ++i) {
        Blanks(i < 4 ? before[i] : 0);
        ToOutFile("%s ", names[static_cast<size_t>(i)].c_str());
      }
    }
  }
  if (n > 0) {
    const char* model = ModelNameOf(device);
    if (!model) {
      Blanks(11);
    } else {
      ToOutFile("%-10s ", model);
      if (std::strlen(model) > 10) OutRule(8 * n + 22);
    }
  }
}

namespace {

// --- digital primitives --------------------------------------------------------------

// The digital devices in list order (the '{' list holds the converters).
DigDevice* DigDevices() {
  void** head = DevListHead('u');
  return head ? static_cast<DigDevice*>(*head) : nullptr;
}

// A model word holds the name's entry until the fix-ups bind the record.
const char* DigModelName(const void* word) {
  if (!word) return "";
  const STEntry* e = ModelIsRecord(word) ? static_cast<const ModelRec*>(word)->symbol
                                         : static_cast<const STEntry*>(word);
  const char* name = e ? STEntryName(e) : nullptr;
  return name ? name : "";
}

const char* DigNetName(long number) {
  const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, number) : nullptr;
  return e && e->name ? e->name : "";
}

// The analog nodes of an ADC or DAC (its converter record), 3 of them.
const DigConverter* ConverterOf(const DigDevice* d) {
  void** head = DevListHead('{');
  for (auto* c = head ? static_cast<const DigConverter*>(*head) : nullptr; c; c = c->link)
    if (c->device == d) return c;
  return nullptr;
}

// "AND(2) ", "AND3A(2,3) ", "INV() "; STIM and FSTIM show their width.
std::string PrimitiveText(DigDevice* d) {
  const DigPrimDesc& row = DigPrimRow(d->type);
  char text[64];
  if (d->type == kDigPrimUnknown) return "UNKNOWN PRIMITIVE";
  if (d->type == kDigPrimSTIM) {
    const StimParams* p = StimParamsOf(d);
    std::snprintf(text, sizeof text, "%s(%d, %s)", row.name, d->outCount, p && p->format ? p->format : "");
    return text;
  }
  if (d->type == kDigPrimFSTIM) {
    std::snprintf(text, sizeof text, "%s(%d)", row.name, d->outCount);
    return text;
  }
  std::string out = std::string(row.name) + "(";
  const DigWord* params = DigParams(d);
  const int count = std::min<int>(row.paramCount, d->paramCount);
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, i + 1 < count ? "%d," : "%d", static_cast<int>(params[i]));
    out += text;
  }
  return out + ") ";
}

// Words of a row's node area: each new line offers WIDTH - 11 characters.
class NodeWords {
 public:
  NodeWords() : room_((gOptions.width > 0 ? gOptions.width : 80) - 11) {}
  void Put(const char* format, const char* text) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, text);
    const int length = static_cast<int>(std::strlen(buf));
    if (used_ > 0 && used_ + length > room_) {
      OutRule(11);
      used_ = 0;
    }
    ToOutFile("%s", buf);
    used_ += length;
  }
  void NewLine() {
    OutRule(11);
    used_ = 0;
  }

 private:
  int room_;
  int used_ = 0;
};

void SummaryDigitalPrimitives() {
  bool headed = false;
  for (DigDevice* d = DigDevices(); d; d = d->link) {
    const char* primitive = DigPrimRow(d->type).name;
    if (primitive && primitive[0] == '(') continue;  // internal records
    if (!headed) {
      TableHead("DIGITAL PRIMITIVES", "NAME       PRIMITIVE       MODEL    IOMODEL  IO_LEVEL  MNTYMXDLY");
      OutRule(11);
      ToOutFile("NODES\n");
      headed = true;
    }
    const bool stimulus = d->type == kDigPrimSTIM || d->type == kDigPrimFSTIM;
    ToOutFile("\n\n%-10s ", DigDevName(d));
    ToOutFile("%-15s ", PrimitiveText(d).c_str());
    ToOutFile("%-8s ", stimulus ? "" : DigModelName(d->timingModelRef));
    ToOutFile("%-8s %-8d  ", DigModelName(d->ioModelRef), static_cast<int>(std::lround(d->ioLevel)));
    if (!stimulus) ToOutFile("%-9d ", static_cast<int>(std::lround(d->mntymxdly)));
    ToOutFile("%s ", "");
    NodeWords words;
    words.NewLine();
    words.Put("%-7s ", d->powerNode ? STEntryName(d->powerNode) : "");
    words.Put("%-7s ", d->groundNode ? STEntryName(d->groundNode) : "");
    if (d->type == kDigPrimADC || d->type == kDigPrimDAC)
      if (const DigConverter* c = ConverterOf(d))
        for (const std::int32_t node : c->nodes) words.Put("%-7s ", NodeText(node).c_str());
    const DigWord* nodes = DigNodeNumbers(d);
    for (int i = 0; i < d->nodeCount; ++i) words.Put("%-7s ", DigNetName(static_cast<long>(nodes[i])));
    if (d->type == kDigPrimSTIM) {
      const StimParams* p = StimParamsOf(d);
      words.Put("TIMESTEP = %s  ", NumToText(p ? p->timestep : 0.0, 0, 2));
    } else if (d->type == kDigPrimFSTIM) {
      const FstimParams* p = FstimParamsOf(d);
      words.NewLine();
      words.Put("FILE = %s ", p && p->file ? p->file : "");
      words.NewLine();
      words.Put("%s", "SIGNAMES = ");
      for (int i = 0; p && p->signals && i < d->nodeCount; ++i)
        words.Put("%s ", p->signals[i].name ? p->signals[i].name : "");
    }
  }
}

}  // namespace

void SummaryValues(const double* values, int count) {
  for (int i = 0; i < count; ++i) ValueField(values[i]);
}

void SummaryParams(const ParamValue* first, int count) {
  for (int i = 0; i < count; ++i) ValueField(first[i].value);
}

void ElementSummary() {
  OutPageTitle("CIRCUIT ELEMENT SUMMARY");
  FillLineSet(' ');
  ResistorTable();
  ReactiveTable('C', "CAPACITORS");
  DependentTable('E', "VOLTAGE-CONTROLLED VOLTAGE SOURCES", kDepHeadE);
  DependentTable('F', "CURRENT-CONTROLLED CURRENT SOURCES", kDepHeadF);
  DependentTable('G', "VOLTAGE-CONTROLLED CURRENT SOURCES", kDepHeadE);
  DependentTable('H', "CURRENT-CONTROLLED VOLTAGE SOURCES", kDepHeadF);
  ReactiveTable('L', "INDUCTORS");
  CouplingTable();
  SourceTable();
  TLineTable();
  AreaTable<DiodeRec>('D', "DIODES", "NAME             +       -  MODEL        AREA\n", 2);
  AreaTable<BjtRec>('Q', "BIPOLAR JUNCTION TRANSISTORS",
                    "NAME             C       B       E       S MODEL         AREA\n", 4);
  AreaTable<JfetRec>('J', "JFETS", "NAME             D       G       S MODEL         AREA\n", 3);
  MosfetTable();
  AreaTable<MesfetRec>('B', "GALLIUM ARSENIDE FETS", "NAME             D       G       S MODEL         AREA\n", 3);
  SwitchTables();
  DigitalInterfaceTables();
  SummaryDigitalPrimitives();
  IgbtTable();
  ToOutFile("\n\n");
}

// ------------------------------------------------------------------ node table

int NameListCompare(const char* a, const char* b) {
  const size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb ? -1 : 1;
  for (size_t i = 0; i < la; ++i) {
    const int ca = static_cast<unsigned char>(a[i]) | 0x20, cb = static_cast<unsigned char>(b[i]) | 0x20;
    if (ca != cb) return ca - cb;
  }
  return 0;
}

bool NameListInsert(NameListEntry** list, const char* name) {
  auto* entry = new (std::nothrow) NameListEntry{nullptr, name};
  if (!entry) return false;
  NameListEntry** at = list;
  while (*at && NameListCompare((*at)->name, name) <= 0) at = &(*at)->next;
  entry->next = *at;
  *at = entry;
  return true;
}

void NameListFree(NameListEntry** list) {
  while (*list) {
    NameListEntry* next = (*list)->next;
    delete *list;
    *list = next;
  }
}

namespace {

struct NodePair {
  long node;
  const char* name;
};

// The nodes of every analog device as its kind lists them, kind by kind.
void CollectPairs(std::vector<NodePair>& pairs) {
  for (const DeviceKind& kind : gDeviceKinds) {
    if (kind.listedNodes == ListsNoNodes) continue;
    for (DeviceRec* d = GetHeads(kind.letter); d; d = d->link) {
      long nodes[kDeviceListedNodesMax];
      const int count = kind.listedNodes(d, nodes);
      for (int i = 0; i < count; ++i) pairs.push_back({nodes[i], d->name});
    }
  }
  // Of the digital primitives only the converters have analog nodes.
  void** converters = DevListHead('{');
  for (auto* c = converters ? static_cast<const DigConverter*>(*converters) : nullptr; c; c = c->link)
    if (c->device)
      for (const std::int32_t node : c->nodes) pairs.push_back({node, DigDevName(c->device)});
}

// The names of one node in slots of 11 characters after the 15-character
// node column.
void WriteNames(const NameListEntry* list, int slotsPerLine) {
  int used = 0;              // slots used on the current line
  int pad = 0;               // blanks owed before the next name on this line
  bool indentOwed = false;   // a full line ended: the next name starts with 15 blanks
  for (const NameListEntry* e = list; e; e = e->next) {
    const int len = static_cast<int>(std::strlen(e->name));
    const int slots = len <= 10 ? 1 : len / 11 + 1;
    if (used > 0 && used + slots > slotsPerLine) {
      OutRule(15);
      used = 0, pad = 0;
    } else if (indentOwed) {
      Blanks(15);
    }
    indentOwed = false;
    Blanks(pad);
    ToOutFile("%s", e->name);
    used += slots;
    pad = len <= 10 ? 11 - len : 11 - len % 11;
    if (used >= slotsPerLine) {
      ToOutFile("\n");
      used = 0, pad = 0, indentOwed = true;
    }
  }
  if (used > 0) ToOutFile("\n");
}

}  // namespace

int ElementNodeTable() {
  SymTab* table = gSymtab.analog;
  if (!table || table->count <= 1) return 0;
  OutPageTitle("ELEMENT NODE TABLE");
  FillLineSet(' ');
  std::vector<NodePair> pairs;
  CollectPairs(pairs);
  // Terminals grouped by node, each group in collection order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const NodePair& a, const NodePair& b) { return a.node < b.node; });
  const int width = gOptions.width > 0 ? gOptions.width : 80;
  const int slotsPerLine = std::max(1, (width - 15) / 11);
  // Ground first, then the nodes in their sorted order.
  std::vector<long> order{1};
  for (long i = 0; gSymtab.sortedAnalog && i < gSymtab.sortedAnalogCount; ++i)
    if (gSymtab.sortedAnalog[i] != 1) order.push_back(gSymtab.sortedAnalog[i]);
  if (!gSymtab.sortedAnalog)
    for (long n = 2; n <= table->count; ++n) order.push_back(n);
  for (long node : order) {
    if (node < 1 || node > table->count) continue;
    const std::string name = NodeText(node);
    if (name.size() >= 15) {
      ToOutFile("\n%s", name.c_str());
      OutRule(15);
    } else {
      ToOutFile("\n%-15s", name.c_str());
    }
    NameListEntry* list = nullptr;
    auto range = std::equal_range(pairs.begin(), pairs.end(), NodePair{node, nullptr},
                                  [](const NodePair& a, const NodePair& b) { return a.node < b.node; });
    for (auto it = range.first; it != range.second; ++it) {
      if (!NameListInsert(&list, it->name)) {
        NameListFree(&list);
        SendMessageHelpID(__FILE__, __LINE__, 0);
        SimError(0x005, "Out of Memory");
        return 1;
      }
    }
    WriteNames(list, slotsPerLine);
    NameListFree(&list);
  }
  return 0;
}
