// Model parameter tables of the device kinds that have their own.
#include "simulator/devices/device_routines.h"

#include <cmath>

#include <cctype>
#include <cstring>

#include "simulator/circuit/model_fixup.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// Template records, one per letter 'A'..'Z', made by PrepareModelTypes.
struct Templates {
  // Each slot owns a raw block from ::operator new, so it is released with ::operator delete and
  // no destructor runs; null means no template was made for that letter.
  ModelRec* rec[26] = {};
  ~Templates() {
    for (ModelRec*& r : rec) {
      ::operator delete(r);
      r = nullptr;
    }
  }
};
Templates gTemplates;

// The template slot of a letter (either case), null for any other character.
ModelRec** TemplateSlot(int letter) {
  // The cast keeps a negative char out of toupper, which is undefined for it. 'd' and 'D' both
  // give slot 3.
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z' ? &gTemplates.rec[c - 'A'] : nullptr;
}

}  // namespace

const ModelParamDesc* DevParamTable(int letter) {
  const DeviceKind* kind = DeviceKindOf(letter);
  return kind ? kind->params : nullptr;
}

const ModelRec* DevParamTemplate(int letter) {
  // The pointer stays valid only until PrepareModelTypes runs again, which frees and remakes the
  // templates.
  ModelRec** slot = DevParamTable(letter) ? TemplateSlot(letter) : nullptr;
  return slot ? *slot : nullptr;
}

int DevParamCount(const ModelParamDesc* table) {
  int n = 0;
  if (table)
    while (table[n].name) ++n;
  return n;
}

std::size_t DevParamModelBytes(const ModelParamDesc* table) {
  if (!table) return 0;
  // The null-name row that ends the table carries the model record size in its defaultValue; zero
  // or less means no request.
  const float v = table[DevParamCount(table)].defaultValue;
  return v > 0 ? static_cast<std::size_t>(v) : 0;
}

std::size_t DevParamDeviceBytes(const ModelParamDesc* table) {
  if (!table) return 0;
  // Reads one row past the terminator, so a table passed here needs two rows after its last
  // parameter.
  const float v = table[DevParamCount(table) + 1].defaultValue;
  return v > 0 ? static_cast<std::size_t>(v) : 0;
}

void* ModelWorkArea(ModelRec* model) {
  if (!model) return nullptr;
  // At least one cell is counted, so the area begins at the same offset for 0 cells as for 1.
  const int cells = model->cellCount > 0 ? model->cellCount : 1;
  return reinterpret_cast<char*>(model) + offsetof(ModelRec, cells) +
         sizeof(ModelCell) * static_cast<std::size_t>(cells);
}

void* KindWorkArea(ModelRec* model, const ModelParamDesc* params, int paramCount, std::size_t modelBytes) {
  // The cell count fixes where the area starts and recordSize how far the block reaches, so a
  // mismatch in either yields null instead of a pointer into other data.
  if (model == nullptr || model->type == nullptr || model->type->params != params ||
      model->cellCount != paramCount || model->type->recordSize < modelBytes)
    return nullptr;
  return ModelWorkArea(model);
}

void DepletionChargeCap(double v, double cz, double vj, double mj, double fcvj, double f1, double f2, double f3,
                        double* q, double* cap) {
  // From fcvj upward the capacitance continues linearly in v, which avoids the singularity of the
  // power law at v = vj.
  if (v >= fcvj) {
    *q = cz * (f1 + ((v - fcvj) * f3 + mj / (2.0 * vj) * (v * v - fcvj * fcvj)) / f2);
    *cap = cz * (f3 + mj * v / vj) / f2;
  } else {
    const double a = 1.0 - v / vj;
    // With cz = 1, vj = 1, mj = 0.5 and v = -3, a is 4 and s is 0.5, giving q = (1 - 2) / 0.5 = -2
    // and cap = 0.5. For mj = 1 the charge takes the logarithm, since 1 - mj would divide by zero.
    const double s = mj == 0.5 ? 1.0 / std::sqrt(a) : std::pow(a, -mj);
    *q = mj == 1.0 ? cz * vj * -std::log(a) : cz * vj * (1.0 - a * s) / (1.0 - mj);
    *cap = cz * s;
  }
}

double KindParamValue(const ModelRec* model, const ModelParamDesc* params, int paramCount, int param) {
  if (param < 0 || param >= paramCount) return 0.0;
  // A null model counts as a value not given, so the caller gets the table default.
  const float v = model ? model->cells[param].value : kModelNotGiven;
  return ModelValueNotGiven(v) ? params[param].defaultValue : v;
}

void PrepareModelTypes() {
  for (int k = 0; k < kDeviceKindCount; ++k) {
    const char letter = gDeviceKinds[k].letter;
    const ModelParamDesc* table = gDeviceKinds[k].params;
    ModelRec** slot = TemplateSlot(letter);
    if (!table || !slot) continue;  // the kind keeps the reader's parameter list
    const int count = DevParamCount(table);
    ModelTypeSetParams(letter, 0, table, count);
    // A kind that keeps derived values behind its cells asks for more room.
    const std::size_t modelBytes = DevParamModelBytes(table);
    ModelTypeDesc* rows = ModelTypeTable();
    std::size_t recordBytes = 0;
    for (int i = 0; i < kModelTypeCount; ++i) {
      if (rows[i].letter != letter) continue;
      // Sizes only grow, and this happens before the template is allocated so that its block
      // includes the work area.
      if (rows[i].recordSize < modelBytes) rows[i].recordSize = modelBytes;
      recordBytes = rows[i].recordSize;
    }
    if (const std::size_t deviceBytes = DevParamDeviceBytes(table)) SetDeviceRecordLength(letter, deviceBytes);
    // The template: every cell at its default, no expression.
    if (recordBytes == 0) continue;
    ::operator delete(*slot);
    void* block = ::operator new(recordBytes);
    std::memset(block, 0, recordBytes);
    auto* t = static_cast<ModelRec*>(block);
    t->cellCount = count;
    t->polarity = 1;
    t->type = ModelTypeOf(letter, 1);
    // Values go to the cell each row names, not to the row's own index; rows naming a cell outside
    // the range are skipped.
    for (int i = 0; i < count; ++i)
      if (table[i].cell >= 0 && table[i].cell < count) t->cells[table[i].cell].value = table[i].defaultValue;
    *slot = t;
  }
}

ModelRec* KeptWorkingModel(const DeviceRec* device, ModelRec** kept, std::uint32_t* generation) {
  const std::uint32_t now = ModelBindingGeneration();
  if (*generation != now) {
    // The lookup runs once per binding generation. A null result leaves *kept as it was and is not
    // retried until the generation changes.
    if (ModelRec* bound = DeviceWorkingModel(device)) *kept = bound;
    *generation = now;
  }
  return *kept;
}
