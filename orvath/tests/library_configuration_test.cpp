// The library configuration of the settings: LIBPATH, part and special
// libraries (compared with what Python's configparser reads from the same
// ini file, ini_check.py), the library workspaces, finding on the library
// path, the system library directory question, and a second read that
// replaces the libraries of the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/library/library_state.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace library_configuration_test {

using kstv::testing::FindTool;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

struct Settings {
  Settings(const TestDir& t, const std::string& rel) { SetIniFileContext(t.win(rel).c_str(), nullptr); }
  ~Settings() { RemoveIniFileContext(); }
  IniFileContext& operator*() const { return *OrvathSettingsReader(); }
  IniFileContext* operator->() const { return OrvathSettingsReader(); }
};

class Follow : public InternalFunctionObject {
 public:
  int resolveReference(pathstring&, int, int) override { return 1; }
  int wantsHeaderOnly() override { return 1; }
};

// What configparser reads, as lines "dir ...", "lib ...", "special ...".
std::vector<std::string> PythonReads(const TestDir& t, const std::string& rel) {
  std::vector<std::string> lines;
  if (FindTool("python3").empty()) {
    ADD_FAILURE() << "python3 is not installed";
    return lines;
  }
  std::string out;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", SourceDir() + "/orvath/tests/ini_check.py", t.host(rel)}, &out), 0);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the engine read, in the same form: LIBPATH fields unquoted, part
// libraries by file name, special libraries by full path.
std::vector<std::string> EngineReads(const IniFileContext& c) {
  std::vector<std::string> lines;
  std::string fields = c.getLibPath();
  for (size_t from = 0;;) {
    const size_t semi = fields.find("\";\"", from);
    std::string field = fields.substr(from, semi == std::string::npos ? std::string::npos : semi + 1 - from);
    std::erase(field, '"');
    lines.push_back("dir " + field);
    if (semi == std::string::npos) break;
    from = semi + 2;
  }
  for (LibraryFileItem* lib : c.getPartLibs()) lines.push_back("lib " + std::string(lib->getName()));
  for (LibraryFileItem* lib : c.getSpecialLibs()) lines.push_back("special " + std::string(lib->getPath()));
  return lines;
}

TEST(LibraryConfiguration, SettingsReadAsConfigparserReadsThem) {
  TestDir t;
  for (const char* f : {"work/LIB/MARKER.slb", "work/X/ANALOG.slb", "work/X/ANALOG.plb", "work/LIB/dig.slb",
                        "work/X/dig.slb", "work/X/OLD.slb"})
    t.write(f, "");
  // Two LIBPATH directories; ANALOG names both of its libraries, OLD a
  // model library only (none), dig a symbol library that both directories
  // hold (the first wins); a special library that does not exist. All in
  // the suite ini file, where the part and special libraries are read.
  t.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + t.win("work/LIB") + ";" + t.win("work/X") +
                               "\r\n[Part Libs]\r\nLIB1=ANALOG [.SLB .PLB]\r\nLIB2=OLD [.LIB]\r\nLIB3=dig [.slb]\r\n"
                               "[Special Libs]\r\nLIB1=" + t.win("work/spec/gone.slb") + "\r\n");
  Settings s(t, "windows/kstv.ini");
  EXPECT_EQ(EngineReads(*s), PythonReads(t, "windows/kstv.ini"));
  EXPECT_EQ(s->getLibPath(), "\"" + t.win("work/LIB") + "\";\"" + t.win("work/X") + "\"");

  // Found where the lookup tried first; kinds from the files' extensions.
  const auto& parts = s->getPartLibs();
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(std::string(parts[0]->getPath()), t.win("work/LIB/MARKER.slb"));
  EXPECT_EQ(std::string(parts[3]->getPath()), t.win("work/LIB/dig.slb"));
  EXPECT_EQ(parts[1]->libraryKind, LibraryFileItem::SymbolLibrary);
  EXPECT_EQ(parts[2]->libraryKind, LibraryFileItem::PackageLibrary);
  EXPECT_EQ(isPartLib(t.win("work/x/analog.plb").c_str()), 1);
  EXPECT_EQ(isPartLib(t.win("work/X/dig.slb").c_str()), 0);
  // The special library is listed with its name alone, as a symbol library.
  ASSERT_EQ(s->getSpecialLibs().size(), 1u);
  EXPECT_EQ(s->getSpecialLibs()[0]->exists(), 0);
  EXPECT_EQ(s->getSpecialLibs()[0]->libraryKind, LibraryFileItem::SymbolLibrary);
  // One library workspace per directory, whatever the letter case.
  EXPECT_EQ(s->getLibraryWorkspaces().size(), 3u);
  EXPECT_EQ(s->getLibraryWorkspace(t.win("work/lib").c_str()), s->getLibraryWorkspaces()[0]);

  // The system library directories: tidy, with exactly one separator.
  std::string lower = t.win("work/lib") + "\\";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(isSystemLibraryPath(lower.c_str()), 1);
  EXPECT_EQ(isSystemLibraryPath(t.win("work/LIB").c_str()), 0);

  // Keys end at the first missing one: LIB2 without LIB1 names nothing.
  t.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/LIB") + "\n[Part Libs]\nLIB2=dig [.slb]\n");
  SetIniFileContext(t.win("windows/kstv.ini").c_str(), nullptr);
  EXPECT_EQ(EngineReads(*s), PythonReads(t, "windows/kstv.ini"));
  ASSERT_EQ(s->getPartLibs().size(), 1u);
  EXPECT_STREQ(s->getPartLibs()[0]->getName(), "MARKER.slb");
}

TEST(LibraryConfiguration, LookupsOnTheLibraryPath) {
  TestDir t;
  t.write("work/b/a.slb", "");
  t.write("work/ws/sub/a.slb", "");
  std::filesystem::create_directories(t.host("work/a"));
  t.write("work/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/a") + ";" + t.win("work/b") + "\n");
  Settings s(t, "work/kstv.ini");
  std::string found;
  workspace* ws = nullptr;
  ASSERT_EQ(s->findOnLibraryPath("a.slb", found, &ws), 1);
  EXPECT_EQ(found, t.win("work/b") + "\\a.slb");
  EXPECT_STREQ(ws->getDirectory(), (t.win("work/b") + "\\").c_str());
  // A name with a directory of its own is tried as it stands.
  ASSERT_TRUE(SetCurrentDirectory(t.win("work/ws").c_str()));
  ASSERT_EQ(s->findOnLibraryPath("sub\\a.slb", found, &ws), 1);
  EXPECT_EQ(found, "sub\\a.slb");
  EXPECT_EQ(s->findOnLibraryPath("c.slb", found, &ws), 0);
  EXPECT_EQ(found, "");
  // A package library in a directory whose name holds ".slb" is one.
  t.write("work/c.slb/p.plb", "");
  t.write("work/c.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/c.slb") + "\n");
  t.write("windows/kstv.ini", "[Part Libs]\nLIB1=p [.plb]\n");
  SetIniFileContext(t.win("work/c.ini").c_str(), nullptr);
  ASSERT_EQ(s->getPartLibs().size(), 1u);
  EXPECT_EQ(s->getPartLibs()[0]->libraryKind, LibraryFileItem::PackageLibrary);
}

TEST(LibraryConfiguration, SecondReadDropsCachedLookupsAndTheOldLibraries) {
  TestDir t;
  t.write("work/one/suite.slb", "*version 9.1\n@index\nsymloc CSYM 0 10\n*symbol CSYM\n");
  t.write("work/two/other.slb", "*version 9.1\n@index\nsymloc CSYM 0 10\n*symbol CSYM\n");
  t.write("work/one.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/one") + "\n");
  t.write("work/two.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/two") + "\n");
  // The part libraries come from the suite ini file, whichever file is named.
  t.write("windows/kstv.ini", "[Part Libs]\nLIB1=suite [.slb]\n");
  t.write("work/ws/amp.sch", "*version 9.1 0\n");
  Settings s(t, "work/one.ini");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  auto* amp = dynamic_cast<DesignFileItem*>(ws->findFileItem(t.win("work/ws/amp.sch").c_str()));
  ASSERT_NE(amp, nullptr);
  Follow follow;
  LibraryIndexEntry* first = amp->findSymbol("csym", &follow);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->owner->getPath(), t.win("work/one/suite.slb").c_str());
  ASSERT_EQ(amp->getSymbolReferences().count(), 1);

  // The item's lookups into the old libraries go before the libraries do;
  // the new settings' libraries are the only ones.
  t.write("windows/kstv.ini", "[Part Libs]\nLIB1=other [.slb]\n");
  SetIniFileContext(t.win("work/two.ini").c_str(), nullptr);
  EXPECT_EQ(amp->getSymbolReferences().count(), 0);
  ASSERT_EQ(s->getPartLibs().size(), 1u);
  EXPECT_STREQ(s->getPartLibs()[0]->getPath(), t.win("work/two/other.slb").c_str());
  EXPECT_EQ(isSystemLibraryPath((t.win("work/one") + "\\").c_str()), 0);
  LibraryIndexEntry* second = amp->findSymbol("csym", &follow);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->owner->getPath(), t.win("work/two/other.slb").c_str());
}

// LIBPATH is read from the named file, the part and special libraries from
// the suite ini file whatever file is named; the package ini file beside
// the program comes first for both.
TEST(LibraryConfiguration, WhereEachSettingIsRead) {
  TestDir t;
  for (const char* f : {"work/LIB/ANALOG.slb", "work/LIB/OWN.slb", "work/PKG/ANALOG.slb", "work/spec.slb"})
    t.write(f, "");
  t.write("work/own.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/LIB") +
                              "\n[Part Libs]\nLIB1=OWN [.slb]\n[Special Libs]\nLIB1=" + t.win("work/LIB/OWN.slb") +
                              "\n");
  t.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/nowhere") +
                                  "\n[Part Libs]\nLIB1=ANALOG [.slb]\n[Special Libs]\nLIB1=" + t.win("work/spec.slb") +
                                  "\n");
  {
    Settings s(t, "work/own.ini");
    // MARKER (absent) adds nothing; ANALOG from the suite ini file, found
    // on the named file's LIBPATH; OWN of the named file is no setting.
    EXPECT_EQ(s->getLibPath(), "\"" + t.win("work/LIB") + "\"");
    ASSERT_EQ(s->getPartLibs().size(), 1u);
    EXPECT_EQ(std::string(s->getPartLibs()[0]->getPath()), t.win("work/LIB/ANALOG.slb"));
    ASSERT_EQ(s->getSpecialLibs().size(), 1u);
    EXPECT_EQ(std::string(s->getSpecialLibs()[0]->getPath()), t.win("work/spec.slb"));
  }
  // A package ini file beside the program with its own LIBPATH: that one
  // holds over the named file's.
  t.write("pkg/package.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/PKG") + "\n");
  struct ProgramIn {
    explicit ProgramIn(const std::string& path) { KernelSetModuleFileName(path.c_str()); }
    ~ProgramIn() { KernelSetModuleFileName(nullptr); }
  } program(t.win("pkg/kstv-orvath"));
  {
    Settings s(t, "work/own.ini");
    EXPECT_EQ(s->getLibPath(), "\"" + t.win("work/PKG") + "\"");
    ASSERT_EQ(s->getPartLibs().size(), 1u);
    EXPECT_EQ(std::string(s->getPartLibs()[0]->getPath()), t.win("work/PKG/ANALOG.slb"));
  }
}

}  // namespace library_configuration_test
}  // namespace
