// The copy dialog between two package libraries written by the test:
// dest.plb holds C1 and R1, src.plb holds R1, R2 and U1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/dialogs/copy_definition_dialog.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"

namespace {
namespace copy_definition_test {

namespace td = kstv::testdriver;


// Builds a library text whose index gives each body's offset and length, the offset counted from
// the first body and not from the start of the file. For C1 and R1 each body is 65 characters, so
// the index reads "symloc C1 0 65" and "symloc R1 65 65".
std::string PackageLibrary(const std::vector<std::string>& names) {
  std::string index, bodies;
  for (const std::string& name : names) {
    const std::string body = "*package " + name + "\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n";
    // The offset is the length of the bodies gathered so far, so this line must come before the
    // body is appended.
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}

// The order of the Add calls fixes the roles: entry 0 is the destination, entry 1 the source. R1
// is the one name both hold.
class CopyDefinition : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("dest.plb", PackageLibrary({"C1", "R1"}));
    dir.write("src.plb", PackageLibrary({"R1", "R2", "U1"}));
    ASSERT_EQ(libraries.Add(dir.win("dest.plb").c_str(), 0), 0);
    ASSERT_EQ(libraries.Add(dir.win("src.plb").c_str(), 0), 0);
    destination = libraries.GetAt(0);
    source = libraries.GetAt(1);
    ASSERT_NE(source, nullptr);
    // The message box log outlives a test, and the tests below count its entries.
    td::ClearMessageBoxLog();
  }

  // Runs the dialog modally with script acting as the user. The script is queued first because
  // DoModal returns only once the dialog has ended, so each script has to finish with an action
  // that ends it.
  int Run(CopyDefinitionDialog& dialog, const std::function<void(HWND)>& script) {
    // Stays false if no dialog comes up, which tells that failure apart from a wrong answer.
    bool ran = false;
    td::QueueDialogScript([&](HWND window) {
      ran = true;
      script(window);
    });
    const int answer = dialog.DoModal(nullptr);
    EXPECT_TRUE(ran) << "the template was not found";
    return answer;
  }

  kstv::testing::TestDir dir;
  CPackageLibraryList libraries;
  CLibraryFile* destination = nullptr;
  CLibraryFile* source = nullptr;
};

std::string Text(HWND window, int id) {
  char text[256] = "";
  GetDlgItemText(window, id, text, sizeof text);
  return text;
}

// The names in list 401, top to bottom. LB_GETTEXT is given no buffer size, so names must stay
// shorter than 128 characters.
std::vector<std::string> Lines(HWND window) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessage(window, 401, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[128] = "";
    SendDlgItemMessage(window, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  return lines;
}

// Sent rather than posted: the dialog has handled the button by the time this returns, so a caller
// can test at once whether the window still exists.
void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// LB_SETCURSEL does not notify the parent, so the notification is sent by hand; code makes it a
// selection or a double click.
void Choose(HWND window, int line, WORD code) {
  SendDlgItemMessage(window, 401, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(401, code), reinterpret_cast<LPARAM>(GetDlgItem(window, 401)));
}

TEST_F(CopyDefinition, OpensWithTheCallersTitleLabelsAndTheSourceNames) {
  CopyDefinitionDialog dialog(destination, source, "Copy Package Definition", "New Pkg Name:",
                              "Existing Pkg Name:", "New Pkg Name:");
  const int answer = Run(dialog, [&](HWND window) {
    char caption[64] = "";
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Copy Package Definition");
    EXPECT_EQ(Text(window, 601), "New Pkg Name:");
    EXPECT_EQ(Text(window, 602), "Existing Pkg Name:");
    EXPECT_EQ(Text(window, 603), "New Pkg Name:");
    EXPECT_EQ(Lines(window), (std::vector<std::string>{"R1", "R2", "U1"}));
    EXPECT_EQ(Text(window, 604), "Library: src.plb");
    EXPECT_EQ(Text(window, 301), "");
    EXPECT_EQ(Text(window, 302), "");
    // A line chosen fills both names; the new one is then changed.
    Choose(window, 1, LBN_SELCHANGE);
    EXPECT_EQ(Text(window, 301), "R2");
    EXPECT_EQ(Text(window, 302), "R2");
    // Only the text before the blank becomes the new name: "R7 extra" gives "R7". The destination
    // has no R7, so no question is asked.
    SetDlgItemText(window, 301, "R7 extra");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.existingName, "R2");
  EXPECT_EQ(dialog.newName, "R7");
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// No leaves the dialog open with its names in place, so a second OK asks again; Yes then ends it.
// That makes two boxes in the log.
TEST_F(CopyDefinition, ANameTheDestinationHoldsIsReplacedOnlyOnYes) {
  CopyDefinitionDialog dialog(destination, source, "Copy Package Definition", nullptr, nullptr, nullptr);
  const int answer = Run(dialog, [&](HWND window) {
    // R1: the destination holds it too.
    Choose(window, 0, LBN_SELCHANGE);
    // Queued before the press, since the question is asked and answered inside it.
    td::QueueMessageBoxAnswer(IDNO);
    Press(window, IDOK);
    EXPECT_NE(IsWindow(window), FALSE);
    td::QueueMessageBoxAnswer(IDYES);
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.newName, "R1");
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("A footprint with this name already exists\nDo you want to replace it?"),
            std::string::npos);
}

// An OK with a missing name shows one box and keeps the dialog open with newName still empty; the
// library button then ends it with its own id as the answer.
TEST_F(CopyDefinition, MissingNamesAreNoSuchPartAndSelectLibEndsAt501) {
  const struct {
    const char* existing;
    const char* fresh;
  } cases[] = {{"", "R9"}, {"C1", "R9"}, {"R2", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    td::ClearMessageBoxLog();
    CopyDefinitionDialog dialog(destination, source, "Copy Package Definition", nullptr, nullptr, nullptr);
    const int answer = Run(dialog, [&](HWND window) {
      SetDlgItemText(window, 302, c.existing);
      SetDlgItemText(window, 301, c.fresh);
      Press(window, IDOK);
      EXPECT_NE(IsWindow(window), FALSE);
      Press(window, kCopyDefinitionSelectLibrary);
    });
    EXPECT_EQ(answer, kCopyDefinitionSelectLibrary);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("No such part"), std::string::npos) << td::MessageBoxLog()[0];
    EXPECT_EQ(dialog.newName, "");
  }
  // Without a source the destination's names are listed; a double click
  // copies the name onto itself after the question.
  CopyDefinitionDialog dialog(destination, nullptr, "Copy Footprint Definition", nullptr, nullptr, nullptr);
  td::ClearMessageBoxLog();
  const int answer = Run(dialog, [&](HWND window) {
    EXPECT_EQ(Lines(window), (std::vector<std::string>{"C1", "R1"}));
    // With null passed for the labels, the dialog shows a text of its own here.
    EXPECT_EQ(Text(window, 601), "New Package Name:");
    // The double click also acts as OK, so the answer has to be waiting before it.
    td::QueueMessageBoxAnswer(IDYES);
    Choose(window, 0, LBN_DBLCLK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.existingName, "C1");
}

}  // namespace copy_definition_test
}  // namespace
