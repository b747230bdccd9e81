// The resumable line scanner of design files (scanNextDependency): the
// driver over the scan states, the reading of lines, and the sections of a
// schematic that it handles itself: views, libraries, analysis libraries,
// and the symbol lookups that follow part and port records.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "orvath/files/find_file.h"
#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/library_line.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"

// --- shared pieces -------------------------------------------------------------

void ScanOutput::text(const std::string& t) {
  // A failed write sets a flag that later good writes do not clear, so a caller can write many
  // lines and ask once at the end.
  if (!t.empty() && std::fwrite(t.data(), 1, t.size(), file) != t.size()) failure = true;
}

void ScanOutput::line(const std::string& t) {
  text(t);
  text(crlf ? "\r\n" : "\n");
}

// Replaces bytes in place, counted from the start of the file, and does not shift what follows, so
// a longer text would run over the bytes after it. The stream then returns to the end, where
// ordinary writing goes on.
void ScanOutput::overwrite(long position, const std::string& t) {
  if (std::fseek(file, position, SEEK_SET) != 0) {
    failure = true;
    return;
  }
  text(t);
  std::fseek(file, 0, SEEK_END);
}

ScanData& SharedScanData() {
  // One instance serves every scan and keeps its values between calls, so whoever starts a scan
  // has to reset what that scan counts on.
  static ScanData data;
  return data;
}

bool ReadScanLine(ScanPass& p) {
  // The line handed back is still in p.line and is simply given out again. The flag lives in the
  // pass, so a handler that sets it has to answer 0 to keep the driver in the same pass.
  if (p.pushBack) {
    p.pushBack = false;
    return true;
  }
  static char* buffer = nullptr;
  static size_t capacity = 0;
  // getline enlarges the static buffer when needed and later calls reuse it. End of file and a
  // read error both give -1 and end the pass alike.
  const ssize_t n = getline(&buffer, &capacity, p.in);
  if (n <= 0) {
    p.end = true;
    p.line.clear();
    return false;
  }
  p.line.assign(buffer, static_cast<size_t>(n));
  // Only the line end goes: a carriage return inside the line is text.
  if (!p.line.empty() && p.line.back() == '\n') p.line.pop_back();
  while (!p.line.empty() && p.line.back() == '\r') p.line.pop_back();
  return true;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string LowerCase(const std::string& text) {
  std::string out(text);
  // The cast keeps characters above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The step by which a reference reaches the function object. The path returned is what
// resolveReference left, so a fix-up writes this text and not the one it was given.
pathstring DesignFileItem::reportPath(InternalFunctionObject* fo, const std::string& text, int fromLibrary,
                                      int fromListing) {
  pathstring path(text.c_str());
  path.tidyUp(0);
  fo->resolveReference(path, fromLibrary, fromListing);
  return path;
}

std::string DesignFileItem::librarySearchPath() const {
  std::string searchPath;
  if (workspace)
    for (const pathstring& dir : workspace->libraryDirectories) {
      // Directories are quoted and joined by semicolons: C:\a and C:\b give "C:\a";"C:\b".
      if (!searchPath.empty()) searchPath += ';';
      searchPath += "\"" + dir + "\"";
    }
  return searchPath;
}

std::string DesignFileItem::searchFile(const std::string& name, const char* defaultExt) const {
  std::string result;
  findFile(directory.c_str(), librarySearchPath().c_str(), name.c_str(), defaultExt, result);
  return result;
}

// --- the driver ------------------------------------------------------------------

int DesignFileItem::scanNextDependency(FILE* in, ScanOutput* out, std::string& name, InternalFunctionObject* fo,
                                       int* state) {
  // Each call starts with a new pass and an empty line; what must outlast the call is in *state
  // and in the shared data.
  ScanPass p{in, out, fo, state, name, std::string(), false, false};
  ScanData& data = SharedScanData();
  const DME_fileTypeEnum::eType type = getFileType().value();
  int found = 0;
  // Handlers that answer 0 keep the loop going, so one call may read many lines. It returns
  // non-zero at a reference and 0 once the file has ended.
  while (!p.end && !found) {
    switch (*state) {
      case TopLevel: {
        if (!ReadScanLine(p)) {
          if ((type == DME_fileTypeEnum::SCH || type == DME_fileTypeEnum::SCV) && out) pageLocatorFixUp(p);
          if (type == DME_fileTypeEnum::CIR) {
            // A circuit file's model-usage listing is read after its last line; a schematic's is
            // read at the end of its analysis section.
            readModelUsageListing(fo);
            data.circuitLines = 0;
          }
          break;
        }
        switch (type) {
          case DME_fileTypeEnum::CIR:
            // The first line of a circuit file is its title, never a
            // statement: a fix-up keeps it first and notes the file's
            // name in a comment after it.
            if (++data.circuitLines == 1) {
              p.copy();
              if (out) out->line("* " + fileName);
              break;
            }
            found = scanCircuitLine(p);
            break;
          case DME_fileTypeEnum::LIB: found = scanCircuitLine(p); break;
          case DME_fileTypeEnum::DO: found = scanDoFileLine(p); break;
          case DME_fileTypeEnum::DSL: found = scanLogicSourceLine(p); break;
          case DME_fileTypeEnum::NLF: found = scanNetlistLine(p); break;
          case DME_fileTypeEnum::TZA:
          case DME_fileTypeEnum::TZV: found = scanBoardLine(p); break;
          case DME_fileTypeEnum::SCH:
          case DME_fileTypeEnum::SCV: found = scanSchematicLine(p); break;
          case DME_fileTypeEnum::SLB: found = scanSymbolLibraryLine(p); break;
          default: p.end = true; break;
        }
        break;
      }
      case Views: found = scanViewsLine(p); break;
      case Libraries: found = scanLibrariesLine(p); break;
      case PageIndex: found = scanPageIndexLine(p); break;
      case SymbolIndex: found = scanSymbolIndexLine(p); break;
      case PartSymbol:
      case PortSymbol:
        // scanPartSymbol reads no line but works on the one in p.line, so this state has to be
        // entered within the same pass. The state returns to the top level afterwards, whatever
        // was found.
        found = scanPartSymbol(p, *state == PortSymbol);
        *state = TopLevel;
        break;
      case Symbols: found = scanSymbolLine(p); break;
      case LibraryViews: found = scanSymbolViewLine(p); break;
      case AnalysisLibraries: found = scanAnalysisLine(p); break;
      case SymbolIndexFixUp:
        if (type == DME_fileTypeEnum::SLB && out) symbolLocatorFixUp(p);
        p.end = true;
        break;
      default: p.end = true; break;
    }
  }
  // Wherever the file ended, the locators of a rewrite are settled.
  if (p.end && out) {
    // A schematic that ends at top level has been through pageLocatorFixUp above already, so that
    // method has to bear being called twice in one pass.
    if (type == DME_fileTypeEnum::SCH || type == DME_fileTypeEnum::SCV) pageLocatorFixUp(p);
    if (type == DME_fileTypeEnum::SLB) symbolLocatorFixUp(p);
  }
  return found;
}

// --- schematic sections ----------------------------------------------------------------

namespace {

// The common end of a section: a line that starts with '@' or '*' goes back
// to the top level.
bool EndsSection(ScanPass& p) {
  // An empty line does not end a section, and testing for it first keeps the look at the first
  // character in range.
  if (p.line.empty() || (p.line[0] != '@' && p.line[0] != '*')) return false;
  // The line belongs to the top level, which gets it from the next ReadScanLine.
  p.pushBack = true;
  *p.state = TopLevel;
  return true;
}

}  // namespace

int DesignFileItem::scanViewsLine(ScanPass& p) {
  if (!ReadScanLine(p) || EndsSection(p)) return 0;
  // The last '=' divides the line, so "a=b=amp" has the file "amp", and a rewrite keeps "a=b" as
  // it was.
  const size_t eq = p.line.rfind('=');
  if (eq == std::string::npos) {
    p.copy();  // not a view; kept as it stands
    return 0;
  }
  std::string file = p.line.substr(eq + 1);
  // "amp" becomes "amp.SCH", while "amp.scv" is kept.
  if (file.find('.') == std::string::npos) file += ".SCH";
  p.name = file;
  const pathstring reported = reportPath(p.fo, file, 0, 0);
  if (p.out) p.out->line(p.line.substr(0, eq) + "=" + reported);
  return 1;
}

// Answers 0 even when a line names libraries: they are reported and attached here, and the driver
// goes straight on to the next line.
int DesignFileItem::scanLibrariesLine(ScanPass& p) {
  if (!ReadScanLine(p)) return 0;
  if (EndsSection(p)) {
    p.name.clear();
    // The line that ended the section has been pushed back and not yet written, so the extra lines
    // land inside the section, ahead of it.
    if (p.out)
      if (auto extra = p.fo->getLibraryLines())
        for (const std::string& l : *extra) p.out->line(l);
    return 0;
  }
  // Blank lines of this section are not carried into a rewrite.
  if (p.line.empty()) return 0;
  UtlString symbolName, packageName;
  parseLibraryLine(p.line.c_str(), symbolName, packageName);
  pathstring symbolPath, packagePath;
  const std::string names[2] = {static_cast<const char*>(symbolName), static_cast<const char*>(packageName)};
  const char* extensions[2] = {".slb", ".plb"};
  pathstring* paths[2] = {&symbolPath, &packagePath};
  for (int i = 0; i < 2; ++i) {
    if (names[i].empty()) continue;
    // The library as found is attached; the text a fix-up writes may name
    // where a copy puts it instead.
    const std::string found = searchFile(names[i], extensions[i]);
    *paths[i] = reportPath(p.fo, found, 0, 0);
    pathstring source(found.c_str());
    source.tidyUp(0);
    attachLibrary(p.out ? source : *paths[i]);
  }
  if (!p.out) return 0;
  if (!symbolPath.empty()) {
    // The line takes its name from the symbol library; a package library adds just its extension
    // after a comma. With a package library alone, the form below starts the brackets with the
    // comma to show that the first place is empty.
    std::string l = "\"" + std::string(symbolPath.getNameNoExt()) + "\"  [" + std::string(symbolPath.getExt());
    if (!packagePath.empty()) l += "," + std::string(packagePath.getExt());
    p.out->line(l + "]");
  } else if (!packagePath.empty()) {
    p.out->line("\"" + std::string(packagePath.getNameNoExt()) + "\"  [," + std::string(packagePath.getExt()) + "]");
  } else {
    p.copy();
  }
  return 0;
}

int DesignFileItem::scanAnalysisLine(ScanPass& p) {
  ScanData& data = SharedScanData();
  if (!ReadScanLine(p)) return 0;
  if (EndsSection(p)) {
    data.continuation.clear();
    readModelUsageListing(p.fo);
    if (p.out)
      if (auto extra = p.fo->getModelLibraries())
        for (const std::string& l : *extra) p.out->line(".LIB " + l);
    return 0;
  }
  struct Row {
    const char* prefix;
    const char* keyword;
    size_t from;
  };
  // The number is where the file name starts: the length of the prefix and one more for the
  // separator. ".lib nom.lib" is cut at 5 and gives "nom.lib".
  static const Row rows[] = {{".lib", ".LIB ", 5}, {".stmlib", ".STMLIB ", 8}, {".inc", ".INC ", 5}};
  std::string nameText;
  bool recognised = false;
  for (const Row& r : rows)
    if (StartsWithNoCase(p.line, r.prefix)) {
      data.continuation = r.keyword;
      nameText = p.line.size() > r.from ? p.line.substr(r.from) : "";
      recognised = true;
      break;
    }
  // A '+' line carries on the last library or include statement; without one in force it is copied
  // as it stands.
  if (!recognised && !p.line.empty() && p.line[0] == '+' && !data.continuation.empty()) {
    nameText = p.line.substr(1);
    recognised = true;
  }
  if (!recognised) {
    // Any other line, even a blank one, ends the statement, so a '+' after it no longer names a
    // file.
    data.continuation.clear();
    p.copy();
    return 0;
  }
  p.name = nameText;
  const pathstring reported = reportPath(p.fo, nameText, 0, 0);
  if (p.out) {
    // A continuation is written as a statement of its own. After ".lib a.lib", the line "+b.lib"
    // becomes ".LIB  b.lib" if the path is left unchanged; the second space comes from the
    // separator added here.
    if (p.line[0] == '+')
      p.out->line(data.continuation + " " + reported);
    else
      p.out->line(data.continuation + reported);
  }
  return 1;
}

int DesignFileItem::scanPartSymbol(ScanPass& p, bool port) {
  ScanData& data = SharedScanData();
  // Skips the five characters of the record's keyword and takes the second word as the symbol:
  // "part 12 R1" gives 12 and then R1. A shorter line yields an empty symbol, for which no lookup
  // is made.
  std::istringstream words(p.line.size() > 5 ? p.line.substr(5) : "");
  std::string first, symbol;
  words >> first >> symbol;
  data.partName = symbol;
  if (LibraryIndexEntry* record = symbol.empty() ? nullptr : findSymbol(symbol.c_str(), p.fo)) {
    data.libraryName = record->owner->getPath();
    p.name = data.libraryName;
    // The 1 marks a library found through a symbol, which a dependency scan files as a system
    // dependency. The rewritten path is dropped, so p.name keeps the library's own path.
    reportPath(p.fo, data.libraryName, 1, 0);
    if (!port) followPartSymbol(record, p.fo);
    return 1;
  }
  // A port without a known symbol refers to nothing further. A part may still name a file in an
  // attribute on its line, which is looked for with ".sch" as the default extension.
  if (port) return 0;
  const size_t value = attributeFileValue(p.line);
  if (value == std::string::npos) return 0;
  p.name = searchFile(pathstring(p.line.substr(value).c_str()), ".sch");
  reportPath(p.fo, p.name, 0, 0);
  return 1;
}
