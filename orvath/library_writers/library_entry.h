// libraryEntry: one part that a design uses from a library (the library
// item, its index entry and the names it is used under), and the lists of
// them that the copy operation merges, filters and hands to the localized
// library writers. A list owns its records when the operation that made it
// says so; deleteLibraryEntries frees them.
#pragma once

#include <cstdint>
#include <string>

#include "orvath/items/list.h"

class DesignFileItem;
class LibraryFileItem;
struct LibraryIndexEntry;

struct libraryEntry {
  libraryEntry(LibraryFileItem* library, LibraryIndexEntry* entry, const char* names);

  LibraryIndexEntry* indexEntry;  // not owned
  LibraryFileItem* libraryItem;   // not owned
  // One or more names, each with a comma before and after it (",r,res,");
  // merged records join theirs with a comma.
  std::string names;
  std::int32_t extra = 0;
};

using LibraryEntryList = List<libraryEntry*>;

// New lists of copies of the parts a design file uses: its cached symbol,
// model and package lookups.
LibraryEntryList* copyUsedSymbolEntries(DesignFileItem* item);
LibraryEntryList* copyUsedModelEntries(DesignFileItem* item);
LibraryEntryList* copyUsedPackageEntries(DesignFileItem* item);
// One new record per index entry of the library (its index read first when
// empty).
LibraryEntryList* getAllLibraryEntries(LibraryFileItem* library);
// The first record of the list whose names match the name: the same text
// ignoring case, or, when the lengths differ, the shorter inside the longer
// (both comma-bracketed, lower case). Null when none does.
libraryEntry* findLibraryEntry(const char* name, const LibraryEntryList& list);
// Copies of every record of a, then of each record of b whose names the new
// list does not hold yet (a record of b that is there adds the names the
// new list lacks to it); records of one index entry joined.
LibraryEntryList* mergeLibraryEntryLists(const LibraryEntryList& a, const LibraryEntryList& b);
// Deletes the records that lie in one of the design file's own libraries
// (which a copy takes whole), except those of system libraries.
void removeOwnLibraryEntries(LibraryEntryList& list, DesignFileItem* item);
// Deletes from b every record whose names a holds.
void removeFoundLibraryEntries(const LibraryEntryList& a, LibraryEntryList& b);
// Appends every record of b to a (which then owns them) and empties b.
void moveAllLibraryEntries(LibraryEntryList& a, LibraryEntryList& b);
LibraryEntryList* newLibraryEntryList();
// Deletes every record; the nodes stay, holding null.
void deleteLibraryEntries(LibraryEntryList& list);
// Joins the records of one index entry into the first of them (",a," and
// ",b," make ",a,b,"); the others are deleted and unlinked.
void mergeLibraryEntries(LibraryEntryList& list);
