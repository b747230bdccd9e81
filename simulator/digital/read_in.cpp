// Digital read-in steps: run status reset, I/O model binding, drive records
// and the default digital input model.
#include "simulator/digital/read_in.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "simulator/digital/digital_data.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

// The drive records of the circuit, one per I/O model. The records live in
// the digital reader's drive-code pool (freed with the circuit); this table
// only finds them again and is forgotten when the next circuit starts.
struct DriveBinding {
  const ModelRec* model;
  DigDriveRecord* record;
};
std::vector<DriveBinding> gDriveRecords;

constexpr const char* kDummyInputName = "(Dummy Digital Input Model)";

template <class F>
void ForEachDigDevice(F f) {
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) f(d);
}

// The model record a device's model word stands for: the word itself once
// bound, else the record its reference entry names. A device inside a
// subcircuit names its models with the instance path (X1.IO_STD); as for
// the analog devices, a model of that path defined in the subcircuit comes
// first and the top-level model of the name behind the last '.' serves
// when there is none. Null when neither is a model record.
ModelRec* ModelOfWord(void* word) {
  if (!word) return nullptr;
  if (ModelIsRecord(word)) return static_cast<ModelRec*>(word);
  auto* e = static_cast<STEntry*>(word);
  if (e->value && ModelIsRecord(e->value)) return static_cast<ModelRec*>(e->value);
  const char* name = STEntryName(e);
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  return dot ? ModelFind('U', dot + 1) : nullptr;
}

// Fills the five drive words from the model check's drive codes; before the
// check has run (or for a model that is not a checked UIO model) every word
// is the undriven word.
void FillDriveWords(DigDriveRecord* r) {
  const std::int32_t* codes = UioDriveCodes(r->model);
  for (int i = 0; i < 5; ++i) r->drive[i] = codes ? static_cast<DigState>(codes[i]) : kDigUndriven;
}

DigDriveRecord* DriveRecordOf(ModelRec* model) {
  for (const DriveBinding& b : gDriveRecords)
    if (b.model == model) return b.record;
  // One spare word so that the record can start on an 8-byte boundary.
  constexpr int kWords = static_cast<int>(sizeof(DigDriveRecord) / sizeof(std::uint32_t)) + 1;
  std::uint32_t* run = DigDriveCodeAlloc(kWords);
  if (!run) return nullptr;
  if (reinterpret_cast<std::uintptr_t>(run) % alignof(DigDriveRecord) != 0) ++run;
  auto* r = reinterpret_cast<DigDriveRecord*>(run);
  r->reserved = 0;
  r->model = model;
  FillDriveWords(r);
  gDriveRecords.push_back({model, r});
  return r;
}

const char* CellText(const ModelRec* m, int cell) {
  return m && cell < m->cellCount && m->cells[cell].text ? m->cells[cell].text : "";
}

// Whether the circuit joins analog and digital parts: the reader made
// "(DtoA)" or "(AtoD)" records for its interface devices.
bool HasInterfaceRecords() {
  bool found = false;
  ForEachDigDevice([&](DigDevice* d) {
    if (d->type == kDigPrimDtoA || d->type == kDigPrimAtoD) found = true;
  });
  return found;
}

// A DINPUT model that the digital simulator feeds (FILE empty, which the
// model check turns into "DSO_DTOA", or "DSO_DTOA" itself).
bool HasSimulatorInputModel() {
  void** head = DevListHead('N');
  for (auto* m = head ? static_cast<ModelRec*>(*head) : nullptr; m; m = m->link) {
    if (!ModelIsRecord(m)) continue;
    const char* file = CellText(m, kDinFILE);
    if (!*file || MatchKeyword("DSO_DTOA", file) == 0) return true;
  }
  return false;
}

void MakeDummyInputModel() {
  const ModelTypeDesc* type = ModelTypeOf('N', 0);
  if (!type || type->paramCount < kDinCells) return;
  STEntry* entry = STAddEntry(gSymtab.symbols, kDummyInputName, ST_MARK_DEFINED, 'N', ST_FIND_OR_ADD);
  auto* model = static_cast<ModelRec*>(DevAlloc('N', type->recordSize));
  if (!model) return;
  model->symbol = entry;
  if (entry) entry->value = model;
  model->type = type;
  model->cellCount = type->paramCount;
  model->polarity = type->polarity;
  for (int i = 0; i < type->paramCount; ++i) {
    const ModelParamDesc& p = type->params[i];
    ModelCell& c = model->cells[p.cell];
    c.expr = nullptr;
    c.text = nullptr;
    c.value = p.kind == kModelParamText ? 0.0f : p.defaultValue;
  }
  model->cells[kDinFILE].text = StrPoolDup("DSO_DTOA");
  model->cells[kDinTIMESTEP].value = static_cast<float>(1.0 / gOptions.digfreq);
  for (int s = 0; s < 2; ++s) {
    ModelCell* st = model->cells + kDinState0 + kDinPerState * s;
    st[0].text = StrPoolDup(s == 0 ? "0" : "1");  // NAME
    st[1].value = 1e-8f;                          // TSW
    st[2].value = 100.0f;                         // RLO
    st[3].value = 100.0f;                         // RHI
  }
}

}  // namespace

int DigRunStatusReset() {
  gDigRun = DigJobRunStatusBlock();
  *gDigRun = DigRunStatus{};
  gDigRun->bucketWidth = 4.0;
  gDigRun->delaySelect = 2;
  // The previous circuit's drive records went with its reader pool.
  gDriveRecords.clear();
  return 0;
}

void DigResolveIoModels() {
  ForEachDigDevice([](DigDevice* d) {
    // A word that already holds a record stays; a reference entry whose
    // model was never defined stays for the model check to report.
    if (d->ioModelRef && !ModelIsRecord(d->ioModelRef)) {
      if (ModelRec* m = ModelOfWord(d->ioModelRef)) d->ioModel = m;
    }
    if (d->timingModelRef && !ModelIsRecord(d->timingModelRef)) {
      if (ModelRec* m = ModelOfWord(d->timingModelRef)) d->timingModel = m;
    }
  });
}

int DigBindModels() {
  int result = 0;
  ForEachDigDevice([&](DigDevice* d) {
    ModelRec* io = ModelOfWord(d->ioModelRef);
    if (io) {
      DigDriveRecord* r = DriveRecordOf(io);
      for (int i = 0; i < d->outCount; ++i) d->outPins[i].driveRecord = r;
      for (int i = 0; i < d->bidirCount; ++i) d->bidirPins[i].strengthLimits = r ? r->drive : nullptr;
    }
    if (d->type == kDigPrimSTIM) {
      if (STEntry* ref = StimReference(d)) {
        if (StimulusCallback(3, d, ref, 1) == -1) result = 1;
      }
    }
  });
  if (HasInterfaceRecords() && !HasSimulatorInputModel()) MakeDummyInputModel();
  return result;
}

void DigDriveRecordsRefresh() {
  for (const DriveBinding& b : gDriveRecords) FillDriveWords(b.record);
}
