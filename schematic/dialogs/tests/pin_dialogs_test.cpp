// The pin dialogs driven through their templates on pins of a test symbol:
// the graphic type letters, the ERC list with its Apply, and what Change
// Pin stores (size, FLOAT, PIN, refusals of the name).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/editor_seams.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
namespace pin_dialogs_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using PinDialogsTest = dialog_test_support::DialogTest;

// The letter given to the constructor picks the button checked at the start, and Letter gives the
// one left checked at OK. Starting from c, button 103 is checked and a click on 111 yields s. The
// letter q falls back to button 101, and with no click the result is n.
TEST_F(PinDialogsTest, PinTypeShowsTheLetterAndTakesTheButtonClicked) {
  struct Case {
    char start;
    int checked;
    // Zero means that no button is clicked, so the result comes from the starting letter alone.
    int click;
    char result;
  };
  for (const Case c : {Case{'c', 103, 111, 's'}, Case{'q', 101, 0, 'n'}, Case{'u', 112, 105, 'o'}}) {
    SCOPED_TRACE(c.start);
    CPinTypeDlg dlg(c.start);
    bool checked = false;
    // The script is queued before Run because Run is modal: it plays while the dialog is open and
    // has to end with a click that closes it.
    td::QueueDialogScript([&](HWND h) {
      checked = IsChecked(h, c.checked);
      if (c.click) Click(h, c.click);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.Letter(), c.result);
  }
}

// Two visible pins with different ERC letters, A with x and B with i, so a test can tell which pin
// a dialog changed. The symbol owns the pins; the vector only borrows them, in the symbol's order,
// so its index is also the row in the ERC list.
class PinErcTest : public PinDialogsTest {
 protected:
  void SetUp() override {
    PinDialogsTest::SetUp();
    symbol.reset(MakeTestSymbol("U", 'p', {}));
    AddTestPin(symbol.get(), "A", 0, 0);
    AddTestPin(symbol.get(), "B", 0, 10);
    symbol->GetPin(0)->SetErc('x');
    symbol->GetPin(1)->SetErc('i');
    pins = {symbol->GetPin(0), symbol->GetPin(1)};
  }
  std::unique_ptr<CSymbol> symbol;
  std::vector<CSymbolPin*> pins;
};

// Apply returns the number of pins whose letter really changed. B goes from i to o and A keeps x,
// so the first dialog gives 1.
TEST_F(PinErcTest, ListsEachPinAndAppliesOnlyRealChanges) {
  CPinErcDlg dlg(pins, 0);
  std::vector<std::string> before, after;
  std::string shownName;
  td::QueueDialogScript([&](HWND h) {
    before = ListLines(h, 402);
    dialog_test_support::ChooseLine(h, 402, 1);
    shownName = Text(h, 301);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 2, 0);  // output
    // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so the notification is sent by hand;
    // without it the dialog would not learn of the new choice.
    Notify(h, 401, CBN_SELCHANGE);
    after = ListLines(h, 402);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(before, (std::vector<std::string>{"A\t= don't care", "B\t= input"}));
  EXPECT_EQ(shownName, "B");
  EXPECT_EQ(after, (std::vector<std::string>{"A\t= don't care", "B\t= output"}));
  EXPECT_EQ(dlg.Apply(pins), 1);
  EXPECT_EQ(pins[1]->GetErc(), 'o');
  EXPECT_EQ(pins[0]->GetErc(), 'x');

  // Set to the value it has: nothing to apply.
  CPinErcDlg same(pins, 0);
  // The first dialog has already stored o on B, so the same choice is now no change, even though
  // the combo box reports a selection.
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::ChooseLine(h, 402, 1);
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 2, 0);
    Notify(h, 401, CBN_SELCHANGE);
    Click(h, IDOK);
  });
  ASSERT_EQ(same.Run(nullptr), IDOK);
  EXPECT_EQ(same.Apply(pins), 0);
}

TEST_F(PinErcTest, TheSymbolsPinErcCommandIsReadOnlyOrApplies) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  // Both start as true, the opposite of what is expected, so the test also fails if the script
  // never runs.
  bool okEnabled = true, comboEnabled = true;
  std::string title;
  td::QueueDialogScript([&](HWND h) {
    title = dialog_test_support::Title(h);
    okEnabled = IsEnabled(h, IDOK);
    comboEnabled = IsEnabled(h, 401);
    Click(h, IDCANCEL);
  });
  EXPECT_EQ(symbol->EditPins(CSymbol::kDialogReadOnly, "Edit Pin ERC"), 0);
  EXPECT_EQ(title, "Edit Pin ERC");
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(comboEnabled);

  td::QueueDialogScript([&](HWND h) {
    SendDlgItemMessage(h, 401, CB_SETCURSEL, 7, 0);  // power, for the first pin
    Notify(h, 401, CBN_SELCHANGE);
    Click(h, IDOK);
  });
  // The return value counts as in Apply: the first pin goes from x to p, which makes 1, while the
  // cancelled read-only run above gives 0.
  EXPECT_EQ(symbol->EditPins(0, "U"), 1);
  EXPECT_EQ(pins[0]->GetErc(), 'p');
}

// A size of 0 and one that is not a number are both taken without a message and stored as 100,
// while 60 is stored as typed. Bad names, in contrast, show a message and keep the dialog open.
TEST_F(PinErcTest, ChangePinStoresSizeFloatAndNumberAndRefusesBadNames) {
  struct Case {
    const char* what;
    const char* size;
    bool unmodel;
    int storedSize;
    char floatLetter;
  };
  // Each pass edits the same pin, which is not reset in between. The case that leaves u as the
  // float letter therefore stands last, as the others expect e.
  const Case cases[] = {{"size 0", "0", false, 100, 'e'},
                        {"size abc", "abc", false, 100, 'e'},
                        {"size 60, not modelled", "60", true, 60, 'u'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied in each pass, because exactly two refusals are counted below.
    td::ClearMessageBoxLog();
    CSymbolPin* pin = pins[0];
    CChangePinDlg dlg(pin, symbol.get(), 1);
    std::string shownName;
    td::QueueDialogScript([&](HWND h) {
      shownName = Text(h, 301);
      SetDlgItemText(h, 301, "");
      Click(h, IDOK);  // refused: no name
      SetDlgItemText(h, 301, "A B");
      Click(h, IDOK);  // refused: the net name check
      SetDlgItemText(h, 301, "A");
      SetDlgItemText(h, 302, c.size);
      SetDlgItemText(h, 304, "7");
      if (c.unmodel) Click(h, 203);
      Click(h, IDOK);
    });
    ASSERT_EQ(dlg.Run(nullptr), IDOK);
    EXPECT_EQ(shownName, "A");
    ASSERT_EQ(td::MessageBoxLog().size(), 2u);
    EXPECT_NE(td::MessageBoxLog()[0].find("|Pin name is required"), std::string::npos);
    EXPECT_EQ(pin->GetNameText()->GetSize(), c.storedSize);
    EXPECT_EQ(pin->GetFloat(), c.floatLetter);
    EXPECT_STREQ(pin->GetPinNumber(), "7");
    // Change Pin leaves the ERC letter from the fixture alone.
    EXPECT_EQ(pin->GetErc(), 'x');
  }
}

// Whether the label drawn with text is enabled (false also when no
// control shows the text).
bool LabelEnabled(HWND dlg, const char* text) {
  // Only direct children are searched, and the first with this text decides. The text is compared
  // with its ampersand, as in "&Net:".
  for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char shown[64] = "";
    GetWindowText(child, shown, sizeof shown);
    if (std::string(shown) == text) return IsWindowEnabled(child) != FALSE;
  }
  // A missing label is reported here because false alone would satisfy the cases that expect a
  // disabled label.
  ADD_FAILURE() << "no label " << text;
  return false;
}

TEST_F(PinErcTest, ChangePinGreysTheNetAndTypeLabelsWithTheirFields) {
  struct Case {
    int fullEdit;
    bool net, type, netAfterHidden;
  };
  // Full edit of a shown pin: the net and its label wait for Hidden.
  // Placement: neither net nor graphic type can be edited.
  const Case cases[] = {{1, false, true, true}, {0, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fullEdit);
    CChangePinDlg dlg(pins[0], symbol.get(), c.fullEdit);
    // Each starts as the opposite of its expected value, so a script that does not run cannot
    // pass.
    bool net = !c.net, type = !c.type, netField = !c.net, after = !c.netAfterHidden;
    td::QueueDialogScript([&](HWND h) {
      net = LabelEnabled(h, "&Net:");
      netField = IsEnabled(h, 303);
      type = LabelEnabled(h, "&Type:");
      // With full edit the click on Hidden turns the net label from disabled to enabled. Without
      // it nothing is clicked, and the second reading must still be false.
      if (c.fullEdit) Click(h, 202);
      after = LabelEnabled(h, "&Net:");
      Click(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
    EXPECT_EQ(net, c.net);
    EXPECT_EQ(netField, c.net);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(after, c.netAfterHidden);
  }
}

// Pin List on copies of the pins, as the symbol editor hands them over; B
// is hidden on the net VCC.
class PinListTest : public PinErcTest {
 protected:
  void SetUp() override {
    PinErcTest::SetUp();
    symbol->GetPin(1)->SetHidden(1);
    symbol->SetIpinAttribute("B", "VCC", false);
    // The copies own the pins the dialog edits, and raw lends them out in the same order. The net
    // is not on the copies: it is an attribute of the symbol, looked up by pin name.
    for (CSymbolPin* pin : pins) copies.emplace_back(pin->Clone());
    for (auto& c : copies) raw.push_back(c.get());
  }
  std::string Net(const char* pin) {
    CAttribute* a = symbol->FindIpinAttribute(pin);
    // An attribute without a value gives an empty string, which keeps it apart from a missing
    // attribute.
    return a ? (a->GetValue() ? a->GetValue() : "") : "<none>";
  }
  std::vector<std::unique_ptr<CSymbolPin>> copies;
  std::vector<CSymbolPin*> raw;
};

TEST_F(PinListTest, EachPinIsStoredBeforeTheNextAndABlankInANameIsRefused) {
  std::vector<std::string> names;
  std::string shownNet;
  int rowAfterRefusal = -1;
  td::QueueDialogScript([&](HWND h) {
    names = ListLines(h, 407);
    SetDlgItemText(h, 302, "abc");
    SetDlgItemText(h, 301, "A X");
    // Leaving a row stores its pin first. The name "A X" stops that, so the selection goes back to
    // row 0 and one message is logged.
    dialog_test_support::ChooseLine(h, 407, 1);  // refused: the list stays on A
    rowAfterRefusal = static_cast<int>(SendDlgItemMessage(h, 407, LB_GETCURSEL, 0, 0));
    SetDlgItemText(h, 301, "A");
    dialog_test_support::ChooseLine(h, 407, 1);
    shownNet = Text(h, 303);
    // B is the last pin shown, so it is OK that stores it, not a change of row.
    SetDlgItemText(h, 302, "0");
    Click(h, IDOK);
  });
  CPinListDlg dlg(raw, symbol.get());
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(rowAfterRefusal, 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("|Blanks are not allowed"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(shownNet, "VCC");
  EXPECT_EQ(raw[0]->GetNameText()->GetSize(), 100) << "\"abc\" stores 100";
  EXPECT_EQ(raw[1]->GetNameText()->GetSize(), 100) << "0 stores 100";
}

// The float box is captioned "If unconnected:" on its own line, left of it.
TEST_F(PinListTest, TheFloatBoxHasItsIfUnconnectedCaptionBesideIt) {
  // The callback is passed as a plain function pointer and cannot capture, so the result travels
  // through the LPARAM.
  struct Search {
    HWND found = nullptr;
  } search;
  RECT caption{}, box{};
  td::QueueDialogScript([&](HWND h) {
    EnumChildWindows(
        h,
        [](HWND child, LPARAM l) -> BOOL {
          char text[64] = "";
          GetWindowText(child, text, sizeof text);
          if (std::string(text) != "If unconnected:") return TRUE;
          reinterpret_cast<Search*>(l)->found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) caption = dialog_test_support::WindowRect(search.found);
    box = dialog_test_support::WindowRect(GetDlgItem(h, 406));
    Click(h, IDCANCEL);
  });
  CPinListDlg dlg(raw, symbol.get());
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  ASSERT_NE(search.found, nullptr);
  EXPECT_LT(caption.right, box.left);
  // Two vertical ranges overlap when each begins above the other's end, so this pair of checks
  // puts caption and box on the same line without asking for equal tops.
  EXPECT_LT(caption.top, box.bottom);
  EXPECT_GT(caption.bottom, box.top);
}

// Storing a renamed hidden pin changes the symbol at once, while the dialog is still open: VCC is
// then found under B2 and no longer under B. Cancel therefore has to undo it on the symbol, not
// merely drop the copies.
TEST_F(PinListTest, RenamingAHiddenPinMovesItsNetAndCancelPutsTheOldOneBack) {
  std::string afterStore;
  td::QueueDialogScript([&](HWND h) {
    dialog_test_support::ChooseLine(h, 407, 1);
    SetDlgItemText(h, 301, "B2");
    dialog_test_support::ChooseLine(h, 407, 0);  // stores B2
    afterStore = Net("B2") + "/" + Net("B");
    Click(h, IDCANCEL);
  });
  CPinListDlg dlg(raw, symbol.get());
  EXPECT_EQ(dlg.Run(nullptr), IDCANCEL);
  EXPECT_EQ(afterStore, "VCC/<none>");
  EXPECT_EQ(Net("B2"), "<none>");
  EXPECT_EQ(Net("B"), "VCC");
}

TEST_F(PinErcTest, EditAttributesRunsTheSymbolAttributesOnThePinsCopies) {
  std::vector<std::string> offered;
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 304, "9");
    Click(h, 501);  // answered below
    Click(h, IDOK);
  });
  // This second script answers the dialog that the click on 501 opens, and it runs inside that
  // click. The scripts must be queued in the order in which the dialogs open.
  td::QueueDialogScript([&](HWND h) {
    offered = ListLines(h, 401);
    SetDlgItemText(h, 301, "NOTE");
    SetDlgItemText(h, 302, "spare");
    Click(h, 501);
    Click(h, IDOK);
  });
  CChangePinDlg dlg(pins[0], symbol.get(), 1);
  ASSERT_EQ(dlg.Run(nullptr), IDOK);
  bool pinOffered = false;
  // The number 9 has only been typed when the attributes open, as OK of Change Pin comes later,
  // yet the list must already show it.
  for (const std::string& line : offered) pinOffered = pinOffered || line == "PIN=9";
  EXPECT_TRUE(pinOffered) << "the typed pin number is in the copies";
  EXPECT_STREQ(GetAttrValueByName(pins[0]->GetAttributes(), "NOTE", 0), "spare");
  EXPECT_STREQ(pins[0]->GetPinNumber(), "9");
}

}  // namespace pin_dialogs_test
}  // namespace
