#pragma once
// Library index checking and building: makes sure a
// library's index file exists, belongs to it and is not older than the files
// it covers, and rebuilds it by scanning the library (and the libraries it
// names by nested .LIB statements) for .MODEL, .SUBCKT and .PARAM.

struct LibFile;  // library record (reader/libraries.h)

// 0: the index is usable and open as the current index (reader/library_index.h); 1 not
// (reported; the run's error state is set).
int PrepareLibIndex(LibFile* lib);
// 0 usable (left open), 1 missing/unreadable/foreign/stale, 2 shared with
// another library of the circuit.
int CheckLibIndex(LibFile* lib);
// Rebuilds lib's index; 0 on success.
int MakeLibIndex(LibFile* lib);
// Scans one library file by its given name into the index being built;
// 0 on success, 1 when it cannot be read, the user stops the run, an entry
// cannot be added or a file refers to one already being scanned.
int ScanLibraryFile(const char* givenName);
