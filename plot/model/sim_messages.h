// The simulation messages of the loaded data: timing violations, glitches,
// ambiguities and the like that a digital or mixed simulation wrote into
// its data file, each tied to a section, a time, a device and nodes. One
// sorted list holds them: loaded from the KEY=value texts of the data file
// (continuations merged into the message they continue), sorted by up to
// four keys, copied, found behind the marker of a digital trace, and their
// nodes added as traces. Everything it reads of the data goes through the
// host (plot/model/plot_host.h).
#pragma once

#include <cstdint>
#include <string>

// Sort keys, most significant first in SimMessageList::sortKeys.
enum : std::uint8_t { kSimKeySection = 1, kSimKeyX = 2, kSimKeyType = 3, kSimKeyDevice = 4 };

// SimMessageList::flags.
enum : std::uint8_t {
  kSimListSeveralSections = 1,  // bit 0
  kSimListClearedOnCopy = 2,    // bit 1: a copy of the list has it cleared
  kSimListViewRange = 4,        // bit 2: some message has a computed view range
  kSimListClassOne = 8,         // bit 3: some message is of class 1
  kSimListNew = 48,             // bits 4 and 5, set on every new list
};

// SimMessage::present.
enum : std::uint8_t {
  kSimHasX = 2,         // XV given (or a view range computed)
  kSimHasX0 = 4,        // X0 given
  kSimHasX1 = 8,        // X1 given
  kSimHasInterval = 16, // C0 or C1 given (or a view range computed)
};

// The class of a message that continues the message named by its REF.
constexpr std::int16_t kSimClassContinuation = 5;
// Limits of what one message brings.
constexpr int kSimMessageTextMax = 512;   // characters of one message's text as read
constexpr int kSimMessageNodesMax = 75;   // node names of NOD
constexpr int kSimMessageSubsectionsMax = 100;
constexpr int kSimMessageTypeMax = 42;

struct SimMessage {
  std::int16_t section;    // from 1
  std::int16_t number;     // NUM
  std::int16_t reference;  // REF
  std::int16_t messageClass;  // CLS
  std::int16_t type;       // TYP: index into the type names, 0 when invalid
  std::int16_t severity;   // SVR, default 1
  double x;                // XV: time of the message
  double x0, x1;           // X0, X1; after a continuation the view range
  double c0, c1;           // C0, C1
  char* title;             // TTL
  char* text;              // MSG
  char* device;            // DEV
  char* knownNodes;        // NOD names that exist in the data, blank separated
  char* otherNodes;        // the other NOD names
  SimMessage* next;
  std::uint8_t present;
};

struct SimMessageList {
  SimMessage* head;
  std::int16_t maxSeverity;  // largest severity, at most 3 (1 when empty)
  std::uint8_t sortKeys[4];  // most significant first
  std::uint8_t flags;
  char unitLetter;           // unit letter of the first data file's sweep variable
};

// The name of message type index ("-invalid-" for 0 and for indexes
// without a name).
const char* SimMessageTypeName(int type);

// An empty list: one loaded section gives flags 48 and keys 2, 3, 4, 1,
// several give flags 49 and keys 1, 2, 3, 4. Null when no storage is left.
SimMessageList* SimMessageListNew();
// Reads the messages of the loaded sections from firstSection on and
// appends them (sorted by the list's keys).
void SimMessageListLoad(SimMessageList* list, int firstSection);
// A deep copy (flag bit 1 cleared), or null when storage runs out.
SimMessageList* SimMessageListCopy(const SimMessageList* list);
// Frees every message, its texts and the list; null does nothing.
void SimMessageListFree(SimMessageList* list);
// Makes key (1 to 4) the most significant and, when it was not already,
// sorts the list by it (the former order kept within equal values).
void SimMessageListSetPrimaryKey(SimMessageList* list, int key);
// Adds the message's known nodes (each with "@section" behind it when
// several sections are loaded) as traces to plot plotIndex: the host's
// TraceAdd answer, -1 when the message has no known node.
int SimMessageAddTraces(const SimMessageList* list, const SimMessage* message, int plotIndex);

// One message text as the data file gives it (entries "KEY=value" each
// ended by a NUL, an empty entry or the end of text ending them) read into
// message: every field as its key gives it, the defaults otherwise; nodes
// are split by MessageNodeKnown of the host with the section suffix when
// several is set. A text without storage for its copy stays empty.
void SimMessageParse(const std::string& text, int section, bool several, SimMessage* message);
// Frees the texts of a message and the record.
void SimMessageFree(SimMessage* message);

// The plot and the index of the shown digital trace whose row lies at the
// device point (y <= row y <= y + charHeight): 1, or 0 when none.
int DigitalTraceAtPoint(int x, int y, int* plotIndex, int* traceIndex);
// The message behind the marker of the digital trace at the device point:
// the trace must be a single data signal, the last change of that signal
// at or before the point's x a message marker; the list is loaded from
// section 0 when it is empty. Null when there is none.
SimMessage* SimMessageAtPoint(int x, int y, SimMessageList* list);
