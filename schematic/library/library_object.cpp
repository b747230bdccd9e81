#include "schematic/library/library_object.h"

#include <string>
#include <vector>

#include "schematic/library/lib_index.h"

CLibraryObject::CLibraryObject(const char* name, CLibEntry* givenEntry) : entry(givenEntry) {
  if (!entry) {
    // The name is taken as it is, not as a location text.
    entry = new CLibEntry;
    entry->SetName(name ? name : "");
    flags = kOwnsEntry;
  } else {
    flags = 0;
  }
  if (entry && (entry->entryFlags & kEntryBlockMark)) flags |= kBlockMark;
}

CLibraryObject::~CLibraryObject() {
  DetachFromEntry();
  if (flags & kOwnsEntry) delete entry;
}

void CLibraryObject::SetModified() { state = kChanged; }

void CLibraryObject::SetBlockMark(bool on) {
  if (on) {
    flags |= kBlockMark;
  } else {
    flags &= ~kBlockMark;
  }
  if (entry) {
    if (on) {
      entry->entryFlags |= kEntryBlockMark;
    } else {
      entry->entryFlags &= ~kEntryBlockMark;
    }
  }
  SetModified();
}

int CLibraryObject::SetAliases(const char* list) {
  if (!entry) return 0;
  // Every comma starts a new alias, empty ones included.
  std::vector<std::string> names(1);
  for (const char* p = list ? list : ""; *p; ++p) {
    if (*p == ',') {
      names.emplace_back();
    } else {
      names.back() += *p;
    }
  }
  std::vector<const char*> texts;
  for (const std::string& n : names) texts.push_back(n.c_str());
  entry->SetAliases(texts.data(), static_cast<int>(texts.size()));
  return 0;
}

const char* CLibraryObject::GetBaseName() const {
  if (entry) return entry->akoName ? entry->akoName : "";
  if (base && base->entry && base->entry->name) return base->entry->name;
  return "";
}

const char* CLibraryObject::GetName() const {
  return entry && entry->name ? entry->name : "";
}

void CLibraryObject::DetachFromEntry() {
  if (entry && entry->loadedObject == this) entry->loadedObject = nullptr;
}

void CLibraryObject::CopyBaseFields(const CLibraryObject& other) {
  state = other.state;
  flag8 = other.flag8;
  flags = (flags & ~kBlockMark) | (other.flags & kBlockMark);
}
