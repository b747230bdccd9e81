// The editor's dialogs in the real application on the three-page example,
// the test driver typing into them. Edit > Attributes: the one part, R1 of
// examples/libraries/symbols.slb, takes VALUE=1k from its symbol; a local
// VALUE=10k is saved into the design file's part record; deleting it again
// shows the symbol's 1k and the saved record holds no VALUE of its own.
// File > Print: pages 1 and 3 marked give a PDF of two sheets (pdfinfo).
// The recent part fallback lists the part browser's recent names newest
// first and hands the typed name to the browser, which places it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/dialogs/toolbar_box_dialogs.h"
#include "schematic/shell/part_browser.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_dialogs_test {

namespace td = kstv::testdriver;

constexpr UINT kAttributesCommand = 32972;
constexpr UINT kFileSave = 57603;
constexpr UINT kFilePrint = 57607;

std::vector<std::string> Lines(HWND dlg) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char line[512] = "";
    SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    out.push_back(line);
  }
  return out;
}
int RowOf(HWND dlg, const std::string& line) {
  const std::vector<std::string> lines = Lines(dlg);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<int>(i);
  return -1;
}
void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// The "a" records that follow the part record "part 5 R1" in the file.
std::vector<std::string> PartRecords(const std::string& file) {
  std::vector<std::string> out;
  size_t at = file.find("\npart 5 R1 ");
  if (at == std::string::npos) return {"<no part record>"};
  at = file.find('\n', at + 1);
  while (at != std::string::npos && at + 1 < file.size() && file.compare(at + 1, 2, "a ") == 0) {
    const size_t end = file.find('\n', at + 1);
    out.push_back(file.substr(at + 1, end - at - 1));
    at = end;
  }
  return out;
}
bool MentionsValue(const std::vector<std::string>& records, const char* value) {
  for (const std::string& r : records)
    if (r.find(std::string("VALUE=") + value) != std::string::npos ||
        (r.find("VALUE") != std::string::npos && r.find(value) != std::string::npos))
      return true;
  return false;
}

class DrevnaDialogs : public drevna_program::ThreePagesProgram {
 protected:
  // Printing goes to files of the test's own folder.
  void SetUp() override {
    setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
    dir_.write("print/.keep", "");
    ThreePagesProgram::SetUp();
  }
  void TearDown() override {
    ThreePagesProgram::TearDown();
    unsetenv("KSTV_PRINT_DIR");
  }
  CPartInstance* Part() {
    CPtrDList* parts = Context()->currentPage->GetPartList();
    return parts && parts->GetHead() ? dynamic_cast<CPartInstance*>(static_cast<CSchObject*>(parts->GetHead()->data))
                                     : nullptr;
  }
  // The part as the selection holds it: an edit replaces the object by
  // its edited copy there.
  CSchObject* Selected() {
    CPtrDListNode* n = Context()->selection.objects.GetHead();
    return n ? static_cast<CSchObject*>(n->data) : nullptr;
  }
  void Command(UINT id) {
    app_->mainFrame->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
};

TEST_F(DrevnaDialogs, ALocalValueIsSavedAndDeletingItBringsBackTheSymbols) {
  ASSERT_NE(Part(), nullptr);
  Context()->selection.Add(Part(), 0);
  std::vector<std::string> first, second, afterDelete;
  td::QueueDialogScript([&](HWND dlg) {
    first = Lines(dlg);
    SetDlgItemText(dlg, 301, "VALUE");
    SetDlgItemText(dlg, 302, "10k");
    Click(dlg, 501);
    Click(dlg, IDOK);
  });
  Command(kAttributesCommand);
  bool listedSymbolValue = false;
  for (const std::string& l : first) listedSymbolValue = listedSymbolValue || l == "     VALUE=1k";
  EXPECT_TRUE(listedSymbolValue) << "the symbol's VALUE is listed";
  ASSERT_NE(Selected(), nullptr);
  EXPECT_STREQ(GetAttrValueByName(Selected()->GetAttributes(), "VALUE", 0), "10k");

  Command(kFileSave);
  const std::vector<std::string> saved = PartRecords(dir_.read("work/three_pages.sch"));
  EXPECT_TRUE(MentionsValue(saved, "10k")) << "the part record holds its own VALUE";

  td::QueueDialogScript([&](HWND dlg) {
    second = Lines(dlg);
    const int row = RowOf(dlg, "     VALUE=10k");
    SendDlgItemMessage(dlg, 401, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    Click(dlg, 503);
    afterDelete = Lines(dlg);
    Click(dlg, IDOK);
  });
  Command(kAttributesCommand);
  EXPECT_NE(std::find(second.begin(), second.end(), "     VALUE=10k"), second.end());
  EXPECT_NE(std::find(afterDelete.begin(), afterDelete.end(), "     VALUE=1k"), afterDelete.end());
  EXPECT_EQ(std::find(afterDelete.begin(), afterDelete.end(), "     VALUE=10k"), afterDelete.end());
  ASSERT_NE(Selected(), nullptr);
  EXPECT_STREQ(GetAttrValueByName(Selected()->GetAttributes(), "VALUE", 0), "1k");

  Command(kFileSave);
  const std::vector<std::string> resaved = PartRecords(dir_.read("work/three_pages.sch"));
  EXPECT_FALSE(MentionsValue(resaved, "10k"));
  EXPECT_FALSE(MentionsValue(resaved, "1k")) << "no VALUE of the part's own";
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaDialogs, PrintingPagesOneAndThreeGivesTwoSheets) {
  const std::string pdfinfo = kstv::testing::FindTool("pdfinfo");
  KSTV_REQUIRE_TOOL(!pdfinfo.empty(), "poppler-utils");
  std::vector<std::string> pages;
  td::QueueDialogScript([&](HWND dlg) {
    for (int i = 0; i < static_cast<int>(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0)); ++i) {
      char line[100] = "";
      SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      pages.push_back(line);
      SendDlgItemMessage(dlg, 401, LB_SETSEL, i != 1, i);
    }
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
    Click(dlg, 101);  // each page fitted on one sheet
    Click(dlg, IDOK);
  });
  Command(kFilePrint);
  EXPECT_EQ(pages, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  std::string listing;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/ls", dir_.host("print")}, &listing), 0);
  const size_t end = listing.find(".pdf");
  ASSERT_NE(end, std::string::npos) << "no PDF printed: " << listing;
  const size_t start = listing.rfind('\n', end);
  const std::string pdf = dir_.host("print/" + listing.substr(start == std::string::npos ? 0 : start + 1,
                                                                end + 4 - (start == std::string::npos ? 0 : start + 1)));
  std::string info;
  ASSERT_EQ(kstv::testing::RunCapture({pdfinfo, pdf}, &info, true), 0) << info;
  EXPECT_NE(info.find("\nPages:           2\n"), std::string::npos) << info;
}

TEST_F(DrevnaDialogs, TheRecentPartFallbackListsNewestFirstAndPlacesTheTypedPart) {
  CPartBrowser* browser = GetPartBrowser();
  ASSERT_NE(browser, nullptr);
  for (const char* name : {"R1", "CAP"}) browser->AddRecent(name);
  std::vector<std::string> lines;
  std::string typed;
  td::QueueDialogScript([&](HWND dlg) {
    const int n = static_cast<int>(SendDlgItemMessage(dlg, 1010, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char line[100] = "";
      SendDlgItemMessage(dlg, 1010, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines.push_back(line);
    }
    char text[100] = "";
    GetDlgItemText(dlg, 1010, text, sizeof text);
    typed = text;
    Click(dlg, 1000);
  });
  EXPECT_EQ(RunRecentPartDialog(app_->mainFrame), 4614);
  EXPECT_EQ(lines, (std::vector<std::string>{"CAP", "R1"}));
  EXPECT_EQ(typed, "CAP");
  // OK with R1 typed: the browser places it, which makes it the newest.
  td::QueueDialogScript([&](HWND dlg) {
    SendDlgItemMessage(dlg, 1010, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(dlg, 1010, "R1");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RunRecentPartDialog(app_->mainFrame), IDOK);
  td::RunUntilIdle();
  ASSERT_FALSE(browser->RecentNames().empty());
  EXPECT_EQ(browser->RecentNames().back(), "R1");
  // The placement itself asks about R1, a base part symbol of the library.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("this is a base part symbol"), std::string::npos);
}

}  // namespace drevna_dialogs_test
}  // namespace
