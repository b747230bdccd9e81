// The loaded data files of the program and their sections.
#include "zovad/data/data_file_entry.h"

#include <cassert>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "simulator/datafile/datfile.h"

namespace {

// Keeps the data files in use in one linked list headed by g_head, and finds, adds, removes and
// frees its entries. A search compares fully resolved paths without regard to case, for both the
// data file and the text file of an entry. DataFileEntryFree is the full way out: it closes the
// files, deletes a converted file, releases the grant if asked, and ends in DestroyDataFileRecord,
// which unlinks and deletes the record.
DataFileEntry* g_head = nullptr;

// Mode of the grant a data file is obtained with from the manager (reading).
constexpr int kReadMode = 1;

// full must already be resolved; only name is resolved here. An empty name, as in an entry without
// a text file, never matches.
bool SamePath(const std::string& name, const CString& full) {
  return !name.empty() && PathResolveFull(name.c_str()).CompareNoCase(full) == 0;
}

// The path without the extension of its last name ("" stays "").
std::string WithoutExtension(const std::string& path) {
  // A dot before the last separator belongs to a folder: "C:\runs.old\amp" has its dot at 7 and
  // its separator at 11, so it is returned whole.
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("\\/:");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
  return path.substr(0, dot);
}

}  // namespace

// Columns with an imaginary part and columns whose values are lent are left as they are.
void ColumnHoldAsStored(AnalogColumnValues* v) {
  if (v && v->im.empty() && !v->re.Lent()) v->re.MakeNarrow();
}

DataFileReader::~DataFileReader() = default;

int DataFileReader::MessageCount(const std::vector<int>&, int*) { return 0; }

int DataFileReader::ReadColumnsAsStored(DataSection& section, const std::vector<int>& columns) {
  if (!ReadColumns(section, columns)) return 0;
  // Column 0 is skipped and keeps the form ReadColumns gave it.
  for (int c : columns)
    if (c != 0) ColumnHoldAsStored(&section.analogValues[static_cast<std::size_t>(c)]);
  return 1;
}

void FreeDataSection(DataSection* section) {
  if (!section) return;
  *section = DataSection{};
}

DataFileEntry* DataFileListHead() { return g_head; }

DataFileEntry* FindDataFileByName(const char* name, bool byBaseName) {
  if (!name || !*name) return nullptr;
  const CString full = PathResolveFull(name);
  for (DataFileEntry* e = g_head; e; e = e->next)
    if (SamePath(e->name, full) || SamePath(e->textName, full)) return e;
  if (!byBaseName) return nullptr;
  // The second pass starts only after the whole list had no exact match, so a full name wins
  // wherever it stands. The extension is cut from the entry's name only: "amp" finds "amp.dat",
  // "amp.txt" does not.
  for (DataFileEntry* e = g_head; e; e = e->next)
    if (SamePath(WithoutExtension(e->name), full) || SamePath(WithoutExtension(e->textName), full)) return e;
  return nullptr;
}

void DataFileListAdd(DataFileEntry* entry) {
  // A sole entry also has a null next, so the comparison with g_head is needed to catch adding it
  // twice.
  assert(entry && !entry->next && entry != g_head);
  entry->next = g_head;
  g_head = entry;
}

void DataFileListRemove(DataFileEntry* entry) {
  // Walking the links rather than the entries lets the head be removed like any other; an entry
  // not in the list changes nothing.
  for (DataFileEntry** link = &g_head; *link; link = &(*link)->next) {
    if (*link != entry) continue;
    *link = entry->next;
    entry->next = nullptr;
    return;
  }
}

void DestroyDataFileRecord(DataFileEntry* entry) {
  if (!entry) return;
  DataFileListRemove(entry);
  for (DataSection* s : entry->sections) {
    FreeDataSection(s);
    delete s;
  }
  delete entry->reader;
  delete entry;
}

int DataFileEntryFree(DataFileEntry* entry, bool released) {
  // An entry still referenced is kept untouched, and the answer is 0.
  if (!entry || entry->referenceCount > 0) return 0;
  if (entry->file) DatClose(entry->file);
  if (entry->textFile) DatClose(entry->textFile);
  entry->file = entry->textFile = nullptr;
  // The binary file converted from a text file is the viewer's own
  // temporary file: it goes with its entry.
  if (!entry->textName.empty() && !entry->name.empty()) kremove(entry->name.c_str());
  // This has to come before the record is destroyed, since it reads the entry's name.
  if (released) IpcReleaseFile(entry->name.c_str(), kReadMode);
  DestroyDataFileRecord(entry);
  return 1;
}
