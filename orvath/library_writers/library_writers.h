// The localized library writers: a new library that holds only the parts a
// copied design uses, written beside the target and renamed over it once
// every part has been read (so a target that is also a source library is
// read whole first, and a failure leaves the old target and no working
// file). A part whose library cannot be read, or whose offset and size lie
// outside its file, is left out.
#pragma once

#include <cstdio>
#include <string>

#include "orvath/library_writers/library_entry.h"
#include "orvath/paths/pathstring.h"

class InternalFunctionObject;

// A symbol (".slb") or package (".plb") library: "*version 8.0 0000000000",
// "@index", one "symloc" line per part, then the parts. View references of
// symbols are found as schematics and passed to fo's resolveReference,
// whose answer is written. Merges the list's records of one index entry.
// 1 when written; 0 when nothing was to be written (another extension, no
// readable part) or the target could not be written (then CannotWriteFile
// goes to fo, when given).
int writeLocalizedSymbolLibrary(const pathstring& target, LibraryEntryList& list, InternalFunctionObject* fo);
// A model library (".lib"): the used models, each with the "*$" comment
// block above it and its continuation lines. 1 when written; 0 otherwise
// (CannotWriteFile goes to reporter, when given, when the target could not
// be written).
int writeLocalizedModelLibrary(const pathstring& target, LibraryEntryList& list,
                               InternalFunctionObject* reporter = nullptr);
// The merge of a model library rewritten where one lies already: appends
// to the list a record for each text of that library (library, its item)
// that the list's own models do not define again, in file order: its
// models and subcircuits, each as the writer widens it, and whatever else
// of the file no model takes in. A model is known by the keyword and name
// of its first statement line, ignoring case; the list's model of a name
// wins. The records' index entries go to the library item. 0 when the
// library cannot be read (the list is then as it was).
class LibraryFileItem;
int mergeHeldModels(LibraryEntryList& list, LibraryFileItem* library);
// Widens a model's text (offset and size from the start of the file) to the
// "*$" line above its comments and to the lines after it up to the next
// line that begins with '.' or "*$". 0, or -1 on a seek or read failure
// (offset and size then hold what was found so far).
int findModelTextRange(FILE* file, long& offset, long& size);

// Shared by the writers. The bytes [at, at + size) of an open library as a
// C string (a zero byte ends it): 0 when they lie outside the file or cannot
// be read, so that no buffer is sized from a number the file never held.
int readLibraryBytes(FILE* file, long at, long size, std::string& out);
// Writes the bytes into a new file beside the target and renames it over
// the target: 1 when done; 0 with the target as it was and no working file
// left (CannotWriteFile then goes to fo, when given).
int replaceLibraryFile(const pathstring& target, const std::string& bytes, InternalFunctionObject* fo);
