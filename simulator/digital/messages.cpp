// Simulation message items: the ring of numbered message
// buffers, their fields, and the posting into the listing and the waveform
// data file.
//
// The buffers live in one circular ring made at the first message (4
// buffers) and grown by one whenever no free buffer is found. Ids come from
// a counter 1..1022; when it wraps, every buffer then in the ring is retired
// (never found or reused again) so that a stale id held by a value can never
// name a newer message.
#include "simulator/digital/messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/aliases.h"
#include "simulator/util/engineering_text.h"
#include "simulator/output/output_points.h"
#include "simulator/digital/digital_data.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/datafile/datfile.h"

SimMsgCounts gSimMsgCounts{};

namespace {

// Title formats of the kinds.
enum TitleForm : int { kFormViolation = 0, kFormHazard = 1, kFormPersistent = 2 };

struct KindRow {
  const char* name;
  int severity;
  int form;
};

// Indexed by kind; kinds 12-23 and 35-39 have no name.
const KindRow kSimMsgKinds[kSimMsgKindCount] = {
    {"-invalid-", kSimMsgSevNone, kFormViolation},                    // 0
    {"SETUP", kSimMsgSevWarning, kFormViolation},                     // 1
    {"HOLD", kSimMsgSevWarning, kFormViolation},                      // 2
    {"WIDTH/MIN-LOW", kSimMsgSevWarning, kFormViolation},             // 3
    {"WIDTH/MIN-HIGH", kSimMsgSevWarning, kFormViolation},            // 4
    {"MAX-FREQUENCY", kSimMsgSevWarning, kFormViolation},             // 5
    {"MIN-FREQUENCY", kSimMsgSevWarning, kFormViolation},             // 6
    {"GENERAL", kSimMsgSevInfo, kFormViolation},                      // 7
    {"SETUP/HOLD", kSimMsgSevWarning, kFormViolation},                // 8
    {"WIDTH", kSimMsgSevWarning, kFormViolation},                     // 9
    {"FREQ", kSimMsgSevWarning, kFormViolation},                      // 10
    {"RELEASE", kSimMsgSevWarning, kFormViolation},                   // 11
    {"", kSimMsgSevNone, kFormViolation},                             // 12
    {"", kSimMsgSevNone, kFormViolation},                             // 13
    {"", kSimMsgSevNone, kFormViolation},                             // 14
    {"", kSimMsgSevNone, kFormViolation},                             // 15
    {"", kSimMsgSevNone, kFormViolation},                             // 16
    {"", kSimMsgSevNone, kFormViolation},                             // 17
    {"", kSimMsgSevNone, kFormViolation},                             // 18
    {"", kSimMsgSevNone, kFormViolation},                             // 19
    {"", kSimMsgSevNone, kFormViolation},                             // 20
    {"", kSimMsgSevNone, kFormViolation},                             // 21
    {"", kSimMsgSevNone, kFormViolation},                             // 22
    {"", kSimMsgSevNone, kFormViolation},                             // 23
    {"CUMULATIVE AMBIGUITY", kSimMsgSevWarning, kFormHazard},         // 24
    {"SUPPRESSED GLITCH", kSimMsgSevWarning, kFormHazard},            // 25
    {"AMBIGUITY CONVERGENCE", kSimMsgSevWarning, kFormHazard},        // 26
    {"AMBIGUITY RECONVERGENCE", kSimMsgSevWarning, kFormHazard},      // 27
    {"NET DRIVE CONFLICT", kSimMsgSevWarning, kFormHazard},           // 28
    {"OSCILLATION", kSimMsgSevFatal, kFormHazard},                    // 29
    {"DIGITAL INPUT VOLTAGE", kSimMsgSevSerious, kFormHazard},        // 30
    {"GLITCH", kSimMsgSevWarning, kFormHazard},                       // 31
    {"PERSISTENT", kSimMsgSevSerious, kFormPersistent},               // 32
    {"INVALID TRANSITION", kSimMsgSevWarning, kFormHazard},           // 33
    {"TIMING", kSimMsgSevWarning, kFormHazard},                       // 34
    {"", kSimMsgSevNone, kFormViolation},                             // 35
    {"", kSimMsgSevNone, kFormViolation},                             // 36
    {"", kSimMsgSevNone, kFormViolation},                             // 37
    {"", kSimMsgSevNone, kFormViolation},                             // 38
    {"", kSimMsgSevNone, kFormViolation},                             // 39
    {"STRESS VIOLATION (VOLTAGE)", kSimMsgSevSerious, kFormViolation},  // 40
    {"STRESS VIOLATION (CURRENT)", kSimMsgSevSerious, kFormViolation},  // 41
    {"STRESS VIOLATION (POWER)", kSimMsgSevSerious, kFormViolation},    // 42
};

// Kinds below this one are "DIGITAL"; from it on "UNKNOWN".
constexpr int kFirstNonDigitalKind = 40;

const char* const kTitleFormats[3] = {
    "%s Violation at time %s\n",
    "%s Hazard at time %s\n",
    "%s Hazard at time %s\n",
};
const char kDeviceLine[] = "  Device: %s\n";

const char* const kCategoryNames[kSimMsgCategoryCount] = {"UNKNOWN", "DIGITAL",     "ANALOG",
                                                          "READIN",  "CONVERGENCE", "STRESS"};
const char* const kSeverityNames[5] = {" ", "INFO", "WARNING", "SERIOUS", "FATAL"};

const char* const kSupplyNodes[4] = {"$D_NC", "$D_HI", "$D_LO", "$D_X"};

const char kListingTitle[] = "SIMULATION ERRORS";
const char kMsgListingHead[] = "\n%s Message ID#%d (%s):\n";
const char kMsgSeeCause[] = "  See Message ID#%d for probable cause.";
const char kErrUnknownField[] = "Unknown MessageItem type, %d.\n";
const char kErrNullBuffer[] = "Post_Message-NULL Message Buffer ID=%d\n";
const char kErrStart[] = "Zovad Write - Cannot start Message\n";
const char kErrWrite[] = "Zovad Write - Cannot Write Message\n";
const char kErrClose[] = "Zovad Write - Cannot close Message\n";

// Help ids of the report sites (negative: with a help topic).
constexpr int kHelpUnknownField = 7401;
constexpr int kHelpNullBuffer = 7402;
constexpr int kHelpStart = 7403;
constexpr int kHelpWrite = 7404;
constexpr int kHelpClose = 7405;

// Growth steps of the five texts.
constexpr int kStepLines = 512, kStepNodes = 512, kStepKeys = 128, kStepDevices = 64, kStepTitle = 128;

// Ring state of the job.
struct RingState {
  SimMsgBuffer* head = nullptr;  // any buffer of the ring; null before the first message
  int nextId = 1;
};
RingState gRing;

bool MessagesOff() { return gOptions.nooutmsg && gOptions.noprbmsg; }

const KindRow& KindOf(int kind) {
  static const KindRow kOutside = {"-invalid-", kSimMsgSevNone, kFormViolation};
  return kind >= 0 && kind < kSimMsgKindCount ? kSimMsgKinds[kind] : kOutside;
}

void ClearTimes(SimMsgBuffer* b) {
  b->time = b->xStart = b->xEnd = b->ambStart = b->ambEnd = kSimMsgNotSet;
}

SimMsgBuffer* NewBuffer() {
  auto* b = static_cast<SimMsgBuffer*>(MemAlloc(sizeof(SimMsgBuffer)));
  ClearTimes(b);
  return b;
}

// Puts a buffer into the ring behind the head.
void RingAdd(SimMsgBuffer* b) {
  if (!gRing.head) {
    b->next = b;
    gRing.head = b;
  } else {
    b->next = gRing.head->next;
    gRing.head->next = b;
  }
}

void TextFree(SimMsgText* t) {
  MemFree(t->text);
  t->text = nullptr;
  t->capacity = 0;
}

void TextClear(SimMsgText* t) {
  if (t->text) t->text[0] = '\0';
}

bool TextEmpty(const SimMsgText& t) { return !t.text || !t.text[0]; }

// Appends, growing the text by its step until the new text fits.
void TextAppend(SimMsgText* t, int step, const char* add) {
  const std::size_t used = t->text ? std::strlen(t->text) : 0;
  const std::size_t need = used + std::strlen(add) + 1;
  std::size_t capacity = static_cast<std::size_t>(t->capacity);
  if (need > capacity) {
    while (need > capacity) capacity += static_cast<std::size_t>(step);
    t->text = static_cast<char*>(MemRealloc(t->text, capacity));
    t->capacity = static_cast<std::int32_t>(capacity);
  }
  std::memcpy(t->text + used, add, std::strlen(add) + 1);
}

void FreeTexts(SimMsgBuffer* b) {
  TextFree(&b->lines);
  TextFree(&b->nodes);
  TextFree(&b->keys);
  TextFree(&b->devices);
  TextFree(&b->title);
}

bool IsSupplyNode(const char* name) {
  for (const char* s : kSupplyNodes)
    if (NamesEqualNoCase(s, name)) return true;
  return false;
}

// Whether a blank-separated list holds the name as one of its words.
bool ListHas(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (static_cast<std::size_t>(end - p) == n && n > 0 && std::strncmp(p, name, n) == 0) return true;
    p = end;
  }
  return false;
}

// The name a device goes by in messages: its schematic name when the job
// uses aliases and one is found.
const char* DeviceDisplayName(const char* name) {
  const AliasEntry* e = AliasFindByName(name);
  if (e && e->alias && e->alias[0] && std::strcmp(e->alias, "_") != 0) return e->alias;
  return name;
}

// The waveform data file while messages can go into it: open, and for the
// binary form inside a section.
DatFile* MessageDataFile() {
  DatFile* f = PrbioDataFile();
  if (!f) return nullptr;
  if (!(f->mode & DAT_TEXT) && f->sectionStart == 0) return nullptr;
  return f;
}

[[noreturn]] void AbortInternal(int help, const char* format, int value) {
  SendMessageHelpID(__FILE__, __LINE__, help);
  SimError(SE_ABORT | SE_INTERNAL, format, value);
  std::abort();  // SimError with SE_ABORT does not return
}

[[noreturn]] void AbortWrite(DatFile* f, int status, int help, const char* text) {
  // A data file at its size limit took nothing of the message: the run ends
  // with the limit's reason and the section ended on the rows it holds, as
  // for a row the file cannot take.
  if (status == DAT_REFUSED && f && f->full && f == PrbioDataFile()) PrbioCheckDataStatus(status);
  SendMessageHelpID(__FILE__, __LINE__, help);
  SimError(SE_ABORT | SE_INTERNAL, "%s", text);
  std::abort();
}

// Step 3 of posting: makes the x-axis and ambiguity windows consistent.
void FixWindows(SimMsgBuffer* b) {
  const double t = b->time;
  if (b->ambStart == kDigTimeMax) b->ambStart = kSimMsgNotSet;
  if (b->ambEnd == kDigTimeMax) b->ambEnd = kSimMsgNotSet;
  if (b->xStart < 0 && b->ambStart >= 0) b->xStart = b->ambStart;
  if (b->xEnd < 0) b->xEnd = b->ambEnd > t ? b->ambEnd : t;
  if (b->xStart == b->xEnd) {
    b->xStart = t / 2;
    b->xEnd += t / 2;
  }
  if (b->xStart < 0) b->xStart = t / 2;
  if (b->xStart == kDigTimeMax) b->xStart = 0;
  if (b->ambStart < b->xStart) b->ambStart = kSimMsgNotSet;
  if (b->ambEnd < b->xStart) b->ambEnd = kSimMsgNotSet;
  if (b->xEnd == t) b->xEnd += t - b->xStart;
  if (b->ambStart >= 0 && b->ambStart == b->xStart) b->xStart /= 2;
  if (b->ambEnd != kSimMsgNotSet && b->ambEnd == b->xEnd) b->xEnd += t - b->xStart;
}

// The node list with repeats removed, each name written as " %s".
std::string NodeListText(const char* list) {
  std::string out;
  std::string seen = " ";
  for (const char* p = list; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (end > p) {
      const std::string name(p, end);
      if (seen.find(" " + name + " ") == std::string::npos) {
        out += " " + name;
        seen += name + " ";
      }
    }
    p = end;
  }
  return out;
}

void WriteRecord(DatFile* f, std::int16_t type, const char* key, const void* value) {
  DatMessageRecord record;
  record.type = type;
  record.key = key;
  record.value = value;
  DatRequestBlock request;
  request.kind = DAT_MESSAGE;
  request.action = 2;
  request.data = &record;
  if (const int status = DatRequest(&request, f); status != DAT_OK) AbortWrite(f, status, kHelpWrite, kErrWrite);
}

// Step 6 of posting: one message chunk with the keyword records.
void WriteMessageChunk(DatFile* f, SimMsgBuffer* b) {
  DatRequestBlock request;
  request.kind = DAT_MESSAGE;
  request.action = 1;
  if (const int status = DatRequest(&request, f); status != DAT_OK) AbortWrite(f, status, kHelpStart, kErrStart);

  // Times go to the file in seconds; the buffer keeps them converted.
  double* times[5] = {&b->time, &b->xStart, &b->xEnd, &b->ambStart, &b->ambEnd};
  bool set[5];
  for (int i = 0; i < 5; ++i) {
    set[i] = *times[i] != kSimMsgNotSet;
    if (set[i]) *times[i] = DigTicksToSeconds(*times[i]);
  }

  const std::int16_t id = static_cast<std::int16_t>(b->id);
  const std::int16_t ref = static_cast<std::int16_t>(b->refId);
  const std::int16_t cls = static_cast<std::int16_t>(b->category);
  const std::int16_t svr = static_cast<std::int16_t>(b->severity);
  const std::int16_t typ = static_cast<std::int16_t>(b->kind);
  WriteRecord(f, DAT_VALUE_SHORT, "NUM", &id);
  if (b->refId) WriteRecord(f, DAT_VALUE_SHORT, "REF", &ref);
  WriteRecord(f, DAT_VALUE_SHORT, "CLS", &cls);
  WriteRecord(f, DAT_VALUE_SHORT, "SVR", &svr);
  WriteRecord(f, DAT_VALUE_SHORT, "TYP", &typ);
  if (!TextEmpty(b->title) && !TextEmpty(b->lines)) WriteRecord(f, DAT_VALUE_TEXT, "TTL", b->title.text);
  if (!TextEmpty(b->devices)) WriteRecord(f, DAT_VALUE_TEXT, "DEV", b->devices.text);
  if (!TextEmpty(b->lines)) WriteRecord(f, DAT_VALUE_TEXT, "MSG", b->lines.text);
  if (!TextEmpty(b->nodes)) {
    const std::string nodes = NodeListText(b->nodes.text);
    WriteRecord(f, DAT_VALUE_TEXT, "NOD", nodes.c_str());
  }
  if (!TextEmpty(b->keys)) WriteRecord(f, DAT_VALUE_TEXT, "KEY", b->keys.text);
  WriteRecord(f, DAT_VALUE_REAL, "XV", &b->time);
  const char* const windowKeys[4] = {"X0", "X1", "C0", "C1"};
  for (int i = 0; i < 4; ++i)
    if (set[i + 1]) WriteRecord(f, DAT_VALUE_REAL, windowKeys[i], times[i + 1]);

  request.action = 3;
  request.data = nullptr;
  if (const int status = DatRequest(&request, f); status != DAT_OK) AbortWrite(f, status, kHelpClose, kErrClose);
}

// Makes the buffer free: texts released, id 0, times cleared.
void ReleaseBuffer(SimMsgBuffer* b) {
  FreeTexts(b);
  b->id = 0;
  b->refId = 0;
  b->flags &= kSimMsgRetired;
  ClearTimes(b);
}

}  // namespace

const char* SimMsgKindName(int kind) { return KindOf(kind).name; }

const char* SimMsgCategoryName(int category) {
  return category >= 0 && category < kSimMsgCategoryCount ? kCategoryNames[category] : kCategoryNames[0];
}

const char* SimMsgSeverityName(int severity) {
  return severity >= 0 && severity < 5 ? kSeverityNames[severity] : kSeverityNames[0];
}

SimMsgBuffer* SimMsgFind(int id) {
  if (id == 0) {
    if (!gRing.head) {
      for (int i = 0; i < kSimMsgInitialBuffers; ++i) RingAdd(NewBuffer());
    }
    SimMsgBuffer* b = gRing.head;
    do {
      if (b->id == 0 && !(b->flags & kSimMsgRetired)) return b;
      b = b->next;
    } while (b != gRing.head);
    SimMsgBuffer* grown = NewBuffer();
    RingAdd(grown);
    return grown;
  }
  if (!gRing.head || id < 0) return nullptr;
  SimMsgBuffer* b = gRing.head;
  do {
    if (b->id == id && !(b->flags & kSimMsgRetired)) return b;
    b = b->next;
  } while (b != gRing.head);
  return nullptr;
}

int SimMsgRefId(int id) {
  if (id == 0) return 0;
  const SimMsgBuffer* b = SimMsgFind(id);
  return b ? b->refId : 0;
}

int SimMsgMapId(int id) {
  const int ref = SimMsgRefId(id);
  return ref != 0 ? ref : id;
}

int SimMsgCreate(int kind, char* title, double time, const char* device) {
  if (MessagesOff()) return 0;
  const KindRow& row = KindOf(kind);
  if (gDigRun->phase == kDigPhaseBias && row.severity != kSimMsgSevFatal) return 0;

  char local[kSimMsgTitleSize];
  char* text = title ? title : local;
  const char* when = EngToText(DigTicksToSeconds(time), 's', -6);
  int n = std::snprintf(text, kSimMsgTitleSize, kTitleFormats[row.form], row.name, when);
  if (device && n >= 0 && n < kSimMsgTitleSize)
    std::snprintf(text + n, static_cast<std::size_t>(kSimMsgTitleSize - n), kDeviceLine, device);

  // When the counter has run through every id, the buffers that hold the
  // old ids are retired so that none of those ids is confused with a new one.
  if (gRing.nextId > kSimMsgMaxId) {
    gRing.nextId = 1;
    if (gRing.head) {
      SimMsgBuffer* b = gRing.head;
      do {
        b->flags |= kSimMsgRetired;
        b = b->next;
      } while (b != gRing.head);
    }
  }
  SimMsgBuffer* b = SimMsgFind(0);
  b->id = gRing.nextId++;
  b->refId = 0;
  b->flags = 0;
  b->kind = kind;
  b->category = kind < kFirstNonDigitalKind ? kSimMsgCatDigital : kSimMsgCatUnknown;
  b->severity = row.severity;
  ClearTimes(b);
  SimMsgAdd(b->id, kSimMsgFieldTitle, 0, text);
  SimMsgAdd(b->id, kSimMsgFieldTime, time, nullptr);
  if (device) SimMsgAdd(b->id, kSimMsgFieldDevice, 0, device);
  return b->id;
}

void SimMsgAdd(int id, int code, double number, const char* text) {
  if (id == 0) return;
  SimMsgBuffer* b = SimMsgFind(id < 0 ? -id : id);
  if (!b) return;
  const bool clear = id < 0;
  const char* add = text ? text : "";
  switch (code) {
    case kSimMsgFieldKind:
      b->kind = static_cast<std::int32_t>(number);
      break;
    case kSimMsgFieldRefId:
      b->refId = static_cast<std::int32_t>(number);
      break;
    case kSimMsgFieldTime:
      b->time = number;
      break;
    case kSimMsgFieldNode:
      if (clear) TextClear(&b->nodes);
      if (!text || !*text || IsSupplyNode(text) || ListHas(b->nodes.text, text)) break;
      TextAppend(&b->nodes, kStepNodes, text);
      TextAppend(&b->nodes, kStepNodes, " ");
      break;
    case kSimMsgFieldKey:
      if (clear) TextClear(&b->keys);
      TextAppend(&b->keys, kStepKeys, add);
      break;
    case kSimMsgFieldDevice:
      if (clear) TextClear(&b->devices);
      if (!text) break;
      TextAppend(&b->devices, kStepDevices, " ");
      TextAppend(&b->devices, kStepDevices, DeviceDisplayName(text));
      break;
    case kSimMsgFieldTitle:
      if (clear) TextClear(&b->title);
      TextAppend(&b->title, kStepTitle, add);
      break;
    case kSimMsgFieldText:
      if (clear) TextClear(&b->lines);
      TextAppend(&b->lines, kStepLines, add);
      break;
    case kSimMsgFieldXStart:
      b->xStart = number < 0 ? 0 : number;
      break;
    case kSimMsgFieldXEnd:
      b->xEnd = number;
      break;
    case kSimMsgFieldAmbStart:
      b->ambStart = number;
      break;
    case kSimMsgFieldAmbEnd:
      b->ambEnd = number;
      break;
    default:
      AbortInternal(kHelpUnknownField, kErrUnknownField, code);
  }
}

void Post_Message(int id) {
  if (MessagesOff() || id == 0) return;
  SimMsgBuffer* b = SimMsgFind(id);
  if (!b || (b->flags & kSimMsgPosted)) return;
  if (TextEmpty(b->lines)) AbortInternal(kHelpNullBuffer, kErrNullBuffer, id);

  if (gDigRun->phase != kDigPhaseBias || b->severity == kSimMsgSevFatal) {
    FixWindows(b);

    const int category = b->category >= 0 && b->category < kSimMsgCategoryCount ? b->category : 0;
    ++gSimMsgCounts.category[category];
    // The section title is left out when no message goes to the listing.
    if (gSimMsgCounts.posted == 0 && !gOptions.nooutmsg) OutPageTitle(kListingTitle);
    ++gSimMsgCounts.posted;
    b->flags |= kSimMsgPosted;

    if (!gOptions.nooutmsg) {
      ToOutFile(kMsgListingHead, SimMsgCategoryName(category), b->id, SimMsgSeverityName(b->severity));
      ToOutFileText(b->lines.text);  // unbounded: text lines may exceed one formatted write
      if (b->refId) ToOutFile(kMsgSeeCause, b->refId);
      ToOutFile("\n");
    }
    if (!gOptions.noprbmsg) {
      if (DatFile* f = MessageDataFile()) WriteMessageChunk(f, b);
    }
  }

  if (b->kind == kSimMsgPersistent)
    b->flags |= kSimMsgRetired;
  else
    ReleaseBuffer(b);
}

void SimMsgRelease(int id) {
  if (MessagesOff() || id == 0) return;
  if (SimMsgBuffer* b = SimMsgFind(id)) ReleaseBuffer(b);
}

void SimMsgFreeAll() {
  if (gRing.head) {
    SimMsgBuffer* b = gRing.head->next;
    gRing.head->next = nullptr;  // break the ring
    while (b) {
      SimMsgBuffer* next = b->next;
      FreeTexts(b);
      MemFree(b);
      b = next;
    }
  }
  gRing = RingState();
  gSimMsgCounts.posted = 0;
}

int SimMsgDigitalWarnings() { return gSimMsgCounts.category[kSimMsgCatDigital]; }

void SimMsgDigitalWarningsReset() { gSimMsgCounts.category[kSimMsgCatDigital] = 0; }
