// Analog/digital interfaces.
#include "simulator/reader/digital_interfaces.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/libraries.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

namespace {

// Digital power list entry (one per distinct DIGPOWER name, case ignored).
struct DigPowerEntry {
  std::string name;
  // Set once the supply's X statement is in the file, so a later pass does not write the same
  // supply again.
  int written = 0;
};
struct PinLevel {
  const DigOutPin* pin;
  int level;
};
// Kept across the passes of a run. The power list is emptied when the run ends; the pin levels
// stay for DigOutPinIoLevel until DigIfaceReset.
struct DigIfaceState {
  std::vector<DigPowerEntry> power;
  std::vector<PinLevel> levels;
  std::vector<long> supplyReported;  // analog entries of supply nodes already reported
  std::vector<const DigRing*> pinsReported;  // N/O records already reported (they stay on the node)
};
DigIfaceState gIface;

const char* Num(double v) { return NumToText(v, 2, 4); }

const char* EntryName(const STEntry* e) { return e && e->name ? e->name : ""; }

const char* DevName(const DigDevice* d) { return d && d->name ? d->name : ""; }

// The UIO model a device names as its I/O model (by reference entry or,
// once bound, by record); null when that is no UIO model.
ModelRec* IoModelOf(const DigDevice* d) {
  // The reference and the bound record share one union, so the word itself has to be tested to
  // learn which of the two it holds.
  const void* word = d->ioModelRef;
  if (!word) return nullptr;
  ModelRec* m = nullptr;
  if (ModelIsRecord(word)) {
    m = const_cast<ModelRec*>(static_cast<const ModelRec*>(word));
  } else {
    const auto* e = static_cast<const STEntry*>(word);
    if (e->value && ModelIsRecord(e->value)) m = static_cast<ModelRec*>(e->value);
    if (!m && e->name) m = ModelFind('U', e->name);
  }
  // The cell count is checked here so that callers can index the UIO cells without a further test.
  return m && m->type && m->type->letter == 'U' && m->polarity == 7 && m->cellCount >= kUioCells ? m : nullptr;
}

// Interface level of a device: IO_LEVEL, else DIGIOLVL, else 1.
int LevelOf(const DigDevice* d) {
  // Rounds to the nearest integer: 2.6 gives level 3, while 4.5 gives 5, which is out of range and
  // falls through to the option. An IO_LEVEL of 0 falls through the same way.
  const int own = static_cast<int>(std::floor(d->ioLevel + 0.5f));
  if (own >= 1 && own <= 4) return own;
  if (gOptions.digiolvl >= 1 && gOptions.digiolvl <= 4) return gOptions.digiolvl;
  return 1;
}

// What the interface text takes from the device's I/O model. Without a UIO
// model the UIO defaults stand.
struct IoValues {
  std::string atod, dtoa, power;
  double drvh = 50, drvl = 50, outld = 0, inld = 0;
};
IoValues ValuesOf(const DigDevice* d) {
  IoValues v;
  const int level = LevelOf(d);
  if (ModelRec* m = IoModelOf(d)) {
    // The interface names for levels 1 to 4 lie in consecutive cells, so level 3 reads the cell
    // two after kUioAtoD1. LevelOf keeps the level within 1..4.
    v.atod = UioText(m, kUioAtoD1 + level - 1);
    v.dtoa = UioText(m, kUioDtoA1 + level - 1);
    v.power = UioText(m, kUioDIGPOWER);
    v.drvh = m->cells[kUioDRVH].value;
    v.drvl = m->cells[kUioDRVL].value;
    v.outld = m->cells[kUioOUTLD].value;
    v.inld = m->cells[kUioINLD].value;
  } else {
    v.power = "DIGIFPWR";
  }
  // A UIO model with an empty interface name gets the default as well. An empty DIGPOWER stays
  // empty, and JoinPowerList ignores it.
  if (v.atod.empty()) v.atod = "ATODDEFAULT";
  if (v.dtoa.empty()) v.dtoa = "DTOADEFAULT";
  return v;
}

void JoinPowerList(const std::string& name) {
  if (name.empty()) return;
  for (const DigPowerEntry& p : gIface.power)
    if (NamesEqualNoCase(p.name.c_str(), name.c_str())) return;
  gIface.power.push_back({name, 0});
}

// The digital node record of a pin.
DigNode* NodeOfPin(DigRing* pin) {
  // Each pin type keeps its node pointer at its own place in the record, so the kind must select
  // the cast.
  switch (pin->kind) {
    case kDigKindInput: return static_cast<DigInPin*>(pin)->node;
    case kDigKindOutput: return static_cast<DigOutPin*>(pin)->node;
    case kDigKindBidir: return static_cast<DigBidirPin*>(pin)->node;
    default: return nullptr;
  }
}
void SetNodeOfPin(DigRing* pin, DigNode* node) {
  switch (pin->kind) {
    case kDigKindInput: static_cast<DigInPin*>(pin)->node = node; break;
    case kDigKindOutput: static_cast<DigOutPin*>(pin)->node = node; break;
    case kDigKindBidir: static_cast<DigBidirPin*>(pin)->node = node; break;
    default: break;
  }
}

// The node entry of a digital node name.
DigNode* NodeOfEntry(const STEntry* digital) { return digital ? DigNodeAt(digital->number) : nullptr; }

// The pins on a node's ring, in ring order.
std::vector<DigRing*> PinsOf(DigNode* node) {
  // The pins are copied to a vector because callers detach and move pins while they walk them,
  // which would break a walk along the ring links.
  std::vector<DigRing*> pins;
  if (!node) return pins;
  for (DigRing* r = node->link; r && r != node; r = r->link)
    if (r->kind != kDigKindNode) pins.push_back(r);
  return pins;
}

const char* DigitalName(const DigNode* node) {
  return node && gSymtab.digital ? EntryName(STNodeEntry(gSymtab.digital, node->number)) : "";
}

// A pin's name for the listing, from the primitive's pin-name list.
std::string PinNameOf(DigDevice* d, int position) {
  char buf[160];
  if (d->type >= kDigPrimRows) {
    ReportHelp();
    SimError(0, "Unknown primtive type %d device %s", d->type, DevName(d));
    return "???";
  }
  if (d->type == kDigPrimSTIM || d->type == kDigPrimFSTIM) {
    // Stimulus outputs are numbered from the far end: with four outputs, position 0 is OUT4 and
    // position 3 is OUT1.
    std::snprintf(buf, sizeof buf, "OUT%d", d->outCount - position);
    return buf;
  }
  const DigPinNameEntry* list = DigPrimRow(d->type).pinNames;
  if (!list) {
    if (position < d->inCount)
      std::snprintf(buf, sizeof buf, "IN%d", position + 1);
    else
      std::snprintf(buf, sizeof buf, "OUT%d", position - d->inCount + 1);
    return buf;
  }
  const DigWord* params = DigParams(d);
  // Decodes a list code: 0 means one, -2 the second size parameter, a positive number itself. A
  // code past the device's parameter count also gives 1.
  auto size = [&](int code) -> long {
    if (code == 0) return 1;
    if (code < 0) return -code <= d->paramCount ? static_cast<long>(params[-code - 1]) : 1;
    return code;
  };
  // Counts down the position left over after each list entry. The entries must therefore follow
  // the pin order of DigPinIndex: inputs, outputs, then bidirectional pins.
  long at = position;
  for (const DigPinNameEntry* e = list; e->name && e->name[0]; ++e) {
    const long count = size(e->count), mult = e->multiplier != 0 ? size(e->multiplier) : 1;
    const long covers = count * mult;
    if (at < covers) {
      // Two-dimensional pins are named group-member. With count 3 and multiplier 2, the pin at
      // offset 4 gets the suffix 2-2. A zero count covers no pins, so from position 0 up the
      // division is not reached with it.
      if (e->count != 0 && e->multiplier != 0)
        std::snprintf(buf, sizeof buf, "%s%ld-%ld", e->name, at / count + 1, at % count + 1);
      else if (e->count != 0)
        std::snprintf(buf, sizeof buf, "%s%ld", e->name, at + 1);
      else
        std::snprintf(buf, sizeof buf, "%s", e->name);
      return buf;
    }
    at -= covers;
  }
  return "???";
}

// Both tables matter: a name present in both is what DigIfacePass takes for an interface, so a new
// digital name must not match an analog node either.
bool NameTaken(const std::string& name) {
  return (gSymtab.digital && STFindName(gSymtab.digital, name.c_str())) ||
         (gSymtab.analog && STFindName(gSymtab.analog, name.c_str()));
}

// Next free name "<node>$DtoA" / "<node>$DtoA<n>" from count *n on.
std::string NextName(const char* node, const char* kind, int* n) {
  // Leaves *n at the number that was free, and the caller steps past it. For node OUT, count 1
  // gives OUT$DtoA; if that is taken, *n becomes 2 and the name is OUT$DtoA2.
  for (;; ++*n) {
    std::string name = std::string(node) + "$" + kind;
    if (*n > 1) name += std::to_string(*n);
    if (!NameTaken(name)) return name;
  }
}

// Moves a pin from its node to a new digital node of the name; false after
// an internal error.
bool MovePin(DigRing* pin, const std::string& name) {
  STEntry* e = STAddNode(gSymtab.digital, name.c_str());
  long number = 0;
  DigNodeNew(&number);
  // The symbol table and the node pages are numbered separately but must agree, because DigNodeAt
  // finds a node by its symbol table number. A mismatch would tie the name to another node's
  // record, so the run is aborted.
  if (!e || e->number != number) {
    ReportHelp();
    SimError(SE_INTERNAL | SE_ABORT, "digital net out of sequence");
    return false;
  }
  auto* d = static_cast<DigDevice*>(pin->owner);
  const int index = DigPinIndex(pin);
  // A pin has a single ring link, so it must leave the old ring before it joins the new one.
  DigPinDetach(pin);
  // The device also stores its node numbers in pin order. This copy has to change together with
  // the pin's node pointer.
  if (index >= 0) DigNodeNumbers(d)[index] = number;
  DigNode* node = DigNodeAt(number);
  SetNodeOfPin(pin, node);
  DigPinAttach(node, pin);
  return true;
}

// The tokenizer reads the generated statements back from the expansion file
// as top-level circuit text; its state is put back however that ends.
class GeneratedTextScope {
 public:
  // Saves the tokenizer fields in the initializer list before the body overwrites them, so the
  // saved stream is the one that was in the slot before f.
  explicit GeneratedTextScope(FILE* f)
      : state_(gTok.state),
        readAhead_(gTok.readAhead),
        inputKind_(gTok.inputKind),
        endOfInput_(gTok.endOfInput),
        stream_(gTok.kindStream[kInputSubckt]) {
    gTok.readAhead = 0;
    gTok.inputKind = kInputSubckt;
    gTok.kindStream[kInputSubckt] = f;
    gTok.endOfInput = 0;
  }
  ~GeneratedTextScope() {
    gTok.state = state_;
    gTok.readAhead = readAhead_;
    gTok.inputKind = inputKind_;
    gTok.endOfInput = endOfInput_;
    gTok.kindStream[kInputSubckt] = stream_;
  }
  GeneratedTextScope(const GeneratedTextScope&) = delete;
  GeneratedTextScope& operator=(const GeneratedTextScope&) = delete;

 private:
  int state_, readAhead_, inputKind_, endOfInput_;
  FILE* stream_;
};

// Reads back exactly the given number of statements from pos. The count ends the loop, so it must
// equal the number of X statements written, without comment lines or the closing .END.
void ReadGenerated(FILE* f, long pos, int statements, int btg) {
  TokenSeek(f, pos);
  EchoFlush();
  ToOutFile(btg ? "\n\n**** Transfer Gate Replacements ****\n\n" : "\n\n**** Generated AtoD and DtoA Interfaces ****\n\n");
  {
    GeneratedTextScope scope(f);
    for (int i = 0; i < statements && !g_runFlags.stop; ++i) {
      gTok.state = kStmtNewLine;
      gTok.lineCount = i;
      ReadStatement();
    }
    EchoFlush();
  }
  ToOutFile("\n");
  // Runs after the scope above has closed, so the expansion starts with the tokenizer's earlier
  // state restored.
  ExpandSubcircuits();
}

}  // namespace

// Positions run through inputs, outputs and bidirectional pins: with two inputs, the first output
// is 2. Pins are matched by address, and the owner is taken to be a device, so a node entry must
// not be passed in.
int DigPinIndex(const DigRing* pin) {
  if (!pin || !pin->owner) return -1;
  const auto* d = static_cast<const DigDevice*>(pin->owner);
  for (int i = 0; i < d->inCount; ++i)
    if (pin == &d->inPins[i]) return i;
  for (int i = 0; i < d->outCount; ++i)
    if (pin == &d->outPins[i]) return d->inCount + i;
  for (int i = 0; i < d->bidirCount; ++i)
    if (pin == &d->bidirPins[i]) return d->inCount + d->outCount + i;
  return -1;
}

void DigDevRemove(DigDevice* device) {
  void** head = DevListHead('u');
  if (!head || !device) return;
  // Walks the list through the address of each link, so the head and inner records are unlinked
  // alike. This relies on link being the first member of DigDevice.
  for (void** at = head; *at; at = reinterpret_cast<void**>(*at)) {
    if (*at != device) continue;
    *at = device->link;
    // The symbol entry outlives the record, so its value is cleared to keep lookups from reaching
    // freed memory.
    if (device->nameEntry && device->nameEntry->value == device) device->nameEntry->value = nullptr;
    // Pins still on a node's ring would leave dangling links there, so the caller must detach them
    // first.
    MemFree(device->inPins);
    MemFree(device->outPins);
    MemFree(device->bidirPins);
    MemFree(device);
    return;
  }
}

// Returns 0 for an output that got no DtoA interface; DigIfaceNode records a level only for the
// outputs it converts.
int DigOutPinIoLevel(const DigOutPin* pin) {
  for (const PinLevel& p : gIface.levels)
    if (p.pin == pin) return p.level;
  return 0;
}

// Gives each input and output pin on the shared node a digital node of its own and writes an X
// statement bridging it to the analog node. Returns the number of statements written, which
// ReadGenerated later needs.
int DigIfaceNode(STEntry* analog, STEntry* digital, FILE* out) {
  const char* n = EntryName(analog);
  DigNode* node = NodeOfEntry(digital);
  std::fprintf(out, "*\n* Analog/Digital interface for node %s\n*\n", n);
  int written = 0;
  int dtoa = 1, atod = 1;
  for (DigRing* pin : PinsOf(node)) {
    // Bidirectional pins are left alone here; DigBtgReplace deals with transfer gates in the
    // earlier passes.
    if (pin->kind != kDigKindInput && pin->kind != kDigKindOutput) continue;
    auto* d = static_cast<DigDevice*>(pin->owner);
    if (d->type == kDigPrimAtoD || d->type == kDigPrimDtoA) {
      // Reported once: the passes repeat while they write anything.
      bool seen = false;
      for (const DigRing* r : gIface.pinsReported) seen = seen || r == pin;
      if (seen) continue;
      gIface.pinsReported.push_back(pin);
      const auto* iface = static_cast<const DeviceRec*>(DigAttach(d, kDigAttachInterface));
      const char* name = iface && iface->name ? iface->name : DevName(d);
      ReportHelp();
      if (d->type == kDigPrimAtoD)
        SimError(0, "Analog node (%s) not allowed on digital pin of O device (%s)", n, name);
      else
        SimError(0, "Analog node (%s) not allowed on digital pin of N device (%s)", n, name);
      // Not counted in written, so a node with nothing but such pins does not cause another pass.
      continue;
    }
    const bool isOut = pin->kind == kDigKindOutput;
    // Outputs and inputs are numbered independently, so a node can have both a DtoA1 and an AtoD1.
    int* count = isOut ? &dtoa : &atod;
    const std::string name = NextName(n, isOut ? "DtoA" : "AtoD", count);
    const int index = *count;
    ++*count;
    const int position = DigPinIndex(pin);
    const std::string pinName = PinNameOf(d, position);
    // The last pin left keeps its node, which is merely renamed; either way the pin no longer sits
    // on a name shared with the analog table. With three ordinary pins, the first two are moved
    // and the third triggers the rename.
    if (PinsOf(NodeOfPin(pin)).size() == 1) {
      STChgName(gSymtab.digital, digital, name.c_str());
    } else if (!MovePin(pin, name)) {
      return written;
    }
    std::fprintf(out, "* Moving %s:%s from analog node %s to new digital node %s\n", DevName(d), pinName.c_str(), n,
                 name.c_str());
    const IoValues v = ValuesOf(d);
    JoinPowerList(v.power);
    const char* power = EntryName(d->powerNode);
    const char* ground = EntryName(d->groundNode);
    if (isOut) {
      // The digital node comes first here and the analog node second; the AtoD statement below has
      // them the other way round. The statement name carries the index even when it is 1, unlike
      // the node name: X$OUT_DtoA1 goes with OUT$DtoA.
      std::fprintf(out, "X$%s_DtoA%d\n+ %s\n+ %s\n+ %s\n+ %s\n+ %s\n+\tPARAMS: DRVH=%s DRVL=%s CAPACITANCE=%s\n", n,
                   index, name.c_str(), n, power, ground, v.dtoa.c_str(), Num(v.drvh), Num(v.drvl), Num(v.outld));
      gIface.levels.push_back({static_cast<DigOutPin*>(pin), LevelOf(d)});
    } else {
      std::fprintf(out, "X$%s_AtoD%d\n+ %s\n+ %s\n+ %s\n+ %s\n+ %s\n+\tPARAMS: CAPACITANCE=%s\n", n, index, n,
                   name.c_str(), power, ground, v.atod.c_str(), Num(v.inld));
    }
    ++written;
  }
  return written;
}

int DigBtgReplace(STEntry* analog, STEntry* digital, FILE* out) {
  const char* n = EntryName(analog);
  DigNode* node = NodeOfEntry(digital);
  // Gates are gathered before any is changed. A gate with both switch pins on this node appears
  // twice in the ring but must be replaced and freed only once.
  std::vector<DigDevice*> gates;
  for (DigRing* pin : PinsOf(node)) {
    if (pin->kind != kDigKindBidir) continue;
    auto* d = static_cast<DigDevice*>(pin->owner);
    if (d->type != kDigPrimNBTG && d->type != kDigPrimPBTG) continue;
    bool seen = false;
    for (DigDevice* g : gates) seen = seen || g == d;
    if (!seen) gates.push_back(d);
  }
  int written = 0;
  for (std::size_t k = 0; k < gates.size(); ++k) {
    DigDevice* d = gates[k];
    if (k == 0) std::fprintf(out, "*\n* Transfer gate replacements for node %s\n*\n", n);
    std::fprintf(out, "* Replacing transfer gate %s with analog model\n", DevName(d));
    const IoValues v = ValuesOf(d);
    JoinPowerList(v.power);
    const char* power = EntryName(d->powerNode);
    const char* ground = EntryName(d->groundNode);
    DigRing* pins[3] = {d->inCount > 0 ? &d->inPins[0] : nullptr, d->bidirCount > 0 ? &d->bidirPins[0] : nullptr,
                        d->bidirCount > 1 ? &d->bidirPins[1] : nullptr};
    // The names are copied now because detaching the pins below can delete a node's name from the
    // digital table.
    std::string nodes[3];
    bool special = false;
    for (int i = 0; i < 3; ++i) {
      nodes[i] = pins[i] ? DigitalName(NodeOfPin(pins[i])) : "";
      // The global digital constants have no analog counterpart, so high and low are mapped to the
      // gate's own power and ground nodes. $D_X and $D_NC have no such mapping and stop the
      // replacement.
      if (NamesEqualNoCase(nodes[i].c_str(), "$D_HI")) {
        std::fprintf(out, "*   Changing connection to %s to power node %s\n", nodes[i].c_str(), power);
        nodes[i] = power;
      } else if (NamesEqualNoCase(nodes[i].c_str(), "$D_LO")) {
        std::fprintf(out, "*   Changing connection to %s to ground node %s\n", nodes[i].c_str(), ground);
        nodes[i] = ground;
      } else if (NamesEqualNoCase(nodes[i].c_str(), "$D_X") || NamesEqualNoCase(nodes[i].c_str(), "$D_NC")) {
        ReportHelp();
        SimError(0, "Transfer gate %s must be converted to analog but is connected to\n\t\tspecial digital node %s",
                 DevName(d), nodes[i].c_str());
        special = true;
      }
    }
    // The gate stays in the circuit as a digital device, with its pins still attached.
    if (special) continue;
    std::fprintf(out,
                 "X$%s_BTG_MDL\n+ %s\n+ %s\n+ %s\n+ %s\n+ %s\n+ %s\n+\tPARAMS: DRVH=%s DRVL=%s OUTLD=%s INLD=%s\n",
                 DevName(d), nodes[0].c_str(), nodes[1].c_str(), nodes[2].c_str(), power, ground, v.dtoa.c_str(),
                 Num(v.drvh), Num(v.drvl), Num(v.outld), Num(v.inld));
    // Must come before DigDevRemove, which frees the arrays these pins live in.
    for (DigRing* p : pins)
      if (p) DigPinDetach(p);
    DigDevRemove(d);
    ++written;
  }
  return written;
}

// One pass: finds names present in both node tables, writes the generated statements to the
// expansion file, then reads them back. Returns the number of statements written; 0 ends the
// caller's loop.
int DigIfacePass(int btg) {
  FILE* f = g_job ? g_job->files[kJobSubcktFile].file : nullptr;
  SymTab* a = gSymtab.analog;
  SymTab* dg = gSymtab.digital;
  if (!f || !a || !dg) return 0;
  // Walks the smaller table and looks each name up in the larger one, which keeps the number of
  // lookups low.
  const bool walkAnalog = a->count <= dg->count;
  SymTab* walk = walkAnalog ? a : dg;
  SymTab* other = walkAnalog ? dg : a;
  // The count is taken once, so nodes added during the walk wait for the next pass.
  const long count = walk->count;
  bool resolved = false;
  long pos = 0;
  int written = 0;
  for (long i = 1; i <= count; ++i) {
    STEntry* e = STNodeEntry(walk, i);
    // Entries under the name DELETED are skipped so that two of them, one in each table, are not
    // taken for a shared node.
    if (!e || !e->name || std::strcmp(e->name, "DELETED") == 0) continue;
    STEntry* o = STFindName(other, e->name);
    if (!o) continue;
    STEntry* analog = walkAnalog ? e : o;
    STEntry* digital = walkAnalog ? o : e;
    if (IsDigitalSupplyName(e->name)) {
      // Reported once: the passes repeat while they write anything.
      bool seen = false;
      for (long r : gIface.supplyReported) seen = seen || r == analog->number;
      if (seen) continue;
      gIface.supplyReported.push_back(analog->number);
      ReportHelp();
      SimError(0, "Digital node %s may not be connected to an analog device", e->name);
      continue;
    }
    if (!resolved) {
      // Undefined models (the I/O models among them) come from the libraries
      // first; what that loads is written where the generated text would go,
      // so the generated text starts behind it.
      resolved = true;
      ResolveFromLibraries();
      if (g_runFlags.errorSeen) return 0;
      pos = gSubxcut.endPos;
      TokenSeek(f, pos);
    }
    written += btg ? DigBtgReplace(analog, digital, f) : DigIfaceNode(analog, digital, f);
  }
  // With no shared node found, the position still has to be set: the power list may hold names
  // from earlier passes whose supplies are yet to be written.
  if (!resolved) {
    pos = gSubxcut.endPos;
    TokenSeek(f, pos);
  }
  if (written > 0 || !gIface.power.empty()) {
    if (!btg) {
      if (gIface.power.empty()) {
        ReportHelp();
        SimError(SE_ABORT, "No power supplies specified in IO models");
        return 0;
      }
      std::fputs("*\n* Analog/Digital interface power supply subcircuits\n*\n", f);
      for (DigPowerEntry& p : gIface.power) {
        // The list keeps its entries between passes, so only supplies new to this pass are
        // written. The name DIGIFPWR gives the statement X$DIGIFPWR 0 DIGIFPWR.
        if (p.written) continue;
        std::fprintf(f, "X$%s 0 %s\n", p.name.c_str(), p.name.c_str());
        p.written = 1;
        // Supplies count as statements too: three converted pins with one new power name make four
        // statements to read back.
        ++written;
      }
    }
    std::fputs(".END  ;(end of AtoD and DtoA interfaces) \n", f);
    // The same stream is read next, and C requires a flush or a reposition between writing and
    // reading.
    std::fflush(f);
  }
  if (written > 0) ReadGenerated(f, pos, written, btg);
  return written;
}

// Transfer gates go first, since their analog replacements can put further digital node names into
// the analog table. Those may involve more gates, hence the repetition, and the second loop then
// converts the remaining pins on such nodes.
void DigIfaceRun() {
  while (!g_runFlags.stop && DigIfacePass(1) > 0) {
  }
  while (!g_runFlags.stop && DigIfacePass(0) > 0) {
  }
  gIface.power.clear();
}

// The levels and reported pins are held as raw addresses. They must not outlast the device
// records, or a new pin at a reused address would match an old entry.
void DigIfaceReset() {
  gIface.power.clear();
  gIface.levels.clear();
  gIface.supplyReported.clear();
  gIface.pinsReported.clear();
}
