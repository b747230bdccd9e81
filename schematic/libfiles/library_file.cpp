// Library files: reading header and index, the spooled write with its backup
// and its fallback, copies, auto-save copies and the bodies of stored objects.
#include "schematic/libfiles/library_file.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/containers.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "common/textops.h"
#include "platform/kernel/files.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/library_object.h"
#include "schematic/libfiles/name_pair.h"

namespace {

constexpr int kErrBackupFailed = 1002;    // "Backup failed"
constexpr int kErrFileExists = 1017;      // "File already exists"
constexpr int kErrOpenLibrary = 1028;     // "Unable to open library"
constexpr int kWarnWrittenToTemp = 1031;  // "Unable to back up the old library: written to: "
constexpr int kErrCannotOpen = 1033;      // "Cannot open file: "
constexpr int kErrCannotWrite = 1034;     // "Cannot open file for writing "
constexpr int kErrNoFileName = 1036;      // "No file name "
constexpr int kErrNotNew = 1045;          // "Not new"
constexpr int kErrReadin = 1050;          // "Error during symbol readin. See Current Errors  "

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

// Deletes a managed file object and the file it stands for.
void DropFile(CManagedFile* f) {
  if (f == nullptr) return;
  const std::string path = static_cast<const char*>(f->m_path.GetFullPath());
  delete f;
  PathDeleteFile(path.c_str());
}

// The extension without its dot ("" for none).
std::string BareExt(const char* ext) {
  if (ext == nullptr) return "";
  return ext[0] == '.' ? ext + 1 : ext;
}

}  // namespace

CLibraryFile::CLibraryFile(CLibIndex* givenIndex) : index(givenIndex ? givenIndex : new CSymbolIndex) {}

CLibraryFile::~CLibraryFile() {
  CLibraryList::ForgetLibrary(this);
  UnloadObjects();
  delete index;
  delete names;
  if (!autoCopyPath.IsEmpty()) PathDeleteFile(autoCopyPath);
  delete file;
}

void CLibraryFile::UnloadObjects() {
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    CLibraryObject* loaded = e->loadedObject;
    e->loadedObject = nullptr;
    if (loaded != nullptr && loaded->library == this) loaded->library = nullptr;
    delete loaded;
  }
}

CString CLibraryFile::GetPath() const {
  return file != nullptr ? file->m_path.GetFullPath() : CString("");
}

CString CLibraryFile::GetFileName() const { return PathGetFileName(GetPath()); }

int CLibraryFile::OpenFile(const char* path, const char* mode) {
  if (Empty(path)) return kErrOpenLibrary;
  if (file != nullptr && PathCompare(file->m_path.GetFullPath(), path) == 0)
    return file->ChangeMode(mode) != 0 ? kErrOpenLibrary : 0;
  auto* opened = new CManagedFile(CPathName(path), mode);
  if (opened->m_state == MF_STATE_FAILED) {
    delete opened;
    return kErrOpenLibrary;
  }
  delete file;
  file = opened;
  return 0;
}

void CLibraryFile::CloseFile() {
  if (file != nullptr) file->Suspend();
}

// ---------------------------------------------------------------------------
// Reading

int CLibraryFile::Read(const CPathName& path) {
  const CString fullPath = path.GetFullPath();
  if (int rc = OpenFile(fullPath, "rb")) {
    state = kNew;
    ReportLibraryError(rc, "", fullPath);
    return kErrReadin;
  }
  CLibHeader header;
  CLibIndexError error;
  if (int rc = ReadLibraryHeaderAndIndex(file, index, &names, &header, &error)) {
    std::string detail;
    if (error.hasLine) detail = std::string(fullPath) + ", line = \"" + error.line + "\"";
    if (error.atStart) detail = fullPath;  // no line read yet: the file itself is named
    ReportLibraryError(error.code != 0 ? error.code : rc, detail.c_str(), fullPath);
    // A half-read index is of no use: the library is left without entries.
    index->Clear();
    delete names;
    names = nullptr;
    return kErrReadin;
  }
  versionMajor = header.versionMajor;
  versionMinor = header.versionMinor;
  stamp = header.stamp;
  bodyStart = static_cast<int32_t>(header.bodyStart);
  index->Rebase(header.bodyStart, file);
  state = kRead;
  return 0;
}

// ---------------------------------------------------------------------------
// Writing

long CLibraryFile::WriteHeaderAndIndex(CManagedFile* out, const std::vector<long>& lengths) {
  if (out == nullptr) return -kErrCannotWrite;
  if (int rc = out->ChangeMode("w+b")) {
    ReportLibraryError(rc, "", out->m_path.GetFullPath());
    return -rc;
  }
  if (out->Printf("*version %d.%d %lu%s", kLibraryVersionMajor, kLibraryVersionMinor,
                  static_cast<unsigned long>(stamp), "\n") != 0 ||
      out->Printf("@index%s", "\n") != 0)
    return -kErrCannotWrite;
  long running = 0;
  size_t i = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos), ++i) {
    // The entry writes its line with the new offset and length; its own
    // place stays where its body is now until the write is complete.
    const int32_t keptPosition = e->position;
    const int32_t keptLength = e->length;
    const long length = i < lengths.size() ? lengths[i] : e->length;
    e->length = static_cast<int32_t>(length);
    const long next = e->WriteLine(out, running);
    e->position = keptPosition;
    e->length = keptLength;
    if (next == 0 && running + length != 0) return -kErrCannotWrite;
    running = next;
  }
  long at = 0;
  if (int rc = out->Tell(&at)) return -rc;
  return at;
}

int CLibraryFile::CopyBodies(CManagedFile* out, std::vector<long>* lengths, bool asStored) {
  lengths->clear();
  const CLibEntry* endsOpen = nullptr;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    // A body whose last line has no line end would run into the next one.
    if (endsOpen != nullptr) return endsOpen->ReportUnreachable();
    CLibraryObject* object = e->loadedObject;
    if (!asStored && object != nullptr && object->state != CLibraryObject::kRead &&
        object->state != CLibraryObject::kStored) {
      long before = 0, after = 0;
      if (int rc = out->Tell(&before)) return rc;
      if (int rc = object->WriteText(out, e->name != nullptr ? e->name : "")) return rc;
      if (int rc = out->Tell(&after)) return rc;
      lengths->push_back(after - before);
      continue;
    }
    // A body in the library file lies after its index.
    if (file != nullptr && e->stream == file && !e->ownsSpool && e->position < bodyStart)
      return e->ReportUnreachable();
    bool open = false;
    if (int rc = e->CopyBody(out, &open)) return rc;
    if (open) endsOpen = e;
    lengths->push_back(e->length);
  }
  return out->Flush();
}

int CLibraryFile::SpoolBodies(CManagedFile* spool, std::vector<long>* lengths) {
  return CopyBodies(spool, lengths, true);
}

int CLibraryFile::WriteReplacing(const char* path, CManagedFile* spool, const std::vector<long>& lengths,
                                 long* start, int openFailure) {
  // A bare name is a file of the current folder: the temporary goes there.
  const CPathName target(path);
  long at = 0;
  const int rc = WriteReplacementFile(target, "w+b", "slb", openFailure, [&](CManagedFile* out) {
    at = WriteHeaderAndIndex(out, lengths);
    if (at < 0) return static_cast<int>(-at);
    if (int copied = out->CopyFrom(spool, 0)) return copied;
    return out->Flush();
  });
  if (rc != 0) return rc;
  *start = at;
  return 0;
}

int CLibraryFile::WriteToTemporary(CManagedFile* spool, const std::vector<long>& lengths) {
  const CString path = GetPath();
  CManagedFile* temp = nullptr;
  if (int rc = OpenTempFile("w+b", &temp, nullptr, nullptr, "slb", nullptr)) {
    ReportLibraryError(rc, "", path);
    return kErrBackupFailed;
  }
  int failure = 0;
  const long start = WriteHeaderAndIndex(temp, lengths);
  if (start < 0) failure = static_cast<int>(-start);
  if (failure == 0) failure = temp->CopyFrom(spool, 0);
  if (failure == 0) failure = temp->Flush();
  const std::string tempPath = static_cast<const char*>(temp->m_path.GetFullPath());
  const int closed = temp->Close();
  if (failure == 0) failure = closed;
  if (failure != 0) {
    ReportLibraryError(failure, "", path);
    delete temp;
    PathDeleteFile(tempPath.c_str());
    return kErrBackupFailed;
  }
  delete temp;
  // The write did its job, only elsewhere: the box tells the user where.
  MsgBoxWarningId(kWarnWrittenToTemp, tempPath.c_str());
  return 0;
}

int CLibraryFile::Write(const char* newPath) {
  const int32_t keptModified = modified;
  const uint32_t keptStamp = stamp;
  const CString oldPath = GetPath();
  const bool newGiven = !Empty(newPath);
  const bool otherPath = newGiven && (oldPath.IsEmpty() || PathCompare(oldPath, newPath) != 0);
  if (newGiven && PathIsReadOnly(newPath) > 0) return kErrCannotWrite;
  if (!otherPath && file == nullptr) return kErrCannotWrite;

  // Every body goes to the spool first; entries keep their bodies (and their
  // own body files) until the library file is complete.
  CManagedFile* spool = nullptr;
  if (int rc = OpenTempFile("w+b", &spool, nullptr, nullptr, "updl", nullptr)) return rc;
  std::vector<long> lengths;
  if (int rc = SpoolBodies(spool, &lengths)) {
    DropFile(spool);
    return rc;
  }
  stamp = FileChecksum(spool);

  if (!otherPath && state != kNew && file->m_state != MF_STATE_FAILED) {
    if (file->CopyToBackup(g_backup.m_value) != 0) {
      const int rc = WriteToTemporary(spool, lengths);
      DropFile(spool);
      // The library file and every entry are as they were.
      stamp = keptStamp;
      modified = keptModified;
      return rc;
    }
  }

  // The new library is written beside its target and takes the target's
  // name only when complete: a failed write leaves the old file, the
  // entries and their own body files as they were.
  const CString finalPath = otherPath ? CString(newPath) : oldPath;
  long start = 0;
  if (int rc = WriteReplacing(finalPath, spool, lengths, &start, otherPath ? kErrOpenLibrary : kErrCannotWrite)) {
    DropFile(spool);
    stamp = keptStamp;
    modified = keptModified;
    return rc;
  }
  DropFile(spool);

  // Complete: the library and its entries move to the new file, their own
  // body files go.
  if (file != nullptr) {
    // The old stream stands for a file that is gone (or another path):
    // closed for good, so that nothing looks at the new file in its name.
    if (!otherPath) file->Close();
    delete file;
  }
  file = new CManagedFile(CPathName(finalPath), "rb");
  long offset = start;
  size_t i = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos), ++i) {
    e->CloseSpool();
    e->stream = file;
    e->ownsSpool = 0;
    e->position = static_cast<int32_t>(offset);
    e->length = static_cast<int32_t>(lengths[i]);
    offset += lengths[i];
  }
  bodyStart = static_cast<int32_t>(start);
  versionMajor = kLibraryVersionMajor;
  versionMinor = kLibraryVersionMinor;
  modified = 0;
  state = kRead;
  if (file->m_state == MF_STATE_FAILED) return kErrOpenLibrary;
  file->Suspend();
  return 0;
}

int CLibraryFile::WriteCopy(const char* path) {
  CManagedFile* temp = nullptr;
  if (OpenTempFile("w+b", &temp, nullptr, nullptr, "upd", nullptr) != 0 || temp == nullptr) return kErrCannotOpen;
  std::vector<long> lengths;
  int failure = CopyBodies(temp, &lengths, false);
  long start = 0;
  if (failure == 0) failure = WriteReplacing(path, temp, lengths, &start, kErrCannotOpen);
  DropFile(temp);
  return failure;
}

int CLibraryFile::SaveAutoCopy(const char* extension, CLibraryObject* editedObject) {
  if (autoCopyPath.IsEmpty()) {
    CString path = GetPath();
    if (!path.IsEmpty()) {
      PathChangeExt(path, extension);
      autoCopyPath = path;
    } else {
      CPathName temp;
      if (MakeTempFileName(temp, nullptr, ".", nullptr, BareExt(extension).c_str(), false) != 0)
        return kErrCannotOpen;
      autoCopyPath = temp.GetFullPath();
    }
  }
  int rc = 0;
  if (editedObject != nullptr && editedObject->state == CLibraryObject::kChanged &&
      editedObject->library == nullptr && editedObject->entry != nullptr) {
    CLibEntry* entry = editedObject->entry;
    const bool unnamed = Empty(entry->name);
    if (unnamed) entry->SetName("newsym");
    CLibraryObject* keptObject = entry->loadedObject;
    entry->loadedObject = editedObject;
    index->Add(entry);
    rc = WriteCopy(autoCopyPath);
    index->Remove(entry);
    entry->loadedObject = keptObject;
    if (unnamed) entry->SetName("");
  } else {
    rc = WriteCopy(autoCopyPath);
  }
  if (rc == 0) modified = 0;
  return rc;
}

int CLibraryFile::CreateNew(const char* path) {
  if (file != nullptr && state != kNew) return kErrNotNew;
  if (Empty(path)) return kErrNoFileName;
  if (PathIsReadOnly(path) >= 0) return kErrFileExists;
  if (OpenFile(path, "w+b") != 0) return kErrCannotWrite;
  state = kNew;
  return 0;
}

// ---------------------------------------------------------------------------
// Entries and names

void CLibraryFile::RemoveEntry(const char* name) {
  CLibEntry* entry = index->FindEntry(name);
  if (entry == nullptr) return;
  CLibEntry* gone = index->Remove(entry);
  if (gone == nullptr) return;
  OnEntryRemoved(gone);
  if (gone->loadedObject != nullptr) {
    // The object still in use keeps the entry alive and frees it with itself.
    gone->loadedObject->flags |= CLibraryObject::kOwnsEntry;
    return;
  }
  delete gone;
}

bool CLibraryFile::HasDerivedEntry(const char* name) const {
  if (Empty(name)) return false;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos))
    if (e->akoName != nullptr && strcasecmp(e->akoName, name) == 0) return true;
  return false;
}

int CLibraryFile::CountNames(int includeBlocks) const {
  int count = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos))
    if (includeBlocks || !(e->entryFlags & kEntryBlockMark)) count += 1 + e->GetAliasCount();
  return count;
}

int CLibraryFile::GetNames(const char** array, int* count, int includeBlocks) const {
  if (array == nullptr || count == nullptr || index == nullptr) return 0;
  int n = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    if (!includeBlocks && (e->entryFlags & kEntryBlockMark)) continue;
    array[n++] = e->name;
    for (int a = 0; a < e->GetAliasCount(); ++a)
      if (!Empty(e->GetAlias(a))) array[n++] = e->GetAlias(a);
  }
  *count = n;
  return 1;
}

void CLibraryFile::ListNames(CNamePair** records, int* count, int withBase, int includeBlocks) const {
  ListNamesOf(records, count, withBase, includeBlocks, nullptr);
}

// An entry's name is flagged when an earlier entry has that name (with
// nameMeetsAliases, also when one has it as an alias), an alias when an
// earlier entry has it as its name or an alias. Entry names set their bits
// in a hash table, so that only a name whose bit was set already is
// compared with the entries before its own.
void CLibraryFile::ListNamesOf(CNamePair** records, int* count, int withBase, int includeBlocks,
                               const std::function<bool(CLibEntry*)>& accept, bool nameMeetsAliases) const {
  *records = nullptr;
  *count = 0;
  const int total = index != nullptr ? CountNames(includeBlocks) : 0;
  if (total == 0) return;
  auto* out = new CNamePair[static_cast<size_t>(total)];
  CNameSet names(0, kListedNameBits);
  int n = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    const char* name = e->name != nullptr ? e->name : "";
    const bool maybeSeen = names.TestAndMark(name) != 0;
    if ((!includeBlocks && (e->entryFlags & kEntryBlockMark)) || (accept && !accept(e))) continue;
    auto add = [&](const char* text, bool duplicate) {
      out[n].name = text;
      if (withBase) out[n].text = StrDup(e->akoName != nullptr ? e->akoName : "");
      out[n].flag = duplicate ? 1 : 0;
      ++n;
    };
    bool nameSeen = false;
    CLibIndexPos p;
    for (CLibEntry* o = index->GetFirst(&p); maybeSeen && !nameSeen && o != nullptr && o != e; o = index->GetNext(&p))
      nameSeen = nameMeetsAliases ? o->Answers(name) : o->name != nullptr && strcasecmp(o->name, name) == 0;
    add(name, nameSeen);
    for (int a = 0; a < e->GetAliasCount(); ++a) {
      const char* alias = e->GetAlias(a);
      bool aliasSeen = false;
      CLibIndexPos q;
      for (CLibEntry* o = index->GetFirst(&q); !aliasSeen && o != nullptr && o != e; o = index->GetNext(&q))
        aliasSeen = o->Answers(alias);
      add(alias, aliasSeen);
    }
  }
  if (n == 0) {
    delete[] out;
    out = nullptr;
  }
  *records = out;
  *count = n;
}

int CLibraryFile::AttachBody(const char* name, CManagedFile* bodyFile, long length, CLibEntry* entry,
                             const char* extension) {
  CLibEntry* target = index->FindEntry(name);
  if (target == nullptr) {
    if (entry == nullptr) return kErrCannotOpen;
    target = entry;
    index->AddAndIntern(target, &names);
  }
  if (target->ownsSpool && target->stream != nullptr && target->stream != bodyFile) {
    // Only a body file of the entry's own is dropped, never the library's.
    const std::string path = static_cast<const char*>(target->stream->m_path.GetFullPath());
    delete target->stream;
    if (strcasecmp(BareExt(PathGetExt(path.c_str(), true)).c_str(), BareExt(extension).c_str()) != 0)
      PathDeleteFile(path.c_str());
  }
  target->stream = bodyFile;
  target->position = 0;
  target->length = static_cast<int32_t>(length);
  target->ownsSpool = 1;
  state = kOwnBodies;
  return 0;
}
