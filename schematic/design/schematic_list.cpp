// The registry of open designs and the file side each registered design
// keeps: its design file with the local libraries behind it, and the page
// writer and file requests the design file goes through.
#include "schematic/design/schematic_list.h"

#include <strings.h>

#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "schematic/design/design_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/design/package_pin_resolver.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {

// Open answers this code together with the definition and a use on it, so a caller that gets it
// still has a design to release.
constexpr int kErrDefinitionOpen = 2910;  // "Cannot edit an instance while the definition is being modified"

// What the design file of a registered design asks of the editor: loaded
// pages write their own blocks (a page never written gets the block of an
// empty page with its page attributes), and file requests go to the
// registry.
class CRegistryFileServices : public IDesignFileServices {
 public:
  explicit CRegistryFileServices(CSchematicList* registry) : m_registry(registry) {}

  int WritePage(CPageLoc* loc, CManagedFile* out, long* length) override {
    if (loc->page) return loc->page->Write(out, length);
    CSchPage scratch(design, nullptr);
    scratch.AttachToSchematic(design, loc);
    scratch.UpdatePageAttributes();
    const int rc = scratch.WriteBlock(out, length);
    scratch.AttachToSchematic(nullptr, nullptr);
    return rc;
  }
  int RequestFile(const char* path) override { return m_registry->RequestFile(path); }
  void ReleaseFile(const char* path) override { m_registry->ReleaseFile(path); }

 private:
  CSchematicList* m_registry;
};

bool SamePath(const CPathName& a, const CPathName& b) { return PathCompare(a.GetFullPath(), b.GetFullPath()) == 0; }

// Pages not in memory are passed over. GetPage applies the occurrence records itself when it loads
// a page of a top-level design or an occurrence, so such a page picks up the current values then.
void ForEachLoadedPage(CSchematic* design, void (*visit)(CSchematic*, CSchPage*)) {
  for (CPtrDListNode* n = design->pageIndex.GetHead(); n; n = n->next)
    if (CSchPage* page = static_cast<CPageLoc*>(n->data)->page) visit(design, page);
}

void RemoveValues(CSchematic*, CSchPage* page) { page->RemoveOccurrenceValues(); }

// The old values come off first, so that a value whose record has since gone does not stay on the
// page beside the newly applied ones.
void ApplyValuesAgain(CSchematic* design, CSchPage* page) {
  page->RemoveOccurrenceValues();
  design->ApplyTargets(page);
}

// The installed registry belongs to whoever installed it and hides the base one while it is set;
// only g_base is owned and deleted here.
CSchematicList* g_installed = nullptr;
CSchematicList* g_base = nullptr;

}  // namespace

struct CSchematicList::Entry {
  // The order matters: the file holds pointers to the services and the library files, and all of
  // them were built on the design, so the design is deleted last. The pin resolver is a member and
  // falls after this body, which keeps the design's pointer to it valid while the design is being
  // destroyed.
  ~Entry() {
    file.reset();
    services.reset();
    libraryFiles.reset();
    delete design;
  }
  // Installs the design's swap lookup (owned here, beside its libraries).
  void ResolvePinsOf(CSchematic* opened) {
    pinResolver = std::make_unique<CPackagePinResolver>(opened);
    opened->pinResolver = pinResolver.get();
  }
  CPathName path;  // the path the design was opened under
  CSchematic* design = nullptr;
  std::unique_ptr<CDesignLibraryFiles> libraryFiles;
  std::unique_ptr<CPackagePinResolver> pinResolver;
  std::unique_ptr<CRegistryFileServices> services;
  std::unique_ptr<CDesignFile> file;
};

CSchematicList::CSchematicList() = default;
CSchematicList::~CSchematicList() {
  // Children go before their parents.
  while (!m_designs.empty()) {
    // Each round removes the first entry that is no other entry's parent, because a child design
    // and its libraries point at its parent's. With A the parent of B and B the parent of C, the
    // order is C, B, A. Should every entry be a parent, the first one goes, so the loop still
    // ends.
    auto victim = m_designs.begin();
    for (auto it = m_designs.begin(); it != m_designs.end(); ++it) {
      bool isParent = false;
      for (const auto& other : m_designs)
        if (other.get() != it->get() && other->design->parent == (*it)->design) isParent = true;
      if (!isParent) {
        victim = it;
        break;
      }
    }
    m_designs.erase(victim);
  }
  for (CMessageViewerClient* client : m_keptClients) {
    // The reporter must not keep sending through a freed client.
    CMessageViewerClient* current = SchDiagReporter().SetViewerClient(nullptr);
    // The current client can only be learned here by swapping in null, so one that is not about to
    // be freed has to be put back.
    if (current != client) SchDiagReporter().SetViewerClient(current);
    delete client;
  }
}

int CSchematicList::RequestFile(const char*) { return 0; }
void CSchematicList::ReleaseFile(const char*) {}

// Every path lookup goes through this, so "amp" and "amp.sch" find the same design while "amp.x"
// keeps its own extension. A null path becomes an empty name, and an empty name gets no extension.
CPathName CSchematicList::Normalised(const char* path) {
  CPathName name(path ? path : "");
  if (!name.IsEmpty() && PathGetExt(name).IsEmpty()) PathChangeExt(name, "sch");
  return name;
}

// The pointer is only compared, not followed, so asking about a design that has already been
// destroyed does no harm in itself.
CSchematicList::Entry* CSchematicList::FindEntry(const CSchematic* design) const {
  for (const auto& e : m_designs)
    if (e->design == design) return e.get();
  return nullptr;
}

// Lookups compare the entry's own copy of the path, not the design's, so after a save under a new
// name the design is still found under the old one until this has run.
int CSchematicList::TakeNewPath(const CSchematic* design) {
  Entry* entry = FindEntry(design);
  if (!entry) return -1;
  entry->path = design->GetPathName();
  return 0;
}

CSchematic* CSchematicList::FindByName(const char* path, const char* position) const {
  const CPathName name = Normalised(path);
  for (const auto& e : m_designs)
    if (SamePath(e->path, name) && strcasecmp(e->design->instancePath.c_str(), position ? position : "") == 0)
      return e->design;
  return nullptr;
}

CSchematic* CSchematicList::FindByFileName(const char* path) const {
  const CPathName name = Normalised(path);
  for (const auto& e : m_designs)
    if (SamePath(e->path, name)) return e->design;
  return nullptr;
}

// A child that was opened without occurrence records is not an instance view, so it counts as a
// definition here too.
CSchematic* CSchematicList::FindDefinition(const char* path) const {
  const CPathName name = Normalised(path);
  for (const auto& e : m_designs)
    if (SamePath(e->path, name) && !e->design->instanceView) return e->design;
  return nullptr;
}

// Both names get the extension "sch" before they are compared, so only directory and base name
// decide: a setting of /b/amp.brd matches a request for /b/amp.brd as well as /b/amp.sch.
CSchematic* CSchematicList::FindByBoardFile(const char* path) const {
  if (path == nullptr || path[0] == '\0') return nullptr;
  CPathName name(path);
  PathChangeExt(name, "sch");
  for (const auto& e : m_designs) {
    const CSendrikSettings* settings = e->design->extractionSettings;
    if (settings == nullptr || settings->pcbfile.empty()) continue;
    CPathName board(settings->pcbfile.c_str());
    PathChangeExt(board, "sch");
    if (SamePath(board, name)) return e->design;
  }
  return nullptr;
}

// Designs are appended in registry order and out is not cleared first, so a list that already has
// members keeps them.
int CSchematicList::CountByName(const char* path, CPtrDList* out) const {
  const CPathName name = Normalised(path);
  int count = 0;
  for (const auto& e : m_designs) {
    if (!SamePath(e->path, name)) continue;
    ++count;
    if (out) out->AddTail(e->design);
  }
  return count;
}

// Only the design at the empty position is taken as the root, and only its direct children follow;
// a child's own children are left out.
CSchematic* CSchematicList::CollectHierarchy(const char* path, CPtrDList* out) const {
  CSchematic* own = FindByName(path, nullptr);
  if (!own) return nullptr;
  if (out) {
    out->AddTail(own);
    CollectChildren(own, out);
  }
  return own;
}

int CSchematicList::CollectChildren(CSchematic* design, CPtrDList* out) const {
  int count = 0;
  for (const auto& e : m_designs) {
    if (e->design == design || e->design->parent != design) continue;
    ++count;
    if (out) out->AddTail(e->design);
  }
  return count;
}

int CSchematicList::Contains(const CSchematic* design) const { return design && FindEntry(design) ? 1 : 0; }

// The pointers carry no use of their own. A caller that releases designs while walking the result
// must expect later pointers to be stale, though the vector itself is not disturbed.
std::vector<CSchematic*> CSchematicList::GetDesigns() const {
  std::vector<CSchematic*> out;
  for (const auto& e : m_designs) out.push_back(e->design);
  return out;
}

// The file side stays owned by the registry and goes when the design's last use is released.
CDesignFile* CSchematicList::GetDesignFile(const CSchematic* design) const {
  Entry* e = FindEntry(design);
  return e ? e->file.get() : nullptr;
}

// A design already open at this path and position is shared, an editable definition of the path
// ends the call with kErrDefinitionOpen, and otherwise a new entry is built, read and registered.
// Only a refusal from RequestFile leaves out null; with any other code the caller holds a use.
int CSchematicList::Open(const char* path, CSchematic* parent, const char* position, const CHierPath* hierPath,
                         CSchematic** out, int allowBeside) {
  *out = nullptr;
  if (CSchematic* open = FindByName(path, position)) {
    ++open->useCount;
    *out = open;
    return 0;
  }
  CPtrDList same;
  const int registered = CountByName(path, &same);
  if (registered > 0 && !allowBeside) {
    for (CPtrDListNode* n = same.GetHead(); n; n = n->next) {
      auto* definition = static_cast<CSchematic*>(n->data);
      // Occurrences do not block the open. When every design of this path is one, the loop finds
      // nothing and a new design is made beside them.
      if (definition->instanceView) continue;
      ++definition->useCount;
      *out = definition;
      return kErrDefinitionOpen;
    }
  }
  const CPathName name = Normalised(path);
  // The file is asked for only when no registered design has this path; otherwise the program
  // already has it in use.
  if (registered == 0) {
    if (int refused = RequestFile(name.GetFullPath())) return refused;
  }

  // A child takes its parent's occurrence records for its full position.
  CPtrDList* records = nullptr;
  if (parent && position) {
    // The key is the position followed by the file's base name in double quotes: position P and
    // base name amp give P"amp".
    const std::string full = std::string(position) + "\"" + PathGetBaseName(name.GetFullPath()).c_str() + "\"";
    parent->FindTargets(full.c_str(), &records);
  }
  auto entry = std::make_unique<Entry>();
  entry->path = name;
  entry->design = new CSchematic(nullptr, parent);
  CSchematic* design = entry->design;
  if (records) {
    // The child's list shares the record pointers, while the list that FindTargets handed back is
    // only a carrier and is deleted here.
    for (CPtrDListNode* n = records->GetHead(); n; n = n->next) design->targets->AddTail(n->data);
    delete records;
    // Without any record the child stays an ordinary definition: FindDefinition finds it, and a
    // later open of the same file at another position is stopped by it.
    if (design->targets->GetHead()) design->SetInstanceView(1);
  }
  if (hierPath) design->hierPath.CopyFrom(hierPath);
  design->instancePath = position ? position : "";

  entry->file = std::make_unique<CDesignFile>(design);
  entry->libraryFiles = std::make_unique<CDesignLibraryFiles>(design);
  entry->file->libraries.SetFiles(entry->libraryFiles.get());
  entry->ResolvePinsOf(design);
  // A parent that is not registered has no file side, so the child's libraries are then left
  // without a parent.
  if (Entry* above = parent ? FindEntry(parent) : nullptr) entry->file->libraries.SetParent(&above->file->libraries);
  entry->services = std::make_unique<CRegistryFileServices>(this);
  entry->file->SetServices(entry->services.get());

  const char* full = name.GetFullPath();
  const int result = PathIsFile(full) && PathGetFileSize(full) > 0 ? entry->file->Read(name)
                                                                    : entry->file->CreateFile(name);
  // Registered even when the read failed: the caller shows what was read.
  m_designs.insert(m_designs.empty() ? m_designs.end() : m_designs.begin() + 1, std::move(entry));
  ++design->useCount;
  *out = design;
  return result;
}

int CSchematicList::CreateUntitled(CSchematic** out) {
  auto entry = std::make_unique<Entry>();
  entry->design = new CSchematic;
  entry->file = std::make_unique<CDesignFile>(entry->design);
  entry->libraryFiles = std::make_unique<CDesignLibraryFiles>(entry->design);
  entry->file->libraries.SetFiles(entry->libraryFiles.get());
  entry->ResolvePinsOf(entry->design);
  entry->services = std::make_unique<CRegistryFileServices>(this);
  entry->file->SetServices(entry->services.get());
  const int result = entry->file->CreateFile(CPathName());
  // The path is known only after CreateFile has bound the empty name to a file, so it is taken
  // from the design here and not set beforehand.
  entry->path = entry->design->GetPathName();
  // The pointer is taken out now because entry is null once it has been moved into the list.
  CSchematic* design = entry->design;
  design->useCount = 1;
  m_designs.insert(m_designs.empty() ? m_designs.end() : m_designs.begin() + 1, std::move(entry));
  *out = design;
  return result;
}

int CSchematicList::AddRef(CSchematic* design) {
  if (!design || !FindEntry(design)) return -1;
  ++design->useCount;
  return 0;
}

// With two uses the first call only lowers the count and leaves the caller's pointer as it is; the
// second destroys the design and sets the pointer to null.
int CSchematicList::Release(CSchematic** design, int freeClient) {
  if (!design || !*design) return 0;
  CSchematic* d = *design;
  Entry* entry = FindEntry(d);
  if (!entry) return -1;
  if (d->useCount > 0) --d->useCount;
  if (d->useCount >= 1) return 0;
  // Everything that needs the live design comes before the erase below, including the path passed
  // to ReleaseFile.
  ForEachLoadedPage(d, RemoveValues);
  ReleaseFile(d->GetPathName().GetFullPath());
  if (!freeClient && d->diagRecord) {
    m_keptClients.push_back(d->diagRecord);
    // Clearing the field hands the client over to the list, so the design no longer refers to it
    // when it is destroyed.
    d->diagRecord = nullptr;
  }
  for (auto it = m_designs.begin(); it != m_designs.end(); ++it) {
    if (it->get() != entry) continue;
    m_designs.erase(it);
    break;
  }
  *design = nullptr;
  return 0;
}

// The answer counts the paths given, not the libraries found: two paths answer 2 even when no
// design had either library.
int CSchematicList::DetachLibrariesFromAll(const CPathName* symbolLibrary, const CPathName* packageLibrary) {
  if (m_designs.empty()) return 0;
  for (const auto& e : m_designs) e->file->DetachLibraries(symbolLibrary, packageLibrary);
  return (symbolLibrary ? 1 : 0) + (packageLibrary ? 1 : 0);
}

int CSchematicList::RefreshInstances(CSchematic* design) {
  if (!design) return 0;
  ForEachLoadedPage(design, ApplyValuesAgain);
  for (const auto& e : m_designs) {
    CSchematic* child = e->design;
    if (child == design || child->parent != design || !child->instanceView) continue;
    // The child's records are renewed before its pages are visited, since ApplyTargets works from
    // the child's list. Only direct children are reached.
    child->RebuildTargets(design->targets);
    ForEachLoadedPage(child, ApplyValuesAgain);
  }
  return 0;
}

// Unlike RefreshInstances, this applies nothing again and takes in every direct child, occurrence
// or not. The design's own record list is left as it is.
int CSchematicList::RefreshChildren(CSchematic* design) {
  if (!design) return 0;
  ForEachLoadedPage(design, RemoveValues);
  for (const auto& e : m_designs) {
    CSchematic* child = e->design;
    if (child == design || child->parent != design) continue;
    ForEachLoadedPage(child, RemoveValues);
    if (child->targets) child->targets->RemoveAll();
  }
  return 0;
}

CSchematicList* GetSchematicList() {
  if (g_installed) return g_installed;
  // Made once and kept to the end: the designs it holds may refer to other
  // program-wide objects that static destruction would take first.
  if (!g_base) g_base = new CSchematicList;
  return g_base;
}

// Designs do not move between registries: those opened in the previous one stay there and are not
// found through GetSchematicList until it is current again.
CSchematicList* SetSchematicList(CSchematicList* registry) {
  CSchematicList* previous = g_installed;
  g_installed = registry;
  return previous;
}

// An installed registry is not touched. Without one, the next GetSchematicList makes a new, empty
// base registry.
void DestroySchematicList() {
  delete g_base;
  g_base = nullptr;
}
