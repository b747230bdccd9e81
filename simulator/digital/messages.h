// Simulation message items.
//
// Findings of the digital simulation (timing violations, hazards, glitches,
// oscillations) are built piece by piece in numbered message buffers: a
// title, text lines, the devices and nodes concerned, a time and the time
// windows the waveform viewer marks. A digital value carries the id of the
// message that explains it (bits 20-29 of its state word). Posting a message
// prints it under "SIMULATION ERRORS" in the listing, writes it as a message
// chunk into the waveform data file and counts it per category (the
// "DIGITAL" count is the job's digital warning count that the transient
// analysis compares with DIGERRLIMIT).
//
// Times given to and kept by the buffers are digital ticks; -1e15 = not set.
// Ids run from 1 to 1022 (0 = no message); every call with id 0 or with an
// id that has no buffer does nothing.
#pragma once

#include <cstdint>

// Message kinds (the table of names, severities and title formats is
// digital/messages.cpp's kSimMsgKinds).
enum SimMsgKind : int {
  kSimMsgInvalid = 0,
  kSimMsgSetup = 1,
  kSimMsgHold = 2,
  kSimMsgWidthMinLow = 3,
  kSimMsgWidthMinHigh = 4,
  kSimMsgMaxFrequency = 5,
  kSimMsgMinFrequency = 6,
  kSimMsgGeneral = 7,
  kSimMsgSetupHold = 8,
  kSimMsgWidth = 9,
  kSimMsgFreq = 10,
  kSimMsgRelease = 11,
  kSimMsgCumulativeAmbiguity = 24,
  kSimMsgSuppressedGlitch = 25,
  kSimMsgAmbiguityConvergence = 26,
  kSimMsgAmbiguityReconvergence = 27,
  kSimMsgNetDriveConflict = 28,
  kSimMsgOscillation = 29,
  kSimMsgDigitalInputVoltage = 30,
  kSimMsgGlitch = 31,
  kSimMsgPersistent = 32,
  kSimMsgInvalidTransition = 33,
  kSimMsgTiming = 34,
  kSimMsgStressVoltage = 40,
  kSimMsgStressCurrent = 41,
  kSimMsgStressPower = 42,
  kSimMsgKindCount = 43,
};

// Categories: index into "UNKNOWN", "DIGITAL", "ANALOG", "READIN",
// "CONVERGENCE", "STRESS".
enum SimMsgCategory : int {
  kSimMsgCatUnknown = 0,
  kSimMsgCatDigital = 1,
  kSimMsgCatAnalog = 2,
  kSimMsgCatReadin = 3,
  kSimMsgCatConvergence = 4,
  kSimMsgCatStress = 5,
  kSimMsgCategoryCount = 6,
};

// Severities: index into " ", "INFO", "WARNING", "SERIOUS", "FATAL".
enum SimMsgSeverity : int {
  kSimMsgSevNone = 0,
  kSimMsgSevInfo = 1,
  kSimMsgSevWarning = 2,
  kSimMsgSevSerious = 3,
  kSimMsgSevFatal = 4,
};

// Field codes of SimMsgAdd.
enum SimMsgField : int {
  kSimMsgFieldKind = 3,        // number: the kind
  kSimMsgFieldRefId = 4,       // number: the referenced message id
  kSimMsgFieldTime = 5,        // number: ticks
  kSimMsgFieldNode = 6,        // text: a node name (supply nodes and repeats skipped)
  kSimMsgFieldKey = 7,         // text
  kSimMsgFieldDevice = 8,      // text: a device name (schematic name when aliased)
  kSimMsgFieldTitle = 9,       // text
  kSimMsgFieldText = 10,       // text: text lines
  kSimMsgFieldXStart = 11,     // number: ticks (negative becomes 0)
  kSimMsgFieldXEnd = 12,       // number: ticks
  kSimMsgFieldAmbStart = 13,   // number: ticks
  kSimMsgFieldAmbEnd = 14,     // number: ticks
};

constexpr int kSimMsgMaxId = 1022;       // ids 1..1022; the counter wraps at 1023
constexpr int kSimMsgInitialBuffers = 4;  // the ring made at the first message
constexpr double kSimMsgNotSet = -1e15;   // a time that was not set

// Room a caller gives SimMsgCreate for the title text.
constexpr int kSimMsgTitleSize = 256;

// One growing text of a buffer: `capacity` bytes at `text` (null until the
// first add), always NUL-terminated once allocated.
struct SimMsgText {
  std::int32_t capacity;
  char* text;
};

// One message buffer of the ring.
struct SimMsgBuffer {
  std::int32_t id;         // 1..1022; 0 = free
  std::int32_t refId;      // message that explains this one; 0 none
  std::int32_t category;   // SimMsgCategory
  std::int32_t severity;   // SimMsgSeverity
  std::int32_t kind;       // SimMsgKind
  std::int32_t flags;      // kSimMsgRetired, kSimMsgPosted
  double time;             // ticks (seconds once written to the data file)
  double xStart, xEnd;     // x-axis window
  double ambStart, ambEnd; // ambiguity window
  SimMsgText lines;        // text lines (grows by 512)
  SimMsgText nodes;        // node list (512)
  SimMsgText keys;         // key list (128)
  SimMsgText devices;      // device list (64)
  SimMsgText title;        // title (128)
  SimMsgBuffer* next;      // next buffer of the ring
};
enum : std::int32_t { kSimMsgRetired = 0x1, kSimMsgPosted = 0x2 };

// Counts of the job: posted messages per category and in all.
struct SimMsgCounts {
  std::int32_t category[kSimMsgCategoryCount];
  std::int32_t posted;  // the job's message count ("SIMULATION ERRORS" title before the first)
};
extern SimMsgCounts gSimMsgCounts;

// Makes a message: formats the title ("%s Violation at time %s\n" or
// "%s Hazard at time %s\n" with the kind's name and the time in seconds,
// plus "  Device: %s\n" when a device is given) into `title` (at least
// kSimMsgTitleSize bytes; may be null), claims a buffer and adds the title,
// the time and the device. Returns the id, or 0 when no message is made
// (both NOOUTMSG and NOPRBMSG, or the bias point phase for any severity but
// "FATAL"); `title` then stays untouched.
int SimMsgCreate(int kind, char* title, double time, const char* device);

// Adds one field (SimMsgField). A negative id clears a text field before
// the add. Any other code aborts the run ("Unknown MessageItem type, %d.\n").
void SimMsgAdd(int id, int code, double number, const char* text);

// Posts the message: listing under "SIMULATION ERRORS" (unless NOOUTMSG),
// message chunk of the waveform data file (unless NOPRBMSG), category
// count; then releases the buffer (a "PERSISTENT" message is retired and
// keeps its buffer). Once per message; nothing for id 0.
void Post_Message(int id);

// Frees the buffer's texts and makes it free (nothing when both NOOUTMSG
// and NOPRBMSG are set).
void SimMsgRelease(int id);

// The buffer of an id (null when none); id 0 claims a free buffer, growing
// the ring by one when none is free.
SimMsgBuffer* SimMsgFind(int id);

// The referenced id of a message; 0 when it has none or no buffer.
int SimMsgRefId(int id);

// The id a later report names as the cause of message `id`: the message's
// own referenced id when its buffer still holds one (the explanation it
// already points to), else `id` itself. 0 stays 0.
int SimMsgMapId(int id);

// Frees the whole ring, restarts the ids at 1 and the job's message count
// at 0 (digital termination).
void SimMsgFreeAll();

// The job's digital warning count (the "DIGITAL" category's counter) and
// its reset (digital termination).
int SimMsgDigitalWarnings();
void SimMsgDigitalWarningsReset();

// Name of a kind ("-invalid-" for 0, "" for kinds without a name), of a
// category and of a severity.
const char* SimMsgKindName(int kind);
const char* SimMsgCategoryName(int category);
const char* SimMsgSeverityName(int severity);
