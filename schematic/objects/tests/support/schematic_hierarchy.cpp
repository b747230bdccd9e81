// The test design of the hierarchy (hier_test): real design files opened
// through a registry of the test's own.
#include "schematic/objects/tests/support/schematic_hierarchy.h"

#include <cstring>
#include <memory>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/tests/support/design_text.h"

namespace hier_test_detail {

// Define writes a FileDef out as a real design file and keeps the definition in a map, and
// Registry::RequestFile later consults that map to grant or refuse an open. Both sides go through
// Key, which folds a path to its full form with backslashes and ASCII capitals, so that different
// spellings of one path meet in one entry. Everything shares the single World returned by W(), and
// Reset empties it between tests.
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
  std::vector<std::string> granted;
};

World& W() {
  static World world;
  return world;
}

// Creates the registry on first use and installs it as the program's at that moment; later calls
// return the same object until Reset drops it.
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
  // Both refusals return before the counter and the log are touched, so these cover granted
  // requests only.
  if (it->second.openError) return it->second.openError;
  ++W().opened;
  std::string file = Key(path);
  // A key ending in "\SUB\TOP.SCH" is logged as "top.sch".
  file = file.substr(file.find_last_of('\\') + 1);
  for (char& c : file)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  W().granted.push_back(file);
  return 0;
}

}  // namespace hier_test_detail


namespace hier_test {

void Reset() {
  if (hier_test_detail::W().registry) {
    // The program's pointer is cleared before the registry is destroyed, so that it never points
    // at a dead object.
    SetSchematicList(nullptr);
    hier_test_detail::W().registry.reset();
  }
  DestroySymbolLibraryRegistry();
  hier_test_detail::W().files.clear();
  hier_test_detail::W().opened = 0;
  hier_test_detail::W().granted.clear();
}

void Define(const std::string& path, const FileDef& def) {
  hier_test_detail::TheRegistry();
  hier_test_detail::W().files[hier_test_detail::Key(path.c_str())] = def;
  // One page holding the interface ports, whose symbols lie in a library
  // beside the file, then the blocks.
  std::vector<std::string> pages, libraries;
  if (!def.ports.empty() || !def.blocks.empty()) {
    std::string ports, blocks;
    // Ports and blocks draw ids from one counter: two ports take 1 and 2 (at y 10 and 20), and the
    // first block then takes 3 at x 300, the next 4 at x 400.
    int id = 1;
    for (const auto& [label, erc] : def.ports) {
      // The letter must be one of the four whose symbols go into the library below, since the port
      // record refers to its symbol by this name.
      const std::string symbol = std::string("IF_") + static_cast<char>(erc);
      ports += PortRecord(id, symbol.c_str(), 100, 10 * id, label.c_str());
      ++id;
    }
    int x = 300;
    for (const Block& block : def.blocks) {
      blocks += BlockRecord(id++, x, 0, block.name, block.file, block.attrs, block.pins);
      x += 100;
    }
    pages.push_back("*page 1 0 0 0 iA\n@ports\n" + ports + "@parts\n" + blocks);
    if (!def.ports.empty()) {
      const std::size_t slash = path.find_last_of("\\/");
      const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
      // The library's text does not depend on def, so files defined in the same directory can
      // rewrite it without disturbing each other.
      CManagedFile library(CPathName((directory + "hier_ports.slb").c_str()), "wb");
      const std::string text = LibraryText({{"IF_i", PortSymbol("IF_i", 'i')},
                                            {"IF_o", PortSymbol("IF_o", 'o')},
                                            {"IF_b", PortSymbol("IF_b", 'b')},
                                            {"IF_h", PortSymbol("IF_h", 'h')}});
      library.Write(text.data(), 1, text.size());
      library.Close();
      libraries.push_back("\"hier_ports\" [.slb]");
    }
  }
  std::vector<std::pair<std::string, std::string>> attributes(def.rootAttrs.begin(), def.rootAttrs.end());
  std::string text = DesignFileText(pages, 100, libraries, attributes);
  // The header reader wants a line after "@status" even without a page.
  if (pages.empty()) text += "*end\n";
  // The file is written even when openError is set; the refusal comes from RequestFile, not from
  // the disk.
  CManagedFile file(CPathName(path.c_str()), "wb");
  file.Write(text.data(), 1, text.size());
  file.Close();
}

CSchematic* OpenTop(const std::string& path) {
  // Starts as null, which is what the caller gets when Open stores no schematic.
  CSchematic* top = nullptr;
  hier_test_detail::TheRegistry()->Open(path.c_str(), nullptr, nullptr, nullptr, &top, 0);
  return top;
}

int Uses(const std::string& path) {
  CSchematic* open = hier_test_detail::TheRegistry()->FindByFileName(path.c_str());
  return open ? open->useCount : 0;
}

int OpenCount() { return hier_test_detail::W().opened; }

std::vector<std::string>& OpenLog() { return hier_test_detail::W().granted; }

}  // namespace hier_test
