// Library lists, the application's registries of opened libraries, the
// package lookup through a list and the splitting of library entry texts.
#include "schematic/libfiles/library_list.h"

#include <strings.h>

#include <string>

#include "common/containers.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tokenizer.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_library.h"

namespace {

constexpr int kErrLoadingLibrary = 1026;   // "Error loading library. Check if configured twice. "
constexpr int kErrLibraryNotFound = 1027;  // "Library not found: "
constexpr int kErrOpenLibrary = 1028;      // "Unable to open library"
constexpr int kErrReadin = 1050;           // "Error during symbol readin. See Current Errors  "

CPackageLibraryRegistry* g_packageRegistry = nullptr;
// The first of the program's library lists.
CLibraryList* g_firstList = nullptr;

// The list nodes hold untyped pointers, so this cast is right only while every pointer put into a
// list was a CLibraryFile* when it was added.
CLibraryFile* At(const CPtrDListNode* node) { return static_cast<CLibraryFile*>(node->data); }

// A library of the kind made by make, read from path and added to the
// registry's opened libraries.
int OpenInto(CLibraryRegistry* registry, CLibraryFile* library, const char* path, CLibraryFile** out) {
  *out = nullptr;
  // Takes over library: on failure it is deleted here, before any list has seen it, and *out stays
  // null. Only a completely read library reaches the registry.
  if (int rc = library->Read(CPathName(path))) {
    delete library;
    return rc;
  }
  registry->AddLoadedLibrary(library);
  *out = library;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CLibraryList

CLibraryList::CLibraryList() : m_nextList(g_firstList) {
  // New lists are pushed at the front of the chain, so g_firstList is the list constructed last. A
  // registry's opened member joins the chain as a list of its own, next to the registry.
  if (g_firstList != nullptr) g_firstList->m_previousList = this;
  g_firstList = this;
}

// Only the references go; the libraries live on with their owner. Unlinking has to patch
// g_firstList when this list has no predecessor, or the next walk over the chain would start at a
// destroyed list.
CLibraryList::~CLibraryList() {
  libraries.RemoveAll();
  if (m_previousList != nullptr)
    m_previousList->m_nextList = m_nextList;
  else
    g_firstList = m_nextList;
  if (m_nextList != nullptr) m_nextList->m_previousList = m_previousList;
}

// The qualified call bypasses the registry's override of Remove. That override would also clear
// its opened list, which the walk reaches anyway as a member of the chain, and which is already
// gone while the registry's base part is being destroyed.
void CLibraryList::ForgetLibrary(CLibraryFile* library) {
  for (CLibraryList* list = g_firstList; list != nullptr; list = list->m_nextList)
    list->CLibraryList::Remove(library);
}

// Calls the base version for the same reason as ForgetLibrary: configured and opened lists are
// separate links of the chain, and each is handled on its own.
void CLibraryList::ReplaceInEveryList(CLibraryFile* library) {
  for (CLibraryList* list = g_firstList; list != nullptr; list = list->m_nextList)
    list->CLibraryList::ReplaceLibrary(library);
}

// Copies references in search order and does not look for duplicates. other must be a different
// list, because the walk would otherwise keep meeting the nodes it has just appended.
int CLibraryList::AppendTo(CLibraryList* other) {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) other->libraries.AddTail(n->data);
  return 0;
}

int CLibraryList::Remove(CLibraryFile* library) {
  int removed = 0;
  CPtrDListCursor cursor{libraries.GetHead()};
  // RemoveAt moves the cursor on past the removed node, so the cursor is advanced by hand only
  // when nothing was removed.
  while (cursor.node != nullptr) {
    if (cursor.node->data == library) {
      libraries.RemoveAt(cursor);
      ++removed;
    } else {
      cursor.node = cursor.node->next;
    }
  }
  return removed;
}

int CLibraryList::OpenByName(const char* name, CLibraryFile** out, int report, const char* directory) {
  *out = nullptr;
  CPathName found;
  int result = 0;
  // A file without content counts as not found, so the reader never gets an empty file.
  if (name == nullptr || *name == '\0' || !FindFileOnPath(directory, g_libPath.m_value, name, nullptr, found) ||
      PathGetFileSize(found) < 1) {
    result = kErrLibraryNotFound;
  } else if (CLibraryFile* open = FindOpen(found.GetFullPath())) {
    *out = open;
  } else {
    result = OpenLibrary(found.GetFullPath(), out);
  }
  // Callers of this method see 1026 where the reader said 1028; other reader codes pass through
  // unchanged.
  if (result == kErrOpenLibrary) result = kErrLoadingLibrary;
  // After the reader's report of the cause, this one names the library.
  if (result != 0 && report) ReportLibraryError(result, name, nullptr);
  return result;
}

int CLibraryList::AddByName(const char* name, int atHead, int report, const char* directory) {
  char cwd[1024] = "";
  if (directory == nullptr) {
    const DWORD length = GetCurrentDirectory(sizeof cwd, cwd);
    // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too small.
    // In both cases directory stays null instead of pointing at an unusable buffer, and the search
    // goes on without it.
    if (length > 0 && length < sizeof cwd) directory = cwd;
  }
  return OpenAndPlace(name, atHead, report, directory);
}

int CLibraryList::Add(const char* name, int atHead) { return OpenAndPlace(name, atHead, 1, nullptr); }

int CLibraryList::OpenAndPlace(const char* name, int atHead, int report, const char* directory) {
  CLibraryFile* library = nullptr;
  // On failure the list is left as it was. On success the library already belongs to a registry,
  // and this list adds only a reference.
  if (int rc = OpenByName(name, &library, report, directory)) return rc;
  if (atHead)
    libraries.AddHead(library);
  else
    libraries.AddTail(library);
  return 0;
}

int CLibraryList::MoveToFront(const char* path) {
  if (path == nullptr) return 0;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next)
    if (strcasecmp(At(n)->GetPath(), path) == 0) {
      // Returns right after the move, since the node now sits at the head and going on from it
      // would walk the list again. Later entries of the same path keep their places.
      CPtrDListCursor cursor{n};
      libraries.MoveToHead(cursor);
      return 1;
    }
  return 0;
}

CLibraryFile* CLibraryList::FindByName(const char* name) const {
  // The empty text matches a library that has no file, because its path is empty too. FindByPath
  // exists for callers that must not get such a match from a null path.
  if (name == nullptr) name = "";
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next)
    if (strcasecmp(At(n)->GetPath(), name) == 0) return At(n);
  return nullptr;
}

int CLibraryList::ReloadInPlace(CLibraryFile* library) {
  int position = 0;
  CPtrDListNode* node = libraries.GetHead();
  // Counts the nodes ahead of library, so the place can be found again after the list has changed.
  // With A, B, C and B reloaded, position is 1.
  for (; node != nullptr && node->data != library; node = node->next) ++position;
  if (library == nullptr || node == nullptr) return 1;
  CPtrDListCursor cursor{node};
  libraries.RemoveAt(cursor);
  const CString path = library->GetPath();
  CLibraryFile* reopened = nullptr;
  // Calls OpenLibrary directly and not OpenByName, whose FindOpen would hand back the old library,
  // still registered under this path, instead of reading the file again.
  const int rc = OpenLibrary(path, &reopened);
  if (reopened != nullptr) {
    // When this list is the one OpenLibrary adds to (a registry's opened
    // libraries), the new library takes the old place only, not a second one.
    CLibraryList::Remove(reopened);
    CPtrDListNode* at = libraries.GetHead();
    // Continuing the example, the list is now A, C. One step leads to C, and inserting before it
    // gives A, new, C. When the old library was last, the walk runs off the end and the new one
    // goes to the tail.
    for (int i = 0; at != nullptr && i < position; ++i) at = at->next;
    if (at == nullptr) {
      libraries.AddTail(reopened);
    } else {
      CPtrDListCursor before{at};
      libraries.InsertBefore(reopened, before);
    }
    // Every other list that held the old library (the registry's configured
    // ones, other designs) keeps the library: it takes the new one, unless
    // it holds that already. Else a design would lose the library from its
    // list, and from its file when saved.
    for (CLibraryList* list = g_firstList; list != nullptr; list = list->m_nextList) {
      if (list == this) continue;
      bool holdsNew = false;
      for (CPtrDListNode* n = list->libraries.GetHead(); n != nullptr && !holdsNew; n = n->next)
        holdsNew = n->data == reopened;
      // The registry's opened list normally gets here already holding the new library, added by
      // OpenLibrary. Replacing the old one there as well would list the new one twice; the old
      // entry leaves when the library is deleted below.
      if (holdsNew) continue;
      for (CPtrDListNode* n = list->libraries.GetHead(); n != nullptr; n = n->next)
        if (n->data == library) n->data = reopened;
    }
  }
  // Must come after the replacement loop: the destructor takes the old library out of every list,
  // and then no node would be left to mark its place.
  delete library;
  return rc;
}

CLibraryFile* CLibraryList::FindByFileName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next)
    if (lstrcmpi(At(n)->GetFileName(), name) == 0) return At(n);
  return nullptr;
}

// Overwrites the node's pointer, so the search order is kept. The walk goes on after a hit to
// catch duplicates, and passes over nodes that already hold library, so it never reports library
// as its own replacement.
CLibraryFile* CLibraryList::ReplaceLibrary(CLibraryFile* library) {
  const CString path = library->GetPath();
  CLibraryFile* replaced = nullptr;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    if (At(n) == library || PathCompare(At(n)->GetPath(), path) != 0) continue;
    replaced = At(n);
    n->data = library;
  }
  return replaced;
}

int CLibraryList::AppendLibraries(CLibraryList* other, int withRegistry) {
  AppendTo(other);
  CLibraryList* registry = GetRegistry();
  // Without the test against this, a registry would append its configured libraries to other
  // twice.
  if (withRegistry && registry != nullptr && registry != this) registry->AppendTo(other);
  return 0;
}

// A record looks like: lib "/libs/a.plb" 1234, with the stamp the library holds in memory. The
// first failing line ends the writing, and earlier lines stay in the file.
int CLibraryList::WriteLibRecords(CManagedFile* file) const {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    const CString path = At(n)->GetPath();
    if (int rc = file->Printf("lib \"%s\" %lu%s", static_cast<const char*>(path),
                              static_cast<unsigned long>(At(n)->stamp), "\n"))
      return rc;
  }
  return 0;
}

void CLibraryList::DeleteAll() {
  // Each library leaves this list (and every other) as it is deleted.
  while (CPtrDListNode* head = libraries.GetHead()) delete At(head);
}

void CLibraryList::SuspendFiles() {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) At(n)->CloseFile();
}

// A negative index skips the loop and fails the test for 0. An index equal to the count ends with
// a null node. Both give null.
CLibraryFile* CLibraryList::GetAt(int i) const {
  CPtrDListNode* n = libraries.GetHead();
  for (; n != nullptr && i > 0; n = n->next) --i;
  return n != nullptr && i == 0 ? At(n) : nullptr;
}

// ---------------------------------------------------------------------------
// Registries

CLibraryRegistry::CLibraryRegistry() = default;

// The configured list only refers to libraries, while opened owns them, so deletion goes through
// opened alone.
CLibraryRegistry::~CLibraryRegistry() {
  libraries.RemoveAll();
  opened.DeleteAll();
}

int CLibraryRegistry::OpenLibrary(const char* path, CLibraryFile** out) {
  return OpenInto(this, MakeLibrary(), path, out);
}

CLibraryFile* CLibraryRegistry::FindOpen(const char* path) { return opened.FindByPath(path); }

// Nothing is deleted, so after this call the registry no longer owns the library and the caller
// has to.
int CLibraryRegistry::Remove(CLibraryFile* library) {
  const int configured = CLibraryList::Remove(library);
  opened.Remove(library);
  return configured;
}

void CLibraryRegistry::DeleteAll() {
  libraries.RemoveAll();
  opened.DeleteAll();
}

// Hands ownership to the registry. No check for duplicates is made, so callers look with FindOpen
// first, as OpenByName does.
void CLibraryRegistry::AddLoadedLibrary(CLibraryFile* library) { opened.libraries.AddTail(library); }

CLibraryFile* CLibraryRegistry::ReplaceLibrary(CLibraryFile* library) {
  CLibraryFile* replaced = CLibraryList::ReplaceLibrary(library);
  opened.ReplaceLibrary(library);
  return replaced;
}

void CLibraryRegistry::CloseLibraryByName(const char* path) {
  // The configured list is searched first, so its match wins; opened is asked only for a library
  // that was never configured. The library is deleted only after it has left both lists.
  CLibraryFile* library = FindByPath(path);
  if (library != nullptr)
    CLibraryList::Remove(library);
  else
    library = opened.FindByPath(path);
  if (library == nullptr) return;
  opened.Remove(library);
  delete library;
}

int CLibraryRegistry::SuspendAllFiles() {
  opened.SuspendFiles();
  return 0;
}

CLibraryFile* CPackageLibraryRegistry::MakeLibrary() { return new CPackageLibrary; }

CPackageLibraryRegistry* GetPackageLibraryRegistry() {
  if (g_packageRegistry == nullptr) g_packageRegistry = new CPackageLibraryRegistry;
  return g_packageRegistry;
}

void DestroyPackageLibraryRegistry() {
  // Clearing the pointer afterwards lets a later GetPackageLibraryRegistry build a new, empty
  // registry. Calling this without a registry does nothing.
  delete g_packageRegistry;
  g_packageRegistry = nullptr;
}

int OpenPackageLibrary(const char* path, CLibraryFile** out) {
  return OpenInto(GetPackageLibraryRegistry(), new CPackageLibrary, path, out);
}

// ---------------------------------------------------------------------------
// Design lists

CLibraryFile* CPackageLibraryList::FindOpen(const char* path) { return GetPackageLibraryRegistry()->FindOpen(path); }
CLibraryList* CPackageLibraryList::GetRegistry() { return GetPackageLibraryRegistry(); }

namespace {

// The first library of list that holds name (its name set may hold it and
// its index has it).
CLibraryFile* FirstHolding(const CLibraryList& list, const char* name, CLibEntry** entry) {
  for (CPtrDListNode* n = list.libraries.GetHead(); n != nullptr; n = n->next) {
    CLibraryFile* library = At(n);
    // The name set is a cheap filter: a result other than 0 rules the library out, while 0 only
    // means the index is worth asking. A library without a name set is skipped. When no library
    // gets as far as the index, *entry is not written, so callers pass it in as null.
    if (library->names == nullptr || library->names->Check(name, 0) != 0) continue;
    if ((*entry = library->index->FindEntry(name)) != nullptr) return library;
  }
  return nullptr;
}

}  // namespace

CPackageDef* CPackageLibraryList::FindPackage(const char* name, int* error, int searchRegistry,
                                              const char* libraryPath) {
  if (error != nullptr) *error = 0;
  if (name == nullptr) return nullptr;
  CLibraryList* registry = GetRegistry();
  CLibraryFile* library = nullptr;
  CLibEntry* entry = nullptr;
  // A named library is a preference and not a limit: when it is unknown or lacks the name, entry
  // stays null and the ordinary search below takes over.
  if (libraryPath != nullptr && *libraryPath != '\0') {
    library = FindByName(libraryPath);
    if (library == nullptr) library = registry->FindByName(libraryPath);
    if (library != nullptr) entry = library->index->FindEntry(name);
  }
  if (entry == nullptr) library = FirstHolding(*this, name, &entry);
  if (entry == nullptr && searchRegistry) library = FirstHolding(*registry, name, &entry);
  if (entry == nullptr || library == nullptr) return nullptr;
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  // The cast relies on package lists and their registry holding nothing but CPackageLibrary
  // objects.
  const int code = static_cast<CPackageLibrary*>(library)->GetPackage(name, &package, &loadedNow);
  if (code != 0) {
    if (error != nullptr)
      *error = code;
    else
      MsgBoxWarningId(static_cast<UINT>(code), nullptr);
  }
  return package;
}

// Order matters, since it is the search order: the same libraries in another sequence compare as
// different.
int LibraryListsEqual(const CLibraryList& list, const CLibraryList& other) {
  if (list.GetCount() != other.GetCount()) return 0;
  const CPtrDListNode* a = list.libraries.GetHead();
  const CPtrDListNode* b = other.libraries.GetHead();
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (lstrcmpi(At(a)->GetPath(), At(b)->GetPath()) != 0) return 0;
  return 1;
}

CString FirstLibraryDir() {
  CTokenizer directories(g_libPath.m_value, ";", 1, "\"");
  for (int i = 0; i < directories.GetCount(); ++i) {
    const CString directory = directories.GetTokenText(i);
    if (!directory.IsEmpty()) return directory;
  }
  return CString();
}

int ChangeToFirstLibraryDir() {
  const CString directory = FirstLibraryDir();
  if (directory.IsEmpty()) return 0;
  return SetCurrentDirectory(static_cast<const char*>(directory)) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Library entry texts

int SplitLibrarySpec(const char* spec, CString* symbolPath, CString* packagePath) {
  // For std[.slb,.plb] the tokens are std and .slb,.plb, which end as std.slb and std.plb. A null
  // spec is treated as empty text and sets symbolPath to empty.
  const std::string text = spec != nullptr ? spec : "";
  CTokenizer tokens(text.c_str(), " \t\n[]", 1, "\"");
  CString first, second;
  tokens.GetToken(0, first);
  tokens.GetToken(1, second);
  if (tokens.GetCount() < 2 || second.IsEmpty()) {
    *symbolPath = CString(text.c_str());
    return 0;
  }
  std::string list = static_cast<const char*>(second);
  // A blank inside the brackets splits the list over several tokens, so it is cut again from the
  // raw text. For std[.slb, .plb] the second token is only ".slb,", while the text between the
  // brackets gives ".slb, .plb" whole.
  if (tokens.GetCount() >= 3) {
    const size_t from = static_cast<size_t>(first.GetLength());
    const size_t open = text.find('[', from < text.size() ? from : text.size());
    if (open != std::string::npos) {
      list = text.substr(open + 1);
      const size_t close = list.rfind(']');
      if (close != std::string::npos) list.resize(close);
    } else {
      // Without an opening bracket the rest after the name serves as the list. The size check
      // matters because substr throws when its start lies beyond the end.
      list = from < text.size() ? text.substr(from) : "";
    }
  }
  CTokenizer items(list.c_str(), ",", 0, "\"");
  // Strips blanks around an item, so ".slb, .plb" yields .plb without its leading space. An item
  // that is missing or all blanks comes back empty.
  auto trimmed = [&items](int i) {
    CString item;
    items.GetToken(i, item);
    std::string s = static_cast<const char*>(item);
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  const std::string symbolItem = trimmed(0);
  const std::string packageItem = trimmed(1);
  const std::string base = static_cast<const char*>(first);
  // An empty item leaves its output path as the caller set it, so a default put there beforehand
  // survives.
  if (!symbolItem.empty()) *symbolPath = CString((base + symbolItem).c_str());
  if (!packageItem.empty()) *packagePath = CString((base + packageItem).c_str());
  return 0;
}
