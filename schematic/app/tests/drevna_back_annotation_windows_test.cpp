// After a back-annotation the windows on the design take their pages
// again: the edits may remove pages (the logic-synthesis tool's import
// replaces the pages of its earlier import), and a window that showed a
// page no longer there goes to the design's last page instead of keeping
// the freed one. The applier is a stand-in that deletes the design's last
// page, as an import that now yields one page fewer does; the design has
// three pages, each with one port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/app/tests/drevna_windows.h"
#include "schematic/design/schematic.h"
#include "schematic/flow/back_annotation.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_back_annotation_windows_test {

namespace td = kstv::testdriver;

class NoItems : public IChangeOrderFile {
 public:
  int ReadSection(int) override { return 0; }
  int ItemCount() const override { return 0; }
  int PendingCount() const override { return 0; }
  int LastItemNumber() const override { return 0; }
  std::time_t LayoutNetlistTime() const override { return 0; }
  void SetPreviewNote(int) override {}
};

// Deletes the design's last page and reports no changes to netlist again.
class DropLastPage : public IBackAnnotationTools {
 public:
  int OpenChangeOrders(const char*, std::unique_ptr<IChangeOrderFile>* out) override {
    *out = std::make_unique<NoItems>();
    return 0;
  }
  int Apply(CSchematic* design, IChangeOrderFile*, const char*, int* changes) override {
    *changes = 0;
    return design->DeletePage(design->GetPageCount());
  }
  void ReportSuccess(CSchematic*, const char*) override {}
  int Renetlist(CSchematic*, const CToolInterface*) override { return 0; }
  int PostToSelf(const char*, const char*, const char*) override { return 0; }
};

class DrevnaBackAnnotationWindows : public drevna_windows::ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    dir_.write("libs/parts.slb", LibraryText({{"P", PortSymbol("P", 'i')}}));
    dir_.write("windows/kstv.ini", PartsIni());
    dir_.write("work/three.sch", DesignFileText({PortPage(1, PortRecord(1, "P", 100, 100, nullptr)),
                                                 PortPage(2, PortRecord(2, "P", 100, 100, nullptr)),
                                                 PortPage(3, PortRecord(3, "P", 100, 100, nullptr))},
                                                4));
  }
  void TearDown() override {
    if (installed_) SetBackAnnotationTools(before_);
    ProgramOnDesktop::TearDown();
  }

  DropLastPage tools_;
  IBackAnnotationTools* before_ = nullptr;
  bool installed_ = false;
};

TEST_F(DrevnaBackAnnotationWindows, AWindowOnARemovedPageTakesTheLastPage) {
  ASSERT_TRUE(Start({dir_.win("work/three.sch")}));
  // In place of the program's own reader and applier, which it installs as
  // it starts.
  before_ = SetBackAnnotationTools(&tools_);
  installed_ = true;
  drevna_windows::TwoWindows windows;
  ASSERT_NO_FATAL_FAILURE(OpenTwoWindows(&windows));
  CPageEditContext* onFirst = windows.one;
  CPageEditContext* onLast = windows.two;
  CSchematic* design = onLast->shownSchematic;
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(design->GetPageCount(), 3);
  // The second window shows page 3.
  CSchPage* third = nullptr;
  ASSERT_EQ(design->GetPage(3, &third, 1), 0);
  onLast->pageNumber = 3;
  onLast->currentPage = third;

  const std::string file = static_cast<const char*>(design->GetPathName().GetFullPath());
  EXPECT_EQ(app_->ApplyBackAnnotation(file.c_str(), "TRAZELON", dir_.win("work/three.bco").c_str(), nullptr), 0);
  ASSERT_EQ(design->GetPageCount(), 2);
  // Page 3 is gone: the window is on page 2, the design's last, and shows
  // that page's loaded object; the window on page 1 stays there.
  EXPECT_EQ(onLast->pageNumber, 2);
  CSchPage* second2 = nullptr;
  ASSERT_EQ(design->FindLoadedPage(2, &second2), 0);
  EXPECT_EQ(onLast->currentPage, second2);
  EXPECT_EQ(onFirst->pageNumber, 1);
}

}  // namespace drevna_back_annotation_windows_test
}  // namespace
