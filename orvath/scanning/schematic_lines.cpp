// The top-level line handlers of schematics and symbol libraries, the
// symbol definitions of a symbol library and their view lists, and the
// value of a file attribute in a line.
#include <cstdio>
#include <cstring>
#include <sstream>

#include "orvath/items/design_file_item.h"
#include "orvath/items/library_file_item.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"

// Sorts the lines of schematics and symbol libraries by how they begin, picks out the files they
// refer to and, when p.out is set, writes the lines on with the reported paths in place. A handler
// returns 1 when it has put a path in p.name for the caller, and 0 otherwise. The first two
// handlers get their line already in p.line; the symbol and view handlers read their own. Handlers
// pass control on through *p.state, with pushBack when the next one must see the same line. Block
// positions go to the shared locator records.
size_t attributeFileValue(const std::string& line) {
  // The offset found in the lowered copy is used on the original line, so both must have the same
  // length.
  const std::string lower = LowerCase(line);
  size_t at = lower.find("filename=");
  if (at != std::string::npos)
    at += 9;
  else if (StartsWithNoCase(line, "i "))
    at = line.find('"');
  if (at == std::string::npos) return at;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // Blanks alone count as no value, so callers may index line[value]. In "filename= amp.sch" the
  // result is 10; for an "i " record it is the opening quote itself.
  if (at >= line.size() || line[at] == '\r' || line[at] == '\n') return std::string::npos;
  return at;
}

namespace {

// The first blank-separated word after the key, or "".
std::string WordAfter(const std::string& line, size_t keyEnd) {
  // keyEnd may equal the line length, which gives ""; beyond it substr would throw.
  std::istringstream in(line.substr(keyEnd));
  std::string word;
  in >> word;
  return word;
}

}  // namespace

int DesignFileItem::scanSchematicLine(ScanPass& p) {
  ScanData& data = SharedScanData();
  const std::string& line = p.line;
  if (StartsWithNoCase(line, "port ")) {
    p.copy();
    if (p.fo->wantsHeaderOnly()) *p.state = PortSymbol;
    return 0;
  }
  if (StartsWithNoCase(line, "part ")) {
    // The third word is kept for a later "PART=" without a value. A line with fewer words clears
    // it, so no name lingers from the part before.
    std::istringstream words(line);
    std::string w1, w2, w3;
    words >> w1 >> w2 >> w3;
    data.partName = w3;
    p.copy();
    if (p.fo->wantsHeaderOnly()) *p.state = PartSymbol;
    return 0;
  }
  struct Section {
    const char* prefix;
    ScanState state;
  };
  static const Section sections[] = {{"@VIEWS", Views}, {"@ANALYSIS", AnalysisLibraries}, {"@LIBRARIES", Libraries}};
  if (StartsWithNoCase(line, "@INDEX")) {
    // Must come before the copy and the clear: the last block's size is measured up to the current
    // output end, which must not yet include this line.
    if (p.out) pageLocatorFixUp(p);  // the records of an earlier index
    p.copy();
    data.pageCounter = 0;
    data.pages.clear();
    *p.state = PageIndex;
    return 0;
  }
  if (StartsWithNoCase(line, "*page")) {
    if (p.out) {
      // Taken before the copy, so that the block includes its own "*page" line. If page 1 began at
      // 150 and "*page 2" lands at 400, page 1 gets size 250.
      const long position = p.out->tell();
      p.copy();
      int number = 0;
      std::sscanf(line.c_str() + 5, "%d", &number);
      pageBlockStep(position, number);
    }
    *p.state = TopLevel;
    return 0;
  }
  for (const Section& s : sections)
    if (StartsWithNoCase(line, s.prefix)) {
      p.copy();
      *p.state = s.state;
      return 0;
    }
  // The match is case-sensitive and may lie anywhere in the line. The first key found decides, so
  // "PART=" is not tried once "COMPONENT=" is there.
  for (const char* key : {"COMPONENT=", "PART="}) {
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    std::string package = WordAfter(line, at + std::strlen(key));
    if (package.empty() && key[0] == 'P') package = data.partName;
    // Copied before the lookup, so the line is kept unchanged whether or not the package is found.
    p.copy();
    if (package.empty()) return 0;
    LibraryIndexEntry* record = findPackage(package.c_str(), data.libraryName, "", p.fo);
    if (!record || !record->owner) return 0;
    p.name = record->owner->getPath();
    reportPath(p.fo, p.name, 0, 0);
    return 1;
  }
  const size_t value = attributeFileValue(line);
  if (value == std::string::npos) {
    p.copy();
    return 0;
  }
  pathstring attribute(line.substr(value).c_str());
  attribute.tidyUp(0);
  p.name = searchFile(attribute, ".sch");
  const pathstring reported = reportPath(p.fo, p.name, 0, 0);
  if (p.out) {
    // The path replaces everything from the value on; since value points at the opening quote,
    // both quotes are written anew.
    if (line[value] == '"')
      p.out->line(line.substr(0, value) + "\"" + reported + "\"");
    else
      p.out->line(line.substr(0, value) + reported);
  }
  return 1;
}

int DesignFileItem::scanSymbolLibraryLine(ScanPass& p) {
  ScanData& data = SharedScanData();
  // Returns before any state change, so index, view and symbol lines of such a library all pass
  // through here and report no path.
  if (isSystemLibrary()) {
    p.copy();  // the engine never rewrites a library of the system
    return 0;
  }
  if (StartsWithNoCase(p.line, "a ")) {
    const size_t value = attributeFileValue(p.line);
    if (value == std::string::npos) {
      p.copy();
      return 0;
    }
    p.name = searchFile(p.line.substr(value), ".sch");
    const pathstring reported = reportPath(p.fo, p.name, 0, 0);
    if (p.out) p.out->line(p.line.substr(0, value) + reported);
    return 1;
  }
  if (StartsWithNoCase(p.line, "@INDEX")) {
    if (p.out) symbolLocatorFixUp(p);  // the records of an earlier index
    p.copy();
    // symbolBlockStep pairs blocks with records by order, the first "*symbol" with the first index
    // line, so the count restarts with the records.
    data.symbolCounter = 0;
    data.symbols.clear();
    *p.state = SymbolIndex;
    return 0;
  }
  if (StartsWithNoCase(p.line, "@VIEWS")) {
    p.copy();
    *p.state = LibraryViews;
    return 0;
  }
  if (StartsWithNoCase(p.line, "*symbol")) {
    // The symbol handler takes this same line as its first.
    p.pushBack = true;
    *p.state = Symbols;
    return 0;
  }
  p.copy();
  return 0;
}

int DesignFileItem::scanSymbolLine(ScanPass& p) {
  // Taken before anything is written: if the line read next is a "*symbol", its block starts here.
  const long position = p.out ? p.out->tell() : 0;
  if (!ReadScanLine(p)) {
    *p.state = SymbolIndexFixUp;
    p.end = false;  // the fix-up state ends the scan
    return 0;
  }
  const std::string lower = LowerCase(p.line);
  const size_t keyword = lower.find("*symbol");
  if (keyword != std::string::npos) {
    // Text before the keyword is reported and dropped: "xx*symbol amp" is written as "*symbol
    // amp", so the block still starts at its keyword.
    if (keyword != 0) p.fo->issueReport(DME_callBackAction::LibraryMayBeCorrupt, getPath(), this);
    if (p.out) {
      p.out->line(p.line.substr(keyword));
      symbolBlockStep(position);
    }
    return 0;
  }
  if (lower.compare(0, 2, "a ") == 0) {
    const size_t value = attributeFileValue(p.line);
    if (value == std::string::npos) {
      p.copy();
      return 0;
    }
    p.name = searchFile(p.line.substr(value), ".sch");
    const pathstring reported = reportPath(p.fo, p.name, 0, 0);
    if (p.out) p.out->line(p.line.substr(0, value) + reported);
    return 1;
  }
  if (lower.compare(0, 2, "i ") == 0) {
    const size_t value = attributeFileValue(p.line);
    if (value == std::string::npos) {
      p.copy();
      return 0;
    }
    p.name = searchFile(pathstring(p.line.substr(value).c_str()), ".bmp");
    const pathstring reported = reportPath(p.fo, p.name, 0, 0);
    if (p.out) p.out->line(p.line.substr(0, value) + "\"" + reported + "\"");
    return 1;
  }
  if (lower.compare(0, 6, "@views") == 0) {
    p.copy();
    // Takes the next line in the same call, with the state left at Symbols. If the input ends
    // there, the end flag is traded for the fix-up state, as above.
    const int found = scanSymbolViewLine(p);
    if (p.end) {
      *p.state = SymbolIndexFixUp;
      p.end = false;
    }
    return found;
  }
  p.copy();
  return 0;
}

// Serves both as the handler of the LibraryViews state and as a helper of scanSymbolLine. Only in
// the first role does it change the state, so the symbol handler keeps control after its view
// line.
int DesignFileItem::scanSymbolViewLine(ScanPass& p) {
  const bool inLibraryViews = *p.state == LibraryViews;
  if (!ReadScanLine(p)) {
    if (inLibraryViews) *p.state = TopLevel;
    return 0;
  }
  if (!p.line.empty() && (p.line[0] == '@' || p.line[0] == '*')) {
    p.pushBack = true;
    if (inLibraryViews) *p.state = TopLevel;
    return 0;
  }
  const size_t eq = p.line.find('=');
  // A line without "=", or with "*" right after it, names no file and is copied as it is.
  // Otherwise "name=amp.sch" keeps its first five characters and gets a new path.
  if (eq == std::string::npos || (eq + 1 < p.line.size() && p.line[eq + 1] == '*')) {
    p.copy();
    return 0;
  }
  p.name = searchFile(p.line.substr(eq + 1), ".sch");
  const pathstring reported = reportPath(p.fo, p.name, 0, 0);
  if (p.out) p.out->line(p.line.substr(0, eq + 1) + reported);
  return 1;
}
