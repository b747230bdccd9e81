// The program run on a small design of the test's own in a desktop of the
// test's own, with more than one window on the design: the fixture that
// starts and ends it, the first page of its design, and the opening of a
// second window beside the first.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace drevna_windows {

// The two windows on the design: the one the program opened and the one
// Window > New opened beside it, with their page contexts.
struct TwoWindows {
  CDrevnaView* first = nullptr;
  CDrevnaView* second = nullptr;
  CPageEditContext* one = nullptr;
  CPageEditContext* two = nullptr;
};

// Two windows' page contexts on one page, and an object of the page.
struct PortInTwoWindows {
  CPageEditContext* one = nullptr;
  CPageEditContext* two = nullptr;
  CSchPage* page = nullptr;
  CSchObject* port = nullptr;
};

// A test of the program on its own desktop. SetUp makes the desktop
// current and empties the dialog scripts (a test's own SetUp then writes
// its files); TearDown empties them again, stops the program when it runs
// and forgets the desktop.
class ProgramOnDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
  }
  void TearDown() override {
    kstv::testdriver::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The suite ini file's text: the library folder libs/ with its part
  // library parts.slb, and the sections of more between the two.
  std::string PartsIni(const std::string& more = "") {
    return "[KESTRAVA]\r\nLIBPATH=" + dir_.win("libs") + "\r\n" + more + "[PART LIBS]\r\nLIB1=parts.slb\r\n";
  }
  // libs/parts.slb with the port symbol P and the marker symbol MARK (type
  // e, as a marker symbol is typed), and the suite ini file naming it.
  void WritePortAndMarkerLibrary() {
    dir_.write("libs/parts.slb",
               LibraryText({{"P", PortSymbol("P", 'i')},
                            {"MARK", "*symbol MARK\nd marker\n@type e\n@pins\np 0 0 0 hln 100 1 i 0 0 h\n"
                                     "@graphics 10 10 0 0 28\nr 0 0 0 10 10\n"}}));
    dir_.write("windows/kstv.ini", PartsIni());
  }
  // The program started on windows/kstv.ini with the words of more after
  // it; whether it started.
  bool Start(const std::vector<std::string>& more = {}) {
    bool started = false;
    std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini")};
    words.insert(words.end(), more.begin(), more.end());
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }
  // The first page of the first schematic document's design.
  CSchPage* FirstPage() {
    POSITION p = app_->schematicTemplate->GetFirstDocPosition();
    auto* doc = p ? dynamic_cast<CDrevnaDoc*>(app_->schematicTemplate->GetNextDoc(p)) : nullptr;
    CSchPage* page = nullptr;
    if (doc && doc->design) doc->design->FindLoadedPage(1, &page);
    return page;
  }
  // A new window on the active one's page: its view.
  CDrevnaView* NewWindow() {
    app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_WINDOW_NEW, 0);
    kstv::testdriver::RunUntilIdle();
    return app_->GetActiveSchematicView();
  }
  // The active window and a new one beside it, each with its page context
  // (call through ASSERT_NO_FATAL_FAILURE).
  void OpenTwoWindows(TwoWindows* out) {
    out->first = app_->GetActiveSchematicView();
    ASSERT_NE(out->first, nullptr);
    out->second = NewWindow();
    ASSERT_NE(out->second, nullptr);
    ASSERT_NE(out->second, out->first);
    out->one = out->first->GetPageContext();
    out->two = out->second->GetPageContext();
    ASSERT_TRUE(out->one && out->two);
  }
  // Two windows on the first page, both selecting the port the page shows,
  // which the active window then rotates: the windows' page contexts, the
  // page and the port as it was before the rotation (call through
  // ASSERT_NO_FATAL_FAILURE).
  void RotateThePortInTwoWindows(PortInTwoWindows* out) {
    TwoWindows windows;
    ASSERT_NO_FATAL_FAILURE(OpenTwoWindows(&windows));
    out->one = windows.one;
    out->two = windows.two;
    out->page = FirstPage();
    ASSERT_NE(out->page, nullptr);
    ASSERT_EQ(out->one->currentPage, out->page);
    ASSERT_EQ(out->two->currentPage, out->page);
    CObjFilterIter shown(out->page->GetPortList(), 1);
    out->port = shown.First();
    ASSERT_NE(out->port, nullptr);
    out->one->selection.Add(out->port, 0);
    out->two->selection.Add(out->port, 0);
    app_->mainFrame->SendMessage(WM_COMMAND, ID_DREVNA_ROTATE, 0);
    kstv::testdriver::RunUntilIdle();
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

}  // namespace drevna_windows
