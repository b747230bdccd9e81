// FIXDEV: device and dot-command fix-ups after reading.
//
// Every reference entry is checked against the defined record of its name
// and class; the binding itself is the entry (its value is the record), plus
// the few links that have no field in the records (sweep targets, device ->
// model, inductor -> K device), kept in one state record emptied with the
// circuit.
#include "simulator/circuit/device_fixup.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/coupled_lines.h"
#include "simulator/devices/device_kind.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"

namespace {

struct FixdevState {
  bool fixedUp = false;
  SweepBinding dc[2];
  SweepBinding step;
  std::unordered_map<const DeviceRec*, ModelRec*> models;
  std::unordered_map<const DeviceRec*, DeviceRec*> inductorCoupling;
};
FixdevState& State() {
  static FixdevState s;
  return s;
}

int Lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

DeviceRec* DeviceHead(int letter) {
  void** head = DevListHead(Lower(letter));
  return head ? static_cast<DeviceRec*>(*head) : nullptr;
}
ModelRec* ModelHead(int letter) {
  void** head = DevListHead(Upper(letter));
  return head ? static_cast<ModelRec*>(*head) : nullptr;
}

std::int32_t* Nodes(DeviceRec* rec) {
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(rec) + sizeof(DeviceRec));
}

bool Defined(const STEntry* e) { return e && e->mark == ST_MARK_DEFINED; }

bool SameSymbol(const STEntry* a, const STEntry* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  return a->cls == b->cls && a->name && b->name && STNameCmp(a->name, b->name) == 0;
}

ModelRec* FindModel(int letter, const STEntry* symbol) {
  for (ModelRec* m = ModelHead(letter); m; m = m->link)
    if (SameSymbol(m->symbol, symbol)) return m;
  return nullptr;
}

// Internal errors: a name defined but without its record.
void InternalError(int helpId, const char* where) {
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  SimError(SE_INTERNAL | SE_DIALOG | SE_ABORT, "In %s", where);
}

void Undefined(int helpId, const char* what, const char* name) {
  SendMessageHelpID(__FILE__, __LINE__, helpId);
  SimError(0, "%s device %s is undefined", what, name);
}

// Letters whose model place holds something other than a model reference:
// the coefficients of E, F, G and H, the subcircuit of X; U devices keep
// their own records.
bool HasModelReference(int letter) {
  letter = Lower(letter);
  return !(letter == 'e' || letter == 'f' || letter == 'g' || letter == 'h' || letter == 'x' || letter == 'u');
}

// --- .IC / .NODESET ------------------------------------------------------------------

DeviceRec* FindIcDevice(const char* name) {
  for (int letter : {'e', 'h', 'v', 'l'})
    for (DeviceRec* d = DeviceHead(letter); d; d = d->link)
      if (d->name && STNameCmp(d->name, name) == 0) return d;
  return nullptr;
}

void BindIcList(IcBlock* list) {
  for (IcBlock* b = list; b; b = b->next) {
    IcEntry* entries = b->Entries();
    for (int i = 0; i < b->count; ++i) {
      IcEntry& e = entries[i];
      if (!e.inductor) continue;
      DeviceRec* d = FindIcDevice(e.inductor->name);
      if (!d) {
        SendMessageHelpID(__FILE__, __LINE__, 10279);
        SimError(0, "Device %s in .IC list is undefined.", e.inductor->name);
        continue;
      }
      e.device = d;
      if (e.node1 != 0 && e.node1 == Nodes(d)[1]) e.factor = -1.0;
    }
  }
}

// --- sweeps ----------------------------------------------------------------------------

// The value cell a device sweep varies: the one of its kind's row in the
// device table; null for a letter without one.
ParamValue* SweptValue(DeviceRec* d, int letter) {
  const DeviceKind* kind = DeviceKindOf(letter);
  return kind != nullptr ? kind->sweptValue(d) : nullptr;
}

// Empties a tolerance list (its expressions released), keeping the block.
void EmptyToleranceList(ModelTolerance* list) {
  if (!list) return;
  for (ModelTolerance* t = list; t->paramIndex != -1; ++t) t->expr = ExpRelease(t->expr);
  list->paramIndex = -1;
}

bool ListHasEntries(const ModelTolerance* list) { return list && list->paramIndex != -1; }

// A model swept by .DC or .STEP keeps its nominal values in a tolerance
// block, which the sweep restores from.
void PrepareSweptModel(ModelRec* m, const char* command) {
  if (!m->tolerances) {
    const int cells = m->cellCount > 0 ? m->cellCount : 1;
    const std::size_t bytes = offsetof(ModelRec, cells) + sizeof(ModelCell) * static_cast<std::size_t>(cells);
    auto* block = static_cast<ModelTolBlock*>(MemAlloc(bytes));
    if (!block) return;
    std::memcpy(static_cast<void*>(block), m, bytes);
    block->dev = nullptr;
    block->lot = nullptr;
    block->model = m;
    m->tolerances = block;
    return;
  }
  ModelTolBlock* b = m->tolerances;
  if (ListHasEntries(b->dev) || ListHasEntries(b->lot)) {
    SendMessageHelpID(__FILE__, __LINE__, -447);
    SimError(SE_WARNING, "Tolerances on model %s ignored due to .%s", m->symbol ? m->symbol->name : "?", command);
    EmptyToleranceList(b->dev);
    EmptyToleranceList(b->lot);
  }
}

// Device letter of a source name (the last component of a hierarchical name).
int NameLetter(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return Upper(static_cast<unsigned char>(dot ? dot[1] : name[0]));
}

// --- output lists ----------------------------------------------------------------------

// Resolves the device items of one list. False when a report ended it.
void ResolveItems(OutputItem* list, const char* listName) {
  for (OutputItem* item = list; item; item = item->link) {
    if (!item->device) continue;
    STEntry* ref = item->device;
    if (!Defined(ref)) {
      Undefined(448, listName, ref->name);
      continue;
    }
    auto* d = static_cast<DeviceRec*>(ref->value);
    if (!d) {
      InternalError(449, "FixDotPrintPlotZovad0");
      return;
    }
    std::int32_t* nodes = Nodes(d);
    if (item->kind == kItemDeviceVoltage) {
      item->first = nodes[0];
      item->second = nodes[1];
    } else if (item->kind == kItemTerminalVoltage) {
      const std::int32_t a = item->first, b = item->second;
      item->first = a > 0 ? nodes[a - 1] : 1;
      item->second = b > 0 ? nodes[b - 1] : 1;
    }
  }
}

// Marks where the tables of one list begin. `limit` counts the sweep column.
void LayOutTables(OutputItem* list, int limit, int startCount, bool digital) {
  int count = startCount;
  for (OutputItem* item = list; item; item = item->link) {
    // Every item takes one column, a digital bus item included.
    const int amount = 1;
    (void)digital;
    if (item->flags & kItemNewTable) {
      count = startCount + amount;
      continue;
    }
    if (count + amount > limit) {
      item->flags |= kItemNewTable;
      count = startCount + amount;
      continue;
    }
    count += amount;
  }
}

// A digital item of a listing, test-vector or vector list is a recorded
// node: it takes the output number of the digital .ZOVAD item of its net,
// and a .ZOVAD item (appended to the list) is made for a net that has none.
// When every digital node is recorded there is nothing to add.
void DigitalItemsToZovad(OutputItem* list) {
  for (OutputItem* item = list; item; item = item->link) {
    if (item->kind != kItemDigital || item->first <= 0) continue;
    const std::int32_t net = item->first;
    OutputItem** tail = &gOut.zovad;
    const OutputItem* found = nullptr;
    for (; *tail; tail = &(*tail)->link)
      if (!found && (*tail)->kind == kItemDigital && (*tail)->first == net && (*tail)->second > 0) found = *tail;
    if (!found) {
      const bool known = net < gOut.netCapacity && gOut.netOutput;
      std::int32_t number = known ? gOut.netOutput[net] : 0;
      if (number <= 0) number = ++gOut.digitalOutputCount;
      if (known) {
        gOut.netOutput[net] = number;
        gOut.netZovad[net] = 1;
      }
      OutputItem* made = NewOutputItem(kOutZovad, 0, 0);
      if (!made) return;
      // NewOutputItem put it at the head; it belongs behind the statement's items.
      gOut.zovad = made->link;
      if (tail == &made->link) tail = &gOut.zovad;
      made->link = nullptr;
      *tail = made;
      const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, net) : nullptr;
      const std::string name = std::string("D(") + (e && e->name ? e->name : "") + ")";
      made->name = StrPoolDup(name.c_str());
      made->nameLen = static_cast<std::int32_t>(std::strlen(made->name));
      made->flags = kItemNewTable | kItemRange;
      made->kind = kItemDigital;
      made->first = net;
      made->second = number;
      found = made;
    }
    item->second = found->second;
  }
}

}  // namespace

// --- FixDevices ------------------------------------------------------------------------

void FixDevices() {
  FixdevState& s = State();
  s.models.clear();
  NoteModelBindingsChanged();
  // Model references of every letter that has them.
  for (int letter = 'a'; letter <= 'z'; ++letter) {
    if (!HasModelReference(letter)) continue;
    for (DeviceRec* d = DeviceHead(letter); d; d = d->link) {
      if (!d->model) continue;
      if (ModelRec* m = FindModel(Upper(letter), d->model)) s.models[d] = m;
    }
  }
  NoteModelBindingsChanged();
  // (The second model reference of U devices, the I/O model, is not bound
  // here.)

  // The device entries of .IC and .NODESET.
  BindIcList(gIcLists.ic);
  BindIcList(gIcLists.nodeset);

  // (Device records already hold their name text, the reader stores the
  // symbol's name; model records are named by their symbol.)

  // The copy of its values as read that a model keeping one (ModelSecondHalf,
  // the MOSFET models) restores at each value of a DC sweep.
  for (const DeviceKind& k : gDeviceKinds)
    for (ModelRec* m = ModelHead(k.letter); m; m = m->link)
      if (ModelIsRecord(m) && ModelSecondHalf(m)) ModelSaveSecondHalf(m);

  s.fixedUp = true;
}

bool CircuitFixedUp() { return State().fixedUp; }

void ClearCircuitFixedUp() {
  FixdevState& s = State();
  s.fixedUp = false;
  s.dc[0] = s.dc[1] = s.step = SweepBinding{};
  s.models.clear();
  NoteModelBindingsChanged();
  s.inductorCoupling.clear();
}

namespace {
std::uint32_t gModelBindingGeneration = 1;
}  // namespace

std::uint32_t ModelBindingGeneration() { return gModelBindingGeneration; }
void NoteModelBindingsChanged() {
  if (++gModelBindingGeneration == 0) gModelBindingGeneration = 1;
}

ModelRec* DeviceModel(const DeviceRec* device) {
  auto& m = State().models;
  auto it = m.find(device);
  return it == m.end() ? nullptr : it->second;
}

DeviceRec* BoundDevice(const STEntry* reference) {
  return Defined(reference) ? static_cast<DeviceRec*>(reference->value) : nullptr;
}

// --- FixDotDC --------------------------------------------------------------------------

void FixDotDC(int isStep) {
  FixdevState& st = State();
  const char* command = isStep ? "STEP" : "DC";
  SweepRec* sweeps[2] = {nullptr, nullptr};
  SweepBinding* bindings[2] = {nullptr, nullptr};
  int count = 0;
  if (isStep) {
    if (gAnalyses.step.set && gAnalyses.step.sweep.type != 0) {
      sweeps[0] = &gAnalyses.step.sweep;
      bindings[0] = &st.step;
      count = 1;
    }
  } else if (gAnalyses.dc.set) {
    for (int i = 0; i < gAnalyses.dc.sweeps && i < 2; ++i) {
      if (gAnalyses.dc.sweep[i].type == 0) continue;
      sweeps[count] = &gAnalyses.dc.sweep[i];
      bindings[count] = &st.dc[i];
      ++count;
    }
  }
  if (count == 0) return;

  // Monte Carlo and worst case vary temperature and models themselves.
  if (gStat.present) {
    for (int i = 0; i < count; ++i) {
      const int kind = sweeps[i]->varKind;
      if (kind == kSweepTemperature || (kind != kSweepSource && kind != kSweepGlobalParam)) {
        SendMessageHelpID(__FILE__, __LINE__, 444);
        SimError(0, ".%s of TEMP or MODEL PARAMETER cannot be done if .MC or .WCASE specified", command);
      }
    }
  }

  // Bind the device and model variables.
  for (int i = 0; i < count; ++i) {
    SweepRec& s = *sweeps[i];
    const bool deviceKind = s.varKind == kSweepSource;
    const bool modelKind = s.varKind >= 'A' && s.varKind <= 'Z';
    if (!deviceKind && !modelKind) continue;
    if (!Defined(s.entry)) {
      const char* name = s.entry ? s.entry->name : (s.name ? s.name : "");
      Undefined(445, command, name);
      return;
    }
    if (deviceKind) {
      auto* d = static_cast<DeviceRec*>(s.entry->value);
      if (!d) {
        InternalError(446, "FixDotDC");
        return;
      }
      bindings[i]->device = d;
      bindings[i]->value = SweptValue(d, NameLetter(s.entry->name));
    } else {
      ModelRec* m = FindModel(s.varKind, s.entry);
      if (!m) {
        InternalError(446, "FixDotDC");
        return;
      }
      bindings[i]->model = m;
      PrepareSweptModel(m, command);
    }
  }
}

const SweepBinding& FixedSweep(int isStep, int index) {
  FixdevState& s = State();
  if (isStep) return s.step;
  return s.dc[index == 1 ? 1 : 0];
}

// --- output requests -----------------------------------------------------------------

void FixZovadNodes() {
  OutputItem** link = &gOut.zovad;
  while (OutputItem* item = *link) {
    if (item->kind != kItemZovadNamed) {
      link = &item->link;
      continue;
    }
    // The name inside N( ... ): the item's text is "N(name)".
    const char* text = item->name ? item->name : "";
    const char* open = std::strchr(text, '(');
    std::string name = open ? std::string(open + 1) : std::string(text);
    if (!name.empty() && name.back() == ')') name.pop_back();
    // The name is looked up among the analog nodes.
    STEntry* node = gSymtab.analog ? STFindName(gSymtab.analog, name.c_str()) : nullptr;
    if (node) {
      item->kind = kItemNodeVoltage;
      item->first = static_cast<std::int32_t>(node->number);
      item->second = 0;
      link = &item->link;
      continue;
    }
    SendMessageHelpID(__FILE__, __LINE__, 458);
    SimError(0, ".ZOVAD N(%s) references undefined node", name.c_str());
    *link = item->link;  // dropped: off the list and freed (its name lives in the string pool)
    MemFree(item);
  }
}

void FixDotPrintPlotZovad() {
  // The device items of every list.
  for (int a = 0; a < kOutAnalyses; ++a) {
    if (a == kOutNoiseAnalysis) continue;  // the NOISE lists stay as read
    ResolveItems(gOut.print[a], "PRINT");
    ResolveItems(gOut.plot[a], "PLOT");
    ResolveItems(gOut.watch[a], "WATCH");
    ResolveItems(gOut.digPrint[a], "PRINT");
  }
  ResolveItems(gOut.kavroTv, "KAVROTV");
  ResolveItems(gOut.vector, "VECTOR");
  ResolveItems(gOut.zovad, "ZOVAD");
  ResolveItems(gOut.sens, "SENS");
  ResolveItems(gOut.four, "FOUR");
  if (gStat.present) ResolveItems(gOut.mc, gStat.worstCase ? "WCASE" : "MC");
  // Digital items of .PRINT, .PLOT, KAVROTV and .VECTOR take the output
  // number of the matching digital .ZOVAD item (made when none exists).
  if (!PrbioAllValuesMode()) {
    for (int a = 0; a < kOutAnalyses; ++a) {
      DigitalItemsToZovad(gOut.print[a]);
      DigitalItemsToZovad(gOut.plot[a]);
      DigitalItemsToZovad(gOut.digPrint[a]);
    }
    DigitalItemsToZovad(gOut.kavroTv);
    DigitalItemsToZovad(gOut.vector);
  }

  // Tables of the print lists.
  const int width = gOptions.width > 0 ? gOptions.width : 80;
  const int numdgt = gOptions.numdgt > 0 ? gOptions.numdgt : 4;
  int printLimit = width / (numdgt + 9);
  if (printLimit > 9) printLimit = 9;
  for (int a = 0; a < kOutAnalyses; ++a) {
    if (a == kOutNoiseAnalysis) continue;
    LayOutTables(gOut.print[a], printLimit, 1, false);
    LayOutTables(gOut.plot[a], 9, 1, false);
    LayOutTables(gOut.watch[a], 9, 1, false);
    LayOutTables(gOut.digPrint[a], width - numdgt - 9, 2, true);
  }
}

void FixDotNoiseTF() {
  struct Request {
    STEntry* source;
    const char* name;
  };
  const Request requests[] = {{gOut.tfRequested ? gOut.tfSource : nullptr, "TF"},
                              {gOut.noiseRequested ? gOut.noiseSource : nullptr, "NOISE"}};
  for (const Request& r : requests) {
    if (!r.source) continue;
    if (!Defined(r.source)) {
      Undefined(450, r.name, r.source->name);
      continue;
    }
    if (!r.source->value) {
      InternalError(451, "FixDotNoiseTF");
      return;
    }
  }
  // The .TF output variable names a device like the print lists do.
  ResolveItems(gOut.tf, "TF");
}

// --- FixFH / FixKW -----------------------------------------------------------------------

void FixFH() {
  // The controlling sources of the F and H devices are checked here (the
  // stepping conductance they record is the source stepping's).
  for (int letter : {'f', 'h'}) {
    for (DeviceRec* d = DeviceHead(letter); d; d = d->link) {
      const int n = CtrlSrcDimension(d, letter);
      for (int i = 0; i < n; ++i) {
        STEntry* control = CtrlSrcControl(d, letter, i);
        if (!control) continue;
        if (!Defined(control) || !control->value) Undefined(letter == 'f' ? 278 : 279, "", control->name);
      }
    }
  }
}

void FixKW() {
  FixdevState& s = State();
  for (DeviceRec* d = DeviceHead('k'); d; d = d->link) {
    auto* k = reinterpret_cast<CouplingRec*>(d);
    for (int i = 0; i < k->inductorCount && i < kCouplingMaxInductors; ++i) {
      STEntry* e = k->inductors[i];
      if (!e) continue;
      if (!Defined(e)) {
        Undefined(272, "", e->name);
        continue;
      }
      auto* l = static_cast<DeviceRec*>(e->value);
      if (!l) {
        InternalError(273, "FixKW(k)");
        return;
      }
      s.inductorCoupling[l] = d;
    }
    for (int i = 0; i < k->lineCount && i < kCouplingMaxLines; ++i) {
      STEntry* e = k->lines[i];
      if (!e) continue;
      if (!Defined(e)) {
        Undefined(274, "", e->name);
        continue;
      }
      if (!e->value) {
        InternalError(275, "FixKW(k)");
        return;
      }
    }
  }
  // The coupled transmission lines form their groups.
  CoupledGroupBuild();
  for (DeviceRec* d = DeviceHead('w'); d; d = d->link) {
    STEntry* control = reinterpret_cast<ISwitchRec*>(d)->control;
    if (!control) continue;
    if (!Defined(control)) {
      SendMessageHelpID(__FILE__, __LINE__, 276);
      SimError(0, "Voltage source %s which controls switch %s is undefined", control->name, d->name);
      continue;
    }
    if (!control->value) {
      InternalError(277, "FixKW(w)");
      return;
    }
  }
}

DeviceRec* InductorCoupling(const DeviceRec* inductor) {
  auto& m = State().inductorCoupling;
  auto it = m.find(inductor);
  return it == m.end() ? nullptr : it->second;
}
