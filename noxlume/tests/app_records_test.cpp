// The viewer's commands as records reach its main frame: the design
// windows they make, empty, rename and close, the messages they add, the
// settings that govern MW_CLEAR, MW_END_DESIGN and MW_EXIT, and records
// that are malformed. The application runs in the test's process without
// a hub; records are handed to the main frame as the hub delivers them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "noxlume/model/message_item.h"
#include "noxlume/model/viewer_settings.h"
#include "noxlume/tests/viewer_program.h"
#include "platform/window/testdriver.h"

namespace {
namespace app_records_test {

namespace td = kstv::testdriver;
using viewer_program::Deliver;
using viewer_program::Record;

class ViewerRecords : public ::testing::Test {
 protected:
  void Start(const std::string& ini) {
    viewer_program::PrepareDesktop(dir_, ini);
    // The design's folder, where its message list file goes.
    dir_.write("d/amp.sch", "");
    bool started = false;
    app_ = viewer_program::StartViewer({}, &started);
    ASSERT_TRUE(started);
    td::ClearMessageBoxLog();
  }
  void TearDown() override { viewer_program::ReleaseDesktop(app_); }

  // A warning "R1 has no value" for design (help id 1A, extended text
  // "see page 3"), as the suite's clients write MW_DISPLAY.
  std::string Warning(const std::string& design, const std::string& app = "Tornvik;1",
                      const std::string& text = "R1 has no value") {
    return Record({"CMD~=MW_DISPLAY", "APP~=" + app, "DES~=" + design, "HLP~=C:\\help\\drevnaer.hlp",
                   "SEV~=WARNING", "HID~=1A", "TXT~=" + text, "EXT~=\"see page 3\"CMD~=~~OBJ~=", "TGT~=",
                   "FLG~=0"});
  }
  std::string Short(const std::string& command, const std::string& design, const std::string& app = "Tornvik;1",
                    const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines{"CMD~=" + command, "APP~=" + app, "DES~=" + design};
    lines.insert(lines.end(), more.begin(), more.end());
    return Record(lines);
  }
  CMwmdiDoc* Window(const std::string& key) { return app_->FindDesignWindow(key.c_str()); }

  kstv::testing::TestDir dir_;
  CMwmdiApp* app_ = nullptr;
};

// The window of a design is keyed by the design's path without its
// extension; it takes the message with what the record says (the counts
// line is the document's, filled as the format says by hand: total 1, the
// singular "Message:", 0 errors, 1 warning, 0 information).
TEST_F(ViewerRecords, DisplayMakesTheDesignsWindowAndAddsTheMessage) {
  Start("");
  Deliver(app_, Warning(dir_.win("d/amp.sch")));
  CMwmdiDoc* doc = Window(dir_.win("d/amp"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(doc->GetTitle()), dir_.win("d/amp"));
  ASSERT_EQ(doc->GetMessageCount(), 1);
  const CMessageItem* item = doc->GetMessage(0);
  EXPECT_EQ(std::string(item->m_strText), "R1 has no value");
  EXPECT_EQ(item->m_nSeverity, 1);
  EXPECT_EQ(item->m_nHelpId, 26u);  // 0x1A
  EXPECT_EQ(std::string(item->m_strExtended), "see page 3");
  EXPECT_EQ(std::string(item->m_strOriginShort), "Tornvik");
  EXPECT_EQ(std::string(doc->CountsLine()), "  1 Message:   0 Error, 1 Warning, 0 Info");
  ASSERT_EQ(doc->GetProgramCount(), 1);
  EXPECT_EQ(std::string(doc->GetProgram(0)), "Tornvik;1");
  EXPECT_EQ(app_->OpenDesignWindowCount(), 1);
}

// Keys compare without regard to case; a design without an extension is
// keyed by its file name alone.
TEST_F(ViewerRecords, DesignNamesShareWindowsByTheirKeys) {
  Start("");
  struct Case {
    std::string design;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"C:\\x\\amp.sch", "C:\\x\\amp"},
      {"c:\\X\\AMP.SCH", "C:\\x\\amp"},
      {"C:\\x\\amp", "amp"},
      {"amp", "amp"},
  };
  for (const Case& c : cases) Deliver(app_, Warning(c.design));
  ASSERT_NE(Window("C:\\x\\amp"), nullptr);
  EXPECT_EQ(Window("c:\\X\\AMP")->GetMessageCount(), 2);
  ASSERT_NE(Window("amp"), nullptr);
  EXPECT_EQ(Window("AMP")->GetMessageCount(), 2);
  EXPECT_EQ(app_->OpenDesignWindowCount(), 2);
  // A record of no design goes to the window of its program (its short
  // name), and that program's end closes it.
  Deliver(app_, Warning(""));
  Deliver(app_, Warning("", "Tornvik;1", "again"));
  ASSERT_NE(Window("Tornvik"), nullptr);
  EXPECT_EQ(Window("Tornvik")->GetMessageCount(), 2);
  EXPECT_EQ(app_->OpenDesignWindowCount(), 3);
  Deliver(app_, Short("MW_EXIT", "", "Tornvik;1", {"HLP~=", "SEV~=INFO"}));
  EXPECT_EQ(Window("Tornvik"), nullptr);
}

// MW_CLEAR empties the window only while programs may clear it.
TEST_F(ViewerRecords, ClearFollowsSenderClear) {
  for (const char* senderclr : {"0", "1"}) {
    SCOPED_TRACE(senderclr);
    Start(std::string("[Noxlume]\nsenderclr=") + senderclr + "\n");
    Deliver(app_, Warning("C:\\x\\amp.sch"));
    Deliver(app_, Short("MW_CLEAR", "C:\\x\\amp.sch"));
    ASSERT_NE(Window("C:\\x\\amp"), nullptr);
    EXPECT_EQ(Window("C:\\x\\amp")->GetMessageCount(), senderclr[0] == '0' ? 1 : 0);
    viewer_program::ReleaseDesktop(app_);
    app_ = nullptr;
  }
}

// MW_END_DESIGN: the window goes when its last program ends the design and
// either the record's close flag or autoclose says so; a program still
// using it keeps it.
TEST_F(ViewerRecords, EndDesignClosesByTheFlagOrAutoclose) {
  struct Case {
    const char* autoclose;
    const char* flag;
    bool otherProgram;
    bool closed;
  };
  const Case cases[] = {
      {"0", "0", false, false}, {"0", "1", false, true}, {"1", "0", false, true},
      {"1", "1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("autoclose ") + c.autoclose + " TXT " + c.flag + (c.otherProgram ? " other" : ""));
    Start(std::string("[Noxlume]\nautoclose=") + c.autoclose + "\n");
    Deliver(app_, Warning(dir_.win("d/amp.sch")));
    if (c.otherProgram) Deliver(app_, Warning(dir_.win("d/amp.sch"), "Sorvan;1"));
    Deliver(app_, Short("MW_END_DESIGN", dir_.win("d/amp.sch"), "Tornvik;1",
                        {"HLP~=", std::string("TXT~=") + c.flag}));
    EXPECT_EQ(Window(dir_.win("d/amp")) == nullptr, c.closed);
    // A closed window saved its messages beside the design.
    EXPECT_EQ(dir_.exists("d/amp.MVL"), c.closed);
    EXPECT_FALSE(viewer_program::QuitPosted());
    viewer_program::ReleaseDesktop(app_);
    app_ = nullptr;
    std::remove(dir_.host("d/amp.MVL").c_str());
  }
}

// MW_EXIT of the last program closes the last window and ends the viewer
// while autoclose is on; with autoclose off both stay.
TEST_F(ViewerRecords, ExitOfTheLastProgramEndsTheViewer) {
  for (const char* autoclose : {"1", "0"}) {
    SCOPED_TRACE(autoclose);
    Start(std::string("[Noxlume]\nautoclose=") + autoclose + "\n");
    Deliver(app_, Warning(dir_.win("d/amp.sch")));
    Deliver(app_, Short("MW_EXIT", dir_.win("d/amp.sch"), "Tornvik;1", {"HLP~=", "SEV~=INFO"}));
    const bool on = autoclose[0] == '1';
    EXPECT_EQ(Window(dir_.win("d/amp")) == nullptr, on);
    EXPECT_EQ(app_->OpenDesignWindowCount(), on ? 0 : 1);
    EXPECT_EQ(viewer_program::QuitPosted(), on);
    EXPECT_EQ(dir_.exists("d/amp.MVL"), on);
    viewer_program::ReleaseDesktop(app_);
    app_ = nullptr;
    std::remove(dir_.host("d/amp.MVL").c_str());
  }
}

// MW_SET_DESIGN: without a previous design it makes the window; with one
// it renames that window and empties it; a previous design without a
// window changes nothing.
TEST_F(ViewerRecords, SetDesignMakesOrRenamesTheWindow) {
  Start("");
  Deliver(app_, Short("MW_SET_DESIGN", "C:\\x\\amp.sch", "Tornvik;1", {"HLP~=", "TXT~=", "AR~=FALSE"}));
  ASSERT_NE(Window("C:\\x\\amp"), nullptr);
  Deliver(app_, Warning("C:\\x\\amp.sch"));
  Deliver(app_, Short("MW_SET_DESIGN", "C:\\x\\filter.sch", "Tornvik;1",
                      {"HLP~=", "TXT~=C:\\x\\none.sch", "AR~=FALSE"}));
  EXPECT_EQ(Window("C:\\x\\filter"), nullptr);
  EXPECT_EQ(Window("C:\\x\\amp")->GetMessageCount(), 1);
  CMwmdiDoc* doc = Window("C:\\x\\amp");
  Deliver(app_, Short("MW_SET_DESIGN", "C:\\x\\filter.sch", "Tornvik;1",
                      {"HLP~=", "TXT~=C:\\x\\amp.sch", "AR~=FALSE"}));
  EXPECT_EQ(Window("C:\\x\\amp"), nullptr);
  ASSERT_EQ(Window("C:\\x\\filter"), doc) << "the window keeps its place under the new name";
  EXPECT_EQ(doc->GetMessageCount(), 0);
  EXPECT_EQ(app_->OpenDesignWindowCount(), 1);
}

// MW_GET_STATUS: one box per program, then the counts line; nothing for a
// design without a window.
TEST_F(ViewerRecords, GetStatusShowsProgramsAndCounts) {
  Start("");
  Deliver(app_, Warning("C:\\x\\amp.sch"));
  Deliver(app_, Warning("C:\\x\\amp.sch", "Sorvan;2"));
  Deliver(app_, Short("MW_GET_STATUS", "C:\\x\\other.sch"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  Deliver(app_, Short("MW_GET_STATUS", "C:\\x\\amp.sch"));
  const std::vector<std::string> expected = {"showAppnames|Tornvik;1", "showAppnames|Sorvan;2",
                                             "showMessageCounts|  2 Messages:   0 Error, 2 Warning, 0 Info"};
  EXPECT_EQ(td::MessageBoxLog(), expected);
}

// Records the suite never sends are answered and change nothing: an
// unknown command, the accepted words without effect, a record without
// its keys or without "~=", an unknown severity (information).
TEST_F(ViewerRecords, MalformedAndUnknownRecordsChangeNothing) {
  Start("");
  const std::vector<std::string> records = {
      Short("MW_NONSENSE", "C:\\x\\amp.sch"),
      Short("MW_SET_HELP", "C:\\x\\amp.sch"),
      Short("MW_SET_APP", "C:\\x\\amp.sch"),
      Short("MW_SET_AUTOFIND", "C:\\x\\amp.sch"),
      Short("MW_FIND", "C:\\x\\amp.sch"),
      "CMD MW_DISPLAY\nAPP Tornvik\nDES C:\\x\\amp.sch",
      Record({"CMD~=MW_DISPLAY", "DES~=C:\\x\\amp.sch", "TXT~=no program"}),
      Record({"CMD~=MW_DISPLAY", "APP~=Tornvik", "TXT~=no design key"}),
      "",
  };
  for (const std::string& r : records) Deliver(app_, r);
  EXPECT_EQ(app_->OpenDesignWindowCount(), 0);
  Deliver(app_, Record({"CMD~=mw_display", "APP~=Tornvik;1", "DES~=C:\\x\\amp.sch", "SEV~=SEVERE", "TXT~=odd"}));
  ASSERT_NE(Window("C:\\x\\amp"), nullptr);
  ASSERT_EQ(Window("C:\\x\\amp")->GetMessageCount(), 1);
  EXPECT_EQ(Window("C:\\x\\amp")->GetMessage(0)->m_nSeverity, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Values past their room are cut, the first occurrence of a repeated key
// counts, and a text far beyond a slot (2 MB) is taken whole up to the
// text's room.
TEST_F(ViewerRecords, LongAndRepeatedValuesAreCutToTheirRoom) {
  Start("");
  const std::string longApp(3000, 'a');
  const std::string longText(2 * 1024 * 1024, 't');
  Deliver(app_, Record({"CMD~=MW_DISPLAY", "APP~=" + longApp, "DES~=C:\\x\\amp.sch", "DES~=C:\\x\\other.sch",
                        "SEV~=ERROR", "SEV~=INFO", "TXT~=" + longText}));
  EXPECT_EQ(Window("C:\\x\\other"), nullptr);
  CMwmdiDoc* doc = Window("C:\\x\\amp");
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetProgramCount(), 1);
  EXPECT_EQ(doc->GetProgram(0).GetLength(), 1003);
  ASSERT_EQ(doc->GetMessageCount(), 1);
  EXPECT_EQ(doc->GetMessage(0)->m_nSeverity, 2);
  EXPECT_EQ(doc->GetMessage(0)->m_strText.GetLength(), 1999);
}

// MW_ON_TOP makes a missing window and names the program; a shell open
// request opens its path as a key unchanged.
TEST_F(ViewerRecords, OnTopAndTheShellsOpenRequestMakeWindows) {
  Start("");
  Deliver(app_, Short("MW_ON_TOP", "C:\\x\\amp.sch"));
  ASSERT_NE(Window("C:\\x\\amp"), nullptr);
  EXPECT_EQ(std::string(Window("C:\\x\\amp")->GetProgram(0)), "Tornvik;1");
  Deliver(app_, "[open(\"C:\\x\\filter.sch\")]");
  EXPECT_NE(Window("C:\\x\\filter.sch"), nullptr) << "the path is the key, extension and all";
  EXPECT_EQ(app_->OpenDesignWindowCount(), 2);
}

}  // namespace app_records_test
}  // namespace
