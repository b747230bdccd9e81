// Semiconductor device routine slots (module DEMODCHK).
#include "simulator/devices/device_routines.h"

#include <cmath>

#include <cctype>
#include <cstring>

#include "simulator/circuit/model_temperatures.h"
#include "simulator/devices/bjt.h"
#include "simulator/devices/diode.h"
#include "simulator/devices/gaasfet.h"
#include "simulator/devices/jfet.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/devices/mosfet.h"
#include "simulator/circuit/symbol_tables.h"

DeviceRoutineTable gDeviceRoutines;

namespace {

int KindIndex(int letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  const char* p = c ? std::strchr(kSemiconductorLetters, c) : nullptr;
  return p ? static_cast<int>(p - kSemiconductorLetters) : -1;
}

// --- built-in kinds ------------------------------------------------------------------
// LATER: the diode, bipolar transistor, JFET, MOSFET and GaAsFET models are
// written by the device issues; each replaces its row below with its own
// routines and parameter table. Until then a kind's slots do nothing: its
// models are not checked, its devices add no node, reserve and stamp nothing
// and always report convergence, and its models keep the reader's empty
// parameter list.
void NoCheck(ModelRec*) {}
void NoNodes(DeviceRec*) {}
int NoReserve(DeviceRec*) { return 1; }
int NoPointers(DeviceRec*) { return 1; }
void NoTempUpdate(ModelRec*, double, double, double) {}
int NoLoad(DeviceRec*, int, int, int, double) { return 0; }
void NoAcLoad(DeviceRec*, double) {}
void NoNoise(DeviceRec*, double, double, double*, double* const*) {}

constexpr DeviceRoutines kNotBuilt = {NoCheck,      NoNodes, NoReserve, NoPointers,
                                      NoTempUpdate, NoLoad,  NoAcLoad,  NoNoise};

struct BuiltinKind {
  DeviceRoutines routines;
  const ModelParamDesc* table;  // null: no parameter table yet
};

// In the order of kSemiconductorLetters: B, D, J, M, Q.
const BuiltinKind kBuiltin[kSemiconductorKinds] = {
    {kGasfetRoutines, kGasfetParams},  // B: GaAsFET
    {kDiodeRoutines, kDiodeParams},  // D: diode
    {kJfetRoutines, kJfetParams},  // J: JFET
    {kMosRoutines, kMosParams},  // M: MOSFET
    {kBjtRoutines, kBjtParams},  // Q: bipolar transistor
};

const ModelParamDesc* BuiltinParamTable(int letter) {
  const int k = KindIndex(letter);
  return k < 0 ? nullptr : kBuiltin[k].table;
}

// Template records, one per kind, made by PrepareModelTypes.
struct Templates {
  ModelRec* rec[kSemiconductorKinds] = {};
  std::size_t bytes[kSemiconductorKinds] = {};
  ~Templates() {
    for (ModelRec*& r : rec) {
      ::operator delete(r);
      r = nullptr;
    }
  }
};
Templates gTemplates;

const ModelRec* BuiltinParamTemplate(int letter) {
  const int k = KindIndex(letter);
  return k < 0 ? nullptr : gTemplates.rec[k];
}

}  // namespace

void DeviceCheckModel(int letter, ModelRec* model) {
  if (DeviceRoutines* r = DeviceRoutinesOf(letter))
    if (r->DevCheckModel) r->DevCheckModel(model);
}

void DeviceMakeNodes(int letter, DeviceRec* devices) {
  DeviceRoutines* r = DeviceRoutinesOf(letter);
  if (!r || !r->DevMakeNodes) return;
  // The reader has put the lists into statement order by now.
  for (DeviceRec* d = devices; d; d = d->link) r->DevMakeNodes(d);
}

DeviceRoutines* DeviceRoutinesOf(int letter) {
  const int k = KindIndex(letter);
  return k < 0 ? nullptr : &gDeviceRoutines.kinds[k];
}

const ModelParamDesc* DevParamTable(int letter) {
  if (KindIndex(letter) < 0 || !gDeviceRoutines.DevParamTable) return nullptr;
  return gDeviceRoutines.DevParamTable(letter);
}

const ModelRec* DevParamTemplate(int letter) {
  if (KindIndex(letter) < 0 || !gDeviceRoutines.DevParamTemplate) return nullptr;
  return gDeviceRoutines.DevParamTemplate(letter);
}

int DevParamCount(const ModelParamDesc* table) {
  int n = 0;
  if (table)
    while (table[n].name) ++n;
  return n;
}

std::size_t DevParamModelBytes(const ModelParamDesc* table) {
  if (!table) return 0;
  const float v = table[DevParamCount(table)].defaultValue;
  return v > 0 ? static_cast<std::size_t>(v) : 0;
}

std::size_t DevParamDeviceBytes(const ModelParamDesc* table) {
  if (!table) return 0;
  const float v = table[DevParamCount(table) + 1].defaultValue;
  return v > 0 ? static_cast<std::size_t>(v) : 0;
}

void* ModelWorkArea(ModelRec* model) {
  if (!model) return nullptr;
  const int cells = model->cellCount > 0 ? model->cellCount : 1;
  return reinterpret_cast<char*>(model) + offsetof(ModelRec, cells) +
         sizeof(ModelCell) * static_cast<std::size_t>(cells);
}

void* KindWorkArea(ModelRec* model, const ModelParamDesc* params, int paramCount, std::size_t modelBytes) {
  if (model == nullptr || model->type == nullptr || model->type->params != params ||
      model->cellCount != paramCount || model->type->recordSize < modelBytes)
    return nullptr;
  return ModelWorkArea(model);
}

void DepletionChargeCap(double v, double cz, double vj, double mj, double fcvj, double f1, double f2, double f3,
                        double* q, double* cap) {
  if (v >= fcvj) {
    *q = cz * (f1 + ((v - fcvj) * f3 + mj / (2.0 * vj) * (v * v - fcvj * fcvj)) / f2);
    *cap = cz * (f3 + mj * v / vj) / f2;
  } else {
    const double a = 1.0 - v / vj;
    const double s = mj == 0.5 ? 1.0 / std::sqrt(a) : std::pow(a, -mj);
    *q = mj == 1.0 ? cz * vj * -std::log(a) : cz * vj * (1.0 - a * s) / (1.0 - mj);
    *cap = cz * s;
  }
}

double KindParamValue(const ModelRec* model, const ModelParamDesc* params, int paramCount, int param) {
  if (param < 0 || param >= paramCount) return 0.0;
  const float v = model ? model->cells[param].value : kModelNotGiven;
  return ModelValueNotGiven(v) ? params[param].defaultValue : v;
}

void InstallDeviceRoutines() {
  for (int k = 0; k < kSemiconductorKinds; ++k) gDeviceRoutines.kinds[k] = kBuiltin[k].routines;
  gDeviceRoutines.DevParamTable = BuiltinParamTable;
  gDeviceRoutines.DevParamTemplate = BuiltinParamTemplate;
  gDeviceRoutines.plugIn = 0;
  JfetInstallCurrents();
}

void PrepareModelTypes() {
  for (int k = 0; k < kSemiconductorKinds; ++k) {
    const char letter = kSemiconductorLetters[k];
    const ModelParamDesc* table = DevParamTable(letter);
    if (!table) continue;  // the kind keeps the reader's empty parameter list
    const int count = DevParamCount(table);
    ModelTypeSetParams(letter, 0, table, count);
    // A kind that keeps derived values behind its cells asks for more room.
    const std::size_t modelBytes = DevParamModelBytes(table);
    ModelTypeDesc* rows = ModelTypeTable();
    std::size_t recordBytes = 0;
    for (int i = 0; i < kModelTypeCount; ++i) {
      if (rows[i].letter != letter) continue;
      if (rows[i].recordSize < modelBytes) rows[i].recordSize = modelBytes;
      recordBytes = rows[i].recordSize;
    }
    if (const std::size_t deviceBytes = DevParamDeviceBytes(table)) SetDeviceRecordLength(letter, deviceBytes);
    // The template: every cell at its default, no expression.
    if (recordBytes == 0) continue;
    ::operator delete(gTemplates.rec[k]);
    void* block = ::operator new(recordBytes);
    std::memset(block, 0, recordBytes);
    auto* t = static_cast<ModelRec*>(block);
    t->cellCount = count;
    t->polarity = 1;
    t->type = ModelTypeOf(letter, 1);
    for (int i = 0; i < count; ++i)
      if (table[i].cell >= 0 && table[i].cell < count) t->cells[table[i].cell].value = table[i].defaultValue;
    gTemplates.rec[k] = t;
    gTemplates.bytes[k] = recordBytes;
  }
}

namespace {
// Program start: the slots and the model types are ready before any circuit
// is read.
struct StartUp {
  StartUp() {
    InstallDeviceRoutines();
    ModelTypeSetup();  // the model-type table completed once (reader/models.h)
  }
} gStartUp;
}  // namespace
