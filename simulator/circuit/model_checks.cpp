// Model checks and source defaults.
#include "simulator/circuit/model_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/device_kind.h"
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
#include "simulator/util/physical_constants.h"


namespace {

bool Missing(double v) { return v == NOT_GIVEN || v == 0; }
bool NotGiven(double v) { return v == NOT_GIVEN; }

// Whether the models of a letter are checked in a pass of CheckAllModels:
// every kind with a model check, and the digital models (U), in the first
// pass; in a model sweep's second pass the kinds checked again.
bool ChecksModels(int letter, int pass) {
  if (letter == 'U') return pass != 2;
  const DeviceKind* kind = DeviceKindOf(letter);
  return kind != nullptr && kind->checkModel != NoModelCheck && (pass != 2 || kind->recheckedBySweep);
}

}  // namespace

float& ModelCellByName(ModelRec* m, const char* name) {
  static float none = kModelNotGiven;
  int i = ModelParamIndex(m->type, name);
  if (i < 0 || i >= m->cellCount) {
    none = kModelNotGiven;
    return none;
  }
  return m->cells[m->type->params[i].cell].value;
}

bool ModelCellHasExpr(ModelRec* m, const char* name) {
  int i = ModelParamIndex(m->type, name);
  return i >= 0 && i < m->cellCount && m->cells[m->type->params[i].cell].expr != nullptr;
}

const char* ModelNameOf(const ModelRec* m) { return m && m->symbol ? m->symbol->name : ""; }

int ModelCheck(int letter, ModelRec* model) {
  const int l = std::toupper(static_cast<unsigned char>(letter));
  if (l == 'U') {  // digital models: the digital model reader's check
    Digchk(model);
    return 1;
  }
  const DeviceKind* kind = DeviceKindOf(l);
  if (kind == nullptr || kind->checkModel == NoModelCheck) return 0;
  kind->checkModel(model);
  return 1;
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
  // The node set-up of the letter's devices: the makeNodes entry of its row
  // in the device table (devices/device_table.cpp), read at call time. The
  // kinds that make internal nodes make them behind the user nodes, which
  // are counted first. The kinds go in their makeNodesOrder, which numbers
  // the internal nodes.
  for (int order = 1;; ++order) {
    const DeviceKind* kind = nullptr;
    for (const DeviceKind& k : gDeviceKinds)
      if (k.makeNodesOrder == order) kind = &k;
    if (kind == nullptr) break;
    if (kind->makeNodes == MakesNoNodes) continue;
    CountUserNodes();
    // The reader has put the lists into statement order by now.
    for (DeviceRec* d = GetHeads(kind->letter); d; d = d->link) kind->makeNodes(d);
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

  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (!ChecksModels(letter, pass)) continue;
    void** head = DevListHead(letter);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
      if (!ModelIsRecord(m)) continue;
      if (ModelSecondHalf(m)) {
        // A model that keeps a copy of its values as read starts from it.
        ModelRestoreSecondHalf(m);
        EvalModelParams(letter, m);
      }
      ModelCheck(letter, m);
    }
  }
  if (pass == 1 && !gOptions.nomod) ListModelParams();
  if (pass == 1) DeviceSetupAfterCheck();
  for (const DeviceKind& k : gDeviceKinds)
    if (k.waveformSource) SourceTranDefaults(GetHeads(k.letter));
  if (pass == 1) {
    // Each model starts at its own nominal temperature.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
      if (letter == 'X') continue;
      void** head = DevListHead(letter);
      if (!head) continue;
      for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
        if (!ModelIsRecord(m)) continue;
        const double tnomC = ModTempGetTnom_C(m, gOptions.tnom);
        ModTempSetPresent(m, tnomC + kZeroCelsiusK);
      }
    }
  }
  // The lossy lines' set-up, the DC gains and impulse responses of the
  // frequency-domain sources and lines (before the matrix is set up).
  if (pass == 1) ImpulseComputeAll();
}
