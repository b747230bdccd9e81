// Model checks and source defaults (module MODCHK).
#include "simulator/circuit/model_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/device_routines.h"
#include "simulator/devices/igbt.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"


namespace {

void Help(int line, int id) { SendMessageHelpID(__FILE__, line, id); }

const char* NameOf(const ModelRec* m) { return m && m->symbol ? m->symbol->name : ""; }

// Value of a named parameter of the model's type (the cells are found by
// name, so the check does not depend on the table's order).
float& Cell(ModelRec* m, const char* name) {
  static float none = kModelNotGiven;
  int i = ModelParamIndex(m->type, name);
  if (i < 0 || i >= m->cellCount) {
    none = kModelNotGiven;
    return none;
  }
  return m->cells[m->type->params[i].cell].value;
}
bool HasExpr(ModelRec* m, const char* name) {
  int i = ModelParamIndex(m->type, name);
  return i >= 0 && i < m->cellCount && m->cells[m->type->params[i].cell].expr != nullptr;
}

void CheckCore(ModelRec* m) {
  if (Cell(m, "LEVEL") == 1.0f) {
    Help(__LINE__, 329);
    SimError(0, "Invalid model Level for CORE %s", NameOf(m));
  }
}

// The switch checks of S (voltage) and W (current) models.
void CheckSwitch(ModelRec* m, bool current) {
  const double on = Cell(m, current ? "ION" : "VON");
  const double off = Cell(m, current ? "IOFF" : "VOFF");
  const double ron = Cell(m, "RON");
  const double roff = Cell(m, "ROFF");
  const double tol = gOptions.reltol * std::max(std::fabs(on), std::fabs(off)) +
                     (current ? gOptions.abstol : gOptions.vntol);
  const char* name = NameOf(m);
  if (std::fabs(on - off) < tol) {
    if (current) {
      Help(__LINE__, -336);
      SimError(0, "|ION - IOFF| too small for ISWITCH model %s", name);
    } else {
      Help(__LINE__, -330);
      SimError(0, "|VON - VOFF| too small for VSWITCH model %s", name);
    }
  }
  if (ron <= 0 || roff <= 0) {
    Help(__LINE__, current ? -337 : -331);
    SimError(0, "RON or ROFF less than or equal to zero for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  if (gOptions.gmin > 0 && (ron > 1.0 / gOptions.gmin || roff > 1.0 / gOptions.gmin)) {
    Help(__LINE__, current ? -338 : -332);
    SimError(0, "RON or ROFF greater than 1/GMIN for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  if (ron - roff == 0) {
    Help(__LINE__, current ? -339 : -333);
    SimError(0, "RON = ROFF for %s model %s", current ? "ISWITCH" : "VSWITCH", name);
  }
  if (g_runFlags.errorSeen) return;
  m->switchValues[0] = (on + off) / 2;
  m->switchValues[1] = std::log(roff / ron);
  m->switchValues[2] = -std::log(ron * roff) / 2;
  m->switchValues[3] = on - off;
}

// A transmission-line parameter is present when it holds an expression or
// its value is above 0 (R and G: at or above 0; their default -1 means not
// given).
bool Present(ModelRec* m, const char* name, bool zeroCounts) {
  if (HasExpr(m, name)) return true;
  const float v = Cell(m, name);
  if (ModelValueNotGiven(v)) return false;
  return zeroCounts ? v >= 0 : v > 0;
}

void CheckTline(ModelRec* m) {
  const bool z0 = Present(m, "Z0", false);
  int ways = 0;
  if (z0 && Present(m, "F", false)) ++ways;
  if (z0 && Present(m, "TD", false)) ++ways;
  if (Present(m, "R", true) && Present(m, "L", false) && Present(m, "G", true) && Present(m, "C", false)) ++ways;
  if (ways == 0) {
    Help(__LINE__, 334);
    SimError(SE_ABORT | SE_DIALOG | SE_STOP, "Incomplete Tline model parameters for %s", NameOf(m));
  } else if (ways > 1) {
    Help(__LINE__, 335);
    SimError(SE_ABORT | SE_DIALOG | SE_STOP, "Conflicting Tline model parameters for %s", NameOf(m));
  }
}

void RaiseTo(float& v, float minimum) {
  // A value left for the IGBT model's default stays not given.
  if (!ModelValueNotGiven(v) && v < minimum) v = minimum;
}

void IgbtMinimums(ModelRec* m) {
  RaiseTo(Cell(m, "MUN"), 1e-4f);
  RaiseTo(Cell(m, "MUP"), 1e-4f);
  RaiseTo(Cell(m, "BVF"), 1e-4f);
  RaiseTo(Cell(m, "NB"), 1.0f);
  RaiseTo(Cell(m, "CGS"), 1e-15f);
  RaiseTo(Cell(m, "COXD"), 1e-15f);
}

bool Missing(double v) { return v == NOT_GIVEN || v == 0; }
bool NotGiven(double v) { return v == NOT_GIVEN; }

ModelRec* ModelOfDevice(DeviceRec* d) {
  return d->model ? static_cast<ModelRec*>(d->model->value) : nullptr;
}

}  // namespace

int ModelCheck(int letter, ModelRec* model) {
  const int l = std::toupper(static_cast<unsigned char>(letter));
  switch (l) {
    case 'B': case 'D': case 'J': case 'M': case 'Q':
      DeviceCheckModel(l, model);
      return 1;
    case 'K':
      CheckCore(model);
      return 1;
    case 'N': case 'O':
      if (l == 'N') DinputModelCheck(model);
      else DoutputModelCheck(model);
      return 1;
    case 'S':
      CheckSwitch(model, false);
      return 1;
    case 'T':
      CheckTline(model);
      return 1;
    case 'U':
      Digchk(model);
      return 1;
    case 'W':
      CheckSwitch(model, true);
      return 1;
    case 'Z':
      IgbtMinimums(model);
      return 1;
    default:
      return 0;
  }
}

void SourceTranDefaults(DeviceRec* sources) {
  const double tstop = gAnalyses.tran.finalTime;
  const double tstep = gAnalyses.tran.printStep;
  for (DeviceRec* d = sources; d; d = d->link) {
    auto* s = reinterpret_cast<SourceRec*>(d);
    double* v = SourceTranValues(s);
    if (!v) continue;
    switch (s->tranKind) {
      case kTranPulse: {  // V1 V2 TD TR TF PW PER
        if (NotGiven(v[2])) v[2] = 0;
        if (Missing(v[3])) v[3] = tstep;
        if (Missing(v[4])) v[4] = tstep;
        if (Missing(v[5])) v[5] = tstop;
        if (Missing(v[6])) v[6] = std::max(tstop, v[3] + v[4] + v[5]);
        break;
      }
      case kTranSin:  // VO VA FREQ TD DF PHASE
        if (Missing(v[2])) v[2] = 1.0 / tstop;
        for (int i = 3; i <= 5; ++i)
          if (NotGiven(v[i])) v[i] = 0;
        break;
      case kTranExp:  // V1 V2 TD1 TC1 TD2 TC2
        if (NotGiven(v[2])) v[2] = 0;
        if (Missing(v[3])) v[3] = tstep;
        if (Missing(v[4])) v[4] = v[2] + tstep;
        if (Missing(v[5])) v[5] = tstep;
        break;
      case kTranSffm:  // VO VA FC MDI FS
        if (Missing(v[2])) v[2] = 1.0 / tstop;
        if (NotGiven(v[3])) v[3] = 0;
        if (Missing(v[4])) v[4] = 1.0 / tstop;
        break;
      default:
        break;
    }
  }
}

void DeviceSetupAfterCheck() {
  // The semiconductor kinds make their internal nodes behind the user
  // nodes, which are counted first.
  auto setup = [](int letter) {
    CountUserNodes();
    DeviceMakeNodes(letter, GetHeads(letter));
  };
  setup('M');
  for (DeviceRec* t = GetHeads('T'); t; t = t->link) {
    const long nodes[4] = {NewInternalNode(), NewInternalNode(), NewInternalNode(), NewInternalNode()};
    TlineSetupNodes(t, nodes);
  }
  for (int letter : {'D', 'Q', 'J', 'B'}) setup(letter);
  for (DeviceRec* d = GetHeads('Z'); d; d = d->link) {
    auto* z = reinterpret_cast<IgbtRec*>(d);
    ModelRec* m = ModelOfDevice(d);
    if (m) {
      static const char* const kFromModel[kIgbtKeywords] = {"WB", "AGD", "KP", "TAU", "AREA"};
      for (int k = 0; k < kIgbtKeywords; ++k)
        if (!ParamGiven(z->kw[k])) {
          const float v = Cell(m, kFromModel[k]);
          if (!ModelValueNotGiven(v)) z->kw[k].value = v;
        }
    }
    const long nodes[2] = {NewInternalNode(), NewInternalNode()};
    IgbtSetupNodes(d, m, nodes);
  }
  // The .IC values given on device lines become node initial conditions.
  TranslateDeviceIcs();
}

void CheckAllModels(int pass) {
  TranRecord& tran = gAnalyses.tran;
  if (tran.finalTime == 0) tran.finalTime = kDefaultTranTime;
  if (tran.printStep == 0) tran.printStep = kDefaultTranTime;
  if (tran.finalTime * gOptions.digfreq > kMaxDigitalTicks)
    gOptions.digfreq = std::floor(kMaxDigitalTicks / tran.finalTime);

  for (const char* l = pass == 2 ? "BDJKMQSTWZ" : "BDJKMNOQSTUWZ"; *l; ++l) {
    void** head = DevListHead(*l);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
      if (!ModelIsRecord(m)) continue;
      if (*l == 'M') {
        ModelRestoreSecondHalf(m);
        EvalModelParams('M', m);
      }
      ModelCheck(*l, m);
    }
  }
  if (pass == 1 && !gOptions.nomod) ListModelParams();
  if (pass == 1) DeviceSetupAfterCheck();
  SourceTranDefaults(GetHeads('I'));
  SourceTranDefaults(GetHeads('V'));
  if (pass == 1) {
    // Each model at its own nominal temperature.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
      if (letter == 'X') continue;
      void** head = DevListHead(letter);
      if (!head) continue;
      for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
        if (!ModelIsRecord(m)) continue;
        const double tnomC = ModTempGetTnom_C(m, gOptions.tnom);
        ModTempSetPresent(m, tnomC + 273.15);
      }
    }
  }
  // The lossy lines' set-up, the DC gains and impulse responses of the
  // frequency-domain sources and lines (before the matrix is set up).
  if (pass == 1) ImpulseComputeAll();
}
