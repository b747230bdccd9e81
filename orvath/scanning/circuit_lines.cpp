// The top-level line handlers of circuit files and model libraries, logic
// sources, board netlists, board layouts and autorouter do-files, and the
// model-usage listing of a simulation (which model library definitions a
// run used).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "orvath/files/current_directory.h"
#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "orvath/items/library_file_item.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "simulator/util/text_tokens.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Takes the file name of a recognised command, passes it to reportPath and writes the line again
// around the path that comes back. The result is 1 for such a line and 0 for one copied as it
// stands; p.name is set only for the former.
int DesignFileItem::scanCircuitLine(ScanPass& p) {
  enum Command { Include, Inc, Lib, LoadBias, SaveBias, StmLib };
  struct Row {
    const char* prefix;
    Command command;
    // An index into the line, not the prefix length: 5 skips ".lib" and one separator, while 9
    // lands just past the S of ".LOADBIAS", whose prefix here is one letter short.
    size_t from;  // where the name starts
  };
  // The first matching prefix wins, so ".include" must stay ahead of ".inc", which matches the
  // same lines and would start the name at index 5.
  static const Row rows[] = {{".include", Include, 9}, {".inc", Inc, 5},      {".lib", Lib, 5},
                             {".loadbia", LoadBias, 9}, {".savebia", SaveBias, 9}, {".stmlib", StmLib, 8}};
  const Row* row = nullptr;
  for (const Row& r : rows)
    if (StartsWithNoCase(p.line, r.prefix)) {
      row = &r;
      break;
    }
  std::string line = p.line, tail;
  // Whatever follows the last quote of a .SAVEBIAS line is kept apart and written back unchanged:
  // in .SAVEBIAS "a.bsp" OP the tail is " OP". A line without a quote is copied as if it were no
  // command.
  if (row && row->command == SaveBias) {
    const size_t quote = line.rfind('"');
    if (quote == std::string::npos) row = nullptr;
    else {
      tail = line.substr(quote + 1);
      line.resize(quote + 1);
    }
  }
  if (!row) {
    p.copy();
    return 0;
  }
  // The length test covers a bare command: ".lib" has 4 characters, and substr(5) on it would
  // throw.
  pathstring name(line.size() > row->from ? line.substr(row->from).c_str() : "");
  name.tidyUp(0);
  if (row->command == StmLib && name.getExt().empty() && !name.empty()) name.changeExt("stl");
  bool defaultLibrary = false;
  if (row->command == Lib) {
    // A .LIB with no name, or naming NOM.LIB, stands for the default libraries and is not searched
    // for.
    defaultLibrary = name.empty() || name.compareExactNames("NOM.LIB") == 0;
    if (!defaultLibrary) name = pathstring(searchFile(name, nullptr));
  }
  const pathstring reported = reportPath(p.fo, name, 0, 0);
  p.name = reported;
  // A pass without output still has its path reported and p.name set.
  if (!p.out) return 1;
  switch (row->command) {
    case Include: p.out->line(".INCLUDE " + Quoted(reported)); break;
    case Inc: p.out->line(".INC " + Quoted(reported)); break;
    case Lib:
      // The default becomes one .LIB line for each configured library. If getModelLibraries gives
      // null, control drops to the plain form below, where an empty name is written without
      // quotes.
      if (defaultLibrary)
        if (auto libraries = p.fo->getModelLibraries()) {
          for (const std::string& l : *libraries) p.out->line(".LIB " + Quoted(l));
          break;
        }
      p.out->line(".LIB " + (name.empty() ? std::string(reported) : Quoted(reported)));
      break;
    case LoadBias: p.out->line(".LOADBIAS " + Quoted(reported)); break;
    case SaveBias: p.out->line(".SAVEBIAS " + Quoted(reported) + tail); break;
    case StmLib: p.out->line(".STMLIB " + Quoted(reported)); break;
  }
  return 1;
}

// Handles USE and INCLUDE statements with the same 1 or 0 result as scanCircuitLine; the written
// statement is closed with " ;".
int DesignFileItem::scanLogicSourceLine(ScanPass& p) {
  // A statement keyword stands alone: a blank or a quote follows it
  // (USER_X = ... is no USE statement).
  auto statement = [&](const char* keyword) {
    const size_t n = std::strlen(keyword);
    return StartsWithNoCase(p.line, keyword) && p.line.size() > n &&
           (p.line[n] == ' ' || p.line[n] == '\t' || p.line[n] == '\'');
  };
  const bool use = statement("USE");
  if (!use && !statement("INCLUDE")) {
    p.copy();
    return 0;
  }
  const size_t from = use ? 4 : 8;
  std::string rest = p.line.size() > from ? p.line.substr(from) : "";
  const size_t quote = rest.find('\'');
  if (quote != std::string::npos) {
    // The name ends at the closing quote, a semicolon or the line end, whichever comes first: USE
    // 'abc' ; gives abc.
    const size_t stop = rest.find_first_of("';\n", quote + 1);
    rest = rest.substr(quote + 1, stop == std::string::npos ? std::string::npos : stop - quote - 1);
  }
  pathstring name(rest.c_str());
  name.tidyUp(0);
  if (use && name.getExt().empty() && !name.empty()) name.changeExt("afb");
  pathstring reported = reportPath(p.fo, name, 0, 0);
  p.name = reported;
  // The extension serves the report and p.name, which was set before this; the USE statement
  // itself is written without one.
  if (use) reported.changeExt("");
  if (p.out) p.out->line(std::string(use ? "USE '" : "INCLUDE '") + reported + "' ;");
  return 1;
}

// Shared by the netlist and board handlers. The line is rebuilt from the keyword as passed in and
// the quoted path, so the keyword's original letter case and any further fields are not carried
// over.
int DesignFileItem::scanNamedLine(ScanPass& p, const char* keyword) {
  if (!StartsWithNoCase(p.line, keyword)) {
    p.copy();
    return 0;
  }
  UtlTokenizer fields(p.line.c_str(), " \t", 1, "\"");
  const pathstring reported = reportPath(p.fo, static_cast<const char*>(fields.GetToken(1)), 0, 0);
  p.name = reported;
  if (p.out) p.out->line(std::string(keyword) + " " + Quoted(reported));
  return 1;
}

int DesignFileItem::scanNetlistLine(ScanPass& p) { return scanNamedLine(p, "*localLib"); }
int DesignFileItem::scanBoardLine(ScanPass& p) { return scanNamedLine(p, "*netlistName"); }

// Rebuilds the line word by word, so runs of white space shrink to one blank. Only the first word
// that looks like a path and whose directory exists is replaced; later ones are written as they
// are.
int DesignFileItem::scanDoFileLine(ScanPass& p) {
  if (!p.line.empty() && p.line[0] == '#') {
    p.copy();
    return 0;
  }
  std::istringstream in(p.line);
  std::string word, written;
  bool found = false;
  while (in >> word) {
    if (!found && word.find_first_of("\\/:") != std::string::npos) {
      pathstring path(word.c_str());
      path.tidyUp(0);
      const pathstring dir = path.getPath();
      if (!dir.empty() && dir.existsDirectory()) {
        found = true;
        const pathstring reported = reportPath(p.fo, path, 0, 0);
        p.name = reported;
        if (p.out) {
          // A directory for the file is made only inside the directory the
          // output goes to: a path read from a file never makes one
          // elsewhere.
          const pathstring target = reported.getPath();
          pathstring full = target;
          full.tidyUp(1);
          if (!p.out->directory.empty() && full.isInDirectory(pathstring(p.out->directory.c_str())))
            target.createDirectory();
          std::string shortName;
          reported.getSFN(shortName);
          // With no short name to be had, the reported path is written in full.
          if (shortName.empty()) shortName = reported;
          written += shortName;
        }
        continue;
      }
    }
    // The blank goes after words ahead of the path and before words behind it, so the path itself
    // is written without one.
    if (found) {
      written += ' ';
      written += word;
    } else {
      written += word;
      written += ' ';
    }
  }
  if (p.out) p.out->line(written);
  return found ? 1 : 0;
}

// Turns the listing beside this item, same name with extension MIF, into entries of
// modelReferences. A listing that cannot be opened is passed over without a report.
void DesignFileItem::readModelUsageListing(InternalFunctionObject* fo) {
  pathstring listingPath = fullPath;
  listingPath.changeExt("MIF");
  FILE* f = kfopen(listingPath.c_str(), "rt");
  if (!f) return;
  CurrentDirectoryScope here(directory.c_str());
  char* buffer = nullptr;
  size_t capacity = 0;
  std::string stale;
  bool broken = false;
  while (getline(&buffer, &capacity, f) > 0) {
    const std::string line(buffer);
    std::string library;
    const size_t lib = line.find("lib=");
    // For "lib=a.lib,offset=120,size=45" this gives a.lib. Without a comma or line end the count
    // is huge, and substr stops at the end of the line.
    if (lib != std::string::npos) library = line.substr(lib + 4, line.find_first_of(",\r\n", lib + 4) - lib - 4);
    const size_t off = line.find("offset=");
    const size_t siz = line.find("size=");
    int offset = 0, size = 0;
    // One line lacking a usable field, even a blank one, ends the reading. It breaks out instead
    // of returning so that the buffer and file are released; references made from earlier lines
    // stay.
    if (lib == std::string::npos || library.empty() || off == std::string::npos || siz == std::string::npos ||
        std::sscanf(line.c_str() + off + 7, "%d", &offset) != 1 ||
        std::sscanf(line.c_str() + siz + 5, "%d", &size) != 1) {
      stale = library;
      broken = true;
      break;
    }
    pathstring path(library.c_str());
    path.tidyUp(0);
    // Unlike a malformed line, a library that does not exist is reported at once and the reading
    // goes on.
    if (!path.exists()) {
      fo->issueReport(DME_callBackAction::SimulationMayBeStale, library.c_str(), this);
      continue;
    }
    pathstring schematic = fullPath;
    schematic.changeExt("SCH");
    pathstring absolute = path;
    absolute.assignRelativeTo(directory);
    // A library already attached to the schematic of the same name is skipped here, with neither a
    // reference nor a path report.
    if (workspace && workspace->findItem)
      if (auto* owner = dynamic_cast<DesignFileItem*>(workspace->findItem(schematic.c_str())))
        if (owner->findAttachedLibrary(absolute.c_str())) continue;
    LibraryReference* reference = makeModelReference(path, offset, size);
    // A null reference is passed over and a duplicate deleted; the path is reported in either
    // case.
    if (reference) {
      if (findCachedReference(modelReferences, reference))
        delete reference;
      else
        modelReferences.append(reference);
    }
    reportPath(fo, path, 0, 1);
  }
  std::free(buffer);
  std::fclose(f);
  if (broken) fo->issueReport(DME_callBackAction::SimulationMayBeStale, stale.c_str(), this);
}

// Builds the reference for one definition, identified by its library and offset. Null comes back
// when the workspace yields no LibraryFileItem; nothing has been allocated by then.
LibraryReference* DesignFileItem::makeModelReference(const pathstring& library, int offset, int size) {
  pathstring path = library;
  // A bare file name is taken to lie in the workspace's directory.
  if (path.getPath().empty() && workspace) path.changePath(workspace->directory);
  if (!workspace || !workspace->getLibraryItem) return nullptr;
  auto* item = dynamic_cast<LibraryFileItem*>(workspace->getLibraryItem(path.c_str()));
  if (!item) return nullptr;
  auto* record = new LibraryIndexEntry;
  item->libraryKind = LibraryFileItem::ModelLibrary;
  item->classify();
  record->offset = offset;
  // The record holds one less than the listing's figure: 45 is stored as 44.
  record->size = size - 1;
  record->owner = item;
  char name[32];
  std::snprintf(name, sizeof name, "_%d", offset);
  // The key is in lower case between commas, the reference's name keeps its case: for a path Lib
  // and offset 120 they are ",lib_120," and "Lib_120".
  record->key = "," + LowerCase(std::string(item->getPath()) + name) + ",";
  item->appendEntry(record);
  auto* reference = new LibraryReference;
  reference->library = item;
  reference->record = record;
  reference->name = std::string(item->getPath()) + name;
  return reference;
}
