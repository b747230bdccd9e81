// The device manager with a model library open: parts got from and saved
// into it, its hold and mark in the hub, and its save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/counting_kind.h"
#include "parts/library/tests/support/recording_windows.h"
#include "parts/model/spec.h"
#include "platform/testing/testdir.h"
#include "schematic/modelfiles/model_library.h"

namespace {
namespace device_mgr_library_test {

class DeviceMgrLibrary : public countingKindTest {
 protected:
  std::unique_ptr<modLib> Library(const char* file, const std::string& text) {
    dir.write(file, text);
    return std::make_unique<modLib>(CPathName(dir.host(file).c_str()));
  }
  // The hub commands of the log, in order.
  std::vector<std::string> Hub() const {
    std::vector<std::string> out;
    for (const std::string& line : windows.log)
      if (line.rfind("hub", 0) == 0)
        out.push_back(line.substr(0, line.find(':')));
    return out;
  }
};

TEST_F(DeviceMgrLibrary, TwoSavesMarkTheLibraryOnceUntilItIsReplaced) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  EXPECT_EQ(mgr.libraryPartCount(), -1);
  mgr.setLibrary(Library("a.lib", ""));
  ASSERT_EQ(mgr.loadDev("1N4148", kKindDiode, 1, 0), 0);
  ASSERT_EQ(mgr.savePart(nullptr), 0);
  mgr.currentDevice()->setModified(1);
  ASSERT_EQ(mgr.savePart(nullptr), 0);
  EXPECT_EQ(mgr.fileMarked(), 1);
  mgr.setLibrary(Library("b.lib", ""));
  EXPECT_EQ(mgr.fileMarked(), 0);
  // An edit of the part marks the library it would be saved into.
  mgr.currentDevice()->markLibraryChanged();
  mgr.markLibraryChanged();
  // Open a (20), one mark (24) for both saves, the mark cleared (25) and a
  // released (22) when b replaces it, b open and marked.
  EXPECT_EQ(Hub(), (std::vector<std::string>{"hub20", "hub24", "hub25", "hub22", "hub20", "hub24"}));
  const std::string a = "\"" + dir.win("a.lib") + "\" 1";
  EXPECT_EQ(windows.log[0], "hub20:" + a);
}

TEST_F(DeviceMgrLibrary, ADiodeNamed1N4148IsSavedAsD1N4148AndGotBack) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  mgr.setLibrary(Library("d.lib", ".MODEL DX D(IS=1p)\n*$\n"));
  ASSERT_EQ(mgr.loadDev("D1", kKindDiode, 1, 0), 0);
  mgr.currentDevice()->params[1].value = 1.8;
  ASSERT_EQ(mgr.savePart("1n4148"), 0);
  EXPECT_EQ(mgr.currentDevice()->name, "D1N4148");
  EXPECT_EQ(mgr.currentDevice()->modified, 0);
  EXPECT_EQ(mgr.library()->hasPart("D1N4148"), 1);
  EXPECT_EQ(mgr.library()->hasPart("1N4148"), 0);
  EXPECT_EQ(mgr.library()->kindOf("D1N4148"), kKindDiode);
  EXPECT_EQ(mgr.libraryPartCount(), 2);
  EXPECT_EQ(mgr.libraryPartNames(), (std::vector<std::string>{"DX", "D1N4148"}));
  ASSERT_EQ(mgr.requireLibrary(nullptr), 0);
  // Read again from the file: the part comes back with its value.
  mgr.setLibrary(std::make_unique<modLib>(CPathName(dir.host("d.lib").c_str())));
  ASSERT_EQ(mgr.getPart("d1n4148"), 0);
  EXPECT_EQ(mgr.currentDevice()->name, "D1N4148");
  EXPECT_DOUBLE_EQ(mgr.currentDevice()->paramValue(1), 1.8);
  EXPECT_EQ(mgr.isNew(), 0);
  EXPECT_EQ(mgr.matchesSpec(), 1);
  specDataChangedHook()();  // an edit of the spec data
  EXPECT_EQ(mgr.matchesSpec(), 0);
  // The other part is still there, as written.
  ASSERT_EQ(mgr.getPart("DX"), 0);
  EXPECT_DOUBLE_EQ(mgr.currentDevice()->paramValue(0), 1e-12);
  // The save retitled the part window and said so in the status line.
  const std::string slb = mgr.symbolLibraryPath();
  for (const std::string line : {std::string("title:D1N4148"),
                                 "status:Part D1N4148 saved. Symbol library " + slb + " updated."})
    EXPECT_NE(std::find(windows.log.begin(), windows.log.end(), line), windows.log.end()) << line;
}

TEST_F(DeviceMgrLibrary, PartsTheEditorCannotBuildAreNamedInTheMessage) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  mgr.setLibrary(Library("m.lib", ".MODEL R1 RES(R=1)\n*$\n.SUBCKT AMP 1 2\nR1 1 2 1k\n.ENDS\n"));
  windows.log.clear();
  EXPECT_EQ(mgr.getPart("R1"), -1);
  EXPECT_EQ(mgr.getPart("AMP"), -1);
  EXPECT_EQ(mgr.getPart("NONE"), -1);
  EXPECT_EQ(windows.log, (std::vector<std::string>{
                             "msg:MODEL R1 of type (RES) is not supported by Varad",
                             "msg:SUBCKT AMP is not supported by Varad",
                             "msg:Cannot found Model NONE in library " + dir.win("m.lib"),
                         }));
}

TEST_F(DeviceMgrLibrary, UnsavedPartIsSavedOnYesAndKeptWhileACommandFilePlays) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  mgr.setLibrary(Library("u.lib", ".MODEL DX D(IS=1p)\n*$\n"));
  ASSERT_EQ(mgr.loadDev("DNEW", kKindDiode, 1, 0), 0);
  g_partsQuiet = 1;
  EXPECT_EQ(mgr.getPart("DX"), -1);
  EXPECT_EQ(mgr.currentDevice()->name, "DNEW");
  EXPECT_EQ(mgr.library()->hasPart("DNEW"), 0);
  g_partsQuiet = 0;
  windows.answer = kAnswerYes;
  EXPECT_EQ(mgr.getPart("DX"), 0);
  EXPECT_EQ(mgr.library()->hasPart("DNEW"), 1);
  EXPECT_EQ(mgr.currentDevice()->name, "DX");
}

TEST_F(DeviceMgrLibrary, AReadOnlyLibraryIsSavedOnlyElsewhereAndAnExistingPartAsks) {
  deviceMgr mgr(windows, dir.host("parts.ini"));
  dir.write("ro.lib", ".MODEL DX D(IS=1p)\n*$\n");
  ASSERT_EQ(chmod(dir.host("ro.lib").c_str(), 0444), 0);
  mgr.setLibrary(std::make_unique<modLib>(CPathName(dir.host("ro.lib").c_str())));
  windows.log.clear();
  EXPECT_EQ(mgr.requireLibrary(nullptr), -1);
  windows.answer = kAnswerYes;
  EXPECT_EQ(mgr.partExists("dx"), -1);
  windows.answer = kAnswerNo;
  EXPECT_EQ(mgr.partExists("dx"), 0);
  windows.answer = kAnswerCancel;  // not Yes: the operation goes on
  EXPECT_EQ(mgr.partExists("dx"), 0);
  EXPECT_EQ(mgr.partExists("dy"), 0);
  ASSERT_EQ(mgr.requireLibrary(dir.host("copy.lib").c_str()), 0);
  EXPECT_EQ(dir.read("copy.lib"), ".MODEL DX D(IS=1p)\n*$\n");
  const std::string dx = "Part dx already exists in library " + dir.win("ro.lib") + ".  Abort operation?";
  EXPECT_EQ(windows.log[0],
            "msg:Current Library is READ ONLY.  To save the current part, use SaveAs from the File "
            "menu to save it in another library.");
  EXPECT_EQ(windows.log[1], "ask3:" + dx);
  EXPECT_EQ(windows.log[2], "ask3:" + dx);
  EXPECT_EQ(windows.log.back(), "caption:Varad - copy.lib");
}

}  // namespace device_mgr_library_test
}  // namespace
