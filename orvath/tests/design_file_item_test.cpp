// DesignFileItem: its paths, where it lies relative to its workspace, the
// order of the workspace's lists, the top-level test, the size, paths of
// any bytes, the dependency lists and the selection walks.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "platform/kernel/find.h"
#include "platform/testing/testdir.h"

namespace {
namespace design_file_item_test {

using kstv::testing::TestDir;
using T = DME_fileTypeEnum;
using C = DME_fileCategoryEnum;

// A directory entry as the workspace would hand it, for a file that need
// not exist: the name, a size and a last-write time.
WIN32_FIND_DATA Entry(const char* name, DWORD sizeHigh = 0, DWORD sizeLow = 1) {
  WIN32_FIND_DATA e{};
  strncpy(e.cFileName, name, sizeof e.cFileName - 1);
  e.nFileSizeHigh = sizeHigh;
  e.nFileSizeLow = sizeLow;
  e.ftLastWriteTime = FILETIME{1, 1};
  return e;
}

// A workspace of items: finds them by path and clears their marks. With a
// test directory the item directories are below it and each item's file is
// written there (a schematic with its "*version" line, or the text given),
// so that the kinds that need a signature see one. A scan of an item's file
// gets the items of the files it names from getItem, which knows only the
// items the test added.
struct Workspace {
  FileItemContext context;
  std::vector<std::unique_ptr<DesignFileItem>> items;
  std::vector<std::string> lookedUp;
  const TestDir* disk = nullptr;

  explicit Workspace(const char* dir, std::vector<pathstring> libraries = {}, const TestDir* t = nullptr)
      : disk(t) {
    context.directory = where(dir).c_str();
    for (pathstring& l : libraries) l = where(l.c_str()).c_str();
    context.libraryDirectories = std::move(libraries);
    context.findItem = [this](const char* path) -> fileItem* {
      lookedUp.push_back(path);
      for (auto& i : items)
        if (i->fullPathString().compareEqualQuickly(pathstring(path))) return i.get();
      return nullptr;
    };
    context.clearMarks = [this] {
      for (auto& i : items) i->clearMarks(~0u);
    };
    context.getItem = [this](const char* path) -> fileItem* {
      for (auto& i : items)
        if (i->fullPathString().compareEqualQuickly(pathstring(path))) return i.get();
      return nullptr;
    };
  }
  std::string where(const char* dir) const { return disk ? disk->win(dir) : dir; }
  DesignFileItem* add(const char* dir, const char* name, const char* text = nullptr) {
    WIN32_FIND_DATA e = Entry(name);
    if (disk) {
      const std::string rel = std::string(dir) + "/" + name;
      const size_t n = strlen(name);
      disk->write(rel, text ? text : n > 4 && strcmp(name + n - 4, ".sch") == 0 ? "*version 9\n" : "x");
      HANDLE h = FindFirstFile(disk->win(rel).c_str(), &e);
      EXPECT_NE(h, INVALID_HANDLE_VALUE);
      FindClose(h);
    }
    items.push_back(std::make_unique<DesignFileItem>(e, where(dir).c_str(), &context));
    items.back()->classify();
    return items.back().get();
  }
};

TEST(DesignFileItemPaths, FromDirectoryAndEntryName) {
  DesignFileItem item(Entry("Amp.sch"), "C:\\work/ws\\.\\designs\\\\", nullptr);
  EXPECT_STREQ(item.getPath(), "C:\\work\\ws\\designs\\Amp.sch");
  EXPECT_STREQ(item.getName(), "Amp.sch");
  EXPECT_EQ(item.directoryString(), "C:\\work\\ws\\designs\\");
  EXPECT_EQ(item.nameString(), "Amp.sch");
  EXPECT_EQ(item.fullPathString(), item.getPath());
  EXPECT_TRUE(item.exists());
  EXPECT_FALSE(item.isSelected());
  EXPECT_EQ(item.getMarks(), 0u);
  EXPECT_STREQ(item.getDescription(), "");
  item.setDescription("ignored");
  EXPECT_STREQ(item.getDescription(), "");
  EXPECT_FALSE(item.isSubCategory());
  EXPECT_FALSE(item.isReferenceList());
  EXPECT_EQ(item.getLastWriteTime()->dwLowDateTime, 1u);

  // No directory: no paths, and kind, category and locality stay invalid.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    DesignFileItem bare(Entry("amp.sch"), none, nullptr);
    EXPECT_STREQ(bare.getPath(), "");
    EXPECT_STREQ(bare.getName(), "");
    EXPECT_EQ(bare.getFileType().value(), T::invalid);
    EXPECT_EQ(bare.getCategory().value(), C::invalid);
    EXPECT_EQ(bare.getLocality().value(), DME_Locality::invalid);
    EXPECT_TRUE(bare.isTopLevel());
  }
}

TEST(DesignFileItemPaths, AnyBytesAndAnyLengthStayInBounds) {
  // A directory of 20000 characters holding every byte but NUL, and an
  // entry name that fills its whole array without a terminator.
  std::string dir = "C:\\";
  for (int i = 0; i < 20000; ++i) dir += static_cast<char>(1 + i % 255);
  WIN32_FIND_DATA e = Entry("");
  memset(e.cFileName, 'n', sizeof e.cFileName);
  memset(e.cAlternateFileName, 'a', sizeof e.cAlternateFileName);
  memcpy(e.cFileName + sizeof e.cFileName - 4, ".sch", 4);  // the last byte is cut
  Workspace ws(dir.c_str(), {pathstring(dir.c_str())});
  DesignFileItem item(e, dir.c_str(), &ws.context);
  EXPECT_EQ(strlen(item.getName()), sizeof e.cFileName - 1);
  EXPECT_GT(strlen(item.getPath()), 10000u);
  EXPECT_EQ(item.getFileType().value(), T::USER);  // ".sc": no such row
  EXPECT_TRUE(item.isTopLevel());
  item.selectWithAllDependencies(1);
  EXPECT_TRUE(item.isSelected());
}

TEST(DesignFileItemLocality, WorkspaceSubdirectoryExternalAndSystem) {
  // LIBPATH names one directory inside the workspace and one outside, in
  // other letter case and without a trailing separator.
  Workspace ws("C:\\work\\ws\\", {pathstring("c:\\WORK\\ws\\lib"), pathstring("C:\\suite\\lib\\")});
  struct Row {
    const char* dir;
    DME_Locality::eType locality;
  } rows[] = {
      {"C:\\work\\ws", DME_Locality::Local},
      {"c:\\Work\\WS\\", DME_Locality::Local},
      {"C:\\work\\ws\\sub", DME_Locality::Local_subdir},
      {"C:\\work\\ws\\sub\\deeper", DME_Locality::Local_subdir},
      {"C:\\work\\ws\\lib", DME_Locality::System},  // inside the workspace, yet System
      {"C:\\suite\\lib", DME_Locality::System},
      {"C:\\suite\\lib\\sub", DME_Locality::External},  // below a library directory is not in it
      {"C:\\work\\ws2", DME_Locality::External},        // a longer name, not a subdirectory
      {"C:\\work", DME_Locality::External},
      {"D:\\work\\ws", DME_Locality::External},
  };
  for (const Row& r : rows) {
    DesignFileItem* item = ws.add(r.dir, "amp.slb");
    EXPECT_EQ(item->getLocality().value(), r.locality) << r.dir;
    EXPECT_EQ(item->isLocal(), r.locality <= DME_Locality::Local_subdir) << r.dir;
    EXPECT_EQ(item->isInSubdirectory(), r.locality == DME_Locality::Local_subdir) << r.dir;
    EXPECT_EQ(item->isExternal(), r.locality == DME_Locality::External) << r.dir;
    EXPECT_EQ(item->isInSystemDirectory(), r.locality == DME_Locality::System) << r.dir;
    // A symbol library is a library file: a system library in a system directory.
    EXPECT_EQ(item->isSystemLibrary(), r.locality == DME_Locality::System) << r.dir;
  }
  EXPECT_FALSE(ws.add("C:\\suite\\lib", "amp.sch")->isSystemLibrary());  // not a library kind

  // Without a workspace every item lies outside.
  DesignFileItem lone(Entry("amp.sch"), "C:\\work\\ws", nullptr);
  EXPECT_EQ(lone.getLocality().value(), DME_Locality::External);
}

TEST(DesignFileItemOrder, LocalityThenPathWithoutLetterCase) {
  Workspace ws("C:\\ws", {pathstring("C:\\lib")});
  DesignFileItem* system = ws.add("C:\\lib", "a.slb");
  DesignFileItem* external = ws.add("C:\\other", "a.sch");
  DesignFileItem* subdir = ws.add("C:\\ws\\sub", "a.sch");
  DesignFileItem* localB = ws.add("C:\\ws", "B.sch");
  DesignFileItem* localA = ws.add("C:\\ws", "a.sch");
  DesignFileItem* localASame = ws.add("C:\\WS", "A.SCH");
  const DesignFileItem* order[] = {localA, localB, subdir, external, system};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(order[i]->compareItems(*order[i]), 0);
    for (int j = i + 1; j < 5; ++j) {
      EXPECT_LT(order[i]->compareItems(*order[j]), 0) << i << " " << j;
      EXPECT_GT(order[j]->compareItems(*order[i]), 0) << j << " " << i;
    }
  }
  EXPECT_EQ(localA->compareItems(*localASame), 0);

  // The dependency lists keep that order and hold an equal item once;
  // a file in a system directory goes to the system dependencies. The
  // item's file is on disk and its first question scans it (it names
  // nothing); what is added after that stays until the file changes.
  TestDir t;
  Workspace disk("work", {}, &t);
  DesignFileItem* top = disk.add("work", "top.txt");  // no subcategories: lists its dependencies
  std::unique_ptr<List<fileItem*>> scanned(top->getDependencies(nullptr, 0));
  EXPECT_TRUE(scanned->isEmpty());
  for (DesignFileItem* d : {external, system, localB, subdir, localA, localASame, localB}) top->addDependency(d);
  top->addDependency(nullptr);
  top->addSystemDependency(localB);  // a library lookup's find
  std::unique_ptr<List<fileItem*>> deps(top->getDependencies(nullptr, 0));
  std::vector<fileItem*> got(deps->begin(), deps->end());
  EXPECT_EQ(got, (std::vector<fileItem*>{localA, localB, subdir, external, localB, system}));
  std::unique_ptr<List<fileItem*>> suppressed(top->getDependencies(nullptr, 1));
  EXPECT_TRUE(suppressed->isEmpty());
  top->clearDependencies();
  std::unique_ptr<List<fileItem*>> cleared(top->getDependencies(nullptr, 0));
  EXPECT_TRUE(cleared->isEmpty());
}

TEST(DesignFileItemTopLevel, CircuitFileBesideItsSchematic) {
  Workspace ws("C:\\ws");
  DesignFileItem* cir = ws.add("C:\\ws", "amp.cir");
  EXPECT_TRUE(cir->isTopLevel());
  EXPECT_EQ(ws.lookedUp, std::vector<std::string>{"C:\\ws\\amp.sch"});
  DesignFileItem* sch = ws.add("C:\\ws", "AMP.SCH");
  EXPECT_FALSE(cir->isTopLevel());
  EXPECT_TRUE(sch->isTopLevel());  // only circuit files ask
  EXPECT_TRUE(ws.add("C:\\ws\\sub", "amp.cir")->isTopLevel());  // its schematic is elsewhere
  EXPECT_TRUE(ws.add("C:\\ws", "amp.net")->isTopLevel());
}

TEST(DesignFileItemSize, SixtyFourBitsFromTheEntry) {
  // 5 GiB: high word 1 (2^32) plus low word 0x40000000 (2^30) = 5 * 2^30.
  DesignFileItem item(Entry("big.dat", 1, 0x40000000u), "C:\\ws", nullptr);
  EXPECT_EQ(item.getSize(), 5368709120LL);
  DesignFileItem top(Entry("top.dat", 0xFFFFFFFFu, 0xFFFFFFFFu), "C:\\ws", nullptr);
  EXPECT_EQ(static_cast<unsigned long long>(top.getSize()), 0xFFFFFFFFFFFFFFFFull);

  TestDir t;
  t.write("work/big.dat", "");
  ASSERT_EQ(truncate(t.host("work/big.dat").c_str(), 5LL << 30), 0);
  WIN32_FIND_DATA e{};
  HANDLE h = FindFirstFile(t.win("work/big.dat").c_str(), &e);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  DesignFileItem sparse(e, t.win("work").c_str(), nullptr);
  EXPECT_EQ(sparse.getSize(), 5368709120LL);
  EXPECT_EQ(sparse.getFileType().value(), T::USER);  // the first byte is 0, not 0xFF
}

// Two schematics that refer to each other, one external and one system
// dependency of the first: each file names its dependencies in a block's
// file attribute, and the lists come from scanning them.
struct Design {
  TestDir t;
  Workspace ws{"work/ws", {pathstring("work/lib")}, &t};
  DesignFileItem* a = ws.add("work/ws", "a.sch", Page({"work/ws/sub/b.sch", "work/far/ext.sch", "work/lib/parts.slb"}).c_str());
  DesignFileItem* b = ws.add("work/ws/sub", "b.sch", Page({"work/ws/a.sch"}).c_str());
  DesignFileItem* ext = ws.add("work/far", "ext.sch", Page({"work/ws/c.sch"}).c_str());
  DesignFileItem* sys = ws.add("work/lib", "parts.slb");
  DesignFileItem* c = ws.add("work/ws", "c.sch");  // reached only through the external file
  // A schematic page whose blocks name these files (full paths).
  std::string Page(std::initializer_list<const char*> files) const {
    std::string text = "*version 9.1 0\n*page 1\n";
    for (const char* f : files) text += "a 0 u 0 0 0 0 hln 100 FILENAME=" + t.win(f) + "\n";
    return text;
  }
  std::vector<DesignFileItem*> selected() const {
    std::vector<DesignFileItem*> s;
    for (auto& i : ws.items)
      if (i->isSelected()) s.push_back(i.get());
    return s;
  }
  bool marksClear() const {
    for (auto& i : ws.items)
      if (i->getMarks()) return false;
    return true;
  }
};

TEST(DesignFileItemDependencies, AllDependenciesOnceThroughACycle) {
  Design d;
  std::unique_ptr<List<fileItem*>> all(d.a->getAllDependencies(nullptr, 0));
  std::vector<fileItem*> got(all->begin(), all->end());
  // Depth first, dependencies before system dependencies: b leads back to a.
  EXPECT_EQ(got, (std::vector<fileItem*>{d.b, d.a, d.ext, d.c, d.sys}));
  std::unique_ptr<List<fileItem*>> fromB(d.b->getAllDependencies(nullptr, 0));
  EXPECT_EQ(fromB->count(), 5);
  std::unique_ptr<List<fileItem*>> none(d.a->getAllDependencies(nullptr, 1));
  EXPECT_TRUE(none->isEmpty());

  List<fileItem*> local;
  d.a->collectLocalDependencies(local, nullptr);
  EXPECT_EQ(std::vector<fileItem*>(local.begin(), local.end()), (std::vector<fileItem*>{d.b, d.a}));

  // A schematic always answers that it has some; a missing file, a
  // suppressed question or a kind without dependencies answer no.
  EXPECT_TRUE(d.c->hasDependencies(0, nullptr));
  EXPECT_FALSE(d.c->hasDependencies(1, nullptr));
  d.c->setExists(0);
  EXPECT_FALSE(d.c->hasDependencies(0, nullptr));
  EXPECT_EQ(d.a->getFileType().value(), T::SCH);
  EXPECT_FALSE(d.ws.add("work/ws", "notes.txt")->hasDependencies(0, nullptr));
  // A kind with subcategories lists those (the ones with members), not its
  // dependency lists.
  std::unique_ptr<List<fileItem*>> children(d.a->getDependencies(nullptr, 0));
  for (fileItem* f : *children) EXPECT_EQ(f->isSubCategory(), 1);
}

TEST(DesignFileItemSelection, WithLocalOrAllDependencies) {
  {
    Design d;
    d.a->selectWithLocalDependencies(0);
    EXPECT_EQ(d.selected(), (std::vector<DesignFileItem*>{d.a, d.b}));
    EXPECT_TRUE(d.marksClear());
    d.a->selectWithAllDependencies(1);
    EXPECT_EQ(d.selected(), (std::vector<DesignFileItem*>{d.a, d.b, d.ext, d.sys, d.c}));
    EXPECT_TRUE(d.marksClear());
    d.b->deselect();
    EXPECT_FALSE(d.b->isSelected());
    EXPECT_TRUE(d.a->isSelected());  // deselecting one item leaves the others
  }
  {
    // From the other end of the cycle, and without a workspace to clear
    // the marks: the walk clears what it reached.
    Design d;
    d.b->selectWithLocalDependencies(1);
    EXPECT_EQ(d.selected(), (std::vector<DesignFileItem*>{d.a, d.b}));
    // lone's file names nothing and has no workspace to find items in: its
    // first question scans it, then the dependency is added by hand.
    d.t.write("work/lone/lone.sch", "*version 9\n");
    WIN32_FIND_DATA e{};
    HANDLE h = FindFirstFile(d.t.win("work/lone/lone.sch").c_str(), &e);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    DesignFileItem lone(e, d.t.win("work/lone").c_str(), nullptr);
    delete lone.getAllDependencies(nullptr, 0);
    lone.addDependency(d.ext);
    lone.selectWithAllDependencies(0);
    lone.deselect();
    d.ext->deselect();
    d.c->deselect();
    lone.selectWithAllDependencies(0);  // a second walk is not stopped by old marks
    EXPECT_TRUE(lone.isSelected());
    EXPECT_TRUE(d.ext->isSelected());
    EXPECT_TRUE(d.c->isSelected());
    EXPECT_EQ(lone.getMarks(), 0u);
    EXPECT_EQ(d.c->getMarks(), 0u);
  }
}

TEST(DesignFileItemSubCategories, SystemFilesAndOutputByOwnerKind) {
  TestDir t;
  Workspace ws("work/ws", {}, &t);
  struct Row {
    const char* name;
    C::eType category;
    int systemFiles, output;
  } rows[] = {
      {"board.tza", C::TrazelonGerberOutput, 0, 1},
      {"board.tza", C::TrazelonSystemFiles, 1, 0},
      {"board.tza", C::TrazelonAutorouterControl, 0, 0},
      {"amp.sch", C::TrazelonGerberOutput, 0, 0},  // no row for a schematic
      {"amp.sch", C::TornvikSystemFiles, 1, 0},
      {"amp.sch", C::TornvikReports, 0, 1},
      {"amp.sch", C::TornvikSimulationOutput, 0, 1},
      {"amp.sch", C::TornvikNetlists, 0, 0},
      {"amp.cir", C::FileBasedSimulationOutput, 0, 1},
      {"amp.cir", C::FileBasedSimulationSystemFiles, 1, 0},
      {"chip.dsl", C::KavroDeviceProgrammingOutput, 0, 1},
      {"chip.dsl", C::KavroSystemFiles, 1, 0},
      {"chip.dsl", C::KavroDependencies, 0, 0},  // a class without a row
      {"parts.slb", C::SymbolLibrariesSystemFiles, 1, 0},
      {"models.lib", C::ModelLibrariesSystemFiles, 0, 0},
      {"notes.txt", C::TornvikSystemFiles, 0, 0},
  };
  for (const Row& r : rows) {
    DesignFileItem* item = ws.add("work/ws", r.name);
    EXPECT_EQ(item->isSystemFileSubCategory(C(r.category)), r.systemFiles) << r.name << " " << r.category;
    EXPECT_EQ(item->isOutputSubCategory(C(r.category)), r.output) << r.name << " " << r.category;
    // The lists hold the subcategories made for the kind, each of its sort.
    std::unique_ptr<List<fileItem*>> system(item->getSystemFileSubCategories());
    std::unique_ptr<List<fileItem*>> output(item->getOutputSubCategories());
    for (fileItem* sub : *system) EXPECT_EQ(item->isSystemFileSubCategory(sub->getCategory()), 1);
    for (fileItem* sub : *output) EXPECT_EQ(item->isOutputSubCategory(sub->getCategory()), 1);
  }
}

TEST(EngineList, AppendInsertRemoveWalk) {
  int a = 1, b = 2, c = 3;
  List<int*> list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.first(), nullptr);
  list.append(&b);
  list.insertBefore(list.first(), &a);
  list.insertBefore(nullptr, &c);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), (std::vector<int*>{&a, &b, &c}));
  EXPECT_EQ(list.last()->item, &c);
  EXPECT_EQ(list.previous(list.last())->item, &b);
  list.remove(list.find(&b));
  EXPECT_FALSE(list.contains(&b));
  EXPECT_EQ(list.next(list.first())->item, &c);
  EXPECT_EQ(list.next(list.last()), nullptr);
  list.makeEmpty();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(a + b + c, 6);  // the items outlive the list's nodes
}

}  // namespace design_file_item_test
}  // namespace
