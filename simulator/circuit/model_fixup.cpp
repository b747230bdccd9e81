// FIXMOD: model fix-ups after reading.
//
// AKO parents are bound through a table local to FixAkoModels (model record
// -> parent record) rather than by overwriting the parent symbol field; each
// model inherits once its parent has no parent left, pass by pass, and a
// pass that settles nothing means the references form a cycle. Inheritance
// walks the parameter table of the model's own type row: for a digital (U)
// model that is the row of its kind (UEFF, UDLY ...), since the kinds lay
// out their cells differently.
#include "simulator/circuit/model_fixup.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

struct FixmodState {
  long defaultDistribution = 1;
  bool tolerancesOnDevices = false;
  std::unordered_map<const DeviceRec*, ModelRec*> privateModels;
};
FixmodState& State() {
  static FixmodState s;
  return s;
}

void InternalError(int helpId, const char* where) {
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  SimError(SE_INTERNAL | SE_DIALOG | SE_ABORT, "In %s", where);
}

ModelRec* ModelHead(int letter) {
  void** head = DevListHead(letter);
  return head ? static_cast<ModelRec*>(*head) : nullptr;
}

const char* ModelName(const ModelRec* m) { return m->symbol && m->symbol->name ? m->symbol->name : "?"; }

bool SameSymbol(const STEntry* a, const STEntry* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  return a->cls == b->cls && a->name && b->name && STNameCmp(a->name, b->name) == 0;
}

// Bytes of a model record up to and including its cells.
std::size_t ModelBytes(const ModelRec* m) {
  const int cells = m->cellCount > 0 ? m->cellCount : 1;
  return offsetof(ModelRec, cells) + sizeof(ModelCell) * static_cast<std::size_t>(cells);
}

// The cell of the parent that corresponds to parameter `p` of the child's
// table: the same cell when both share the type row, otherwise the cell of
// the parameter of the same name in the parent's own table (none when the
// parent's type has no such parameter).
const ModelCell* ParentCell(const ModelRec* parent, const ModelTypeDesc* parentType,
                            const ModelTypeDesc* childType, const ModelParamDesc& p) {
  int cell = p.cell;
  if (parentType != childType) {
    if (!parentType) return nullptr;
    const int index = ModelParamIndex(parentType, p.name[0] == '*' ? p.name + 1 : p.name);
    if (index < 0) return nullptr;
    const ModelParamDesc& q = parentType->params[index];
    if (q.kind != p.kind) return nullptr;
    cell = q.cell;
  }
  if (cell < 0 || cell >= parent->cellCount) return nullptr;
  return &parent->cells[cell];
}

void Inherit(int letter, ModelRec* model, ModelRec* parent) {
  // The temperature settings (T_Measured, T_Abs, ...) come from the parent
  // as the model temperature code decides.
  ModTempInherit(model, parent);
  const ModelTypeDesc* type = AkoInheritanceType(letter, model);
  const ModelTypeDesc* parentType = AkoInheritanceType(letter, parent);
  if (type && type->params) {
    for (int i = 0; i < type->paramCount; ++i) {
      const ModelParamDesc& p = type->params[i];
      if (p.cell < 0 || p.cell >= model->cellCount) continue;
      ModelCell& cell = model->cells[p.cell];
      const ModelCell* from = ParentCell(parent, parentType, type, p);
      if (!from) continue;
      if (p.kind == kModelParamText) {
        if ((cell.text && cell.text[0]) || cell.expr) continue;
        cell.text = from->text;
        cell.expr = ExpAddRef(from->expr);
      } else {
        if (!ModelValueNotGiven(cell.value) || cell.expr) continue;
        cell.value = from->value;
        cell.expr = ExpAddRef(from->expr);
      }
    }
  }
  model->akoParent = nullptr;
  // The tolerance block keeps a copy of the nominal record behind its three
  // list words; bring it up to date with what was inherited.
  if (ModelTolBlock* block = model->tolerances) {
    constexpr std::size_t kHead = 3 * sizeof(void*);
    std::memcpy(reinterpret_cast<char*>(block) + kHead, reinterpret_cast<char*>(model) + kHead,
                ModelBytes(model) - kHead);
  }
}

void ReportCycle(const std::unordered_map<ModelRec*, ModelRec*>& parents) {
  ModelRec* start = nullptr;
  for (int letter = 'A'; letter <= 'Z' && !start; ++letter)
    for (ModelRec* m = ModelHead(letter); m && !start; m = m->link)
      if (parents.count(m)) start = m;
  if (!start) return;
  SendMessageHelpID(__FILE__, __LINE__, -280);
  SimError(0, "Model references form circular list. For example:");
  // The report ends without a line end; the chain starts on a line of its own.
  ToOutFile("\n");
  std::unordered_set<ModelRec*> seen;
  for (ModelRec* m = start; m && !seen.count(m);) {
    seen.insert(m);
    auto it = parents.find(m);
    if (it == parents.end()) break;
    ToOutFile("  %s references %s\n", ModelName(m), ModelName(it->second));
    m = it->second;
  }
  ToOutFile("  ...which forms a circular list.\n");
}

}  // namespace

const ModelTypeDesc* AkoInheritanceType(int letter, const ModelRec* model) {
  if (model->type) return model->type;
  return ModelTypeOf(letter, model->polarity);
}

void FixAkoModels() {
  // Bind every parent symbol to the model record of that symbol.
  std::unordered_map<ModelRec*, ModelRec*> parents;
  for (int letter = 'A'; letter <= 'Z'; ++letter)
    for (ModelRec* parent = ModelHead(letter); parent; parent = parent->link)
      for (ModelRec* m = ModelHead(letter); m; m = m->link)
        if (m->akoParent && SameSymbol(m->akoParent, parent->symbol)) parents[m] = parent;

  // Inherit pass by pass: a model whose parent has no parent of its own.
  while (!parents.empty()) {
    bool settled = false;
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
      for (ModelRec* m = ModelHead(letter); m; m = m->link) {
        auto it = parents.find(m);
        if (it == parents.end() || parents.count(it->second)) continue;
        Inherit(letter, m, it->second);
        parents.erase(it);
        settled = true;
      }
    }
    if (!settled) {
      // What is left hangs on a cycle.
      ReportCycle(parents);
      return;
    }
  }
}

void FixDotDistributions() {
  FixmodState& s = State();
  s.defaultDistribution = 1;
  // Every distribution named must be defined.
  for (DistRec* d = gSymtab.distributions; d; d = d->next) {
    if (d->entry && d->entry->mark != ST_MARK_DEFINED) {
      SendMessageHelpID(__FILE__, __LINE__, 452);
      SimError(0, "Distribution %s is undefined", d->entry->name);
    }
  }
  if (g_runFlags.errorSeen) return;
  // The default distribution.
  if (const STEntry* option = gOptionSettings.distribution) {
    long code = 0;
    for (DistRec* d = gSymtab.distributions; d; d = d->next)
      if (SameSymbol(d->entry, option)) code = d->code;
    if (code == 0) {
      InternalError(453, "FixDotDistributions");
      return;
    }
    s.defaultDistribution = code;
  }
  // Every tolerance and tracking slot names a distribution of the list.
  auto check = [](const STEntry* dist, int helpId, const char* what) {
    if (dist && DistributionCodeOf(dist) == 0) {
      SendMessageHelpID(__FILE__, __LINE__, helpId);
      SimError(SE_INTERNAL | SE_DIALOG | SE_ABORT, "%s", what);
    }
  };
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    for (ModelRec* m = ModelHead(letter); m; m = m->link) {
      if (!m->tolerances) continue;
      for (ModelTolerance* t = m->tolerances->dev; t && t->paramIndex != -1; ++t) check(t->distribution, 454, "Dev");
      for (ModelTolerance* t = m->tolerances->lot; t && t->paramIndex != -1; ++t) check(t->distribution, 454, "Lot");
    }
  }
  for (int i = 0; i < 10; ++i) {
    check(gModel.tracking.dev[i], 455, "Track Dev");
    check(gModel.tracking.lot[i], 455, "Track Lot");
  }
}

long DistributionCodeOf(const STEntry* distribution) {
  if (!distribution) return State().defaultDistribution;
  for (DistRec* d = gSymtab.distributions; d; d = d->next)
    if (SameSymbol(d->entry, distribution)) return d->code;
  return 0;
}

long DefaultDistributionCode() { return State().defaultDistribution; }

void CopyModelsForTolerances() {
  FixmodState& s = State();
  s.tolerancesOnDevices = false;
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    void** head = DevListHead(letter - 'A' + 'a');
    if (!head) continue;
    for (auto* d = static_cast<DeviceRec*>(*head); d; d = d->link) {
      ModelRec* model = DeviceModel(d);
      if (!model || !model->tolerances) continue;
      const ModelTolBlock* b = model->tolerances;
      const bool varies = (b->dev && b->dev->paramIndex != -1) || (b->lot && b->lot->paramIndex != -1);
      if (!varies || s.privateModels.count(d)) continue;
      const std::size_t bytes = ModelBytes(model);
      auto* copy = static_cast<ModelRec*>(MemAlloc(bytes));
      if (!copy) return;
      std::memcpy(static_cast<void*>(copy), model, bytes);
      copy->link = nullptr;  // not on any list: only this device sees it
      s.privateModels[d] = copy;
      NoteModelBindingsChanged();
      s.tolerancesOnDevices = true;
    }
  }
}

bool ModelTolerancesOnDevices() { return State().tolerancesOnDevices; }

ModelRec* DevicePrivateModel(const DeviceRec* device) {
  auto& m = State().privateModels;
  auto it = m.find(device);
  return it == m.end() ? nullptr : it->second;
}

ModelRec* DeviceWorkingModel(const DeviceRec* device) {
  if (ModelRec* p = DevicePrivateModel(device)) return p;
  return DeviceModel(device);
}

void FixupsFree() {
  FixmodState& s = State();
  for (auto& [device, copy] : s.privateModels) MemFree(copy);
  s.privateModels.clear();
  NoteModelBindingsChanged();
  s.tolerancesOnDevices = false;
  s.defaultDistribution = 1;
  ClearCircuitFixedUp();
}
