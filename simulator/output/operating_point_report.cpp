// Operating point information report.
//
// Devices are laid out as columns, in list order, in blocks as wide as the
// listing. Every device's values are worked out for the whole set of rows
// its kind can show; the block then picks the rows it prints (the bipolar
// block's last device and the MOSFET block's capacitance form decide).
#include "simulator/output/operating_point_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/devices/bjt.h"
#include "simulator/devices/diode.h"
#include "simulator/devices/gaasfet.h"
#include "simulator/devices/jfet.h"
#include "simulator/devices/mosfet.h"
#include "simulator/output/output_points.h"
#include "simulator/output/device_currents.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/devices/igbt.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/devices/switches.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

namespace {

constexpr int kLabelWidth = 10;

// Digits of the values of the present block (set by OpInfoHeads).
int gBlockDigits = 3;
// Analysis kind the semiconductor currents are asked for: the bias point's,
// or the transient's at a time listing (charge currents included).
int gCurrentKind = OUTPUT_DC_SWEEP;

void WritePadded(const std::string& text, int width) {
  std::string out = text;
  if (static_cast<int>(out.size()) < width) out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  ToOutFile("%s", out.c_str());
}

std::string Format(const char* format, const char* text) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, text);
  return buf;
}

int ListingWidth() { return gOptions.width == 132 ? 132 : 80; }

double V(int node) { return Voltage(node); }
double Inverse(double g) { return 1.0 / g; }

const char* NameOf(const DeviceRec* d) { return d->name != nullptr ? d->name : ""; }

// The name of the model a device was bound to, or of the one its line named.
const char* ModelNameOf(const DeviceRec* d, const ModelRec* bound) {
  if (bound != nullptr && bound->symbol != nullptr && bound->symbol->name != nullptr) return bound->symbol->name;
  if (d->model != nullptr && d->model->name != nullptr) return d->model->name;
  return "";
}

// One device of a block: its heads, its values over the kind's whole row
// set, and the group a block must keep to (MOSFET capacitance form).
struct Column {
  const char* name;
  const char* model;  // null for controlled sources
  int width;
  int group;    // a device of another group closes the block first
  int variant;  // what the block's last device decides (bipolar: split collector capacitance)
  std::vector<double> values;
};

// A row of a block: a label with the index of its value, or (label null) a
// text line written as it is.
struct RowDef {
  const char* label;
  int index;
  const char* text;
};

class Blocks {
 public:
  // rows(block) gives the rows of a finished block.
  using RowsOf = std::vector<RowDef> (*)(const std::vector<Column>& block);
  Blocks(const char* heading, RowsOf rows, bool blankAfter)
      : heading_(heading), rows_(rows), blankAfter_(blankAfter) {}
  ~Blocks() { Flush(); }

  void Add(Column c) {
    if (!headed_) {
      ToOutFile("\n\n\n**** %s\n", heading_);
      headed_ = true;
    }
    c.width = OpInfoColumnWidth(c.name, c.model);
    if (!block_.empty()) {
      const bool full = kLabelWidth + used_ + c.width >= ListingWidth();
      if (full || block_.back().group != c.group) Flush();
    }
    used_ += c.width;
    block_.push_back(std::move(c));
  }

  void Flush() {
    if (block_.empty()) return;
    const int n = static_cast<int>(block_.size());
    std::vector<int> widths;
    std::vector<const char*> names, models;
    for (const Column& c : block_) {
      widths.push_back(c.width);
      names.push_back(c.name);
      models.push_back(c.model);
    }
    OpInfoHeads(n, widths.data(), names.data(), block_.front().model != nullptr ? models.data() : nullptr);
    std::vector<double> values(static_cast<std::size_t>(n));
    for (const RowDef& r : rows_(block_)) {
      if (r.label == nullptr) {
        ToOutFile("%s", r.text);
        continue;
      }
      for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = block_[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(r.index)];
      OpInfoRow(r.label, n, widths.data(), values.data());
    }
    if (blankAfter_) ToOutFile("\n\n");
    block_.clear();
    used_ = 0;
  }

 private:
  const char* heading_;
  RowsOf rows_;
  bool blankAfter_;
  bool headed_ = false;
  int used_ = 0;
  std::vector<Column> block_;
};

std::vector<RowDef> Labels(std::initializer_list<const char*> labels) {
  std::vector<RowDef> rows;
  int i = 0;
  for (const char* l : labels) rows.push_back({l, i++, nullptr});
  return rows;
}

// --- controlled sources ---------------------------------------------------------------

// Sources the program made for its own use (a transmission line's
// auxiliary sources) are not the user's and stay out of the report.
bool Hidden(const DeviceRec* d, int letter) {
  return (letter == 'E' || letter == 'G') && (CtrlSrcForm(d, letter) & kSrcAuxMark) != 0;
}

std::vector<RowDef> CurrentOutputRows(const std::vector<Column>&) { return Labels({"I-SOURCE"}); }
std::vector<RowDef> VoltageOutputRows(const std::vector<Column>&) { return Labels({"V-SOURCE", "I-SOURCE"}); }

void ControlledSources(int letter, const char* heading) {
  const bool voltageOutput = letter == 'E' || letter == 'H';
  Blocks blocks(heading, voltageOutput ? VoltageOutputRows : CurrentOutputRows, false);
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
    if (Hidden(d, letter)) continue;
    Column c{NameOf(d), nullptr, 0, 0, 0, {}};
    // E, F, G and H records all begin with the head and the output nodes.
    const auto* rec = reinterpret_cast<const CccsRec*>(d);
    if (voltageOutput) c.values.push_back(V(rec->nodes[0]) - V(rec->nodes[1]));
    c.values.push_back(I2Term(letter, d));
    blocks.Add(std::move(c));
  }
}

// --- diodes ------------------------------------------------------------------------------

std::vector<RowDef> DiodeRows(const std::vector<Column>&) { return Labels({"ID", "VD", "REQ", "CAP"}); }

// --- bipolar transistors ---------------------------------------------------------------

enum QRow : int {
  kQIB, kQIC, kQVBE, kQVBC, kQVCE, kQBETADC, kQGM, kQRPI, kQRX, kQRO, kQCBE, kQCBC, kQCJS, kQBETAAC,
  kQCBX, kQFT, kQCBX2, kQFT2, kQRowCount
};

std::vector<RowDef> BipolarRows(const std::vector<Column>& block) {
  std::vector<RowDef> rows = Labels({"IB", "IC", "VBE", "VBC", "VCE", "BETADC", "GM", "RPI", "RX", "RO", "CBE",
                                     "CBC", "CJS", "BETAAC"});
  if (block.back().variant == 0) {
    rows.push_back({"CBX", kQCBX, nullptr});
    rows.push_back({"FT", kQFT, nullptr});
  } else {
    rows.push_back({"CBX2", kQCBX2, nullptr});
    rows.push_back({"FT2", kQFT2, nullptr});
  }
  return rows;
}

// --- JFETs -------------------------------------------------------------------------------

std::vector<RowDef> JfetRows(const std::vector<Column>&) {
  return Labels({"ID", "VGS", "VDS", "GM", "GDS", "CGS", "CGD"});
}

// --- IGBTs and GaAsFETs ------------------------------------------------------------------

enum ZRow : int {
  kZIC, kZVCE, kZVGE, kZVAE, kZVDS, kZVEB, kZIBSS, kZICSS, kZIMULT, kZIMOS, kZCDS, kZCDG, kZCEB, kZCCER, kZCMULT,
  kZRowCount
};

std::vector<RowDef> IgbtRows(const std::vector<Column>&) {
  return {{"IC", kZIC, nullptr},
          {"VCE", kZVCE, nullptr},
          {"VGE", kZVGE, nullptr},
          {nullptr, 0, "\nInternal volgages and currents:"},
          {"VAE", kZVAE, nullptr},
          {"VDS", kZVDS, nullptr},
          {"VEB", kZVEB, nullptr},
          {"IBSS", kZIBSS, nullptr},
          {"ICSS", kZICSS, nullptr},
          {"IMULT", kZIMULT, nullptr},
          {"IMOS", kZIMOS, nullptr},
          {nullptr, 0, "\nDerivatives of charges:"},
          {"CDS", kZCDS, nullptr},
          {"CDG", kZCDG, nullptr},
          {"CEB", kZCEB, nullptr},
          {"CCER", kZCCER, nullptr},
          {"CMULT", kZCMULT, nullptr}};
}

std::vector<RowDef> GasfetRows(const std::vector<Column>&) {
  return Labels({"ID", "VGS", "VDS", "GM", "GDS", "CGS", "CGD", "CDS"});
}

// --- MOSFETs -----------------------------------------------------------------------------

enum MosForm : int { kMeyerForm = 0, kChargeForm = 1, kFullChargeForm = 2 };

enum MRow : int {
  kMID, kMVGS, kMVDS, kMVBS, kMVTH, kMVDSAT, kMGM, kMGDS, kMGMB, kMCBD, kMCBS, kMCGSOV, kMCGDOV, kMCGBOV,
  kMCGS, kMCGD, kMCGB,
  kMDQGDVGB, kMDQGDVDB, kMDQGDVSB, kMDQDDVGB, kMDQDDVDB, kMDQDDVSB, kMDQBDVGB, kMDQBDVDB, kMDQBDVSB,
  kMRowCount
};

std::vector<RowDef> MosfetRows(const std::vector<Column>& block) {
  std::vector<RowDef> rows = Labels({"ID", "VGS", "VDS", "VBS", "VTH", "VDSAT", "GM", "GDS", "GMB", "CBD", "CBS",
                                     "CGSOV", "CGDOV", "CGBOV"});
  const int form = block.front().group;
  if (form == kMeyerForm) {
    rows.push_back({"CGS", kMCGS, nullptr});
    rows.push_back({"CGD", kMCGD, nullptr});
    rows.push_back({"CGB", kMCGB, nullptr});
    return rows;
  }
  rows.push_back({nullptr, 0, "\n Derivatives of gate (dQg/dVxy)"});
  rows.push_back({nullptr, 0, " and bulk (dQb/dVxy) charges"});
  rows.push_back({"DQGDVGB", kMDQGDVGB, nullptr});
  rows.push_back({"DQGDVDB", kMDQGDVDB, nullptr});
  rows.push_back({"DQGDVSB", kMDQGDVSB, nullptr});
  if (form == kFullChargeForm) {
    rows.push_back({"DQDDVGB", kMDQDDVGB, nullptr});
    rows.push_back({"DQDDVDB", kMDQDDVDB, nullptr});
    rows.push_back({"DQDDVSB", kMDQDDVSB, nullptr});
  }
  rows.push_back({"DQBDVGB", kMDQBDVGB, nullptr});
  rows.push_back({"DQBDVDB", kMDQBDVDB, nullptr});
  rows.push_back({"DQBDVSB", kMDQBDVSB, nullptr});
  return rows;
}

// A model parameter as the load uses it (the table default when not given).
float MosWorkingParam(const ModelRec* model, int param) {
  return static_cast<float>(MosGiven(model, param) ? MosValue(model, param) : MosParamValue(model, param));
}

// --- switches ----------------------------------------------------------------------------

std::vector<RowDef> VSwitchRows(const std::vector<Column>&) {
  return Labels({"I LOAD", "V LOAD", "R LOAD", "V CTRL"});
}
std::vector<RowDef> ISwitchRows(const std::vector<Column>&) {
  return Labels({"I LOAD", "V LOAD", "R LOAD", "I CTRL"});
}

// withHeading 0: the caller's page already carries its own title.
void PrintWithKind(int kind, bool withHeading) {
  const double start = ElapsedSeconds(0);
  gCurrentKind = kind;
  if (withHeading) OutTempHeader("OPERATING POINT INFORMATION");
  OpInfoControlledG();
  OpInfoControlledE();
  OpInfoControlledF();
  OpInfoControlledH();
  OpInfoDiodes();
  OpInfoBipolars();
  OpInfoIgbts();
  OpInfoJfets();
  OpInfoMosfets();
  OpInfoGasfets();
  OpInfoVSwitches();
  OpInfoISwitches();
  gCurrentKind = OUTPUT_DC_SWEEP;
  gJobFigures.outputSeconds += ElapsedSeconds(start);
}

}  // namespace

// The transient's time listing asks at an accepted time point, where the
// charge currents belong to the terminal currents; its page is titled
// "ACTIVE DEVICES AND CONTROLLED SOURCES INFORMATION AT TIME =" already.
void PrintOpInfoAtTimePoint() { PrintWithKind(OUTPUT_TRANSIENT, false); }

int OpInfoColumnWidth(const char* name, const char* model) {
  int m = name != nullptr ? static_cast<int>(std::strlen(name)) : 0;
  if (model != nullptr) m = std::max(m, static_cast<int>(std::strlen(model)));
  const int k = m <= 10 ? 1 : (m - 10) / 12 + 2;
  return 12 * k;
}

void OpInfoHeads(int count, const int* widths, const char* const* names, const char* const* modelNames) {
  ToOutFile("\n");
  ToOutFile("\n%-10s", "NAME");
  ToOutFile(" ");
  for (int i = 0; i < count; ++i) WritePadded(Format("  %-10s", names[i]), widths[i]);
  if (modelNames != nullptr) {
    ToOutFile("\n%-10s", "MODEL");
    ToOutFile(" ");
    for (int i = 0; i < count; ++i) WritePadded(Format("  %-10s", modelNames[i]), widths[i]);
  }
  gBlockDigits = modelNames != nullptr ? 2 : 3;
}

void OpInfoRow(const char* label, int count, const int* widths, const double* values) {
  ToOutFile("\n%-10s", label);
  for (int i = 0; i < count; ++i) WritePadded(Format("  %-9s", NumToText(values[i], 0, gBlockDigits)), widths[i]);
}

void OpInfoControlledG() { ControlledSources('G', "VOLTAGE-CONTROLLED CURRENT SOURCES"); }
void OpInfoControlledE() { ControlledSources('E', "VOLTAGE-CONTROLLED VOLTAGE SOURCES"); }
void OpInfoControlledF() { ControlledSources('F', "CURRENT-CONTROLLED CURRENT SOURCES"); }
void OpInfoControlledH() { ControlledSources('H', "CURRENT-CONTROLLED VOLTAGE SOURCES"); }

void OpInfoDiodes() {
  Blocks blocks("DIODES", DiodeRows, false);
  for (DeviceRec* r = GetHeads('D'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const DiodeDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, d->model), 0, 0, 0, {}};
    c.values = {I2Term('D', r), V(d->line.nodes[0]) - V(d->line.nodes[1]), Inverse(d->gd), d->cap};
    blocks.Add(std::move(c));
  }
}

void OpInfoBipolars() {
  Blocks blocks("BIPOLAR JUNCTION TRANSISTORS", BipolarRows, true);
  for (DeviceRec* r = GetHeads('Q'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const BjtDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, d->model), 0, 0, 0, std::vector<double>(kQRowCount)};
    double* v = c.values.data();
    const double ib = ISemi('Q', r, 2, gCurrentKind);
    const double ic = ISemi('Q', r, 1, gCurrentKind);
    v[kQIB] = ib;
    v[kQIC] = ic;
    v[kQVBE] = V(d->line.nodes[1]) - V(d->line.nodes[2]);
    v[kQVBC] = V(d->line.nodes[1]) - V(d->line.nodes[0]);
    v[kQVCE] = v[kQVBE] - v[kQVBC];
    // A vanishing base current keeps its sign; exactly 0 counts as negative.
    const double ibSafe = ib > 0.0 ? std::max(ib, 1e-20) : -std::max(-ib, 1e-20);
    v[kQBETADC] = ic / ibSafe;
    v[kQGM] = d->gm;
    v[kQRPI] = Inverse(d->gpi);
    v[kQRX] = std::fabs(d->gx) < 1e-30 ? 0.0 : Inverse(d->gx);
    v[kQRO] = Inverse(d->go);
    v[kQCBE] = d->capbe;
    v[kQCBC] = d->capbc;
    v[kQCJS] = d->capsub;
    v[kQBETAAC] = v[kQRPI] * d->gm;
    v[kQCBX] = d->capbx;
    v[kQFT] = d->gm / (kTwoPi * std::max(d->capbe + d->capbc + d->capbx, 1e-20));
    v[kQCBX2] = d->capbce;
    if (d->model != nullptr && BjtParamValue(d->model, kBjtXCJC) < 1.0) {
      c.variant = 1;
      // The model cell holds RE itself (ohms).
      const double re = BjtParamValue(d->model, kBjtRE);
      const double r = std::fabs(re) < 1e-30 ? 0.0 : re;
      v[kQFT2] = d->gm / (kTwoPi * std::max((1.0 + d->gm * r) * d->capbc + d->capbce + d->capbe, 1e-20));
    }
    blocks.Add(std::move(c));
  }
}

void OpInfoIgbts() {
  Blocks blocks("IGBTS", IgbtRows, false);
  for (DeviceRec* r = GetHeads('Z'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const IgbtDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, d->model), 0, 0, 0, std::vector<double>(kZRowCount)};
    double* v = c.values.data();
    const int* n = d->line.nodes;
    const double vd = V(d->nodeD), ve = V(d->nodeE);
    // The kept values of the last accepted load.
    const double* st = d->state[CurStateSlot];
    v[kZIC] = ISemi('Z', r, 1, gCurrentKind);
    v[kZVCE] = V(n[0]) - V(n[2]);
    v[kZVGE] = V(n[1]) - V(n[2]);
    v[kZVAE] = V(n[0]) - ve;
    v[kZVDS] = vd - V(n[2]);
    v[kZVEB] = ve - vd;
    v[kZIBSS] = st[kIxIbss];
    v[kZICSS] = st[kIxIc];
    v[kZIMULT] = st[kIxImult];
    v[kZIMOS] = st[kIxImos];
    v[kZCDS] = st[kIxCds];
    v[kZCDG] = st[kIxCgd];
    v[kZCEB] = st[kIxDqDveb];
    v[kZCCER] = st[kIxCcer];
    v[kZCMULT] = st[kIxMCcer];
    blocks.Add(std::move(c));
  }
}

void OpInfoGasfets() {
  Blocks blocks("GASFETS", GasfetRows, false);
  for (DeviceRec* r = GetHeads('B'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const GasfetDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, d->model), 0, 0, 0, {}};
    const int* n = d->line.nodes;
    c.values = {ISemi('B', r, 1, gCurrentKind), V(n[1]) - V(n[2]), V(n[0]) - V(n[2]), d->gm, d->gds, d->capgs,
                d->capgd, d->capds};
    blocks.Add(std::move(c));
  }
}

void OpInfoJfets() {
  Blocks blocks("JFETS", JfetRows, false);
  for (DeviceRec* r = GetHeads('J'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const JfetDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, d->model), 0, 0, 0, {}};
    const int* n = d->line.nodes;
    c.values = {ISemi('J', r, 1, gCurrentKind), V(n[1]) - V(n[2]), V(n[0]) - V(n[2]), d->gm, d->gds, d->capgs,
                d->capgd};
    blocks.Add(std::move(c));
  }
}

void OpInfoMosfets() {
  Blocks blocks("MOSFETS", MosfetRows, false);
  for (DeviceRec* r = GetHeads('M'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const MosDevice*>(r);
    const ModelRec* model = d->model;
    Column c{NameOf(r), ModelNameOf(r, model), 0, kMeyerForm, 0, std::vector<double>(kMRowCount)};
    double* v = c.values.data();
    const int* n = d->line.nodes;
    v[kMID] = ISemi('M', r, 1, gCurrentKind);
    v[kMVGS] = V(n[1]) - V(n[2]);
    v[kMVDS] = V(n[0]) - V(n[2]);
    v[kMVBS] = V(n[3]) - V(n[2]);
    v[kMVTH] = d->von;
    v[kMVDSAT] = d->vdsat;
    v[kMGM] = d->gm;
    v[kMGDS] = d->gds;
    v[kMGMB] = d->gmbs;
    const double* ss = d->smallSignal;
    v[kMCBD] = ss[kMsCapbd];
    v[kMCBS] = ss[kMsCapbs];
    if (model != nullptr) {
      const int level = MosLevelOf(model);
      // Overlap capacitances in the single precision of the model values.
      const float w = static_cast<float>(d->w), l = static_cast<float>(d->l), m = static_cast<float>(d->m);
      float weff, leff;
      if (level == 4) {
        weff = (w - 1e-6f * MosWorkingParam(model, kMpWD)) * m;
        leff = l - 1e-6f * MosWorkingParam(model, kMpLD);
      } else {
        weff = (w - 2.0f * MosWorkingParam(model, kMpWD)) * m;
        leff = l - 2.0f * MosWorkingParam(model, kMpLD);
      }
      v[kMCGSOV] = MosWorkingParam(model, kMpCGSO) * weff;
      v[kMCGDOV] = MosWorkingParam(model, kMpCGDO) * weff;
      v[kMCGBOV] = MosWorkingParam(model, kMpCGBO) * leff;
      if (level == 4 || level == 6 || level == 7)
        c.group = kFullChargeForm;
      else
        c.group = MosParamValue(model, kMpXQC) > 0.5 ? kMeyerForm : kChargeForm;
    }
    v[kMCGS] = -(v[kMCGSOV] + ss[kMsCsgb]);
    v[kMCGD] = -(v[kMCGDOV] + ss[kMsCdgb]);
    v[kMCGB] = -(v[kMCGBOV] + ss[kMsCbgb]);
    v[kMDQGDVGB] = ss[kMsCggb];
    v[kMDQGDVDB] = ss[kMsCgdb];
    v[kMDQGDVSB] = ss[kMsCgsb];
    v[kMDQDDVGB] = ss[kMsCdgb];
    v[kMDQDDVDB] = ss[kMsCddb];
    v[kMDQDDVSB] = ss[kMsCdsb];
    v[kMDQBDVGB] = ss[kMsCbgb];
    v[kMDQBDVDB] = ss[kMsCbdb];
    v[kMDQBDVSB] = ss[kMsCbsb];
    blocks.Add(std::move(c));
  }
}

void OpInfoVSwitches() {
  Blocks blocks("VOLTAGE CONTROLLED SWITCHES", VSwitchRows, false);
  for (DeviceRec* r = GetHeads('S'); r != nullptr; r = r->link) {
    const auto* s = reinterpret_cast<const VSwitchDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, s->model), 0, 0, 0, {}};
    const int* n = s->line.nodes;
    c.values = {I2Term('S', r), V(n[0]) - V(n[1]), Inverse(s->g), V(n[2]) - V(n[3])};
    blocks.Add(std::move(c));
  }
}

void OpInfoISwitches() {
  Blocks blocks("CURRENT CONTROLLED SWITCHES", ISwitchRows, false);
  for (DeviceRec* r = GetHeads('W'); r != nullptr; r = r->link) {
    const auto* s = reinterpret_cast<const ISwitchDevice*>(r);
    Column c{NameOf(r), ModelNameOf(r, s->model), 0, 0, 0, {}};
    const int* n = s->line.nodes;
    const double control = s->control != nullptr ? V(DeviceBranch(s->control, kBranchSingle)) : 0.0;
    c.values = {I2Term('W', r), V(n[0]) - V(n[1]), Inverse(s->g), control};
    blocks.Add(std::move(c));
  }
}

void PrintOpInfo() { PrintWithKind(OUTPUT_DC_SWEEP, true); }
