// The engine's entry functions: opening and creating workspaces, the
// settings reader behind SetIniFileContext with the two library questions,
// the externals subdirectory name, the last process detach, and the parser
// of library list lines.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/library/library_line.h"
#include "orvath/library/library_state.h"
#include "orvath/workspace/design_workspace.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/testing/testdir.h"

// The next nothrow allocation of this many bytes fails (0: none does); lets a
// test see what OpenWorkspace does when its workspace cannot be allocated.
static std::size_t failNothrowAllocationOfSize = 0;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size != 0 && size == failNothrowAllocationOfSize) {
    failNothrowAllocationOfSize = 0;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {
namespace engine_entry_test {

using kstv::testing::TestDir;

size_t EntriesIn(const std::string& hostDir) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(hostDir); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

TEST(EngineOpenWorkspace, DesignFileNameOrDirectoryOpenTheDirectory) {
  TestDir t;
  ASSERT_EQ(mkdir(t.host("work/amp").c_str(), 0755), 0);
  const std::string expected = t.win("work/amp") + "\\";
  // The design file's name in any case, the directory with or without its
  // separator: all open the directory itself.
  for (const std::string& path : {t.win("work/amp") + "\\KESTRAVA.MDF", t.win("work/amp") + "\\kestrava.mdf",
                                  t.win("work/amp"), t.win("work/amp") + "\\"}) {
    DME_Status status = DME_Status::invalid;
    std::unique_ptr<workspace> ws(OpenWorkspace(status, path.c_str()));
    ASSERT_NE(ws, nullptr) << path;
    EXPECT_EQ(status.value(), DME_Status::NoError);
    EXPECT_EQ(std::string(ws->getDirectory()), expected) << path;
  }
  // A name that only begins like the design file is a directory of its own.
  DME_Status status;
  std::unique_ptr<workspace> ws(CreateWorkspace(status, (t.win("work/amp") + "\\kestrava.mdfx").c_str()));
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(std::string(ws->getDirectory()), t.win("work/amp/kestrava.mdfx") + "\\");
}

TEST(EngineOpenWorkspace, MissingDirectoryIsCreatedWithItsParents) {
  TestDir t;
  DME_Status status = DME_Status::invalid;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/new/deeper/design").c_str()));
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(status.value(), DME_Status::NoError);
  EXPECT_TRUE(std::filesystem::is_directory(t.host("work/new/deeper/design")));
}

TEST(EngineOpenWorkspace, FailuresGiveTheirStatusAndNoWorkspace) {
  TestDir t;
  t.write("work/file", "x");
  const size_t before = EntriesIn(t.host("work"));

  DME_Status status;
  EXPECT_EQ(OpenWorkspace(status, t.win("work/file/design").c_str()), nullptr);
  EXPECT_EQ(status.value(), DME_Status::DirectoryNotFound);
  EXPECT_EQ(OpenWorkspace(status, t.win("work/file").c_str()), nullptr);
  EXPECT_EQ(status.value(), DME_Status::DirectoryNotFound);

  status = DME_Status::NoError;
  EXPECT_EQ(OpenWorkspace(status, ""), nullptr);
  EXPECT_EQ(status.value(), DME_Status::NoPathGiven);
  status = DME_Status::NoError;
  EXPECT_EQ(CreateWorkspace(status, nullptr), nullptr);
  EXPECT_EQ(status.value(), DME_Status::NoPathGiven);
  EXPECT_EQ(EntriesIn(t.host("work")), before);  // nothing made on disk

  // A workspace that cannot be allocated is a failure, not NoError.
  const size_t open = OrvathOpenWorkspaces().size();
  failNothrowAllocationOfSize = sizeof(DesignWorkspace);
  EXPECT_EQ(OpenWorkspace(status, t.win("work").c_str()), nullptr);
  EXPECT_EQ(failNothrowAllocationOfSize, 0u);  // the workspace's allocation was the one refused
  failNothrowAllocationOfSize = 0;
  EXPECT_EQ(status.value(), DME_Status::ErrorReadingDirectory);
  EXPECT_EQ(OrvathOpenWorkspaces().size(), open);
}

TEST(EngineOpenWorkspace, OpenWorkspacesAreListedUntilDeleted) {
  TestDir t;
  const size_t before = OrvathOpenWorkspaces().size();
  DME_Status status;
  workspace* a = OpenWorkspace(status, t.win("work/a").c_str());
  workspace* b = CreateWorkspace(status, t.win("work/b").c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(OrvathOpenWorkspaces().size(), before + 2);
  EXPECT_EQ(OrvathOpenWorkspaces().back(), b);
  delete a;
  ASSERT_EQ(OrvathOpenWorkspaces().size(), before + 1);
  EXPECT_EQ(OrvathOpenWorkspaces().back(), b);
  delete b;
  EXPECT_EQ(OrvathOpenWorkspaces().size(), before);
}

int readyCalls = 0;
int Ready() {
  ++readyCalls;
  return 1;
}

// Removes the settings reader whatever a test left behind.
struct SettingsGuard {
  ~SettingsGuard() { RemoveIniFileContext(); }
};

// An ini file with LIBPATH (one directory written with a trailing
// separator, one in quotes, with an empty field between), a part library
// entry and a special library; the libraries lie in the first directory.
std::string WriteSettings(const TestDir& t) {
  t.write("work/libs/marker.slb", "");
  t.write("work/libs/ANALOG.slb", "");
  t.write("work/libs/analog.plb", "");
  t.write("work/libs/other.slb", "");
  std::filesystem::create_directories(t.host("work/more"));
  t.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/libs") + ";;\"" + t.win("work/more") +
                               "\\\"\n[Part Libs]\nLIB1=ANALOG [.slb,.plb]\nLIB2=\nLIB3=missing [.slb]\n"
                               "[Special Libs]\nLIB1=" + t.win("work/special.slb") + "\n");
  return t.win("windows/kstv.ini");
}

TEST(EngineSettings, LibraryPathsAndPartLibraries) {
  TestDir t;
  SettingsGuard guard;
  const std::string ini = WriteSettings(t);
  readyCalls = 0;
  SetIniFileContext(ini.c_str(), Ready);
  EXPECT_EQ(readyCalls, 1);
  ASSERT_NE(OrvathSettingsReader(), nullptr);
  EXPECT_TRUE(OrvathSettingsReader()->isLoaded());

  const std::string libs = t.win("work/libs");
  // Each directory tidied and quoted, the empty field kept.
  EXPECT_EQ(OrvathSettingsReader()->getLibPath(), "\"" + libs + "\";\"\";\"" + t.win("work/more") + "\\\"");
  // Only a tidy directory with exactly one trailing separator matches, in
  // any letter case; a LIBPATH directory written with a separator as well.
  EXPECT_EQ(isSystemLibraryPath((libs + "\\").c_str()), 1);
  EXPECT_EQ(isSystemLibraryPath(libs.c_str()), 0);
  std::string upper = libs + "\\";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(isSystemLibraryPath(upper.c_str()), 1);
  EXPECT_EQ(isSystemLibraryPath((t.win("work/more") + "\\").c_str()), 1);
  EXPECT_EQ(isSystemLibraryPath((libs + "\\\\").c_str()), 0);
  EXPECT_EQ(isSystemLibraryPath(t.win("work").c_str()), 0);
  EXPECT_EQ(isSystemLibraryPath("\\"), 0);  // the empty entry names no directory

  // MARKER first, then ANALOG's two libraries; other.slb is named nowhere
  // and the missing one is not on the library path.
  ASSERT_EQ(OrvathSettingsReader()->getPartLibs().size(), 3u);
  EXPECT_EQ(OrvathSettingsReader()->getPartLibs()[0]->libraryKind, 1);
  EXPECT_EQ(OrvathSettingsReader()->getPartLibs()[2]->libraryKind, 3);
  EXPECT_EQ(isPartLib((libs + "\\MARKER.slb").c_str()), 1);
  EXPECT_EQ(isPartLib((libs + "\\analog.SLB").c_str()), 1);
  EXPECT_EQ(isPartLib((libs + "\\analog.plb").c_str()), 1);
  EXPECT_EQ(isPartLib((libs + "\\other.slb").c_str()), 0);
  EXPECT_EQ(isPartLib((libs + "\\.\\analog.plb").c_str()), 0);  // compared as given
  // An item is asked by its full path: the entry's name in its directory.
  WIN32_FIND_DATA entry{};
  std::strcpy(entry.cFileName, "Analog.slb");
  const DesignFileItem analog(entry, (libs + "\\").c_str(), nullptr);
  std::strcpy(entry.cFileName, "other.slb");
  const DesignFileItem other(entry, libs.c_str(), nullptr);
  EXPECT_EQ(isPartLib(&analog), 1);
  EXPECT_EQ(isPartLib(&other), 0);
  EXPECT_EQ(isPartLib(static_cast<const fileItem*>(nullptr)), 0);
  ASSERT_EQ(OrvathSettingsReader()->getSpecialLibs().size(), 1u);
  EXPECT_EQ(OrvathSettingsReader()->getSpecialLibs()[0]->fullPathString(), t.win("work/special.slb"));

  // A second call without a callback calls the first one again.
  SetIniFileContext(ini.c_str(), nullptr);
  EXPECT_EQ(readyCalls, 2);

  RemoveIniFileContext();
  EXPECT_EQ(OrvathSettingsReader(), nullptr);
  EXPECT_EQ(isPartLib((libs + "\\MARKER.slb").c_str()), 0);
  EXPECT_EQ(isPartLib(&analog), 0);
  EXPECT_EQ(isSystemLibraryPath((libs + "\\").c_str()), 0);
}

TEST(EngineSettings, MissingLibPathLeavesTheReaderUnloaded) {
  TestDir t;
  SettingsGuard guard;
  t.write("work/none.ini", "[KESTRAVA]\nOTHER=1\n");
  readyCalls = 0;
  SetIniFileContext(t.win("work/none.ini").c_str(), Ready);
  EXPECT_EQ(readyCalls, 1);  // called all the same
  ASSERT_NE(OrvathSettingsReader(), nullptr);
  EXPECT_FALSE(OrvathSettingsReader()->isLoaded());
  EXPECT_TRUE(OrvathSettingsReader()->getPartLibs().empty());
  // Re-pointed at settings with LIBPATH, it reads them.
  const std::string ini = WriteSettings(t);
  SetIniFileContext(ini.c_str(), nullptr);
  EXPECT_EQ(readyCalls, 2);
  EXPECT_TRUE(OrvathSettingsReader()->isLoaded());
  EXPECT_EQ(isSystemLibraryPath((t.win("work/libs") + "\\").c_str()), 1);
}

TEST(EngineSettings, LongLibPathAndLongIniNameAreReadWhole) {
  TestDir t;
  SettingsGuard guard;
  // 200 directories of about 40 characters: far beyond 3072 characters;
  // the last one still counts.
  std::string libpath;
  std::string last;
  for (int i = 0; i < 200; ++i) {
    last = "C:\\libraries\\directory_number_" + std::to_string(i) + "_of_many";
    libpath += (i ? ";" : "") + last;
  }
  ASSERT_GT(libpath.size(), 6000u);
  // The ini file deep enough that its name passes 1023 characters.
  std::string rel = "work";
  while (t.win(rel).size() < 1100) rel += "/a_rather_long_directory_name_here";
  t.write(rel + "/kstv.ini", "[KESTRAVA]\nLIBPATH=" + libpath + "\n");
  const std::string ini = t.win(rel + "/kstv.ini");
  ASSERT_GT(ini.size(), 1023u);

  SetIniFileContext(ini.c_str(), nullptr);
  ASSERT_NE(OrvathSettingsReader(), nullptr);
  EXPECT_EQ(OrvathSettingsReader()->getIniFileName(), ini);
  EXPECT_TRUE(OrvathSettingsReader()->isLoaded());
  EXPECT_EQ(isSystemLibraryPath((last + "\\").c_str()), 1);
  EXPECT_EQ(isSystemLibraryPath("C:\\libraries\\directory_number_0_of_many\\"), 1);
}

TEST(EngineExternals, NameIsCopiedAndRestored) {
  EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "sys_libs");
  char name[] = "outside";
  SetNameOfExternalsSubdirectory(name);
  name[0] = 'X';  // the library keeps its own copy
  EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "outside");
  // The current name passed back in stays readable while it is replaced.
  SetNameOfExternalsSubdirectory(GetNameOfExternalsSubdirectory());
  EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "outside");
  SetNameOfExternalsSubdirectory("");
  EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "sys_libs");
  SetNameOfExternalsSubdirectory("again");
  SetNameOfExternalsSubdirectory(nullptr);
  EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "sys_libs");
}

TEST(EngineExternals, LastDetachFreesTheSettingsAndRestoresTheName) {
  TestDir t;
  SettingsGuard guard;
  const std::string ini = WriteSettings(t);
  const int before = OrvathLoadCount();
  static int module = 0;
  OrvathProcessAttach(&module);
  OrvathProcessAttach(&module);
  SetIniFileContext(ini.c_str(), nullptr);
  SetNameOfExternalsSubdirectory("outside");
  OrvathProcessDetach();
  if (before == 0) {
    // One attachment is left: nothing is released yet.
    EXPECT_NE(OrvathSettingsReader(), nullptr);
    EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "outside");
  }
  OrvathProcessDetach();
  if (before == 0) {
    EXPECT_EQ(OrvathSettingsReader(), nullptr);
    EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "sys_libs");
  }
  SetNameOfExternalsSubdirectory(nullptr);
}

TEST(EngineLibraryLine, BaseNameJoinedWithEachExtension) {
  struct Case {
    const char* line;
    const char* first;   // expected; "-" means left as it was
    const char* second;
  };
  // Worked by hand from the rule: words at blanks, tabs, line feeds and
  // brackets ('"' quotes), the bracket text split at commas and trimmed.
  const Case cases[] = {
      {"MARKER [.SLB]", "MARKER.SLB", "-"},
      {"\"ANALOG\" [.slb,.plb]", "ANALOG.slb", "ANALOG.plb"},
      {"ANALOG [,.plb]", "-", "ANALOG.plb"},
      {"oneword", "oneword", "-"},
      {"", "", "-"},
      {"\"my lib\" [.slb, .plb]", "my lib.slb", "my lib.plb"},
      {"name [ .slb , .plb ] trailing", "name.slb", "name.plb"},
      {"name\t.slb", "name.slb", "-"},
  };
  for (const Case& c : cases) {
    UtlString first("old1"), second("old2");
    EXPECT_EQ(parseLibraryLine(c.line, first, second), 0);
    EXPECT_STREQ(first.GetText(), std::string(c.first) == "-" ? "old1" : c.first) << c.line;
    EXPECT_STREQ(second.GetText(), std::string(c.second) == "-" ? "old2" : c.second) << c.line;
  }
}

}  // namespace engine_entry_test
}  // namespace
