// The viewer's digital signals for the plot engine: lookups in the
// document's digital variable table, their event lists (read from the data
// file when first needed), the end of the x range, the expansions of a
// definition list and the sections of a data file.
#include <strings.h>

#include "plot/model/digital_trace.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/variable_tables.h"
#include "zovad/expression/macro_expansion.h"
#include "zovad/expression/trace_compile.h"

namespace {

// The comparison ignores case and tries every alias; a variable without a name list matches
// nothing.
bool HasName(const DigitalVariable& v, const std::string& name) {
  if (!v.names) return false;
  for (const std::string& alias : *v.names)
    if (strcasecmp(alias.c_str(), name.c_str()) == 0) return true;
  return false;
}

// The index must lie inside the digital table and a document must be loaded, as neither is tested
// here. The pointer leads into the section's own storage, so a change made through it changes the
// loaded data.
SignalEvents* EventsOf(DUzavuZer& doc, std::int32_t index) {
  const DigitalVariable& v = doc.digitalTable[static_cast<std::size_t>(index)];
  DataSection& s = *doc.sections[static_cast<std::size_t>(v.section)];
  return &s.digitalEvents[static_cast<std::size_t>(v.column)];
}

}  // namespace

int ViewerPlotHost::DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) {
  *count = 0;
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || room < 1) return 0;
  const std::string wanted = name;
  const auto& table = doc->digitalTable;
  // A suffix counts as a section number only when several sections are loaded. It is 1-based and
  // compared as text: "CLK@2" finds CLK in section index 1, while "CLK@02" does not. Without a
  // match the whole name, '@' included, goes to the plain search below.
  if (doc->sections.size() >= 2) {
    const std::size_t at = wanted.rfind('@');
    if (at != std::string::npos) {
      const std::string base = wanted.substr(0, at), section = wanted.substr(at + 1);
      for (std::size_t i = 0; i < table.size(); ++i)
        if (section == std::to_string(table[i].section + 1) && HasName(table[i], base)) {
          indexes[0] = static_cast<std::int32_t>(i);
          *count = 1;
          return 1;
        }
    }
  }
  // Takes the first match of each section and skips the rest of that section. With matches in
  // sections 0, 0, 1 the result is two indexes. This relies on a section's entries standing
  // together in the table, since only the last matched section is remembered.
  int lastSection = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].section == lastSection || !HasName(table[i], wanted)) continue;
    // Too little room counts as not found: the count goes back to 0, though indexes already
    // written stay in the caller's array.
    if (*count >= room) return *count = 0;
    indexes[(*count)++] = static_cast<std::int32_t>(i);
    lastSection = table[i].section;
  }
  return *count > 0 ? 2 : 0;
}

int ViewerPlotHost::DigitalSignalCount() {
  const DUzavuZer* doc = CurrentDocument();
  return doc ? static_cast<int>(doc->digitalTable.size()) : 0;
}

int ViewerPlotHost::DigitalSignalSection(std::int32_t index) {
  return CurrentDocument()->digitalTable[static_cast<std::size_t>(index)].section;
}

int ViewerPlotHost::DigitalColumnsLoad(const std::int32_t* indexes, int count) {
  DUzavuZer* doc = CurrentDocument();
  if (!doc) return 0;
  for (int i = 0; i < count; ++i) {
    DataSection& s = *doc->sections[static_cast<std::size_t>(doc->digitalTable[static_cast<std::size_t>(indexes[i])].section)];
    // A section whose digital rows are all read is passed over, so several signals of one section
    // cost one read. The first failure ends the loop, and sections read before it keep their rows.
    if (s.digitalRowsRead < s.digitalRows && DigitalRowsRead(*doc, s, s.digitalRows) != 0) return 0;
  }
  return 1;
}

// Nothing is read here: the list holds just the rows loaded so far, so DigitalColumnsLoad has to
// come first for a complete one.
std::int32_t ViewerPlotHost::DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) {
  const SignalEvents* e = EventsOf(*CurrentDocument(), index);
  *first = e->first;
  return e->count;
}

void ViewerPlotHost::DigitalSignalDropLast(std::int32_t index) { EventsOf(*CurrentDocument(), index)->DropLast(); }

double ViewerPlotHost::DataRangeEnd() {
  const DUzavuZer* doc = CurrentDocument();
  return doc && !doc->sections.empty() ? doc->sections[0]->sweepEnd : 0;
}

int ViewerPlotHost::DefinitionTextExpand(std::string* text) {
  // Macros go first, so that data file references brought in by a macro's text are resolved as
  // well.
  if (ExpandMacros(text, 0) != 0) return 0;
  return DataFileRefsResolve(CurrentExprEnvironment(0), text) ? 1 : 0;
}

int ViewerPlotHost::DataFileSections(int file, int* firstSection, int* sectionCount) {
  const DUzavuZer* doc = CurrentDocument();
  // File numbers start at 1; one out of range leaves both outputs untouched.
  if (!doc || file < 1 || file > static_cast<int>(doc->dataFiles.size())) return 0;
  const DataFileEntry* entry = doc->dataFiles[static_cast<std::size_t>(file - 1)];
  *firstSection = 0;
  *sectionCount = 0;
  for (std::size_t i = 0; i < doc->sections.size(); ++i)
    if (doc->sections[i]->entry == entry) {
      // The section number handed out is 1-based too: with sections of files A, A, B, file 2 gives
      // first section 3 and count 1.
      if (*sectionCount == 0) *firstSection = static_cast<int>(i) + 1;
      ++*sectionCount;
    }
  return *sectionCount > 0 ? 1 : 0;
}
