// The libraries every open board shares: the package libraries and the
// footprint libraries listed in the suite ini file, which belong to the
// program and not to a document, and the padstack library a design reads
// when it has no padstacks. The board's environment carries these
// operations (it derives from PCBLibraryLists); the two lists are made by
// the first environment's construction, filled the first time a document
// needs them and torn down at exit (ReleaseSharedLibraries). The program's
// package classes (GetPackageClasses) are read from the ini with them and
// dropped with them.
//
// The package libraries are the program's configured package libraries
// (the package library registry's own list, schematic/libfiles), so that
// the package library command's edits (board/commands) reach them.
#pragma once

#include <string>

class CLibraryFile;
class CPackageLibraryRegistry;
class FPLibrary;
class FPLibraryList;
class PCBItemContext;
class PCBMainLayerBoxes;

// The ini sections of the package libraries and of the padstack library.
inline constexpr char kPackageLibrarySection[] = "PART LIBS";
inline constexpr char kPadstackLibrarySection[] = "TRAZELON PADSTACKS";

// The pieces of a "PART LIBS" entry ("name  [.slb,.plb]"), one reading
// for the loader, the library set-up and its package list editor, so that
// what the editor shows is what loads. Double quotes group and are dropped:
// a blank, bracket or comma inside them belongs to the piece.
//  - name: the first piece at blanks, tabs and "[" (none when the entry
//    begins with its bracket);
//  - the kinds: the text after the first "[", or after the name when there
//    is no bracket, split at its last comma: symbol is the first piece
//    before it (blanks, tabs and "]" separate), package the piece after it
//    when there is exactly one there (commas, blanks, tabs and "]"
//    separate), else empty;
//  - wellFormed: no longer than a setting holds, its double quotes paired,
//    and a "[" closed by a "]" after it. Any other entry names no library
//    to load: cutting it would name some other file.
struct LibraryEntryParts {
  std::string name;
  std::string symbol;
  std::string package;
  bool wellFormed = false;
};
LibraryEntryParts SplitLibraryEntry(const std::string& entry);

// The package library file an entry names: its name followed directly by
// its package kind ("std [.slb, .plb]" names "std.plb", "a [.x,.y,.z]"
// names "a.z"); empty for a malformed entry and for one without a name or
// a package kind.
std::string PackageLibraryOfEntry(const std::string& entry);

class PCBLibraryLists {
 public:
  // The first construction in the program makes the shared lists.
  PCBLibraryLists();
  virtual ~PCBLibraryLists() = default;
  PCBLibraryLists(const PCBLibraryLists&) = delete;
  PCBLibraryLists& operator=(const PCBLibraryLists&) = delete;

  // The shared lists (made on first call as well, so that a command run
  // without an environment finds them).
  static CPackageLibraryRegistry* PackageLibraries();
  static FPLibraryList* FootprintLibraries();

  // Reads "PART LIBS" from LIB1 up to the first missing or empty key and
  // appends the package library of every well-formed entry (found along
  // LIBPATH; a missing or unreadable one is reported to the message list
  // and the walk goes on). "Loading library: %s..." shows each name in the
  // frame's status line (none when frame is null); the wait cursor shows
  // meanwhile. An entry longer than a setting holds is reported as a
  // library not found and skipped. 1 when any library failed, else 0.
  int LoadPackageLibraries(PCBMainLayerBoxes* frame);
  // The same walk for "TRAZELON FOOTPRINTS" (the list's LoadFromIni): a
  // library listed twice is kept once. The result of the last open (0:
  // opened).
  int LoadFootprintLibraries(PCBMainLayerBoxes* frame);
  // Reads the padstack library of LIB1 of "TRAZELON PADSTACKS" (found
  // along LIBPATH) into view's design, then binds the items to the
  // definitions again, and the rule check forgets its last board check and
  // drops its errors (found with the pads before): 0 when nothing is configured or the library gave at
  // least one definition (then the design's padstack resync answers), 1
  // when the file is not found or holds none, or when the entry is longer
  // than a setting holds (reported as a library not found).
  int LoadPadstackLibrary(PCBItemContext* view);
  // Load when the list is empty.
  void EnsurePackageLibraries(PCBMainLayerBoxes* frame);
  void EnsureFootprintLibraries(PCBMainLayerBoxes* frame);
  // 0 when view's design holds padstacks already, else LoadPadstackLibrary.
  int EnsurePadstackLibrary(PCBItemContext* view);

  // A new footprint library object for path, for the caller (never put in
  // the list; given back with DeleteFootprintLibrary). A listed library of
  // that path first closes its file. *error: 0, the reader's code when the
  // file exists, 805 ("Cannot open file: ") when it does not and no library
  // of the path is listed.
  FPLibrary* OpenFootprintLibraryFile(const char* path, int* error);
  void DeleteFootprintLibrary(CLibraryFile* library);

  // Deletes every footprint library and empties the list.
  void UnloadFootprintLibraries();
  // Deletes every package library the program opened; the list ends empty.
  void UnloadPackageLibraries();
  // Both, footprints first.
  void UnloadAllLibraries();
  // Closes the file of every footprint library, then of every package
  // library (they reopen on the next access).
  void CloseLibraryFiles();

  // At exit, before the release: the package classes' changed lists
  // written back to the ini file (nothing when the shared lists were never
  // made).
  static void SaveSharedChanges();
  // At exit: empties the package classes, unloads every library and
  // deletes the shared lists.
  static void ReleaseSharedLibraries();
};
