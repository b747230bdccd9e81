// Element summary and element node table of the listing.
//
// Owns the summary's frame (its title, the order of the tables by the
// places of the device table's rows, the name and node columns and the
// value fields every table shares) and the digital primitives' table; each
// analog kind's table lives in the kind's own file (its row's
// elementSummary).
#include "simulator/output/circuit_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/device_kind.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// NodeName hands some names out of a ring; keep our own copy.
std::string NodeText(long number) { return NodeName(number); }

void Blanks(int n) {
  if (n > 0) ToOutFile("%*s", n, "");
}

}  // namespace

// --- what the kinds' tables share ------------------------------------------------------

std::string SummaryNodeName(long number) { return NodeText(number); }

void SummaryTableHead(const char* title, const char* heading) {
  ToOutFile("\n\n\n**** %s\n\n%s", title, heading);
}

void SummaryValue(double value) {
  if (value == NOT_GIVEN)
    Blanks(10);
  else
    ToOutFile("%s ", NumToText(value, 0, 2));
}

const char* SummaryModelName(const DeviceRec* device) {
  return device->model ? STEntryName(device->model) : nullptr;
}

ModelRec* SummaryModel(int letter, const DeviceRec* device) {
  const char* name = SummaryModelName(device);
  return name ? ModelFind(letter, name) : nullptr;
}

double SummaryModelParam(const ModelRec* model, const char* name) {
  if (!model || !model->type) return 0;
  const int i = ModelParamIndex(model->type, name);
  if (i < 0) return 0;
  const int cell = model->type->params[i].cell;
  if (cell < 0 || cell >= model->cellCount) return 0;
  return model->cells[cell].value;
}

void SummaryReactiveHead(const char* title) {
  SummaryTableHead(title, "NAME               NODES      MODEL     VALUE   In. Cond.     TC1       TC2\n");
}

void SummaryReactiveRow(int letter, const DeviceRec* device, const std::int32_t* nodes, double value, double ic) {
  SummaryNameNodes(device, nodes, 2);
  SummaryValue(value);
  SummaryValue(ic);
  if (ModelRec* m = SummaryModel(letter, device)) {
    const double v[2] = {SummaryModelParam(m, "TC1"), SummaryModelParam(m, "TC2")};
    SummaryValues(v, 2);
  }
}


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
    const char* model = SummaryModelName(device);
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
      SummaryTableHead("DIGITAL PRIMITIVES", "NAME       PRIMITIVE       MODEL    IOMODEL  IO_LEVEL  MNTYMXDLY");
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
  for (int i = 0; i < count; ++i) SummaryValue(values[i]);
}

void SummaryParams(const ParamValue* first, int count) {
  for (int i = 0; i < count; ++i) SummaryValue(first[i].value);
}

void ElementSummary() {
  OutPageTitle("CIRCUIT ELEMENT SUMMARY");
  FillLineSet(' ');
  // Place by place: each kind's table at its row's place, the digital
  // primitives' table at its own.
  int last = kElementSummaryDigitalPlace;
  for (const DeviceKind& k : gDeviceKinds) last = std::max(last, k.elementSummaryOrder);
  for (int place = 1; place <= last; ++place) {
    if (place == kElementSummaryDigitalPlace) SummaryDigitalPrimitives();
    for (const DeviceKind& k : gDeviceKinds)
      if (k.elementSummaryOrder == place) k.elementSummary();
  }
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
