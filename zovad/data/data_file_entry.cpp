// The loaded data files of the program and their sections.
#include "zovad/data/data_file_entry.h"

#include <cassert>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "simulator/datafile/datfile.h"

namespace {

DataFileEntry* g_head = nullptr;

// Mode of the grant a data file is obtained with from the manager (reading).
constexpr int kReadMode = 1;

bool SamePath(const std::string& name, const CString& full) {
  return !name.empty() && PathResolveFull(name.c_str()).CompareNoCase(full) == 0;
}

}  // namespace

DataFileReader::~DataFileReader() = default;

int DataFileReader::MessageCount(const std::vector<int>&, int*) { return 0; }

void FreeDataSection(DataSection* section) {
  if (!section) return;
  *section = DataSection{};
}

DataFileEntry* DataFileListHead() { return g_head; }

DataFileEntry* DataFileListFind(const char* path) {
  if (!path || !*path) return nullptr;
  const CString full = PathResolveFull(path);
  for (DataFileEntry* e = g_head; e; e = e->next)
    if (SamePath(e->name, full) || SamePath(e->textName, full)) return e;
  return nullptr;
}

void DataFileListAdd(DataFileEntry* entry) {
  assert(entry && !entry->next && entry != g_head);
  entry->next = g_head;
  g_head = entry;
}

void DataFileListRemove(DataFileEntry* entry) {
  for (DataFileEntry** link = &g_head; *link; link = &(*link)->next) {
    if (*link != entry) continue;
    *link = entry->next;
    entry->next = nullptr;
    return;
  }
}

int DataFileEntryFree(DataFileEntry* entry, bool released) {
  if (!entry || entry->referenceCount > 0) return 0;
  DataFileListRemove(entry);
  if (entry->file) DatClose(entry->file);
  if (entry->textFile) DatClose(entry->textFile);
  // The binary file converted from a text file is the viewer's own
  // temporary file: it goes with its entry.
  if (!entry->textName.empty() && !entry->name.empty()) kremove(entry->name.c_str());
  for (DataSection* s : entry->sections) {
    FreeDataSection(s);
    delete s;
  }
  if (released) IpcReleaseFile(entry->name.c_str(), kReadMode);
  delete entry->reader;
  delete entry;
  return 1;
}
