// The symbol-editing command bracket on a test application, window and
// document, and the release of a closed symbol library's files, with the
// real hub (quenta) on a desktop of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_links.h"
#include "schematic/symedit/symbol_edit_window.h"

namespace {
namespace symbol_edit_links_test {

namespace td = kstv::testdriver;

// Plays the document for the command bracket: it hands out the symbol and library a test gave it,
// owning neither, and counts the refreshes so a test can tell how often they were asked for.
class TestDocument : public CSymbolDocument {
 public:
  CSymbol* GetSymbol() override { return symbol; }
  CSymbolLibrary* GetLibrary() override { return library; }
  void AlignItems(const CSchPoint&, char) override {}
  void RefreshModifiedMark() override { ++modifiedMarks; }
  void RedrawOriginMark() override { ++originMarks; }
  void MoveOriginMark(const CSchPoint&) override {}
  void SetMode(int m) override { mode = m; }

  CSymbol* symbol = nullptr;
  CSymbolLibrary* library = nullptr;
  // The mode starts at -1, a value these tests pass nowhere, so a mode that was set can be told
  // from one that was not.
  int modifiedMarks = 0, originMarks = 0, mode = -1;
};

class TestWindow : public CSymbolEditWindow {
 public:
  CSymbolDocument* GetSymbolDocument() override { return document; }
  CSchPoint GetOrigin() override { return CSchPoint(); }
  char GetPinType() override { return 'n'; }
  int GetToolMode() override { return 0; }
  void RefreshToolState() override { ++toolRefreshes; }
  void ForgetItem(const void*) override {}

  CSymbolDocument* document = nullptr;
  int toolRefreshes = 0;
};

class TestApp : public CSymbolEditorApp {
 public:
  CSymbolEditWindow* GetActiveEditWindow() override { return active; }
  void RefreshSelectionState() override { ++selectionRefreshes; }
  void SetMode(int m) override { mode = m; }

  CSymbolEditWindow* active = nullptr;
  int selectionRefreshes = 0, mode = -1;
};

// Chains application, window, document, symbol and library together, because the functions under
// test start from the installed application and find the rest through it.
class SymbolEditLinksTest : public ::testing::Test {
 protected:
  SymbolEditLinksTest() {
    document_.symbol = &symbol_;
    document_.library = &library_;
    window_.document = &document_;
    app_.active = &window_;
    // The call returns the application installed before, which the destructor needs to put back.
    previous_ = SetSymbolEditorApp(&app_);
  }
  // This body runs before the members are destroyed, so the installed pointer has left app_ by the
  // time app_ goes.
  ~SymbolEditLinksTest() override { SetSymbolEditorApp(previous_); }

  // Members are destroyed in reverse order, so the symbol and library outlive the document that
  // points at them.
  CSymbol symbol_{"RES"};
  CSymbolLibrary library_;
  TestDocument document_;
  TestWindow window_;
  TestApp app_;
  CSymbolEditorApp* previous_ = nullptr;
};

TEST_F(SymbolEditLinksTest, TheActiveWindowAndItsDocument) {
  EXPECT_EQ(ActiveEditWindow(), &window_);
  EXPECT_EQ(ActiveSymbolDocument(), &document_);
  window_.document = nullptr;
  EXPECT_EQ(ActiveSymbolDocument(), nullptr) << "a window in another mode";
  SetSymbolEditorApp(nullptr);
  EXPECT_EQ(ActiveEditWindow(), nullptr);
}

// Three brackets run on the same objects and the counters are never reset, so each expected count
// includes the brackets before it: modifiedMarks goes 0, 1, 2.
TEST_F(SymbolEditLinksTest, MarksAreRefreshedOnlyWhenTheCommandChangedSomething) {
  BeginSymbolCommand(&window_, &document_, 1);
  EXPECT_EQ(GetSymbolEditState().symbolWasModified, 0);
  EXPECT_EQ(window_.toolRefreshes, 1);
  EXPECT_EQ(app_.selectionRefreshes, 1);
  EXPECT_EQ(document_.originMarks, 1);
  EndSymbolCommand(&window_, &document_, 0, 0);
  EXPECT_EQ(document_.modifiedMarks, 0) << "nothing changed";
  EXPECT_EQ(window_.toolRefreshes, 2);

  BeginSymbolCommand(&window_, &document_, 0);
  EXPECT_EQ(app_.selectionRefreshes, 1) << "without the flag";
  symbol_.SetModified();
  // The 7 must reach both the document and the application, each of which keeps its own mode.
  EndSymbolCommand(&window_, &document_, 1, 7);
  EXPECT_EQ(document_.modifiedMarks, 1);
  EXPECT_EQ(document_.mode, 7);
  EXPECT_EQ(app_.mode, 7);

  // The symbol is still modified from the bracket before, so the state records 1 this time. What
  // changes inside this bracket is the library's state.
  BeginSymbolCommand(&window_, &document_, 0);
  EXPECT_EQ(GetSymbolEditState().symbolWasModified, 1);
  library_.state = CLibraryFile::kOwnBodies;
  EndSymbolCommand(&window_, &document_, 0, 0);
  EXPECT_EQ(document_.modifiedMarks, 2) << "the library changed";
}

// The hub answers who holds a file; the test program holds the library and
// the package library beside it, and ReleaseLibraryFiles gives them back.
class LibraryReleaseTest : public SymbolEditLinksTest {
 protected:
  void SetUp() override {
    const std::string hub = kstv::testing::BinaryDir() + "/bin/quenta";
    ASSERT_TRUE(std::filesystem::exists(hub)) << "not built: " << hub;
    // The desktop has to be named before the reset and before the hub starts, so that the hub and
    // this process meet on the test's own desktop.
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    children_.Spawn({hub});
    // Spawning does not wait for the hub's window, and the registration below needs the hub, so
    // the test polls for it first.
    ASSERT_TRUE(td::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000))
        << "the hub window did not appear within 10 s";
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "LibraryReleaseTestWnd";
    RegisterClass(&wc);
    wnd_ = CreateWindow("LibraryReleaseTestWnd", "LibraryReleaseTest", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                        nullptr);
    ASSERT_NE(wnd_, nullptr);
    char answer[64] = "";
    int capacity = sizeof answer;
    ASSERT_NE(IpcRegister("LibraryReleaseTest", wnd_, answer, &capacity, FALSE), 0u)
        << "the test could not register with the hub";
  }
  // Also runs when an assertion in SetUp failed, so wnd_ may still be null. Unregistering comes
  // first, while the hub is still running.
  void TearDown() override {
    IpcUnregister();
    if (wnd_) DestroyWindow(wnd_);
    children_.EndAll();
    DesktopReset();
  }

  // Makes an empty library file (and a package library beside it) and
  // opens library as it.
  std::string MakeLibrary(CSymbolLibrary* library, const std::string& name) {
    dir_.write("work/" + name + ".slb", "*version 8.0 0\n@index\n");
    dir_.write("work/" + name + ".plb", "*version 8.0 0\n@index\n");
    const std::string path = dir_.win("work/" + name + ".slb");
    EXPECT_EQ(library->Read(CPathName(path.c_str())), 0);
    return path;
  }
  // Swaps a four-character extension, so "closed.slb" gives "closed.plb". The path must be at
  // least four characters long.
  static std::string Packages(const std::string& path) { return path.substr(0, path.size() - 4) + ".plb"; }
  static bool Held(const std::string& path) {
    // Starts as TRUE, so a query that writes no answer counts as not held.
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(path.c_str(), 3, &isFree, &holder);
    return !isFree;
  }
  // Returns void because ASSERT_TRUE needs that. A failure leaves only this function, and the
  // calling test goes on.
  static void Hold(const std::string& path) {
    BOOL granted = FALSE;
    DWORD holder = 0;
    IpcRequestFile(path.c_str(), 3, &granted, &holder);
    ASSERT_TRUE(granted) << path;
  }

  // Declared before children_, so the directory is destroyed after the child processes' object.
  kstv::testing::TestDir dir_;
  kstv::testing::ChildProcesses children_;
  HWND wnd_ = nullptr;
};

TEST_F(LibraryReleaseTest, AClosedLibraryGivesBackItsFiles) {
  kstv::testing::Watchdog dog(120);
  CSymbolLibrary closed;
  const std::string path = MakeLibrary(&closed, "closed");
  const std::string own = MakeLibrary(&library_, "own");
  for (const std::string& p : {path, Packages(path), own, Packages(own)}) Hold(p);
  // Shows that the hub really reports the files as held, without which the EXPECT_FALSE checks
  // below would prove nothing.
  ASSERT_TRUE(Held(path) && Held(Packages(path)));

  // library_ is what window_'s document answers as its library, which is why this call must leave
  // both files held although it returns 0.
  EXPECT_EQ(ReleaseLibraryFiles(&library_, &window_), 0);
  EXPECT_TRUE(Held(own)) << "the window's own library is not released";
  EXPECT_TRUE(Held(Packages(own)));

  EXPECT_EQ(ReleaseLibraryFiles(&closed, &window_), 0);
  EXPECT_FALSE(Held(path));
  EXPECT_FALSE(Held(Packages(path)));

  // Without a window every library is released; a library without a path
  // has nothing to give back.
  EXPECT_EQ(ReleaseLibraryFiles(&library_, nullptr), 0);
  EXPECT_FALSE(Held(own));
  CSymbolLibrary unnamed;
  // The answer is 0 here too, so 0 alone does not tell that a file was given back.
  EXPECT_EQ(ReleaseLibraryFiles(&unnamed, nullptr), 0);
}

}  // namespace symbol_edit_links_test
}  // namespace
