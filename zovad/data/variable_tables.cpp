// The variable tables of the loaded data sections and the growth of a file
// the simulator still writes.
#include "zovad/data/variable_tables.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "plot/model/digital_evaluate.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/data_request.h"
#include "zovad/app/viewer_document.h"

namespace {

constexpr char kInvalidFormat[] = "Invalid zovad data file format\n";

int Request(DataFile* file, int kind, int sub, int a, int b, void* data) { return DataAsk(file, kind, sub, a, b, data); }

DataFile* FileOf(const DataSection& s) { return s.entry ? s.entry->file : nullptr; }

bool DigitalOnly(const DataSection& s) { return s.dataType == kDataDigital; }

int AnalogColumnsOf(const DataSection& s) { return DigitalOnly(s) ? 0 : std::max(s.analogColumns, 0); }

std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

void ShowInvalidFormat() {
  MessageBufferPrintf(kInvalidFormat);
  MessageBufferShow();
}

// The names of the first section's sweep variable: its first analog name
// entry, or, for a section the reader gives no analog names (digital only),
// the sweep name of its header.
bool PlaceholderNamesRead(DUzavuZer& doc) {
  doc.placeholderNames.clear();
  if (doc.sections.empty()) return false;
  const DataSection& s = *doc.sections[0];
  DataFile* file = FileOf(s);
  NameRecord reset;
  if (file) Request(file, DATA_ANALOG_NAMES, 0, s.sectionNumber, 0, &reset);  // back to the list's start
  for (;;) {
    NameRecord r;
    if (!file || Request(file, DATA_ANALOG_NAMES, 1, s.sectionNumber, 0, &r) != DATA_OK) break;
    const std::string name = Trimmed(r.text);
    if (name.empty()) return false;
    doc.placeholderNames.push_back(name);
    if (r.endOfEntry) return true;
  }
  if (!doc.placeholderNames.empty()) return true;
  const std::string sweep = Trimmed(s.sweepName);
  if (sweep.empty()) return false;
  doc.placeholderNames.push_back(sweep);
  return true;
}

void AddSectionEntries(DUzavuZer& doc, int index) {
  DataSection& s = *doc.sections[static_cast<size_t>(index)];
  const int analog = AnalogColumnsOf(s);
  doc.firstAnalogIndex[static_cast<size_t>(index)] = analog > 0 ? static_cast<int>(doc.analogTable.size()) : -1;
  for (int c = 0; c < analog; ++c)
    doc.analogTable.push_back(AnalogVariable{&s.analogNames[static_cast<size_t>(c)],
                                             &s.analogValues[static_cast<size_t>(c)], index, c});
  for (int c = 0; c < s.digitalColumns; ++c)
    doc.digitalTable.push_back(DigitalVariable{&s.digitalNames[static_cast<size_t>(c)], index, c});
  ++s.useCount;
}

// Reads what the section's entries need before they are made.
bool SectionPrepare(DataSection& s) {
  const int analog = AnalogColumnsOf(s);
  if (analog > 0 && static_cast<int>(s.analogNames.size()) != analog && !VariableNamesRead(s, false)) return false;
  if (s.digitalColumns > 0 && static_cast<int>(s.digitalNames.size()) != s.digitalColumns &&
      !VariableNamesRead(s, true))
    return false;
  if (static_cast<int>(s.analogValues.size()) != analog) s.analogValues.assign(static_cast<size_t>(analog), {});
  return true;
}

// The section's rows the x values will have.
std::int32_t PointsOf(const DataSection& s) {
  std::int32_t valid = 0;
  for (const DataSubsection& u : s.subsections) valid += u.valid ? 1 : 0;
  const std::int64_t sub = static_cast<std::int64_t>(s.firstSubsectionAnalogRows) * valid;
  return static_cast<std::int32_t>(std::max<std::int64_t>(s.analogRows, std::min<std::int64_t>(sub, INT32_MAX - 1)));
}

}  // namespace

int VariableNamesRead(DataSection& section, bool digital) {
  DataFile* file = FileOf(section);
  const int columns = digital ? section.digitalColumns : section.analogColumns;
  std::vector<VariableNames>& lists = digital ? section.digitalNames : section.analogNames;
  lists.clear();
  if (!file) return 0;
  const int kind = digital ? DATA_DIGITAL_NAMES : DATA_ANALOG_NAMES;
  NameRecord reset;
  Request(file, kind, 0, section.sectionNumber, 0, &reset);  // back to the list's start
  VariableNames current;
  while (static_cast<int>(lists.size()) < columns) {
    NameRecord r;
    if (Request(file, kind, 1, section.sectionNumber, 0, &r) != DATA_OK) break;
    const std::string name = Trimmed(r.text);
    if (name.empty()) break;
    current.push_back(name);
    if (r.endOfEntry) lists.push_back(std::move(current)), current.clear();
  }
  if (static_cast<int>(lists.size()) == columns) return 1;
  lists.clear();
  return 0;
}

bool VariableTablesBuild(DUzavuZer& doc, int first) {
  const int count = static_cast<int>(doc.sections.size());
  if (first <= 0) {
    first = 0;
    doc.analogTable.clear();
    doc.digitalTable.clear();
    doc.firstAnalogIndex.clear();
  }
  // A placeholder left from a build without analog variables goes first.
  if (doc.analogTable.size() == 1 && doc.analogTable[0].names == &doc.placeholderNames) doc.analogTable.clear();
  for (int i = first; i < count; ++i)
    if (!SectionPrepare(*doc.sections[static_cast<size_t>(i)])) {
      ShowInvalidFormat();
      return false;
    }
  const size_t analogBefore = doc.analogTable.size();
  doc.firstAnalogIndex.resize(static_cast<size_t>(count), -1);
  for (int i = first; i < count; ++i) AddSectionEntries(doc, i);
  const bool analogAdded = doc.analogTable.size() > analogBefore || first == 0;
  if (doc.analogTable.empty()) {
    if (!PlaceholderNamesRead(doc)) {
      ShowInvalidFormat();
      return false;
    }
    doc.analogTable.push_back(AnalogVariable{&doc.placeholderNames, nullptr, 0, 0});
  }
  if (analogAdded && !AnalogPointsUpdate(doc, first)) return false;
  DigitalListsInit(doc, first);
  if (analogAdded) MergedXValuesBuild(doc);
  return true;
}

int AnalogPointsUpdate(DUzavuZer& doc, int first) {
  std::int32_t points = first == 0 ? 0 : doc.maxPoints;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < doc.sections.size(); ++i)
    if (!DigitalOnly(*doc.sections[i])) points = std::max(points, PointsOf(*doc.sections[i]));
  doc.maxPoints = points + 1;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < doc.sections.size(); ++i) {
    const int index = doc.firstAnalogIndex[i];
    if (index < 0) continue;
    if (!doc.ColumnsLoad(1, &index)) return 0;
    const AnalogColumnValues& x = doc.sections[i]->analogValues[0];
    if (!x.re.empty()) AutoUpdateProgressRaise(doc, x.re.back());
  }
  return 1;
}

int DigitalListsInit(DUzavuZer& doc, int first) {
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < doc.sections.size(); ++i) {
    DataSection& s = *doc.sections[i];
    if (s.useCount != 1) continue;  // a section another load shares keeps its lists
    s.digitalEvents.clear();
    s.digitalEvents.resize(static_cast<size_t>(std::max(s.digitalColumns, 0)));
    s.digitalRowsRead = 0;
  }
  return 1;
}

void VariableTablesRelease(DUzavuZer& doc) {
  for (DataSection* s : doc.sections) {
    if (--s->useCount > 0) continue;
    s->useCount = 0;
    s->analogNames.clear();
    s->digitalNames.clear();
    s->analogValues.clear();
    s->digitalEvents.clear();
    s->digitalRowsRead = 0;
  }
  doc.mergedX = MergedXValues{};
  doc.analogTable.clear();
  doc.digitalTable.clear();
  DigitalExtendRelease();
  doc.firstAnalogIndex.clear();
  doc.placeholderNames.clear();
  doc.sections.clear();
  doc.maxPoints = 0;
}

void AutoUpdateProgressRaise(DUzavuZer& doc, double x) {
  DataFileEntry* followed = DataFirstLimitedFile(doc);
  if (!followed || doc.sections.empty()) return;
  const DataSection* s = nullptr;
  for (const DataSection* candidate : doc.sections)
    if (candidate->entry == followed) {
      s = candidate;
      break;
    }
  if (!s || s->sweepEnd == s->sweepStart) return;
  const double ratio = (x - s->sweepStart) / (s->sweepEnd - s->sweepStart) * 100.0 + 0.5;
  if (!(ratio >= 0) || ratio > 2e9) return;
  const std::int32_t p = static_cast<std::int32_t>(ratio);
  if (p > followed->autoUpdate) followed->autoUpdate = p;
}

int DigitalRowsRead(DUzavuZer& doc, DataSection& s, std::int32_t rows) {
  if (s.digitalEvents.empty()) return 0;
  const int capacity = std::max(s.digitalColumns, 1);
  std::vector<std::int16_t> nodes(static_cast<size_t>(capacity)), extended(static_cast<size_t>(capacity));
  std::vector<std::uint8_t> states(static_cast<size_t>(capacity)), strengths(static_cast<size_t>(capacity));
  double lastTime = 0;
  bool any = false;
  for (std::int32_t row = std::max(s.digitalRowsRead, 0); row < rows; ++row) {
    DigitalRecord d;
    d.index = row;
    d.nodes = nodes.data();
    d.states = states.data();
    d.strengths = strengths.data();
    d.extended = extended.data();
    d.capacity = capacity;
    if (Request(FileOf(s), DATA_DIGITAL, 2, s.sectionNumber, 0, &d) != DATA_OK) return -2;
    for (int k = 0; k < d.changeCount; ++k) {
      const int column = nodes[static_cast<size_t>(k)] - 1;  // nodes count from 1
      if (column < 0 || column >= static_cast<int>(s.digitalEvents.size())) return -2;
      if (!s.digitalEvents[static_cast<size_t>(column)].AppendChange(
              d.time, states[static_cast<size_t>(k)], strengths[static_cast<size_t>(k)],
              extended[static_cast<size_t>(k)]))
        return -1;
    }
    s.digitalRowsRead = row + 1;
    lastTime = d.time;
    any = true;
  }
  if (any) AutoUpdateProgressRaise(doc, lastTime);
  return 0;
}

namespace {

// The new digital events of the first section, rows from the last one read
// to rows: appended to the lists of their columns.
int DigitalGrow(DUzavuZer& doc, DataSection& s, std::int32_t rows) {
  if (doc.digitalTable.empty() || s.digitalEvents.empty()) return 0;
  const bool started = std::any_of(s.digitalEvents.begin(), s.digitalEvents.end(),
                                   [](const SignalEvents& e) { return e.count > 0; });
  if (!started) return 0;
  return DigitalRowsRead(doc, s, rows);
}

// Has the system hand over the whole pages of [begin, end) for writing in
// one request, so that the writes that follow take no page faults; false
// when it cannot (the pages then come one fault at a time).
bool PagesHandOver(const void* begin, const void* end) {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return false;
  const auto size = static_cast<std::uintptr_t>(page);
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + size - 1) / size * size;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / size * size;
  if (last <= first) return true;
  return madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}

// The values grown to rows. Room beyond them is taken for three more steps
// of this size at least (twice the room before at least) and handed over
// by the system at once: the steps in between then write into memory the
// system has already handed over, where a first write to fresh pages would
// cost a step more than reading its rows. The room is asked for in one
// request, which costs the first step far less than writing it through
// (the way taken where the system has no such request).
std::vector<double> GrownCopy(const std::vector<double>& values, size_t rows) {
  const size_t step = rows - std::min(rows, values.size());
  std::vector<double> bigger;
  bigger.reserve(std::max(rows + 3 * step, 2 * values.capacity()));
  const bool handedOver = PagesHandOver(bigger.data(), bigger.data() + bigger.capacity());
  bigger.assign(values.begin(), values.end());
  if (!handedOver) bigger.resize(bigger.capacity(), 0.0);
  bigger.resize(rows, 0.0);
  return bigger;
}

void GrowColumn(std::vector<double>& values, size_t rows) {
  if (rows > values.capacity()) values = GrownCopy(values, rows);
  else values.resize(rows, 0.0);
}

// The real part may be lent to traces: growing within its room leaves the
// values they show where they are, and a block grown elsewhere stays with
// them.
void GrowColumn(ColumnValues& values, size_t rows) {
  if (values.Narrow()) values.Mine();  // the rows a step adds are written as doubles
  if (rows > values.capacity()) values.Replace(GrownCopy(values.Vector(), rows));
  else if (rows >= values.size()) values.Tail().resize(rows, 0.0);
  else values.Mine().resize(rows, 0.0);
}

bool Grow(AnalogColumnValues& v, std::int32_t rows, bool complex) {
  try {
    GrowColumn(v.re, static_cast<size_t>(rows));
    if (complex || !v.im.empty()) GrowColumn(v.im, static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The new analog rows [old, rows) of the first section: the x values and
// every column read before.
int AnalogGrow(DUzavuZer& doc, DataSection& s, std::int32_t old, std::int32_t rows) {
  if (rows <= old || s.analogValues.empty()) return 0;
  const bool complex = s.valueWidth == 2;
  AnalogColumnValues& x = s.analogValues[0];
  if (!Grow(x, rows, complex)) return -1;
  SweepRecord sweep;
  sweep.first = old;
  sweep.count = rows - old;
  sweep.values = x.re.WriteFrom(static_cast<size_t>(old));
  if (Request(FileOf(s), DATA_SWEEP, 2, s.sectionNumber, 0, &sweep) != DATA_OK) return -2;
  x.loaded = true;
  AutoUpdateProgressRaise(doc, x.re[static_cast<size_t>(rows - 1)]);
  std::vector<ColumnRecord> list;
  for (size_t c = 1; c < s.analogValues.size(); ++c) {
    AnalogColumnValues& v = s.analogValues[c];
    if (!v.loaded) continue;
    if (!Grow(v, rows, complex)) return -1;
    ColumnRecord r;
    r.column = static_cast<std::int16_t>(c);
    r.firstRow = old;
    r.rowCount = rows - old;
    r.re = v.re.WriteFrom(static_cast<size_t>(old));
    r.im = v.im.empty() ? nullptr : v.im.data() + old;
    list.push_back(r);
  }
  if (list.size() == 1) {
    if (Request(FileOf(s), DATA_ANALOG, 3, s.sectionNumber, 0, &list[0]) != DATA_OK) return -2;
  } else if (list.size() > 1) {
    ColumnRecord end;
    end.column = -1;
    list.push_back(end);
    if (Request(FileOf(s), DATA_ANALOG, 4, s.sectionNumber, 0, list.data()) != DATA_OK) return -2;
  }
  return 0;
}

int DataGrowRead(DUzavuZer& doc, std::int32_t* oldRows, std::int32_t* newRows) {
  DataSection& s = *doc.sections[0];
  DataFile* file = FileOf(s);
  if (!file || DataFileRefresh(file) != DATA_OK) return -2;
  SectionHeader h;
  if (Request(file, DATA_SECTION, 1, s.sectionNumber, 0, &h) != DATA_OK) return -2;
  *oldRows = s.analogRows;
  *newRows = std::max(h.analogRows, s.analogRows);
  doc.maxPoints = std::max(doc.maxPoints, *newRows);
  int result = DigitalGrow(doc, s, h.digitalRows);
  if (result != 0) return result;
  s.digitalRows = std::max(s.digitalRows, h.digitalRows);
  result = AnalogGrow(doc, s, *oldRows, *newRows);
  if (result != 0) return result;
  s.analogRows = *newRows;
  s.totalAnalogRows = std::max(s.totalAnalogRows, *newRows);
  s.totalDigitalRows = std::max(s.totalDigitalRows, s.digitalRows);
  return 0;
}

}  // namespace

int DataGrow(DUzavuZer& doc, bool grow, std::int32_t* oldRows, std::int32_t* newRows, bool* reallocated) {
  *reallocated = false;
  if (doc.sections.empty()) return -2;
  *oldRows = *newRows = doc.sections[0]->analogRows;
  if (grow) {
    const int result = DataGrowRead(doc, oldRows, newRows);
    if (result != 0) return result;
  }
  // A second window on the same file finds the shared section grown
  // already: its own merged x values are built still.
  const bool behind = doc.sections.size() == 1 && doc.mergedX.Count() < *newRows;
  if (*newRows == *oldRows && doc.mergedX.Count() > 0 && !behind) return 0;
  const std::int32_t before = doc.mergedX.Count();
  if (!DataAllSectionsDigital(doc) && !MergedXValuesExtend(doc)) return -2;
  *reallocated = doc.mergedX.Count() != before;
  return 0;
}
