// The reference designator dialog and the duplicate value choice driven
// through their templates: what they show, what they refuse and the values
// they hand back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/name_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace name_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::Text;
using dialog_test_support::Title;
using NameDialogsTest = dialog_test_support::DialogTest;

constexpr UINT kSetAttrTitle = 24600;  // "Set Attribute Value", any text of the table will do

CRefDesRecord Record() {
  CRefDesRecord r;
  r.packageReference = "U1";
  r.gate = "A";
  r.packageType = "DIP14";
  r.gateType = "NAND";
  return r;
}

TEST_F(NameDialogsTest, ShowsTheRecordWithTheChoicesAndTakesTheEditedTexts) {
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

TEST_F(NameDialogsTest, RefusesADesignatorWithWhiteSpaceAndKeepsTheTemplateTitleWithoutAnId) {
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

// The texts of a dialog's controls, labels included, in their order.
std::vector<std::string> ControlTexts(HWND dlg) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[128] = "";
    GetWindowText(child, text, sizeof text);
    if (*text) texts.push_back(text);
  }
  return texts;
}

bool Has(const std::vector<std::string>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(NameDialogsTest, TheGateListsRefusalIsToldAsTheDialogOpensAndItsCombosAreLabelled) {
  struct Case {
    int error;
    const char* warning;
  };
  const Case cases[] = {{1023, "|Invalid gate type "}, {1037, "|No gates defined for this package type"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    td::ClearMessageBoxLog();
    CRefDesRecord record = Record();
    record.gateListError = c.error;
    CEditRefDesDlg dlg(record, {}, {"DIP14"});
    int gates = -1;
    std::vector<std::string> texts;
    td::QueueDialogScript([&](HWND h) {
      gates = static_cast<int>(SendDlgItemMessage(h, 401, CB_GETCOUNT, 0, 0));
      texts = ControlTexts(h);
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find(c.warning), std::string::npos) << td::MessageBoxLog()[0];
    EXPECT_EQ(gates, 0);
    EXPECT_TRUE(Has(texts, "Gate:"));
    EXPECT_TRUE(Has(texts, "Package Type: (Footprint)"));
  }
}

TEST_F(NameDialogsTest, DuplicateValuesLabelsReadAsDrawn) {
  std::vector<std::string> texts;
  td::QueueDialogScript([&](HWND h) {
    texts = ControlTexts(h);
    Click(h, IDOK);
  });
  CAttribute label("LABEL", "A");
  CAttribute* slot = &label;
  CDuplicateAttrDlg dlg({"A", "B"}, &slot, nullptr, nullptr, nullptr);
  EXPECT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_TRUE(Has(texts, "Attr Value:"));
  EXPECT_TRUE(Has(texts, "Values:"));
  EXPECT_TRUE(Has(texts, "LABEL="));
}

// An owner that objects to the label "BUSY" as one in use on the page and
// writes down what it applied.
class CheckingOwner : public CTestPart {
 public:
  explicit CheckingOwner(CSymbol* symbol) : CTestPart("P", symbol) {}
  int CheckAttributeValue(CAttribute* a, int, int* out) override {
    const int code = a->GetValue() && std::string(a->GetValue()) == "BUSY" ? 2824 : 0;
    if (out) *out = code;
    return code;
  }
  int ApplyAttributeList(CPtrDList*, CAttribute* one, void*, CSchematic*) override {
    applied.push_back(one->GetValue());
    return 1;
  }
  std::vector<std::string> applied;
};

TEST_F(NameDialogsTest, DuplicateValuesAListedLabelInUseIsTakenSilentlyATypedOneIsWarnedOnce) {
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("P", 'p', {}));
  struct Case {
    const char* what;
    std::vector<std::string> values;
    std::function<void(HWND)> choose;  // before the first OK
    int warnings;
    const char* kept;
    std::vector<std::string> applied;
  };
  const std::string warning =
      "This label is already in use on the page.  Change attribute or press OK in dialog to continue";
  const Case cases[] = {
      {"listed value in use, any case", {"N1", "busy"}, [](HWND h) { SetDlgItemText(h, 301, "BUSY"); }, 0, "BUSY",
       {"BUSY"}},
      {"typed value in use", {"N1", "N2"}, [](HWND h) { SetDlgItemText(h, 301, "BUSY"); }, 1, "BUSY", {}},
      {"a free value", {"N1", "N2"}, [](HWND) {}, 0, "N1", {"N1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    CheckingOwner owner(symbol.get());
    CAttribute label("LABEL", "OLD");
    CAttribute* slot = &label;
    CDuplicateAttrDlg dlg(c.values, &slot, &owner, nullptr, nullptr);
    std::string shown, prompt, afterWarning;
    bool cancelIgnored = false;
    td::QueueDialogScript([&](HWND h) {
      shown = Text(h, 301);
      prompt = Text(h, 601);
      Click(h, IDCANCEL);  // no Cancel: the dialog stays
      SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      cancelIgnored = dlg.m_result == 0;
      c.choose(h);
      Click(h, IDOK);
      afterWarning = label.GetValue();
      if (dlg.m_result != IDOK) Click(h, IDOK);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDOK);
    EXPECT_EQ(shown, c.values.front());
    EXPECT_EQ(prompt, "LABEL=");
    EXPECT_TRUE(cancelIgnored);
    ASSERT_EQ(static_cast<int>(td::MessageBoxLog().size()), c.warnings);
    if (c.warnings) {
      EXPECT_NE(td::MessageBoxLog()[0].find(warning), std::string::npos);
      EXPECT_EQ(afterWarning, "OLD");  // put back until OK is pressed again
    }
    EXPECT_STREQ(label.GetValue(), c.kept);
    EXPECT_EQ(owner.applied, c.applied);
  }
}

TEST_F(NameDialogsTest, DuplicateValuesSelectingALineFillsTheValueAndADoubleClickEndsTheDialog) {
  CAttribute cost("COST", "1");
  std::string afterSelect;
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::ChooseLine(h, 401, 2);
    afterSelect = Text(h, 301);
    dialog_test_support::ChooseLine(h, 401, 1, LBN_DBLCLK);
  });
  EXPECT_EQ(ChooseAttributeValue(&cost, {"5", "7", "9"}), IDOK);
  EXPECT_EQ(afterSelect, "9");
  EXPECT_STREQ(cost.GetValue(), "7");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace name_dialogs_test
}  // namespace
