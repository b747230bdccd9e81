// The order of the library lists in the suite ini file as the board editor
// changes it (a footprint library the user chose, or the user package
// library, moves to the front as LIB1), and the user package library: the
// packages the board editor made itself are stored there, and the
// schematic editor is told that the library changed.
//
// The user package library is the first LIBPATH directory joined with the
// setting "UsrPkgLib" (default "usr.plb"). Entries are read whole up to a
// setting's length (511 characters); a list holding a longer entry is
// reported ("Library list entry too long, ...") and never rewritten, so no
// entry is ever cut.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/cstring.h"

class CPackageDef;
class CStringSetting;
class PCBMainLayerBoxes;

// "UsrPkgLib": the user package library's file name.
extern CStringSetting g_usrPkgLib;

// The user package library's path: the first LIBPATH directory and
// "UsrPkgLib" (the setting alone when LIBPATH names no directory).
CString UserPackageLibraryPath();

// Makes name entry "LIB1" of "TRAZELON FOOTPRINTS": nothing is written when
// LIB1 is name already (case aside); else the entries that stood before it
// (all of them when it was not listed) move one key down. 0, or 1 when the
// list holds an entry too long to rewrite (reported; nothing written).
int PutFootprintLibraryFirst(const char* name);

// Makes the user package library entry "LIB1" of "PART LIBS" (entries
// compared by their first word with the library's base name, case aside):
// an entry of it without a package kind gets ", .plb]" in place of its
// closing bracket; one not listed is written "<base> [.slb , .plb]". Then
// the package libraries are emptied and loaded again (frame shows the
// progress; may be null), when the entry was LIB1 already or the library
// file exists and is not empty. 0, or 1 when an entry is too long to
// rewrite (reported; nothing written, nothing reloaded).
int PutUserPackageLibraryFirst(PCBMainLayerBoxes* frame);

// Writes the saved entries first .. first + count - 1 of section ("LIBn
// value" texts, as read) back under the keys one higher than before
// (LIB3 becomes LIB4). Nothing when fewer than first + count were saved.
void RenumberLibraryEntries(const char* section, const std::vector<std::string>& entries, int first, int count);

// Stores a copy of package into the user package library and tells the
// schematic editor (LibraryChange "<path>"). A package that a loaded
// package library holds is never stored ("You may need to update package
// lib: "), nor one the user library holds already ("Pkg %s is already in
// usr pkg lib, ..."). A library that cannot be read is 10192 "Error reading
// package library: " with the path; a write that fails, 814 "Backup
// failed: Cannot write to file" with the path. 0 when stored, else 1
// (the board keeps its package as it is).
int StoreInUserPackageLibrary(PCBMainLayerBoxes* frame, const CPackageDef* package);
