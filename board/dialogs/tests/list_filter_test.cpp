// The typed filter of a name list, on a small dialog of its own: an edit
// box (301) beside a virtual list (401) of five sorted names. The list's
// lines are read back from the control.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/list_filter.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace list_filter_test {

namespace td = kstv::testdriver;

constexpr int kEdit = 301;
constexpr int kList = 401;

class FilterDialog : public CDlgBase, public ListFilter {
 public:
  explicit FilterDialog(std::vector<const char*> names) : CDlgBase(0), ListFilter(this) {
    SetTemplate("FILTERTESTDLG");
    for (const char* name : names) entries.push_back(DlgListEntry{name, 0, 1});
  }
  int OnInitDialog() override {
    LoadVListStrings(kList, entries.data(), static_cast<int>(entries.size()), 0);
    return 0;
  }
  int OnCommand(int id, WPARAM wParam) override {
    ListFilter::OnCommand(id, HIWORD(wParam));
    return -1;
  }
  int FilterEditId() override { return kEdit; }
  int FilterListId() override { return kList; }
  DlgListEntry* FilterEntries() override { return entries.data(); }
  int FilterEntryCount() override { return static_cast<int>(entries.size()); }
  void OnFilterChange() override { ++changes; }

  std::vector<DlgListEntry> entries;
  int changes = 0;
};

// The lines the list shows.
std::vector<std::string> Lines(FilterDialog& dialog) {
  std::vector<std::string> lines;
  const int count = dialog.GetVListCount(kList);
  for (int i = 0; i < count; ++i) {
    char line[128] = "";
    dialog.GetVListText(kList, line, i);
    lines.push_back(line);
  }
  return lines;
}

std::string Current(FilterDialog& dialog) {
  char line[128] = "";
  if (dialog.GetVListCurText(kList, line) != 0) return "<none>";
  return line;
}

// Types text into the edit box as a user would: the text, then its change
// notice.
void Type(HWND window, const char* text) {
  SetDlgItemText(window, kEdit, text);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(kEdit, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, kEdit)));
}

void RunWith(FilterDialog& dialog, const std::function<void(HWND)>& script) {
  bool ran = false;
  td::QueueDialogScript([&](HWND window) {
    ran = true;
    script(window);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  dialog.DoModal(nullptr);
  EXPECT_TRUE(ran) << "the template was not found";
}

const std::vector<const char*> kNames = {"C1", "R1", "R10", "R2", "U1"};

TEST(ListFilter, APatternShowsTheMatchingEntriesOnlyAndStarShowsAll) {
  FilterDialog dialog(kNames);
  RunWith(dialog, [&](HWND window) {
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"C1", "R1", "R10", "R2", "U1"}));
    const struct {
      const char* typed;
      std::vector<std::string> shown;
    } cases[] = {
        {"R*", {"R1", "R10", "R2"}},
        {"r?", {"R1", "R2"}},
        {"*", {"C1", "R1", "R10", "R2", "U1"}},
        {"X*", {}},
        {"*1", {"C1", "R1", "U1"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      Type(window, c.typed);
      EXPECT_EQ(Lines(dialog), c.shown);
      // The entries' flags say the same.
      int marked = 0;
      for (const DlgListEntry& entry : dialog.entries) marked += entry.enabled;
      EXPECT_EQ(marked, static_cast<int>(c.shown.size()));
      EXPECT_EQ(dialog.SelectMatching(c.typed), static_cast<int>(c.shown.size()));
    }
  });
}

TEST(ListFilter, APlainNameMovesToTheFirstEntryBeginningWithIt) {
  FilterDialog dialog(kNames);
  RunWith(dialog, [&](HWND window) {
    dialog.SetVListCurSel(kList, 0);
    // "r1" begins R1 and R10: the first of them; "R2" sorts after it, so
    // the search goes on after R1 and finds R2; "c" sorts before R2 and is
    // searched from the start.
    const struct {
      const char* typed;
      const char* current;
    } cases[] = {{"r1", "R1"}, {"R2", "R2"}, {"c", "C1"}, {"u", "U1"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      Type(window, c.typed);
      EXPECT_EQ(Current(dialog), c.current);
    }
    EXPECT_EQ(GetFocus(), GetDlgItem(window, kEdit));
    // A name equal to the current entry, letter case aside, changes nothing.
    const int before = dialog.changes;
    Type(window, "u1");
    EXPECT_EQ(Current(dialog), "U1");
    EXPECT_EQ(dialog.changes, before);
  });
}

TEST(ListFilter, AnEmptyListIgnoresPlainNamesAndOtherControlsAreLeftAlone) {
  FilterDialog dialog({});
  RunWith(dialog, [&](HWND window) {
    Type(window, "R1");
    EXPECT_TRUE(Lines(dialog).empty());
    EXPECT_EQ(dialog.changes, 0);
  });
  FilterDialog other(kNames);
  RunWith(other, [&](HWND) {
    // Only the edit box's text changes reach the filter.
    EXPECT_EQ(other.ListFilter::OnCommand(kList, EN_CHANGE), 0);
    EXPECT_EQ(other.ListFilter::OnCommand(kEdit, EN_SETFOCUS), 0);
    EXPECT_EQ(other.ListFilter::OnCommand(kEdit, EN_CHANGE), 1);
  });
}

}  // namespace list_filter_test
}  // namespace
