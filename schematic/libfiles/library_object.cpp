#include "schematic/libfiles/library_object.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

constexpr int kErrBlockAko = 1032;   // "Error reading block:  Blocks cannot be AKO."
constexpr int kErrCannotOpen = 1033; // "Cannot open file: "
constexpr int kErrReadin = 1050;     // "Error during symbol readin. See Current Errors  "

// Characters a temporary body file's name may not take from the entry name.
constexpr char kUnsafeNameChars[] = "\"\\/:*<>|+=,?!&()[].;";

}  // namespace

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

void CLibraryObject::SetModified() {
  state = kChanged;
  if (library != nullptr) library->modified = 1;
}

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
  entry->SetAliases(texts.data(), static_cast<int>(texts.size()), library != nullptr ? EnsureNames() : nullptr);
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
  library = other.library;
  flags = (flags & ~kBlockMark) | (other.flags & kBlockMark);
}

CNameSet* CLibraryObject::EnsureNames() {
  if (library->names == nullptr) library->names = new CNameSet(kEntryNameSetBytes, 0x4000);
  return library->names;
}

int CLibraryObject::Store(const char* exportPath, CLibraryFile* givenLibrary, CManagedFile* targetFile,
                          const char* extension) {
  std::string nameLine = GetName();
  CManagedFile* out = nullptr;
  CManagedFile* exportFile = nullptr;
  CManagedFile* bodyFile = nullptr;
  if (exportPath != nullptr && *exportPath != '\0') {
    exportFile = new CManagedFile(CPathName(exportPath), "w+");
    if (exportFile->m_state != MF_STATE_FAILED) out = exportFile;
    if (entry != nullptr)
      for (int i = 0; i < entry->GetAliasCount(); ++i) nameLine += std::string(",") + entry->GetAlias(i);
  } else if (targetFile != nullptr) {
    out = targetFile;
  } else {
    std::string safe = GetName();
    for (char& c : safe)
      if (std::strchr(kUnsafeNameChars, c) != nullptr) c = '_';
    if (safe.empty()) safe.push_back('_');
    if (int rc = OpenTempFile("w+b", &bodyFile, nullptr, safe.c_str(), nullptr, nullptr)) {
      ReportLibraryError(rc, GetName(), nullptr);
      return rc;
    }
    out = bodyFile;
  }
  if (out != nullptr && targetFile != nullptr && base != nullptr) {
    ReportLibraryError(kErrBlockAko, GetName(), nullptr);
    return kErrReadin;
  }
  if (out == nullptr) {
    delete exportFile;
    ReportLibraryError(kErrCannotOpen, exportPath, nullptr);
    return kErrCannotOpen;
  }
  // A file of its own that did not get the whole text (or whose length is
  // not known) goes.
  auto dropOwnFiles = [&] {
    for (CManagedFile* own : {exportFile, bodyFile}) {
      if (own == nullptr) continue;
      const std::string path = static_cast<const char*>(own->m_path.GetFullPath());
      delete own;
      PathDeleteFile(path.c_str());
    }
  };
  if (int rc = WriteText(out, nameLine.c_str())) {
    dropOwnFiles();
    return rc;
  }
  long length = 0;
  if (targetFile == nullptr) {
    if (int rc = out->Tell(&length)) {
      dropOwnFiles();
      return rc;
    }
  }
  // A body that did not reach its own file whole (the stream hands what it
  // holds over as it closes) is no body: the file goes, nothing changes.
  if (const int rc = out->Suspend(); rc != 0 && targetFile == nullptr) {
    const std::string path = static_cast<const char*>(out->m_path.GetFullPath());
    delete out;
    PathDeleteFile(path.c_str());
    return rc;
  }
  if (targetFile != nullptr) {
    // The text went into the caller's file; the entry's body stays where it
    // is (marking the caller's file as the entry's own would let the entry
    // delete it).
  } else if (exportFile != nullptr) {
    exportFile->Close();
    delete exportFile;
  } else if (library != nullptr || givenLibrary != nullptr) {
    if (library == nullptr) library = givenLibrary;
    library->AttachBody(GetName(), bodyFile, length, entry, extension);
    if (library->index->FindEntry(GetName()) == entry) {
      // The library's index holds the entry now.
      flags &= ~kOwnsEntry;
      entry->loadedObject = this;
    }
  } else {
    entry->CloseSpool();
    entry->stream = bodyFile;
    entry->position = 0;
    entry->length = static_cast<int32_t>(length);
    entry->ownsSpool = 1;
  }
  state = kStored;
  return 0;
}
