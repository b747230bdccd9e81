// The viewer's document: its data fields and what the data layer asks of it.
#include "zovad/app/viewer_document.h"

#include <algorithm>

#include "zovad/app/hub_requests.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/section_list.h"

namespace {

// One setting for the whole program, not one per document; until it is set, it is kAuto with
// amount 0.
LiveUpdateMode g_liveUpdate;
bool g_switchN = false;

// A loaded column still counts as missing when it holds fewer values than the section has rows, so
// a section that has grown is read again. The max keeps a negative row count from turning into a
// huge unsigned size.
bool ColumnInMemory(const DataSection& s, int column) {
  if (column < 0 || column >= static_cast<int>(s.analogValues.size())) return false;
  const AnalogColumnValues& v = s.analogValues[static_cast<size_t>(column)];
  return v.loaded && v.re.size() >= static_cast<size_t>(std::max(s.analogRows, 0));
}

}  // namespace

LiveUpdateMode GetLiveUpdateMode() { return g_liveUpdate; }
void SetLiveUpdateMode(LiveUpdateMode mode) { g_liveUpdate = mode; }
bool StartupSwitchN() { return g_switchN; }
void SetStartupSwitchN(bool on) { g_switchN = on; }

// Works variable by variable and stops at the first failure; columns read for earlier variables
// stay in memory.
int DUzavuZer::ColumnsLoad(int count, const int* indexes, bool asDoubles) {
  for (int i = 0; i < count; ++i) {
    const int index = indexes[i];
    if (index < 0 || index >= static_cast<int>(analogTable.size())) return 0;
    const AnalogVariable& v = analogTable[static_cast<size_t>(index)];
    if (v.section < 0 || v.section >= static_cast<int>(sections.size())) return 0;
    DataSection& s = *sections[static_cast<size_t>(v.section)];
    std::vector<int> missing;
    // Column 0 holds the x values. When the variable is itself column 0, the find keeps it from
    // being listed twice.
    for (int column : {0, v.column})
      if (!ColumnInMemory(s, column) && std::find(missing.begin(), missing.end(), column) == missing.end())
        missing.push_back(column);
    if (missing.empty()) continue;
    // The holders are made with the section's tables (the variable table
    // points at them), never here.
    if (v.column < 0 || v.column >= static_cast<int>(s.analogValues.size()) || !s.entry || !s.entry->reader) return 0;
    DataFileReader& reader = *s.entry->reader;
    if (!(asDoubles ? reader.ReadColumns(s, missing) : reader.ReadColumnsAsStored(s, missing))) return 0;
    // The reader's success is not enough: each column must now hold a value for every analog row,
    // or the caller would index past its end.
    for (int column : missing)
      if (!ColumnInMemory(s, column)) return 0;
  }
  return 1;
}

bool DUzavuZer::LockDataFile(const char* path, int* autoUpdate) {
  // The mode is taken at the time of the call, so SetLiveUpdateMode has to run before the file is
  // obtained to have an effect on it.
  return DataFileObtain(path, GetLiveUpdateMode(), autoUpdate);
}

DataFileEntry* DataFirstLimitedFile(const DUzavuZer& doc) {
  for (DataFileEntry* e : doc.dataFiles)
    if (e->autoUpdate > 0) return e;
  return nullptr;
}

int DataAllSectionsDigital(const DUzavuZer& doc) {
  for (const DataSection* s : doc.sections)
    if (s->dataType != kDataDigital) return 0;
  return 1;
}

const char* SweepName(const DUzavuZer* doc) {
  if (!doc || doc->analogTable.empty() || !doc->analogTable[0].names || doc->analogTable[0].names->empty())
    return nullptr;
  // The pointer is into the document's name list and is valid only while that list stays
  // unchanged.
  return (*doc->analogTable[0].names)[0].c_str();
}

bool DataFirstSectionIsAc(const DUzavuZer* doc) {
  return doc && !doc->sections.empty() && !doc->sections.front()->analysisName.empty() &&
         doc->sections.front()->analysisName[0] == 'A';
}

int SectionCountAnalog(const DUzavuZer* doc) {
  if (!doc) return 0;
  return static_cast<int>(std::count_if(doc->sections.begin(), doc->sections.end(), [](const DataSection* s) {
    return s && s->dataType != kDataDigital && s->analogRows > 0;
  }));
}

int SectionCountNested(const DUzavuZer* doc) {
  if (!doc) return 0;
  return static_cast<int>(std::count_if(doc->sections.begin(), doc->sections.end(), [](const DataSection* s) {
    return s && !s->secondarySweepName.empty();
  }));
}

void DUzavuZer::ResetVariablePositions(const std::int32_t* indexes) {
  const auto count = static_cast<std::int32_t>(analogTable.size());
  // A null list does nothing. The -1 test ends the loop before the range test, which passes over
  // other negative or too large indexes.
  for (const std::int32_t* i = indexes; i && *i != -1; ++i)
    if (*i >= 0 && *i < count) analogTable[static_cast<std::size_t>(*i)].interpolationRow = 0;
}

void DisplayKindUpdate(const DUzavuZer& doc) {
  if (!g_viewerContextSlot || doc.selectedSections.empty()) return;
  const std::string& analysis = doc.selectedSections.front()->analysisName;
  // An empty analysis name is handed on as '\0', so the first character is never read from an
  // empty string.
  const int bit = AnalysisKindBit(analysis.empty() ? '\0' : analysis[0]);
  // Without a kind bit, displayKind keeps its former value.
  if (bit == 0) return;
  // Several sections shown together have kinds of their own.
  g_viewerContextSlot->displayKind = doc.selectedSections.size() < 2 ? bit : bit * 8;
}
