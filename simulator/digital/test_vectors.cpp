// Test vector files for programmable logic.
//
// The run's digital rows are read back from the start of the temporary
// digital file. Each `.KAVRO_TV` group keeps the values of its slots (a
// three-state column has two: the pin and its enable) as last applied, the
// time of its last vector and whether its outputs were sampled for it. A
// vector is due when a group's inputs change after its sample window (the
// vector interval) has passed; the vector line shows the inputs that were
// applied and the outputs sampled at the change. The columns of the file are
// the distinct signal names, newest first.

#include "simulator/digital/test_vectors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/output/output_points.h"
#include "simulator/output/print_tables.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/statement_reading.h"

namespace {

const char kMsgCannotOpen[] = "Unable to open test vector file %s";
const char kMsgDuplicateTristate[] = "Should not be duplicate TRISTATE columns: %s";
const char kStatusCreating[] = "Creating Test Vectors";
const char kStatusCreated[] = "Test Vectors Created";
const char kInputChars[] = "01XXXZ";   // indexed by the value 0..5
const char kOutputChars[] = "LHXXXZ";

enum : int { kHelpCannotOpen = 2801, kHelpDuplicateTristate = 2802 };
constexpr int kStatusLine = 2;
constexpr int kUnknownValue = 2;  // X until the data says otherwise

// Kinds of the column table.
enum : unsigned char { kTableInput = 0, kTableOutput = 1, kTableBoth = 2, kTableTristate = 3 };

// A column of one group: its slots within the group.
struct GroupColumn {
  const KavroTvPin* pin;
  int slot;        // the input or output value
  int enableSlot;  // three-state only; -1 otherwise
};

struct Group {
  std::vector<GroupColumn> columns;
  int firstSlot = 0;          // its first slot in the run-wide value array
  int slotCount = 0;
  std::vector<int> current;   // values as applied / sampled
  double lastVector = 0.0;    // seconds
  bool sampled = false;       // outputs sampled for the last vector
};

struct TableEntry {
  unsigned char kind;
  const char* name;
  const int* value;
  const int* enable;  // three-state only
};

// The writing state of one file.
struct Writer {
  std::vector<Group> groups;
  std::vector<int> positions;  // node position of every slot, run-wide
  std::vector<int> values;     // newest value of every slot, run-wide
  std::vector<TableEntry> table;  // front = the newest name
};

// The node a value slot follows: its position in the digital data (the
// node number in the all-values mode, else its output index); 0 for none.
int PositionOf(const DigNode* node) {
  if (!node) return 0;
  return PrbioAllValuesMode() ? static_cast<int>(node->number) : static_cast<int>(node->outputIndex);
}

const DigNode* InputNode(const KavroTvPin* p) { return p->inPin ? p->inPin->node : nullptr; }
const DigNode* OutputNode(const KavroTvPin* p) { return p->outPin ? p->outPin->node : nullptr; }
const DigNode* EnableNode(const KavroTvPin* p) { return p->enablePin ? p->enablePin->node : nullptr; }

char ValueChar(const char* chars, int value) { return value >= 0 && value <= 5 ? chars[value] : '?'; }

void RegisterColumn(Writer& w, const KavroTvPin* pin, const int* value, const int* enable) {
  for (TableEntry& e : w.table) {
    if (NamesEqualNoCase(e.name, pin->node) == 0) continue;
    if ((pin->type == kKavroPinInput && e.kind == kTableOutput) ||
        (pin->type == kKavroPinOutput && e.kind == kTableInput))
      e.kind = kTableBoth;
    if (e.kind == kTableTristate) {
      ReportHelp(kHelpDuplicateTristate);
      SimError(0, kMsgDuplicateTristate, pin->node);
    }
    return;
  }
  const unsigned char kind = pin->type == kKavroPinInput    ? kTableInput
                             : pin->type == kKavroPinOutput ? kTableOutput
                                                            : kTableTristate;
  w.table.insert(w.table.begin(), TableEntry{kind, pin->node, value, kind == kTableTristate ? enable : nullptr});
}

void WriteColumnHeader(std::FILE* f, const Writer& w) {
  std::fprintf(f, "%d\n", static_cast<int>(w.table.size()));
  for (std::size_t i = 0; i < w.table.size(); ++i) std::fprintf(f, "%d: %s\n", static_cast<int>(i), w.table[i].name);
}

void WriteVector(std::FILE* f, const Writer& w, int number) {
  std::fprintf(f, "%7d:  ", number);
  for (const TableEntry& e : w.table) {
    const bool driven = e.kind == kTableInput || (e.kind == kTableTristate && *e.enable == 0);
    std::fputc(ValueChar(driven ? kInputChars : kOutputChars, *e.value), f);
  }
  std::fputc('\n', f);
}

// The group's new values: its part of the run-wide array.
const int* NewValues(const Writer& w, const Group& g) { return w.values.data() + g.firstSlot; }

void CopyInputs(Group& g, const int* fresh) {
  for (const GroupColumn& c : g.columns) {
    if (c.pin->type == kKavroPinInput) {
      g.current[c.slot] = fresh[c.slot];
    } else if (c.pin->type == kKavroPinTristate) {
      g.current[c.enableSlot] = fresh[c.enableSlot];
      // With the enable off the tester drives the pin.
      if (fresh[c.enableSlot] == 0) g.current[c.slot] = fresh[c.slot];
    }
  }
}

void CopyOutputs(Group& g, const int* fresh) {
  for (const GroupColumn& c : g.columns) {
    if (c.pin->type == kKavroPinOutput) {
      g.current[c.slot] = fresh[c.slot];
    } else if (c.pin->type == kKavroPinTristate) {
      g.current[c.enableSlot] = fresh[c.enableSlot];
      if (fresh[c.enableSlot] != 0) g.current[c.slot] = fresh[c.slot];
    }
  }
}

bool InputsDiffer(const Group& g, const int* fresh) {
  for (const GroupColumn& c : g.columns) {
    if (c.pin->type == kKavroPinInput) {
      if (g.current[c.slot] != fresh[c.slot]) return true;
    } else if (c.pin->type == kKavroPinTristate) {
      if (g.current[c.enableSlot] != fresh[c.enableSlot]) return true;
      if (fresh[c.enableSlot] == 0 && g.current[c.slot] != fresh[c.slot]) return true;
    }
  }
  return false;
}

// Groups, slots and the column table of the `.KAVRO_TV` lists.
void BuildColumns(Writer& w) {
  for (int number = 0; number < kKavroDevices && gKavroTv.lists[number]; ++number) {
    Group g;
    g.firstSlot = static_cast<int>(w.positions.size());
    for (const KavroTvPin* p = gKavroTv.lists[number]; p; p = p->link) {
      GroupColumn c{p, g.slotCount++, -1};
      w.positions.push_back(PositionOf(p->type == kKavroPinInput ? InputNode(p) : OutputNode(p)));
      if (p->type == kKavroPinTristate) {
        c.enableSlot = g.slotCount++;
        w.positions.push_back(PositionOf(EnableNode(p)));
      }
      g.columns.push_back(c);
    }
    g.current.assign(static_cast<std::size_t>(g.slotCount), kUnknownValue);
    w.groups.push_back(std::move(g));
  }
  w.values.assign(w.positions.size(), kUnknownValue);
  // The group arrays no longer move: the table may point into them.
  for (Group& g : w.groups)
    for (const GroupColumn& c : g.columns)
      RegisterColumn(w, c.pin, &g.current[c.slot], c.enableSlot >= 0 ? &g.current[c.enableSlot] : nullptr);
}

// Reads the run's digital rows and writes a vector line per test cycle.
void WriteVectors(std::FILE* out, Writer& w, double interval) {
  RunFileSlot* slot = g_job ? &g_job->files[kJobDigitalFile] : nullptr;
  std::FILE* data = slot ? slot->file : nullptr;
  if (!data) return;
  DigioFlushBuffer();
  const long resume = std::ftell(data);
  if (std::fseek(data, 0, SEEK_END) != 0) return;
  const long end = std::ftell(data);
  std::fseek(data, 0, SEEK_SET);

  std::vector<unsigned char> entries;
  const int count = static_cast<int>(w.positions.size());
  double t = 0.0;
  auto next = [&] { return ReadDigitalChange(data, end, &t, count, w.positions.data(), w.values.data(), &entries) == 0; };

  if (next()) {
    for (Group& g : w.groups) {
      std::copy(NewValues(w, g), NewValues(w, g) + g.slotCount, g.current.begin());
      g.lastVector = t;
    }
    int number = 0;
    while (next()) {
      if (PollUserAbort(1) == kRunTerminate) break;
      bool due = false;
      for (Group& g : w.groups) {
        if (t <= g.lastVector + interval) {
          CopyInputs(g, NewValues(w, g));
          g.sampled = false;
        } else if (InputsDiffer(g, NewValues(w, g))) {
          due = true;
        }
      }
      if (!due) continue;
      for (Group& g : w.groups) {
        if (g.lastVector + interval < t) {
          CopyOutputs(g, NewValues(w, g));
          g.lastVector = t;
          g.sampled = true;
        }
      }
      if (number == 0) {
        WriteVector(out, w, number);
        number += 10;
      }
      WriteVector(out, w, number);
      number += 10;
      for (Group& g : w.groups)
        if (g.sampled) CopyInputs(g, NewValues(w, g));
    }
    bool last = false;
    for (Group& g : w.groups) {
      if (g.sampled) continue;
      CopyOutputs(g, NewValues(w, g));
      last = true;
    }
    if (last) WriteVector(out, w, number);
  }
  // The stream goes on where the data stream left it.
  std::fseek(data, resume, SEEK_SET);
}

}  // namespace

std::string KavroVectorFileName(const char* base) {
  std::string name = base ? base : "";
  const std::size_t cut = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (cut == std::string::npos || dot > cut)) name.erase(dot);
  return name + ".tv";
}

int WriteTestVectors(const KavroDbRecord* settings, const char* fileName) {
  std::FILE* out = SimFileOpen(fileName, "wt");
  if (!out) {
    ReportHelp(kHelpCannotOpen);
    SimError(0, kMsgCannotOpen, fileName);
    return 1;
  }
  SetStatusText(kStatusLine, kStatusCreating, 1);
  Writer w;
  BuildColumns(w);
  WriteColumnHeader(out, w);
  WriteVectors(out, w, settings ? settings->sampleWindow : 0.0);
  SimFileClose(out);
  SetStatusText(kStatusLine, kStatusCreated, 1);
  return 0;
}

int KavroTerm(DigDevice* device) {
  const auto* settings =
      device && device->attachCount >= 1 ? static_cast<const KavroDbRecord*>(DigAttach(device, kDigAttachKavroDb))
                                         : nullptr;
  if (!settings || settings->sampleWindow < 0.0 || !gKavroTv.lists[0]) return 0;
  // Only a run that recorded digital rows has vectors; the end of a bias
  // point or a DC sweep must not overwrite the file of the transient.
  if (DigioRecordedCount() == 0) return 0;
  const std::string name = KavroVectorFileName(settings->database);
  WriteTestVectors(settings, name.c_str());
  return 0;
}

void KavroRegister() { DigPrimRegister(kDigPrimKAVRO, nullptr, nullptr, KavroTerm); }
