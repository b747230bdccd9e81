// Kavro devices and test-vector pins.
//
// The rest of a KAVRO line writes the netlist file that calls the translated
// subcircuit, has the translator append the subcircuit's body and reads the
// file in place as an include file. The translator is started from an
// argument vector: each argument reaches the program as exactly one
// argument, whatever characters a name from the circuit file holds, and no
// shell ever sees the command.

#include "simulator/reader/kavro_devices.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/sync.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/suite_links.h"
#include "simulator/program/startup.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"
#include "simulator/reader/statement_reading.h"

// Turns a KAVRO device line into a generated subcircuit call that is read back at once, and ties
// the pins named on .KAVRO_TV lines to digital device pins. KavroTvRead stores only names, putting
// each pin on the list of its device number in gKavroTv. KavroTvCheck later turns those names into
// pin pointers, so it has to run after the devices and their nodes exist. KavroTvZovad then makes
// output items from the pointers that were found, and KavroTvFree empties the lists at the end.
KavroTvState gKavroTv;

namespace {

// Falls back to "" when there is no digital table, no entry or no name, so callers can print or
// compare the result without a null test.
const char* DigitalNodeName(long number) {
  const STEntry* e = gSymtab.digital ? STNodeEntry(gSymtab.digital, number) : nullptr;
  return e && e->name ? e->name : "";
}

// Writes names each followed by a blank, breaking the line with "\n+ " once
// its length passes 72 (the caller's text before them counts `start`).
void WriteWrapped(FILE* f, const std::vector<std::string>& names, int start) {
  int length = start;
  for (const std::string& name : names) {
    std::fprintf(f, "%s ", name.c_str());
    length += static_cast<int>(name.size()) + 1;
    // The test comes after the name is written, so a name is never split and a line may pass 72 by
    // its last name. With start 20 and names of 10 characters the length runs 31, 42, 53, 64, 75,
    // and the break follows the fifth name. The restart at 2 counts the "+ " just written.
    if (length > 72) {
      std::fputs("\n+ ", f);
      length = 2;
    }
  }
}

}  // namespace

// --- the KAVRO line -----------------------------------------------------------------------

void KavroDevRead(DigDevice* device) {
  // The node count must be set before this call: exactly that many tokens are taken as pin names
  // before keywords are looked at, so a pin may itself be called DATABASE.
  const int n = device->nodeCount;
  // 1. The subcircuit's pin names, as written.
  std::vector<std::string> ports;
  for (int i = 0; i < n; ++i) {
    if (!NextInStatement()) {
      ReportError(0, "missing nodes");
      return;
    }
    ports.emplace_back(Token());
  }

  // 2. The parameters.
  std::string mntymxdly, ioLevel, database;
  bool haveMntymxdly = false, haveIoLevel = false, haveDatabase = false, testVector = false;
  double window = -1.0;
  // Parameters may come in any order, and a repeated one replaces the earlier value. Every error
  // in this loop returns before the database record or the netlist file is made.
  while (NextInStatement()) {
    const char* t = Token();
    if (SameKeyword(t, "MNTYMXDLY") || SameKeyword(t, "IO_LEVEL")) {
      const bool isDelay = SameKeyword(t, "MNTYMXDLY");
      if (!NextInStatement()) {
        ReportError(0, "Missing value");
        return;
      }
      (isDelay ? mntymxdly : ioLevel) = Token();
      (isDelay ? haveMntymxdly : haveIoLevel) = true;
    } else if (SameKeyword(t, "TESTVECTOR")) {
      double value = 0.0;
      ExpRecord* expr = nullptr;
      if (!ReadRealOrExpr(&value, &expr)) return;
      if (expr) {
        ExpRelease(expr);
        ReportError(0, "Expression not allowed here");
        return;
      }
      if (value < 0.0) {
        ReportError(0, "Test vector sample window must be >= 0");
        return;
      }
      window = value;
      testVector = true;
    } else if (SameKeyword(t, "DATABASE")) {
      char* text = nullptr;
      ExpRecord* expr = nullptr;
      if (ReadTextOrExpr(&text, &expr) != 0) {
        ReportMissing(0, "file name");
        return;
      }
      if (expr) {
        ExpRelease(expr);
        ReportError(0, "Expression not allowed here");
        return;
      }
      if (!text) return;
      database = text;
      haveDatabase = true;
    } else if (SameKeyword(t, "KAVRO")) {
      ReportError(0, "Hey, don't set KAVRO on a KAVRO device");
      return;
    } else {
      ReportError(0, "Unknown parameter");
      return;
    }
  }

  // 3. The database is required.
  if (!haveDatabase) {
    ReportError(0, "Database name not specified");
    return;
  }

  // 4. The database record, the netlist path and the subcircuit name.
  auto* db = static_cast<KavroDbRecord*>(MemAlloc(sizeof(KavroDbRecord)));
  db->database = StrPoolDup(database.c_str());
  // Values below 0 were refused above, so -1 can stand for "no TESTVECTOR" while 0 remains a real
  // window.
  db->sampleWindow = testVector ? window : -1.0;
  // Attached before the netlist is written, so the device keeps its record even when a later step
  // reports an error and returns.
  DigAttach(device, kDigAttachKavroDb) = db;
  UtlPath full(database.c_str());
  UtlString netlistText = full.GetFullPath();
  // The netlist lies beside the database: parts.db gives parts.pln. Devices on the same database
  // therefore share one path, and opening it with "w" replaces the earlier contents.
  netlistText.ReplaceExt("pln");
  const std::string netlist = netlistText.GetText();
  std::string subckt = database;
  // A blank would split the name into two tokens when the netlist is read, so "my part.db" becomes
  // "my_part.db". The same changed name must serve the call, the symbol lookup and the .SUBCKT
  // head.
  for (char& c : subckt)
    if (c == ' ') c = '_';

  // 5. The netlist: the call of the translated subcircuit.
  FILE* f = kfopen(netlist.c_str(), "w");
  if (!f) {
    ReportError(0, "Unable to open Kavro simulation file");
    return;
  }
  std::fputs("*\n* Begin Translated Kavro Database\n*\n", f);
  std::fprintf(f, "X$%s ", DigDevName(device));
  std::vector<std::string> nodes;
  for (int i = 0; i < n; ++i) nodes.emplace_back(DigitalNodeName(DigNodeNumbers(device)[i]));
  WriteWrapped(f, nodes, 20);
  // Power and ground follow the signal nodes because the head below lists DPWR DGND after the
  // ports; nodes are matched by position, so both orders must change together.
  std::fprintf(f, "%s %s ", device->powerNode ? device->powerNode->name : "",
               device->groundNode ? device->groundNode->name : "");
  std::fprintf(f, "%s\n", subckt.c_str());
  if (haveMntymxdly || haveIoLevel) {
    std::fputs("+ PARAMS: ", f);
    if (haveMntymxdly) std::fprintf(f, "MNTYMXDLY=%s ", mntymxdly.c_str());
    if (haveIoLevel) std::fprintf(f, "IO_LEVEL=%s ", ioLevel.c_str());
    std::fputs("\n\n\n", f);
  }

  // 6. The subcircuit head, unless that subcircuit is already defined;
  // then the translator appends its body.
  const STEntry* def = STFindNameClass(gSymtab.symbols, subckt.c_str(), 'X');
  // A later device on an already defined subcircuit gets a file holding only its call, and the
  // translator is not started for it.
  const bool headWanted = !(def && def->mark == ST_MARK_DEFINED);
  if (headWanted) {
    std::fprintf(f, ".SUBCKT %s ", subckt.c_str());
    WriteWrapped(f, ports, 25);
    std::fputs("\n+ DPWR DGND\n", f);
    std::fputs("+ PARAMS: MNTYMXDLY=0 IO_LEVEL=0\n\n", f);
  }
  // A netlist the disk did not take whole would be read as a broken circuit.
  const bool written = !std::ferror(f);
  // The error flag is read before fclose because the stream is gone afterwards. The result of
  // fclose counts too, since buffered text may fail only when it is flushed, and it stands first
  // in the condition so that the file is closed in either case.
  if (std::fclose(f) != 0 || !written) {
    DeleteFile(netlist.c_str());
    ReportFileNotWritten(netlist.c_str(), 0);
    return;
  }
  if (headWanted) {
    // The file has to be closed by now, as the translator appends to it and text still buffered
    // here would land after the body. If the start fails, the file holds a head without a body and
    // is deleted.
    if (!RunKavroTranslator(database.c_str(), netlist.c_str(), testVector ? 1 : 0)) {
      DeleteFile(netlist.c_str());
      ReportError(0, "Unable to start \"kavrotrn\" to translate database.");
      return;
    }
  }

  // 7. The netlist is read in place.
  EchoFlush();
  ReadIncludeFile(netlist.c_str(), gTok.echoMode == kEchoWrite);
}

// --- .KAVRO_TV --------------------------------------------------------------------------------

void KavroTvRead() {
  // The fields come in a fixed order: device number, pin type, node, database, device name and,
  // for TRISTATE only, the enable node. The pin is linked in only at the very end, so a line with
  // an error adds nothing to the lists.
  if (!NextInStatement()) {
    ReportError(0, "Expecting device number");
    return;
  }
  if (TokenToInt() != 0) return;
  const long number = gTok.intResult;
  if (number < 1 || number > kKavroDevices) {
    ReportError(0, "Invalid device number, expecting 1-20");
    return;
  }
  if (!NextInStatement()) {
    ReportError(0, "Expecting pin type");
    return;
  }
  unsigned char type = 0;
  if (SameKeyword(Token(), "INPUT")) type = kKavroPinInput;
  else if (SameKeyword(Token(), "OUTPUT")) type = kKavroPinOutput;
  else if (SameKeyword(Token(), "TRISTATE")) type = kKavroPinTristate;
  else {
    ReportError(0, "Expecting INPUT, OUTPUT, TRISTATE");
    return;
  }
  if (!NextInStatement()) {
    ReportMissing(0, "node name");
    return;
  }
  PrefixToken();
  // The copy is needed because gSymtab.prefixedToken is shared and is filled again for the device
  // and enable names.
  char* node = StrPoolDup(gSymtab.prefixedToken.c_str());
  if (!NextInStatement()) {
    ReportError(0, "Expecting database name");
    return;
  }
  TokenToText();
  char* database = gTok.textResult;
  if (!NextInStatement()) {
    ReportMissing(0, "device name");
    return;
  }
  PrefixToken();
  char* device = StrPoolDup(gSymtab.prefixedToken.c_str());
  char* enable = nullptr;
  if (type == kKavroPinTristate) {
    if (!NextInStatement()) {
      ReportMissing(0, "enable node");
      return;
    }
    PrefixToken();
    enable = StrPoolDup(gSymtab.prefixedToken.c_str());
  }
  MemSetMode(MEM_MODE_QUIET);
  auto* pin = static_cast<KavroTvPin*>(MemAlloc(sizeof(KavroTvPin)));
  if (!pin) {
    ReportError(0, "Unable to allocate pin");
    return;
  }
  pin->type = type;
  pin->node = node;
  pin->enableNode = enable;
  pin->device = device;
  pin->database = database;
  // Device numbers start at 1 and list indexes at 0. Pins are pushed at the front, so pins read as
  // A, B, C are later walked as C, B, A.
  pin->link = gKavroTv.lists[number - 1];
  gKavroTv.lists[number - 1] = pin;
}

void DotKavroTv(int /*variant*/) { KavroTvRead(); }

int KavroTvPinCount(int deviceNumber) {
  // A number out of range counts as having no pins, which also keeps the index below within the
  // array.
  if (deviceNumber < 1 || deviceNumber > kKavroDevices) return 0;
  int count = 0;
  for (const KavroTvPin* p = gKavroTv.lists[deviceNumber - 1]; p; p = p->link) ++count;
  return count;
}

// --- checks after reading ----------------------------------------------------------------------

namespace {

// The KAVRO devices let go of their nodes: the translated devices own them.
void KavroDevDetach() {
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    if (d->type != kDigPrimKAVRO) continue;
    // Each pin leaves its node's ring before the array is freed; otherwise the rings would still
    // lead into released memory.
    for (int i = 0; i < d->inCount && d->inPins; ++i) DigPinDetach(&d->inPins[i]);
    MemFree(d->inPins);
    d->inPins = nullptr;
    // The node count stays: the record's word run is laid out by it.
    d->inCount = 0;
  }
}

// The finished text is passed through "%s", so a percent sign in a node or device name is printed
// and not taken as a format.
void CheckError(const char* text, SourceSite where = {}) {
  ReportHelp(0, where);
  SimError(0, "%s", text);
}

// Starts from the named node and takes the first input or output pin on its ring whose owner has
// the name in pin->device. The search ends at that pin even if a later check fails. The number is
// that of the list holding the pin.
void ResolvePin(KavroTvPin* pin, int number) {
  const STEntry* e = gSymtab.digital ? STFindName(gSymtab.digital, pin->node) : nullptr;
  DigNode* node = e ? DigNodeAt(e->number) : nullptr;
  char text[512];
  if (node) {
    // The node itself closes the ring, so the walk ends on coming back to it. Other kinds are
    // skipped before the owner is cast to a digital device.
    for (DigRing* r = node->link; r != node; r = r->link) {
      if (r->kind != kDigKindInput && r->kind != kDigKindOutput) continue;
      auto* dev = static_cast<DigDevice*>(r->owner);
      if (!SameKeyword(DigDevName(dev), pin->device)) continue;
      // A pin from list 2 whose device has partIndex 3 is reported here and gets no pin pointer.
      if (dev->partIndex != number) {
        std::snprintf(text, sizeof text, "Dev idx for %s (%d) does not match dev idx on %s (%d)", pin->node, number,
                      DigDevName(dev), dev->partIndex);
        CheckError(text);
        return;
      }
      // The kind found on the ring, not the type declared on the line, decides which pointer is
      // filled.
      if (r->kind == kDigKindInput) pin->inPin = static_cast<DigInPin*>(r);
      else pin->outPin = static_cast<DigOutPin*>(r);
      if (pin->type == kKavroPinTristate) {
        DigInPin* enable = nullptr;
        for (int i = 0; i < dev->inCount && dev->inPins && !enable; ++i)
          if (dev->inPins[i].flags & kDigInEnable) enable = &dev->inPins[i];
        if (!enable) {
          std::snprintf(text, sizeof text, "Unable to find enable pin for %s", DigDevName(dev));
          CheckError(text);
          return;
        }
        pin->enablePin = enable;
        const char* actual = enable->node ? DigitalNodeName(enable->node->number) : "";
        // A differing name is reported, but enablePin stays set to the pin the device really has.
        if (!SameKeyword(actual, pin->enableNode)) {
          std::snprintf(text, sizeof text, "Enable node on %s (%s) does not correspond to given (%s)",
                        DigDevName(dev), actual, pin->enableNode ? pin->enableNode : "");
          CheckError(text);
        }
      }
      return;
    }
  }
  // Reached when the node is unknown or when no pin on its ring belongs to the named device.
  std::snprintf(text, sizeof text, "Unable to find pin for %s", pin->node);
  CheckError(text);
}

void AddTestVectorNode(const DigNode* node) {
  if (!node) return;
  // Several test-vector pins may share a node; the node number is compared so that it gets one
  // item.
  for (const OutputItem* i = gOut.kavroTv; i; i = i->link)
    if (i->first == node->number) return;
  OutputItem* item = NewOutputItem(kOutKavroTv, 0, 0);
  if (!item) return;
  item->kind = kItemDigital;
  item->first = node->number;
  item->name = StrPoolDup(DigitalNodeName(node->number));
  item->nameLen = static_cast<std::int32_t>(std::strlen(item->name));
}

}  // namespace

void KavroTvCheck() {
  // This must come first: the KAVRO devices' own input pins would otherwise still be on the rings
  // that ResolvePin walks.
  KavroDevDetach();
  for (int number = 1; number <= kKavroDevices; ++number) {
    // Device numbers are expected to run from 1 without gaps, since the first empty list ends the
    // loop; KavroTvZovad follows the same rule.
    if (!gKavroTv.lists[number - 1]) break;
    for (KavroTvPin* p = gKavroTv.lists[number - 1]; p; p = p->link) ResolvePin(p, number);
  }
}

void KavroTvZovad() {
  for (int number = 1; number <= kKavroDevices; ++number) {
    if (!gKavroTv.lists[number - 1]) break;
    for (const KavroTvPin* p = gKavroTv.lists[number - 1]; p; p = p->link) {
      // ResolvePin can return without finding a pin, so each pointer is tested before its node is
      // used. OUTPUT and TRISTATE pins both use outPin, and TRISTATE adds its enable node as well.
      if (p->type == kKavroPinInput) {
        if (p->inPin) AddTestVectorNode(p->inPin->node);
      } else if (p->outPin) {
        AddTestVectorNode(p->outPin->node);
      }
      if (p->type == kKavroPinTristate && p->enablePin) AddTestVectorNode(p->enablePin->node);
    }
  }
}

void KavroTvFree() {
  // Taking each head by reference leaves it null once its list is freed, so a second call finds
  // nothing to do. The link is read before its record is released.
  for (KavroTvPin*& head : gKavroTv.lists) {
    while (head) {
      KavroTvPin* next = head->link;
      MemFree(head);
      head = next;
    }
  }
}
