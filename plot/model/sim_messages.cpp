// The simulation message list (see the header). Texts are read entry by
// entry; numbers that do not fit their field, or are not numbers, count as
// absent, so that a damaged file gives defaults and never undefined values.
#include "plot/model/sim_messages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_part_at_point.h"

namespace {

// Message type names by index; indexes 12-23 and 35-39 have none.
struct TypeRow {
  int index;
  const char* name;
};
constexpr TypeRow kTypeNames[] = {
    {0, "-invalid-"},
    {1, "SETUP"},
    {2, "HOLD"},
    {3, "WIDTH/MIN-LOW"},
    {4, "WIDTH/MIN-HIGH"},
    {5, "MAX-FREQUENCY"},
    {6, "MIN-FREQUENCY"},
    {7, "GENERAL"},
    {8, "SETUP/HOLD"},
    {9, "WIDTH"},
    {10, "FREQ"},
    {11, "RELEASE"},
    {24, "CUMULATIVE AMBIGUITY"},
    {25, "SUPPRESSED GLITCH"},
    {26, "AMBIGUITY CONVERGENCE"},
    {27, "AMBIGUITY RECONVERGENCE"},
    {28, "NET DRIVE CONFLICT"},
    {29, "OSCILLATION"},
    {30, "DIGITAL INPUT VOLTAGE"},
    {31, "GLITCH"},
    {32, "PERSISTENT"},
    {33, "INVALID TRANSITION"},
    {34, "TIMING"},
    {40, "STRESS VIOLATION (VOLTAGE)"},
    {41, "STRESS VIOLATION (CURRENT)"},
    {42, "STRESS VIOLATION (POWER)"},
};

bool TypeNamed(int type) {
  return std::any_of(std::begin(kTypeNames), std::end(kTypeNames), [type](const TypeRow& r) { return r.index == type; });
}

// The value of the first entry "key=value" of the entries, or null.
const char* FindKey(const std::vector<std::string>& entries, const char* key) {
  const std::size_t n = std::strlen(key);
  for (const std::string& e : entries)
    if (e.size() > n && e.compare(0, n, key) == 0 && e[n] == '=') return e.c_str() + n + 1;
  return nullptr;
}

// A whole 16-bit integer: true with it, false for anything else.
bool ReadShort(const char* text, std::int16_t* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || v < INT16_MIN || v > INT16_MAX) return false;
  *value = static_cast<std::int16_t>(v);
  return true;
}

// A finite number: true with it.
bool ReadReal(const char* text, double* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// The entries of a message text: up to its first empty entry, the text
// taken to at most kSimMessageTextMax characters.
std::vector<std::string> Entries(const std::string& text) {
  const std::size_t size = std::min<std::size_t>(text.size(), kSimMessageTextMax);
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < size;) {
    std::size_t end = at;
    while (end < size && text[end] != '\0') ++end;
    if (end == at) break;
    entries.emplace_back(text, at, end - at);
    at = end + 1;
  }
  return entries;
}

// Sets *text to a copy of value (null stays null); false when no storage.
bool TextField(const char* value, char** text) {
  if (!value) return true;
  *text = PlotStrDup(value);
  return *text != nullptr;
}

// A text of a message read: a copy of value; without storage it stays
// empty and the message is kept.
void MessageText(const char* value, char** text) { TextField(value, text); }

// The node names of NOD (at most kSimMessageNodesMax), split into those the
// data knows and the others.
void SplitNodes(const char* nodes, int section, bool several, SimMessage* m) {
  std::string known, other;
  int count = 0;
  for (const char* p = nodes; *p && count < kSimMessageNodesMax;) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (p == start) break;
    const std::string name(start, p);
    ++count;
    std::string lookup = name;
    if (several) lookup += "@" + std::to_string(section);
    std::string& into = Host().MessageNodeKnown(lookup.c_str()) ? known : other;
    if (!into.empty()) into += ' ';
    into += name;
  }
  MessageText(known.empty() ? nullptr : known.c_str(), &m->knownNodes);
  MessageText(other.empty() ? nullptr : other.c_str(), &m->otherNodes);
}

// The key value of a message for sorting.
const char* TextKey(const SimMessage* m, int key) {
  if (key == kSimKeyType) return SimMessageTypeName(m->type);
  return m->device ? m->device : "";
}

bool Less(const SimMessage* a, const SimMessage* b, int key) {
  switch (key) {
    case kSimKeySection: return a->section < b->section;
    case kSimKeyX: return a->x < b->x;
    default: return std::strcmp(TextKey(a, key), TextKey(b, key)) < 0;  // byte order (unsigned)
  }
}

// A stable sort of the linked messages by one key; the new head.
SimMessage* SortBy(SimMessage* head, int key) {
  std::vector<SimMessage*> items;
  for (SimMessage* m = head; m; m = m->next) items.push_back(m);
  if (items.size() < 2) return head;
  std::stable_sort(items.begin(), items.end(), [key](const SimMessage* a, const SimMessage* b) { return Less(a, b, key); });
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->next = items[i + 1];
  items.back()->next = nullptr;
  return items.front();
}

// Sorted by the keys from position first on, least significant first.
SimMessage* SortByKeys(SimMessage* head, const SimMessageList& list, int first, bool skipSection) {
  for (int k = 3; k >= first; --k) {
    const int key = list.sortKeys[k];
    if (skipSection && key == kSimKeySection) continue;
    head = SortBy(head, key);
  }
  return head;
}

int LoadedSections() {
  LoadedSectionInfo info;
  int n = 0;
  while (Host().LoadedSectionMessageInfo(n, &info)) ++n;
  return n;
}

// The view range of a message continued up to X1: x and c0 become X0, c1
// X1, x0..x1 the interval widened by an eighth of its width on each side
// (5 % of the section's extent for an interval of no width), kept inside
// the section's extent. An AC section does this on the logarithms when
// every value is positive; otherwise linearly.
void ViewRangeCompute(SimMessage* m, const LoadedSectionInfo& section) {
  const double low = std::min(section.xFirst, section.xLast), high = std::max(section.xFirst, section.xLast);
  const bool logarithmic = section.ac && m->x0 > 0 && m->x1 > 0 && low > 0;
  auto in = [logarithmic](double v) { return logarithmic ? std::log10(v) : v; };
  auto out = [logarithmic](double v) { return logarithmic ? std::pow(10.0, v) : v; };
  const double a = in(m->x0), b = in(m->x1);
  const double margin = b != a ? (b - a) / 8 : (in(high) - in(low)) * 0.05;
  m->x = m->c0 = m->x0;
  m->c1 = m->x1;
  m->x0 = std::clamp(out(a - margin), low, high);
  m->x1 = std::clamp(out(b + margin), low, high);
  m->present |= kSimHasX | kSimHasInterval;
}

// Merges continuation c into the earlier message it continues; false when
// the section has no such message.
bool Continue(SimMessageList* list, SimMessage* sectionHead, const SimMessage& c, const LoadedSectionInfo& section) {
  SimMessage* m = sectionHead;
  while (m && m->number != c.reference) m = m->next;
  if (!m) return false;
  if (!m->text && c.text) m->text = PlotStrDup(c.text);
  if (c.present & kSimHasX1) {
    m->x1 = c.x1;
    m->present |= kSimHasX1;
  }
  if ((m->present & kSimHasX0) && (m->present & kSimHasX1)) {
    ViewRangeCompute(m, section);
    list->flags |= kSimListViewRange;
  }
  return true;
}

SimMessage* NewMessage() { return static_cast<SimMessage*>(PlotAlloc(sizeof(SimMessage))); }

// The messages of one loaded section, in reading order (a record that
// cannot be made ends the reading); the largest severity goes to
// *severity.
SimMessage* SectionRead(SimMessageList* list, int index, bool several, int* severity) {
  LoadedSectionInfo info;
  if (!Host().LoadedSectionMessageInfo(index, &info)) return nullptr;
  SimMessage* head = nullptr;
  SimMessage** tail = &head;
  const int spans = std::clamp(info.spans, 1, kSimMessageSubsectionsMax);
  for (int span = 0; span < spans; ++span) {
    std::string text;
    for (int n = 0; Host().LoadedSectionMessage(index, span, n, &text); ++n) {
      SimMessage* m = NewMessage();
      if (!m) return head;
      SimMessageParse(text, index + 1, several, m);
      if (m->reference > 0 && m->messageClass == kSimClassContinuation) {
        Continue(list, head, *m, info);
        SimMessageFree(m);
        continue;
      }
      if (m->messageClass == 1) list->flags |= kSimListClassOne;
      *severity = std::max<int>(*severity, m->severity);
      *tail = m;
      tail = &m->next;
    }
  }
  return head;
}

void Append(SimMessageList* list, SimMessage* messages) {
  SimMessage** tail = &list->head;
  while (*tail) tail = &(*tail)->next;
  *tail = messages;
}

}  // namespace

const char* SimMessageTypeName(int type) {
  for (const TypeRow& r : kTypeNames)
    if (r.index == type) return r.name;
  return kTypeNames[0].name;
}

void SimMessageParse(const std::string& text, int section, bool several, SimMessage* m) {
  const std::vector<std::string> entries = Entries(text);
  *m = SimMessage{};
  m->section = static_cast<std::int16_t>(std::clamp(section, 0, static_cast<int>(INT16_MAX)));
  m->severity = 1;
  ReadShort(FindKey(entries, "NUM"), &m->number);
  ReadShort(FindKey(entries, "REF"), &m->reference);
  ReadShort(FindKey(entries, "CLS"), &m->messageClass);
  ReadShort(FindKey(entries, "SVR"), &m->severity);
  std::int16_t type = 0;
  if (ReadShort(FindKey(entries, "TYP"), &type) && type >= 0 && type <= kSimMessageTypeMax && TypeNamed(type))
    m->type = type;
  if (ReadReal(FindKey(entries, "XV"), &m->x)) m->present |= kSimHasX;
  if (ReadReal(FindKey(entries, "X0"), &m->x0)) m->present |= kSimHasX0;
  if (ReadReal(FindKey(entries, "X1"), &m->x1)) m->present |= kSimHasX1;
  const bool c0 = ReadReal(FindKey(entries, "C0"), &m->c0);
  const bool c1 = ReadReal(FindKey(entries, "C1"), &m->c1);
  if (c0 && !c1) m->c1 = m->c0;
  if (c1 && !c0) m->c0 = m->c1;
  if (c0 || c1) m->present |= kSimHasInterval;
  MessageText(FindKey(entries, "TTL"), &m->title);
  MessageText(FindKey(entries, "MSG"), &m->text);
  MessageText(FindKey(entries, "DEV"), &m->device);
  if (const char* nodes = FindKey(entries, "NOD")) SplitNodes(nodes, section, several, m);
}

void SimMessageFree(SimMessage* m) {
  if (!m) return;
  for (char* text : {m->title, m->text, m->device, m->knownNodes, m->otherNodes}) std::free(text);
  std::free(m);
}

SimMessageList* SimMessageListNew() {
  auto* list = static_cast<SimMessageList*>(PlotAlloc(sizeof(SimMessageList)));
  if (!list) return nullptr;
  const bool several = LoadedSections() > 1;
  static constexpr std::uint8_t kOne[4] = {kSimKeyX, kSimKeyType, kSimKeyDevice, kSimKeySection};
  static constexpr std::uint8_t kSeveral[4] = {kSimKeySection, kSimKeyX, kSimKeyType, kSimKeyDevice};
  std::memcpy(list->sortKeys, several ? kSeveral : kOne, 4);
  list->flags = static_cast<std::uint8_t>(kSimListNew | (several ? kSimListSeveralSections : 0));
  list->maxSeverity = 1;
  LoadedSectionInfo first;
  list->unitLetter = Host().LoadedSectionMessageInfo(0, &first) ? VariableUnitLetter(first.sweepName.c_str()) : ' ';
  return list;
}

void SimMessageListLoad(SimMessageList* list, int firstSection) {
  if (!list) return;
  const int sections = LoadedSections();
  const bool several = sections > 1;
  const bool sectionFirst = list->sortKeys[0] == kSimKeySection;
  int severity = 0;
  for (int s = std::max(firstSection, 0); s < sections; ++s) {
    SimMessage* messages = SectionRead(list, s, several, &severity);
    if (sectionFirst) messages = SortByKeys(messages, *list, 1, false);
    Append(list, messages);
  }
  if (!sectionFirst) list->head = SortByKeys(list->head, *list, 0, !several);
  if (firstSection == 0) list->maxSeverity = static_cast<std::int16_t>(std::clamp(severity, 1, 3));
}

SimMessageList* SimMessageListCopy(const SimMessageList* list) {
  if (!list) return nullptr;
  auto* copy = static_cast<SimMessageList*>(PlotAlloc(sizeof(SimMessageList)));
  if (!copy) return nullptr;
  *copy = *list;
  copy->head = nullptr;
  copy->flags = static_cast<std::uint8_t>(copy->flags & ~kSimListClearedOnCopy);
  SimMessage** tail = &copy->head;
  for (const SimMessage* m = list->head; m; m = m->next) {
    SimMessage* c = NewMessage();
    if (c) {
      *c = *m;
      c->next = nullptr;
      c->title = c->text = c->device = c->knownNodes = c->otherNodes = nullptr;
    }
    if (!c || !TextField(m->title, &c->title) || !TextField(m->text, &c->text) || !TextField(m->device, &c->device) ||
        !TextField(m->knownNodes, &c->knownNodes) || !TextField(m->otherNodes, &c->otherNodes)) {
      SimMessageFree(c);
      SimMessageListFree(copy);
      return nullptr;
    }
    *tail = c;
    tail = &c->next;
  }
  return copy;
}

void SimMessageListFree(SimMessageList* list) {
  if (!list) return;
  for (SimMessage* m = list->head; m;) {
    SimMessage* next = m->next;
    SimMessageFree(m);
    m = next;
  }
  std::free(list);
}

void SimMessageListSetPrimaryKey(SimMessageList* list, int key) {
  if (!list || key < kSimKeySection || key > kSimKeyDevice) return;
  int at = 0;
  while (at < 4 && list->sortKeys[at] != key) ++at;
  if (at == 0) return;
  if (at == 4) at = 3;  // a key list that lost the key: the least significant makes room
  for (int k = at; k > 0; --k) list->sortKeys[k] = list->sortKeys[k - 1];
  list->sortKeys[0] = static_cast<std::uint8_t>(key);
  list->head = SortBy(list->head, key);
}

int SimMessageAddTraces(const SimMessageList* list, const SimMessage* message, int plotIndex) {
  if (!list || !message || !message->knownNodes || !*message->knownNodes) return -1;
  std::string text;
  const char* p = message->knownNodes;
  while (*p) {
    const char* start = p;
    while (*p && *p != ' ') ++p;
    text.append(start, p);
    if (list->flags & kSimListSeveralSections) text += "@" + std::to_string(message->section);
    while (*p == ' ') text += *p++;
  }
  return Host().TraceAdd(plotIndex, text.c_str(), 2, 0, 0);
}

int DigitalTraceAtPoint(int x, int y, int* plotIndex, int* traceIndex) {
  int plot = 0, part = 0;
  if (!PlotPartAtPoint(x, y, &plot, &part) || part != kPartDigital) return 0;
  const PlotWindowData* w = CurrentPlotData();
  const DigitalArea* area = w->plots[plot]->digital;
  if (!area) return 0;
  DigitalRowMetricsUpdate();
  const int rowHeight = DigitalRowHeight();
  const int last = std::min(area->traceCount, area->firstTrace + area->rows);
  for (int i = std::max(area->firstTrace, 0); i < last; ++i) {
    if (!area->traces[i]) continue;
    int rowY = 0;
    if (DigitalTraceY(*area, i, &rowY) < 0) continue;
    if (y <= rowY && rowY <= y + rowHeight) {
      *plotIndex = plot;
      *traceIndex = i;
      return 1;
    }
  }
  return 0;
}

SimMessage* SimMessageAtPoint(int x, int y, SimMessageList* list) {
  int plot = 0, index = 0;
  if (!list || !DigitalTraceAtPoint(x, y, &plot, &index)) return nullptr;
  const Plot* p = CurrentPlotData()->plots[plot];
  const DigitalTrace* t = p->digital->traces[index];
  // A plain signal made from exactly one data variable.
  if (t->kind != 0 || !t->program || t->program[0] < 0 || t->program[1] != -1) return nullptr;
  int section = 0, number = 0;
  if (!Host().DigitalMessageAt(t->program[0], AxisDeviceToWorld(*p->xAxis, x), &section, &number)) return nullptr;
  if (!list->head) SimMessageListLoad(list, 0);
  for (SimMessage* m = list->head; m; m = m->next)
    if (m->section == section + 1 && m->number == number) return m;
  return nullptr;
}
