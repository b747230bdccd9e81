// The reference designator dialog driven through its template: what it
// shows, the designators it refuses and the values it hands back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/name_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace {
namespace name_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::Text;
using dialog_test_support::Title;
using RefDesTest = dialog_test_support::DialogTest;

constexpr UINT kSetAttrTitle = 24600;  // "Set Attribute Value", any text of the table will do

CRefDesRecord Record() {
  CRefDesRecord r;
  r.packageReference = "U1";
  r.gate = "A";
  r.packageType = "DIP14";
  r.gateType = "NAND";
  return r;
}

TEST_F(RefDesTest, ShowsTheRecordWithTheChoicesAndTakesTheEditedTexts) {
  CEditRefDesDlg dlg(Record(), {"A", "B", "C", "D"}, {"DIP14", "SO14"}, kSetAttrTitle);
  std::string title, shown[3];
  int gates = 0, types = 0;
  DWORD selection = 0;
  bool focused = false;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    shown[0] = Text(h, 301);
    shown[1] = Text(h, 401);
    shown[2] = Text(h, 402);
    gates = static_cast<int>(SendDlgItemMessage(h, 401, CB_GETCOUNT, 0, 0));
    types = static_cast<int>(SendDlgItemMessage(h, 402, CB_GETCOUNT, 0, 0));
    selection = static_cast<DWORD>(SendDlgItemMessage(h, 301, EM_GETSEL, 0, 0));
    focused = GetFocus() == GetDlgItem(h, 301);
    SetDlgItemText(h, 301, "U12");
    SetDlgItemText(h, 401, "C");
    SetDlgItemText(h, 402, "SO14");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(title, "Set Attribute Value");
  EXPECT_EQ(shown[0], "U1");
  EXPECT_EQ(shown[1], "A");
  EXPECT_EQ(shown[2], "DIP14");
  EXPECT_EQ(gates, 4);
  EXPECT_EQ(types, 2);
  EXPECT_TRUE(focused);
  EXPECT_EQ(LOWORD(selection), 0);  // the whole designator selected
  EXPECT_EQ(HIWORD(selection), 2);
  char refDes[3], gate[8], type[5];
  dlg.GetValues(refDes, sizeof refDes, gate, sizeof gate, type, sizeof type);
  EXPECT_STREQ(refDes, "U1");  // cut to size - 1
  EXPECT_STREQ(gate, "C");
  EXPECT_STREQ(type, "SO14");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(RefDesTest, RefusesADesignatorWithWhiteSpaceAndKeepsTheTemplateTitleWithoutAnId) {
  for (const char* typed : {"U 1", "U\t1", " U1", "U1\r\n"}) {
    SCOPED_TRACE(typed);
    td::ClearMessageBoxLog();
    CEditRefDesDlg dlg(Record(), {}, {});
    std::string title;
    bool stayed = false;
    td::QueueDialogScript([&](HWND h) {
      title = Title(h);
      SetDlgItemText(h, 301, typed);
      Click(h, IDOK);
      stayed = dlg.m_result != IDOK;
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(title, "Edit Reference Designator");
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("|Reference designators can not have spaces in them"), std::string::npos);
  }
}

}  // namespace name_dialogs_test
}  // namespace
