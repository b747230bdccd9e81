// Padstack libraries (".psl"): text files that carry padstack definitions
// from one board or footprint library to another. A library is its header
// line and a "*padStacks" section exactly as the board file writes it.
// The writer puts the design's definitions into one; PadstackLibraryFile
// opens one and reads its definitions into a table.
#pragma once

#include <memory>

#include "common/pathname.h"

class CCommandDialogs;
class CManagedFile;
class PCBDesign;
class PCBItemContext;
class PCBPadstackTable;

// The library's first line (without its line end).
extern const char kPadstackLibraryHeader[];

// The file dialog's kind of padstack libraries (".psl") and its two
// titles (padstack_library.kres).
inline constexpr int kPadstackLibraryFileKind = 18;
inline constexpr int kTitleLoadPadstackLibrary = 32252;    // "Load Padstack Library"
inline constexpr int kTitleExportPadstackLibrary = 32253;  // "Export Padstack Library As"

// The header line, then table as a "*padStacks" section. 0, or the first
// nonzero answer of the header or the section (nothing more is written).
int WritePadstackLibrary(PCBItemContext* view, CManagedFile* file, const PCBPadstackTable& table);

// The export's writing: a copy of every definition of the design (view's
// design) written as a library at path. The file takes path's place only
// once it is written whole, so a failed export leaves what was there. 0
// when written: the design's padstacks-changed flag is then cleared. A
// design without definitions writes nothing and answers -1. Otherwise the
// failure's code (805 for a file that cannot be made, 801 for a write that
// failed), reported once with the path; the flag stays set, so the
// changes are not taken for saved.
int ExportPadstackLibraryTo(PCBItemContext* view, const char* path);

class PadstackLibraryFile {
 public:
  PadstackLibraryFile();
  ~PadstackLibraryFile();
  PadstackLibraryFile(const PadstackLibraryFile&) = delete;
  PadstackLibraryFile& operator=(const PadstackLibraryFile&) = delete;

  // The suite's file dialog for a padstack library, run through dialogs
  // and proposing the path kept: with open set, the dialog for a file that
  // exists titled "Load Padstack Library", else the save dialog titled
  // "Export Padstack Library As". The chosen path is kept. 1 when a file
  // was chosen; 0 when the dialog was cancelled, or when no board window
  // gives dialogs (that is said: "Internal error - no viewport").
  int Choose(CCommandDialogs* dialogs, int open);
  // Opens the file at path for reading as text and keeps it (closing one
  // kept before): 1 when the file is unusable, 0 otherwise.
  int OpenForReading(const char* path);
  // Reads the library from file (the kept one when null) into list: empty
  // lines (blanks only too) are skipped, a line whose first word begins the header line (its
  // own length, case aside) is the header, "*padStacks" starts a section
  // read by the section reader, and any other first word ends the library.
  // A line longer than the buffer is one line (the rest is passed over).
  // Answers the number of definitions in list afterwards (those it held
  // before count too); 0 when view or list is missing or the file is
  // unusable. *status (when given): 0, or the first section reader's or
  // read code that was met.
  int ReadInto(PCBItemContext* view, PCBPadstackTable* list, CManagedFile* file = nullptr, int* status = nullptr);

  const CPathName& GetPath() const { return m_path; }
  // The path Choose proposes, kept as given (a directory ending in its
  // separator opens the dialog in it with no name proposed).
  void SetPath(const char* path) { m_path = path; }
  CManagedFile* GetFile() const { return m_file.get(); }

 private:
  CPathName m_path;
  std::unique_ptr<CManagedFile> m_file;
};
