// Test definitions of the schematic's hierarchy members over the files a
// test describes (hier_test), opened through a registry of the test's own.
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

namespace hier_test_detail {

std::string Key(const char* path) {
  CPathName name(path);
  std::string key = name.GetFullPath().c_str();
  for (char& c : key) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

struct World;
World& W();

// The registry of the test design: it grants only the files the test
// defined (an undefined one is missing, a defined one may be refused with
// its open error) and counts what it granted.
class Registry : public CSchematicList {
 public:
  int RequestFile(const char* path) override;
};

struct World {
  std::map<std::string, hier_test::FileDef> files;
  std::unique_ptr<Registry> registry;
  int opened = 0;
  std::vector<std::string> checks;
};

World& W() {
  static World world;
  return world;
}

Registry* TheRegistry() {
  if (!W().registry) {
    W().registry = std::make_unique<Registry>();
    SetSchematicList(W().registry.get());
  }
  return W().registry.get();
}

int Registry::RequestFile(const char* path) {
  auto it = W().files.find(Key(path));
  if (it == W().files.end()) return hier_test::kMissingFile;
  if (it->second.openError) return it->second.openError;
  ++W().opened;
  return 0;
}

const hier_test::FileDef* Def(const CSchematic* s) {
  auto it = W().files.find(Key(s->GetPathName().GetFullPath()));
  return it == W().files.end() ? nullptr : &it->second;
}

}  // namespace hier_test_detail


namespace hier_test {

void Reset() {
  if (hier_test_detail::W().registry) {
    SetSchematicList(nullptr);
    hier_test_detail::W().registry.reset();
  }
  hier_test_detail::W().files.clear();
  hier_test_detail::W().opened = 0;
  hier_test_detail::W().checks.clear();
}

void Define(const std::string& path, const FileDef& def) {
  hier_test_detail::TheRegistry();
  hier_test_detail::W().files[hier_test_detail::Key(path.c_str())] = def;
  // A design file holding the design attributes and no page.
  CManagedFile file(CPathName(path.c_str()), "wb");
  file.Printf("*version 8.0 0\nu 1\n@attributes\n");
  for (const auto& [name, value] : def.rootAttrs) file.Printf("a %s=%s\n", name.c_str(), value.c_str());
  file.Printf("@index\n@status\n*end\n");
  file.Close();
}

CSchematic* OpenTop(const std::string& path) {
  CSchematic* top = nullptr;
  hier_test_detail::TheRegistry()->Open(path.c_str(), nullptr, nullptr, nullptr, &top, 0);
  return top;
}

int Uses(const std::string& path) {
  CSchematic* open = hier_test_detail::TheRegistry()->FindByFileName(path.c_str());
  return open ? open->useCount : 0;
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

// The schematic's file with the tool's netlist extension (".out" without one).
CPathName ToolOutputFileName(const CPathName& file, const CToolOutput* tool, CSchematic*) {
  CString path = file.GetFullPath();
  PathChangeExt(path, tool && tool->EXT ? tool->EXT : ".out");
  CPathName out;
  out = path.c_str();
  return out;
}
