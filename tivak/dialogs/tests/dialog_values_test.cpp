// The dialogs' shared value helpers on a real dialog: the radix combo's rows
// by bus width, the uniform-value combo, and the number fields with one
// message per validation pass. Expected rows, clamps and roundings are
// worked out by hand from the helpers' rules per case; the step and spread
// texts in the messages are the engineering formatter's, which has tests
// of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parts/dialogs/tests/support/dialog_lines.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "simulator/util/engineering_text.h"
#include "tivak/dialogs/dialog_values.h"
#include "tivak/model/fill_choices.h"

namespace {
namespace dialog_values_test {

namespace td = kstv::testdriver;

// A radix dialog on the New Stimulus template (fields 301 and 302, combo
// 801) that runs the test's body while it is shown.
class ProbeDialog : public RadixDialog {
 public:
  explicit ProbeDialog(std::function<void(ProbeDialog&)> body) : m_body(std::move(body)) {
    SetTemplate("DLGNEWSTIM");
  }
  int OnInitDialog() override {
    EnableItem(801);
    return 0;
  }
  void probe() { m_body(*this); }

 private:
  std::function<void(ProbeDialog&)> m_body;
};

// Runs body on the shown probe dialog, then closes it.
void WithDialog(const std::function<void(ProbeDialog&)>& body) {
  ProbeDialog dialog(body);
  td::QueueDialogScript([&](HWND dlg) {
    dialog.probe();
    EndDialog(dlg, IDCANCEL);
  });
  dialog.DoModal(nullptr);
}

std::vector<std::string> ComboLines(HWND combo) {
  std::vector<std::string> lines;
  const LRESULT n = SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}
std::string SelectedLine(HWND combo) {
  const LRESULT sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return "<none>";
  char text[256] = "";
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

class DialogValues : public partdialogtest::DialogLines {};

TEST_F(DialogValues, TheRadixComboOffersTheRowsOfTheWidthAndChoosesAsTheTableSays) {
  struct Case {
    int width, radix, fallback;
    std::vector<std::string> rows;
    const char* selected;
    int answer;
  } cases[] = {
      // One bit: Binary and Display as Signal; Hex and Decimal are not
      // offered, so the default row (Display as Signal) is chosen.
      {1, kRadixHex, kRadixDec, {"Binary", "Display as Signal"}, "Display as Signal", kRadixSignal},
      {1, kRadixBin, kRadixSignal, {"Binary", "Display as Signal"}, "Binary", kRadixBin},
      // 40 bits: no Decimal row; the offered fallback Octal is chosen.
      {40, kRadixDec, kRadixOct, {"Hexadecimal", "Octal", "Binary"}, "Octal", kRadixOct},
      {33, kRadixBin, kRadixOct, {"Hexadecimal", "Octal", "Binary"}, "Binary", kRadixBin},
      // 32 bits and fewer: four rows; Signal is not offered, no fallback
      // is either, so Hexadecimal (the default) is chosen.
      {32, kRadixSignal, 9, {"Decimal", "Hexadecimal", "Octal", "Binary"}, "Hexadecimal", kRadixHex},
      {8, kRadixDec, kRadixHex, {"Decimal", "Hexadecimal", "Octal", "Binary"}, "Decimal", kRadixDec},
  };
  for (const Case& c : cases) {
    WithDialog([&](ProbeDialog& d) {
      EXPECT_EQ(d.fillRadixCombo(c.width, c.radix, c.fallback, 801), c.answer) << c.width;
      HWND combo = GetDlgItem(d.m_hWnd, 801);
      EXPECT_EQ(ComboLines(combo), c.rows) << c.width;
      EXPECT_EQ(SelectedLine(combo), c.selected) << c.width;
      EXPECT_EQ(d.radixFromCombo(801), c.answer) << c.width;
      // Without a combo only the answer comes back.
      EXPECT_EQ(d.fillRadixCombo(c.width, c.radix, c.fallback, 0), c.answer) << c.width;
    });
  }
  // The texts belong to the radix dialogs: gone with the last one, loaded
  // again on the next use.
  EXPECT_FALSE(RadixDialog::radixTextsLoaded());
  EXPECT_STREQ(RadixDialog::radixRowText(4), "Display as Signal");
  EXPECT_STREQ(RadixDialog::radixRowText(5), "");
}

TEST_F(DialogValues, RadixNamesAndTheComboTextInAnyCase) {
  const char* names[] = {"Signal", "Hex", "Decimal", "Octal", "Binary"};
  for (int r = 0; r < 5; ++r) EXPECT_STREQ(radixName(r), names[r]) << r;
  EXPECT_EQ(radixName(5), nullptr);
  EXPECT_EQ(radixName(-1), nullptr);
  WithDialog([](ProbeDialog& d) {
    HWND combo = GetDlgItem(d.m_hWnd, 801);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const char* line : {"oCTAL", "Bus"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(d.radixFromCombo(801), kRadixOct);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(d.radixFromCombo(801), 0);
  });
}

TEST_F(DialogValues, TheValueComboListsTheChoicesAndSelectsTheCurrentOne) {
  const std::vector<std::string> all = {"0", "All bits 1", "Rising", "Falling", "X (Unknown)", "Z (High Impedance)"};
  WithDialog([&](ProbeDialog& d) {
    HWND combo = GetDlgItem(d.m_hWnd, 801);
    BusFillChoice choice(3);
    EXPECT_EQ(fillEnumCombo(d, 801, choice), 3);
    EXPECT_EQ(ComboLines(combo), all);
    EXPECT_EQ(SelectedLine(combo), "Rising");
    // A list of values: those, in the list's order.
    const int some[] = {5, 2, 0};
    choice.value = 2;
    EXPECT_EQ(fillEnumCombo(d, 801, choice, some), 2);
    EXPECT_EQ(ComboLines(combo), (std::vector<std::string>{"X (Unknown)", "All bits 1"}));
    EXPECT_EQ(SelectedLine(combo), "All bits 1");
    // Every value but the listed ones; the current one left out selects
    // nothing.
    const int except[] = {1, 6, 0};
    choice.value = 1;
    EXPECT_EQ(fillEnumComboExcept(d, 801, choice, except), 1);
    EXPECT_EQ(ComboLines(combo), (std::vector<std::string>{"All bits 1", "Rising", "Falling", "X (Unknown)"}));
    EXPECT_EQ(SelectedLine(combo), "<none>");
    // One bit labels.
    BitFillChoice bit(2);
    EXPECT_EQ(fillEnumComboExcept(d, 801, bit, nullptr), 2);
    EXPECT_EQ(SelectedLine(combo), "1");
  });
}

TEST_F(DialogValues, NumberFieldsClampRoundAndShowOneMessagePerPass) {
  // 8021 "Delay (sec)", 8045 "Frequency (Hz)": names of the stimulus kinds'
  // table.
  WithDialog([](ProbeDialog& d) {
    int slot = 0;
    double value = 7;
    char unit = '?';
    SetWindowText(GetDlgItem(d.m_hWnd, 301), " 1.5 k ");
    readDouble(d, &slot, 301, &value, &unit, 8021, 0, 1e6);
    EXPECT_DOUBLE_EQ(value, 1500);
    EXPECT_EQ(unit, ' ');
    EXPECT_EQ(slot, 0);
    SetWindowText(GetDlgItem(d.m_hWnd, 301), "10us");
    readDouble(d, &slot, 301, &value, &unit, 8021, 0, 1e6);
    EXPECT_DOUBLE_EQ(value, 10e-6);
    EXPECT_EQ(unit, 's');
    EXPECT_TRUE(d.m_hWnd && slot == 0);

    // Two bad fields in one pass: the first one's message and id only.
    SetWindowText(GetDlgItem(d.m_hWnd, 301), "2 meg");
    SetWindowText(GetDlgItem(d.m_hWnd, 302), "abc");
    readDouble(d, &slot, 301, &value, nullptr, 8021, 0, 1e6);
    EXPECT_DOUBLE_EQ(value, 1e6);  // clamped to the maximum
    double other = 4;
    readDouble(d, &slot, 302, &other, nullptr, 8045, 1, 10);
    EXPECT_DOUBLE_EQ(other, 4);  // no number: the value stays, within range
    EXPECT_EQ(slot, 301);

    // Below the minimum: clamped up; values keep a grain of 1e-15.
    int second = 0;
    SetWindowText(GetDlgItem(d.m_hWnd, 302), "-3");
    readDouble(d, &second, 302, &other, nullptr, 8045, 1, 10);
    EXPECT_DOUBLE_EQ(other, 1);
    EXPECT_EQ(second, 302);
    int third = 0;
    SetWindowText(GetDlgItem(d.m_hWnd, 302), "1.0000000000000012");
    readDouble(d, &third, 302, &other, nullptr, 8045, 0, 10);
    EXPECT_DOUBLE_EQ(other, 1.000000000000001);
    EXPECT_EQ(third, 0);

    // Numbers on the grain, and those whose neighbours lie further apart
    // than it (8 and above), come back as the very double typed: each is
    // the double nearest to its own multiple of 1e-15.
    struct Exact {
      const char* text;
      double value;
    } exact[] = {{"100", 100},         {"1u", 1e-6},   {"3.3", 3.3},      {"50", 50},
                 {"12345.678", 12345.678}, {"1e14", 1e14}, {"1e20", 1e20}, {"2.5e-7", 2.5e-7}};
    for (const Exact& e : exact) {
      int slot = 0;
      double read = 0;
      SetWindowText(GetDlgItem(d.m_hWnd, 302), e.text);
      readDouble(d, &slot, 302, &read, nullptr, 8045, 0, 1e308);
      EXPECT_EQ(read, e.value) << e.text;
      EXPECT_EQ(slot, 0) << e.text;
    }
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|Invalid number '2meg' in Delay (sec)",
                                                "Error|Invalid number '-3' in Frequency (Hz)"}));
}

TEST_F(DialogValues, ResolutionFieldsBecomeMultiplesOfTheStep) {
  struct Case {
    const char* text;
    double expected;
    bool message;
  } cases[] = {
      {"0.3", 0.25, false},   // 1.2 steps round to one step
      {"0.4", 0.5, false},    // 1.6 steps round to two
      {"0.625", 0.75, false}, // 2.5 steps: a half rounds up, to three
      {"0.1", 0.25, true},    // below the step: the step itself
      {"1", 1, false},
      {"x", 0.25, true},      // no number: the old 0 becomes the step
  };
  const std::string step = EngToText(0.25, 'V', 13);
  for (const Case& c : cases) {
    WithDialog([&](ProbeDialog& d) {
      int slot = 0;
      double value = 0;
      SetWindowText(GetDlgItem(d.m_hWnd, 302), c.text);
      readResolution(d, &slot, 302, &value, 'V', 8128, 0.25);
      EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
      EXPECT_EQ(slot, c.message ? 302 : 0) << c.text;
    });
    const std::vector<std::string> boxes = Boxes();
    if (c.message)
      EXPECT_EQ(boxes, (std::vector<std::string>{"Error|The Y axis resolution must be a positive multiple of " +
                                                   step + "."}))
          << c.text;
    else
      EXPECT_TRUE(boxes.empty()) << c.text;
  }
}

TEST_F(DialogValues, SpreadsAndWholeNumbers) {
  int slot = 0;
  double low = 3, high = 1;
  EXPECT_FALSE(checkSpread(&slot, 77, &low, &high, 8021, 's'));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  low = high = 2;
  EXPECT_TRUE(checkSpread(&slot, 77, &low, &high, 8021, 's'));
  EXPECT_EQ(high, 2 + 1e-14);
  EXPECT_EQ(slot, 77);
  // Without a name the slot is still set, with no message.
  int quiet = 0;
  low = high = 5;
  EXPECT_TRUE(checkSpread(&quiet, 9, &low, &high, 0, 's'));
  EXPECT_EQ(quiet, 9);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|Delay (sec): must have a minimum spread of " +
                                                std::string(EngToText(1e-14, 's', 13))}));

  WithDialog([](ProbeDialog& d) {
    struct Case {
      const char* text;
      long minimum, maximum;
      bool bad;
      long value;
    } cases[] = {
        {"300", 1, 255, true, 255},  // above the range: clamped
        {" 1 2", 1, 255, false, 12},  // blanks taken out
        {"0", 1, 255, true, 1},
        {"12x", 1, 255, false, 12},  // scanned from the start: 12
        {"7.9", 1, 255, false, 7},
        {"x12", 1, 255, true, 5},    // no whole number: stays, within range
        {"99999999999999999999", 1, 255, true, 5},  // too large for a long
        {"-40", 0, 0, false, -40},   // no range
        {"", 0, 0, true, 5},
    };
    for (const Case& c : cases) {
      long value = 5;
      SetWindowText(GetDlgItem(d.m_hWnd, 301), c.text);
      EXPECT_EQ(readLong(d, &value, 8045, c.minimum, c.maximum, 301), c.bad) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    }
    // Without a field the value alone is checked; without a name nothing
    // is shown.
    long value = 300;
    EXPECT_TRUE(readLong(d, &value, 0, 1, 255, 0));
    EXPECT_EQ(value, 255);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error|The value of Frequency (Hz) must be between 1 and 255",
                                                "Error|The value of Frequency (Hz) must be between 1 and 255",
                                                "Error|The value of Frequency (Hz) must be between 1 and 255",
                                                "Error|The value of Frequency (Hz) must be between 1 and 255",
                                                "Error|Invalid number for Frequency (Hz)"}));
}

}  // namespace dialog_values_test
}  // namespace
