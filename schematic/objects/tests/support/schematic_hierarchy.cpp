// Test definitions of the schematic's hierarchy members and of the
// schematic list, over the files a test describes (hier_test).
#include "schematic/objects/tests/support/schematic_hierarchy.h"

#include <cstring>
#include <memory>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/snapshots.h"
#include "schematic/objects/tool_output.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace hier_test_detail {

struct OpenEntry {
  CPathName file;
  std::string key;
  CHierPath path;
  int uses = 0;
  std::vector<std::unique_ptr<CSchPage>> pages;
};

struct World {
  std::map<std::string, hier_test::FileDef> files;
  std::map<const CSchematic*, std::unique_ptr<OpenEntry>> open;
  int opened = 0;
  std::vector<std::string> checks;
};

World& W() {
  static World world;
  return world;
}

std::string Key(const char* path) {
  CPathName name(path);
  std::string key = name.GetFullPath().c_str();
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

OpenEntry* Find(const CSchematic* s) {
  auto it = W().open.find(s);
  return it == W().open.end() ? nullptr : it->second.get();
}

const hier_test::FileDef* Def(const CSchematic* s) {
  OpenEntry* o = Find(s);
  if (!o) return nullptr;
  auto it = W().files.find(o->key);
  return it == W().files.end() ? nullptr : &it->second;
}

void CopyText(const std::string& text, char* out, int size) {
  if (!out || size <= 0) return;
  std::strncpy(out, text.c_str(), static_cast<size_t>(size) - 1);
  out[size - 1] = '\0';
}

CSchematic* Make(const char* file, const CHierPath* path, int pages = -1) {
  auto def = W().files.find(Key(file));
  if (pages < 0) pages = def != W().files.end() ? def->second.pages : 0;
  CSchematic* s = pages > 0 ? new TestSchematic() : new CSchematic();
  auto open = std::make_unique<OpenEntry>();
  for (int i = 0; i < pages; ++i) {
    open->pages.push_back(std::make_unique<CSchPage>(s));
    AddTestPage(static_cast<TestSchematic*>(s), open->pages.back().get());
  }
  open->file = CPathName(file);
  // The registry binds the design to its file; the file need not exist.
  s->file = new CManagedFile(open->file, "r");
  if (path) s->hierPath.CopyFrom(path);
  if (def != W().files.end())
    for (const auto& [name, value] : def->second.rootAttrs) s->designAttributes.Set(name.c_str(), value.c_str());
  open->key = Key(file);
  if (path) open->path.CopyFrom(path);
  open->uses = 1;
  W().open[s] = std::move(open);
  ++W().opened;
  return s;
}

}  // namespace hier_test_detail


namespace hier_test {

void Reset() {
  for (auto& entry : hier_test_detail::W().open) {
    entry.second->pages.clear();
    delete const_cast<CSchematic*>(entry.first);
  }
  hier_test_detail::W().open.clear();
  hier_test_detail::W().files.clear();
  hier_test_detail::W().opened = 0;
  hier_test_detail::W().checks.clear();
}

void Define(const std::string& path, const FileDef& def) { hier_test_detail::W().files[hier_test_detail::Key(path.c_str())] = def; }

CSchematic* OpenTop(const std::string& path) { return hier_test_detail::Make(path.c_str(), nullptr); }

int Uses(const std::string& path) {
  for (auto& entry : hier_test_detail::W().open)
    if (entry.second->key == hier_test_detail::Key(path.c_str())) return entry.second->uses;
  return 0;
}

int OpenCount() { return hier_test_detail::W().opened; }

std::vector<std::string>& CheckLog() { return hier_test_detail::W().checks; }

}  // namespace hier_test




CPtrDList* CSchematic::GetPortList() {
  const hier_test::FileDef* def = hier_test_detail::Def(this);
  if (!def || def->ports.empty()) return nullptr;
  CPtrDList* list = new CPtrDList;
  for (const auto& [name, type] : def->ports) list->AddTail(new CPinSpec(name.c_str(), type));
  return list;
}

int CSchematic::ProcessView(const char* view, char*, int, int) {
  const hier_test::FileDef* def = hier_test_detail::Def(this);
  hier_test_detail::W().checks.push_back(std::string(def ? def->title : "") + " process " + (view ? view : ""));
  return def ? def->checkCode : 0;
}



int CSchematic::ListChildImplementations(const char*, CPtrDList* files, int, int, CPtrDList* texts,
                                         CPtrDList* paths, int) {
  const hier_test::FileDef* def = hier_test_detail::Def(this);
  if (!def) return 0;
  for (const hier_test::Block& block : def->blocks) {
    files->AddTail(new CPathName(block.file.c_str()));
    texts->AddTail(StrDup(block.text.c_str()));
    auto* path = new CHierPath;
    path->CopyFrom(GetHierPath());
    path->Append(block.name.c_str());
    paths->AddTail(path);
  }
  return 0;
}

int CSchematic::CheckPagesForView(const char* view, int mode) {
  const hier_test::FileDef* def = hier_test_detail::Def(this);
  hier_test_detail::W().checks.push_back((def ? def->title : std::string("?")) + " " + (view ? view : "") + " " +
                       std::to_string(mode));
  return def ? def->checkCode : 0;
}

CSchematic* CSchematicList::FindLoaded(const CPathName& file) {
  std::string key = hier_test_detail::Key(file.GetFullPath());
  for (auto& entry : hier_test_detail::W().open)
    if (entry.second->key == key) return const_cast<CSchematic*>(entry.first);
  return nullptr;
}

int CSchematicList::AddRef(CSchematic* s) {
  hier_test_detail::OpenEntry* o = hier_test_detail::Find(s);
  if (!o) return -1;
  return ++o->uses;
}

void CSchematicList::Release(CSchematic** s, int) {
  if (!s || !*s) return;
  hier_test_detail::OpenEntry* o = hier_test_detail::Find(*s);
  if (o && --o->uses <= 0) {
    hier_test_detail::W().open.erase(*s);
    delete *s;
  }
  *s = nullptr;
}

int CSchematicList::Open(const CPathName& file, CSchematic*, const char*, const CHierPath* path,
                         CSchematic** out, int) {
  if (CSchematic* loaded = FindLoaded(file)) {
    AddRef(loaded);
    *out = loaded;
    return 0;
  }
  auto it = hier_test_detail::W().files.find(hier_test_detail::Key(file.GetFullPath()));
  if (it == hier_test_detail::W().files.end()) return hier_test::kMissingFile;
  if (it->second.openError) return it->second.openError;
  *out = hier_test_detail::Make(file.GetFullPath(), path);
  return 0;
}

int CSchematicList::CreateUntitled(CSchematic** out) {
  *out = hier_test_detail::Make("", nullptr, 1);
  return 0;
}

// The schematic's file with the tool's netlist extension (".out" without one).
CPathName ToolOutputFileName(const CPathName& file, const CToolOutput* tool, CSchematic*) {
  CString path = file.GetFullPath();
  PathChangeExt(path, tool && tool->EXT ? tool->EXT : ".out");
  CPathName out;
  out = path.c_str();
  return out;
}
