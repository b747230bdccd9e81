// Model and subcircuit libraries: the .LIB statement, the search
// for library files on disk, the resolver that looks every undefined model,
// subcircuit and parameter up in the libraries' index files, and the loader
// that reads only the statements found.
//
// Run-wide state lives in `gLib`: the library list in statement order. The
// index format and engine are in reader/library_index.h, the checking and rebuilding of an
// index in reader/library_index_build.h (`PrepareLibIndex`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include "simulator/util/file_path.h"
#include "simulator/util/text_string.h"

struct STEntry;

// Bytes of an index file's header (kept raw; reader/library_index.h reads its fields).
inline constexpr int kLibIndexHeaderSize = 40;
// Entries per block of a library's pending-load chain.
inline constexpr int kLibPendingBlockSize = 50;

// One statement queued for loading from a library file.
struct LibPendingEntry {
  const char* fileName = nullptr;  // file name as recorded in the index (into fileNames); null once done
  int32_t offset = 0;              // byte offset of the statement in that file
  STEntry* symbol = nullptr;       // the symbol the statement defines
};

struct LibPendingBlock {
  LibPendingBlock* prev = nullptr;
  LibPendingBlock* next = nullptr;
  int count = 0;
  LibPendingEntry entries[kLibPendingBlockSize];
};

// One library named by a .LIB statement of the circuit.
struct LibFile {
  LibFile* next = nullptr;         // next library in statement order
  UtlPath libPath;                 // the library file as found by FindLibraryFile
  UtlPath indexPath;               // libPath with the extension "ind"
  UtlString givenName;             // the name exactly as the .LIB statement wrote it
  unsigned char header[kLibIndexHeaderSize] = {};  // index header as last read or written
  unsigned char* fileTable = nullptr;  // index file table (8 bytes a file), owned; new[]
  int32_t fileCount = 0;               // entries of fileTable
  char* fileNames = nullptr;           // index names area, owned; new[]
  int32_t fileNamesSize = 0;           // bytes of fileNames
  LibPendingBlock* pendingFirst = nullptr;  // loads queued in the current pass
  LibPendingBlock* pendingLast = nullptr;
};

// Run-wide library state.
struct LibState {
  LibFile* first = nullptr;        // library list, statement order
  LibFile* last = nullptr;
  // The run's library trace stream (written by the loader when open); null
  // when no trace was asked for.
  FILE* trace = nullptr;
  // Symbols whose statement was loaded once: a statement that did not define
  // its symbol is not loaded again (the resolver would otherwise find it in
  // every pass without end); the name is then reported as undefined.
  std::unordered_set<const STEntry*> loaded;
};
extern LibState gLib;

// Type character of a parameter key (a control character, so no device
// letter collides with it).
inline constexpr char kLibParamType = 5;

// .LIB statement: the dot-command dispatch calls it after the first token.
void ReadDotLib();
void DotLib(int variant);
// Reads the next token of the statement as a file name into buf (size
// bytes); "NOM.LIB" when the statement has no further token.
void GetLibFileName(char* buf, int size);
// The library file found by the library search, or an empty path.
UtlPath FindLibraryFile(const char* name);
// The library file opened for reading in binary mode through the run's file
// table, or null; *path gets FindLibraryFile's result.
FILE* OpenLibraryFile(const char* name, UtlPath* path);

// Loads every undefined model, subcircuit and parameter the libraries hold;
// reports the models and subcircuits still undefined. When it has to give up
// the run's error state is set (callers test it afterwards).
void ResolveFromLibraries();
// True once a .LIB statement of the circuit named a library: the parameters
// and subcircuit calls still undefined at the end of reading are then
// looked up in the libraries.
bool LibrariesRead();

// Inner operations (exposed for the index builder and for tests).
// Looks `symbol` up in the open index of lib (key: the symbol's class, its
// type character, then its name); queues the load and marks the symbol
// defined when found. 1 found, 0 not.
int LibLookup(LibFile* lib, STEntry* symbol);
// Reads the queued statements of lib into the circuit.
void LoadFromLibrary(LibFile* lib);
// When *ref names "X1.QMOD", replaces it by the symbol of "QMOD" (added as
// referenced when absent, with the reference's type character in upper
// case). 1 when the replacement is defined.
int UnprefixReference(STEntry** ref);

// The library whose givenName equals name (case ignored), or null.
LibFile* FindLibByGivenName(const char* name);
// Frees the library list (circuit teardown); safe to call twice.
void LibFree();
