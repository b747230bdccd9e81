// Loading the configured part libraries and the marker library from an ini
// file of the test folder, the problems seen in what the program's
// reporter sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/app/app.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/shell/editor_settings.h"

namespace {
namespace part_libraries_test {

using kstv::testing::TestDir;

class KeepingClient : public CMessageViewerClient {
 public:
  KeepingClient() : CMessageViewerClient(nullptr, "t.hlp", nullptr) {}
  int SendRecord(const char* record) override {
    records.push_back(record ? record : "");
    return 1;
  }
  std::vector<std::string> records;
};

class PartLibraries : public ::testing::Test {
 protected:
  PartLibraries() : libPath(g_libPath.m_value), markerLib(g_markerLib.m_value) {
    previous = SchDiagReporter().SetViewerClient(&client);
    for (const char* name : {"one.slb", "one.plb", "three.slb", "marker.slb"})
      dir.write(std::string("libs/") + name, LibraryText({{"P", PortSymbol("P", 'i')}}));
  }
  ~PartLibraries() override {
    app.UnloadPartLibraries();
    SchDiagReporter().SetViewerClient(previous);
    DestroySymbolLibraryRegistry();
    DestroyPackageLibraryRegistry();
    g_libPath.Set(libPath.c_str());
    g_markerLib.Set(markerLib.c_str());
  }
  void Settings(const std::string& lib, const std::string& marker, const std::string& partLibs) {
    dir.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + lib + "\r\n[Tornvik]\r\nmarkerlib=" + marker +
                                      "\r\n[PART LIBS]\r\n" + partLibs);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    // An empty value in the file keeps the value before.
    g_libPath.Set(lib.c_str());
    g_markerLib.Set(marker.c_str());
  }
  bool Reported(const std::string& fragment) {
    for (const std::string& record : client.records)
      if (record.find(fragment) != std::string::npos) return true;
    return false;
  }

  TestDir dir;
  CDrevnaApp app;
  KeepingClient client;
  CMessageViewerClient* previous = nullptr;
  std::string libPath, markerLib;
};

TEST_F(PartLibraries, TheListStopsAtItsFirstGap) {
  Settings(dir.win("libs"), "marker.slb", "LIB1=one[.slb,.plb]\r\nLIB3=three.slb\r\n");
  EXPECT_EQ(app.LoadPartLibraries(), 0);
  EXPECT_TRUE(app.partLibrariesLoaded);
  CSymbolLibraryRegistry* symbols = GetSymbolLibraryRegistry();
  EXPECT_EQ(symbols->GetCount(), 1);
  EXPECT_NE(symbols->FindByFileName("one.slb"), nullptr);
  EXPECT_EQ(symbols->FindByFileName("three.slb"), nullptr);
  EXPECT_NE(GetPackageLibraryRegistry()->FindByFileName("one.plb"), nullptr);
  EXPECT_NE(app.GetMarkerLibraries()->FindByFileName("marker.slb"), nullptr);
  EXPECT_TRUE(client.records.empty());
  // Loaded once: a second call changes nothing.
  EXPECT_EQ(app.LoadPartLibraries(), 0);
  EXPECT_EQ(symbols->GetCount(), 1);
  EXPECT_EQ(app.UnloadPartLibraries(), 0);
  EXPECT_EQ(symbols->GetCount(), 0);
  EXPECT_EQ(app.GetMarkerLibraries()->GetCount(), 0);
  EXPECT_FALSE(app.partLibrariesLoaded);
}

TEST_F(PartLibraries, WithoutALibraryPathNothingLoadsAndTheNextLoadTriesAgain) {
  Settings("", "marker.slb", "LIB1=one.slb\r\n");
  EXPECT_EQ(app.LoadPartLibraries(), 1);
  EXPECT_TRUE(Reported("The Library Path is not specified in Options/Editor Configuration..."));
  EXPECT_FALSE(app.partLibrariesLoaded);
  EXPECT_EQ(GetSymbolLibraryRegistry()->GetCount(), 0);
  Settings(dir.win("libs"), "marker.slb", "LIB1=one.slb\r\n");
  EXPECT_EQ(app.LoadPartLibraries(), 0);
  EXPECT_EQ(GetSymbolLibraryRegistry()->GetCount(), 1);
}

TEST_F(PartLibraries, AnEmptyMarkerLibraryIsReportedAndTheListStillLoads) {
  Settings(dir.win("libs"), "", "LIB1=one.slb\r\nLIB2=three.slb\r\n");
  EXPECT_EQ(app.LoadPartLibraries(), 1);
  EXPECT_TRUE(Reported("Warning:  no marker libraries are configured"));
  EXPECT_EQ(GetSymbolLibraryRegistry()->GetCount(), 2);
  EXPECT_TRUE(app.partLibrariesLoaded);
}

TEST_F(PartLibraries, TheMarkerLibraryInTheListIsIgnored) {
  Settings(dir.win("libs"), "marker.slb", "LIB1=marker.slb\r\nLIB2=one.slb\r\n");
  EXPECT_EQ(app.LoadPartLibraries(), 1);
  EXPECT_TRUE(Reported("Warning:  marker libraries should not be in configured list. Ignoring"));
  EXPECT_EQ(GetSymbolLibraryRegistry()->GetCount(), 1);
  EXPECT_NE(GetSymbolLibraryRegistry()->FindByFileName("one.slb"), nullptr);
}

}  // namespace part_libraries_test
}  // namespace
