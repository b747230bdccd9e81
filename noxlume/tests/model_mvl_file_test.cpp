// The message list file (.MVL) of a design window: its bytes as an
// independent reader written from the file's layout (model_mvl_reader.py,
// Python's struct) sees them, what a window takes back from it (the first
// 500 messages and two notes, the rest kept and written back), damaged
// files refused and kept until the window has messages of its own to write
// over them, an empty window's file deleted, 8.3 names,
// and save failures reported with the file left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "noxlume/model/message_item.h"
#include "noxlume/model/mwmdi_doc.h"
#include "noxlume/tests/model_fixture.h"
#include "platform/kernel/volume.h"
#include "platform/testing/tools.h"

namespace {
namespace model_mvl_file_test {

using kstv::noxlume_test::ModelTest;
namespace td = kstv::testdriver;

class MvlFile : public ModelTest {
 protected:
  // What the independent reader prints for a file (its exit code in *rc).
  std::string PythonReads(const std::string& rel, int* rc = nullptr) {
    std::string out;
    int code = kstv::testing::RunCapture({kstv::testing::FindTool("python3"),
                                          kstv::testing::SourceDir() + "/noxlume/tests/model_mvl_reader.py",
                                          dir.host(rel)},
                                         &out, true, 60000);
    if (rc) *rc = code;
    return out;
  }
  void SetUp() override {
    ModelTest::SetUp();
    std::filesystem::create_directories(dir.host("work/d"));
  }
  // A document of n numbered warnings ("m1", "m2", ...) saved as work/d/amp.MVL.
  void SaveNumbered(int n) {
    CMwmdiDoc* doc = Doc("d/amp");
    for (int i = 1; i <= n; ++i) doc->AddMessage(Item(1, ("m" + std::to_string(i)).c_str()));
    ASSERT_TRUE(doc->SaveMessages());
  }
  // The texts of the messages of the reader's output, in order.
  static std::vector<std::string> ReadTexts(const std::string& out) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while ((at = out.find("\n  text s1=", at)) != std::string::npos) {
      at += 11;
      texts.push_back(out.substr(at, out.find('\n', at) - at));
    }
    return texts;
  }
};

// The acceptance's file: one warning with help id 0x1A and the extended text
// "see page 3" from "drevna;1". The expected lines are the table's fields
// as the test put them in: bitmap 154 is the warning's disc with the plus,
// the column widths are the ones set, -1 those never dragged.
TEST_F(MvlFile, TheBytesAreTheObjectRecordOfTheLayout) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  CMwmdiDoc* doc = Doc("d/amp");
  doc->AddProgram("drevna;1");
  doc->AddProgram("sorvanad;2");
  doc->SetColumnWidth(0, 120);
  doc->SetColumnWidth(3, 1500);
  CMessageItem* w = Item(1, "R1 has no value", "see page 3");
  w->m_nHelpId = 0x1A;
  w->m_strHelpFile = "C:\\kstv\\drevna.hlp";
  w->m_strTarget = "Drevna";
  w->m_strObject = "C:\\d\\amp.sch";
  w->m_strCommand = "GOTO \"amp\" X=1 Y=2 PAGE=1";
  w->m_nFlags = 1;
  w->m_bSelected = TRUE;  // stored as 0
  doc->AddMessage(w);
  doc->AddMessage(Item(0, "done", "", "01:05AM"));
  ASSERT_TRUE(doc->SaveMessages());

  const std::string bytes = dir.read("work/d/amp.MVL");
  EXPECT_EQ(bytes.substr(0, 23), std::string("\xFF\xFF\x01\x00\x09\x00" "CMwmdiDoc" "\x01\x00\x00\x00\x02\x00\x00\x00", 23));
  int rc = -1;
  const std::string out = PythonReads("work/d/amp.MVL", &rc);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out,
            "tag=FFFF\n"
            "schema=1\n"
            "class=CMwmdiDoc\n"
            "version=1\n"
            "skipped=2\n"
            "name s1=Unnamed\n"
            "widths=120,-1,-1,1500\n"
            "programs=2\n"
            "program s1=drevna;1\n"
            "program s1=sorvanad;2\n"
            "messages=2\n"
            "message=1,0,1,154,1,26\n"
            "  severity s1=WARNING\n"
            "  text s1=R1 has no value\n"
            "  extended s1=see page 3\n"
            "  origin s1=drevna;1\n"
            "  help s1=C:\\\\kstv\\\\drevna.hlp\n"
            "  target s1=Drevna\n"
            "  object s1=C:\\\\d\\\\amp.sch\n"
            "  command s1=GOTO \"amp\" X=1 Y=2 PAGE=1\n"
            "  time s1=10:13PM\n"
            "message=2,0,0,147,0,0\n"
            "  severity s1=INFO\n"
            "  text s1=done\n"
            "  extended s1=\n"
            "  origin s1=drevna;1\n"
            "  help s1=\n"
            "  target s1=\n"
            "  object s1=\n"
            "  command s1=\n"
            "  time s1=01:05AM\n"
            "left=0\n");
}

// A message read back keeps the bitmap the file holds (with or without the
// plus, even where the severity and the extended text would give another)
// and its time stamp; it gets a new sequence number in the window.
TEST_F(MvlFile, ReadingBackKeepsBitmapsAndTimeStamps) {
  CMwmdiDoc* first = Doc("d/amp");
  first->AddMessage(Item(1, "warn", "more", "01:02AM"));    // 154
  first->AddMessage(Item(3, "fatal", "", "11:59PM"));       // 149
  CMessageItem* late = Item(2, "error", "", "12:00PM");     // 148 ...
  late->m_strExtended = "given after the severity";        // ... stays 148
  first->AddMessage(late);
  first->AddMessage(Item(0, "info", "with text", "07:30AM"));  // 147 always
  ASSERT_TRUE(first->SaveMessages());

  CMwmdiDoc* window = Doc("d/amp");
  window->AddMessage(Item(0, "already there"));
  ASSERT_EQ(MwLoadDesignMessages(*window), 4);
  ASSERT_EQ(window->GetMessageCount(), 5);
  struct Expect {
    const char* text;
    LONG severity, bitmap;
    const char* word;
    const char* time;
    const char* extended;
  } expect[] = {
      {"warn", 1, 154, "WARNING", "01:02AM", "more"},
      {"fatal", 3, 149, "FATAL", "11:59PM", ""},
      {"error", 2, 148, "ERROR", "12:00PM", "given after the severity"},
      {"info", 0, 147, "INFO", "07:30AM", "with text"},
  };
  for (int i = 0; i < 4; ++i) {
    const CMessageItem* m = window->GetMessage(i + 1);
    EXPECT_EQ(m->m_strText, expect[i].text);
    EXPECT_EQ(m->m_nSequence, i + 2);
    EXPECT_EQ(m->m_nSeverity, expect[i].severity) << expect[i].text;
    EXPECT_EQ(m->m_nBitmapId, expect[i].bitmap) << expect[i].text;
    EXPECT_EQ(m->m_strSeverity, expect[i].word);
    EXPECT_EQ(m->m_strTimeStamp, expect[i].time);
    EXPECT_EQ(m->m_strExtended, expect[i].extended);
    EXPECT_EQ(m->m_strOriginShort, "drevna");
    EXPECT_FALSE(m->m_bNote);
  }
  EXPECT_EQ(window->GetTotal(), 5);
  EXPECT_EQ(window->GetWarningCount(), 1);
  EXPECT_EQ(window->GetErrorCount(), 1);
  EXPECT_EQ(window->GetFatalCount(), 1);
  EXPECT_EQ(window->GetInfoCount(), 2);
}

// Lengths 254, 255, 0xFFFE and 0x10000: one length byte below 255, 0xFF and a
// word below 0xFFFE, else 0xFF 0xFFFF and a double word (the reader names
// the prefix's size: s1, s3, s7); each reads back whole.
TEST_F(MvlFile, StringLengthsTakeTheirThreeForms) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::size_t lengths[] = {254, 255, 0xFFFE, 0x10000};
  CMwmdiDoc* doc = Doc("d/amp");
  for (std::size_t n : lengths) doc->AddMessage(Item(0, std::string(n, 'x').c_str()));
  ASSERT_TRUE(doc->SaveMessages());
  const std::string out = PythonReads("work/d/amp.MVL");
  const char* forms[] = {"  text s1=", "  text s3=", "  text s7=", "  text s7="};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    at = out.find("\n  text ", at);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 1, 10), forms[i]) << lengths[i];
    EXPECT_EQ(out.find('\n', at + 1) - (at + 11), lengths[i]);
    ++at;
  }
  EXPECT_NE(out.find("left=0"), std::string::npos);
  CMwmdiDoc* back = Doc("d/amp");
  ASSERT_EQ(MwLoadDesignMessages(*back), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<std::size_t>(back->GetMessage(i)->m_strText.GetLength()), lengths[i]);
}

// 600 messages: the window shows the first 500 and the two notes; saving
// writes all 600 in their order and no note; opening again shows the same
// 502 (the notes do not pile up). A message that arrives after the load
// is written after the file's 600, in arrival order.
TEST_F(MvlFile, SixHundredMessagesShowFiveHundredAndAreAllKept) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  SaveNumbered(600);
  for (int round = 0; round < 2; ++round) {
    CMwmdiDoc* window = Doc("d/amp");
    ASSERT_EQ(MwLoadDesignMessages(*window), 502) << round;
    EXPECT_EQ(window->GetMessage(499)->m_strText, "m500");
    const std::string name = window->GetMvlName().str();
    EXPECT_EQ(window->GetMessage(500)->m_strText, "The file " + name + " has too many messages.");
    EXPECT_EQ(window->GetMessage(501)->m_strText, "Listing only the first 500 messages.");
    for (int i = 500; i < 502; ++i) {
      EXPECT_TRUE(window->GetMessage(i)->m_bNote);
      EXPECT_EQ(window->GetMessage(i)->m_nSeverity, 0);
      EXPECT_EQ(window->GetMessage(i)->m_nHelpId, 0u);
      EXPECT_TRUE(window->GetMessage(i)->m_strExtended.IsEmpty());
    }
    EXPECT_EQ(window->GetHeldMessageCount(), 100);
    EXPECT_EQ(window->CountsLine(), "  502 Messages:   0 Error, 500 Warning, 2 Info");
    if (round == 1) window->AddMessage(Item(1, "late"));
    ASSERT_TRUE(window->SaveMessages());
    const std::string out = PythonReads("work/d/amp.MVL");
    std::vector<std::string> texts = ReadTexts(out);
    ASSERT_EQ(texts.size(), round == 0 ? 600u : 601u);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(texts[static_cast<std::size_t>(i)], "m" + std::to_string(i + 1));
    if (round == 1) {
      EXPECT_EQ(texts[600], "late");
    }
  }
}

// Exactly 500 messages fill the window: the notes come as well, and a save
// writes the 500 back without them.
TEST_F(MvlFile, ExactlyFiveHundredGetTheNotesAndLoseNothing) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  SaveNumbered(500);
  CMwmdiDoc* window = Doc("d/amp");
  ASSERT_EQ(MwLoadDesignMessages(*window), 502);
  EXPECT_EQ(window->GetHeldMessageCount(), 0);
  EXPECT_TRUE(window->GetMessage(500)->m_bNote);
  ASSERT_TRUE(window->SaveMessages());
  EXPECT_EQ(ReadTexts(PythonReads("work/d/amp.MVL")).size(), 500u);
}

// Damaged files and files of something else: each is refused with a message
// in the framework's words under the caption "Message Viewer", the window
// gets none of its messages and goes on taking new ones, and the file is
// left as it was while the window has nothing to keep (an empty window does
// not delete it, also after a retitle to the same design); messages the
// window gets later are saved over it, so none of them is lost. The bytes
// are built by hand from the layout.
TEST_F(MvlFile, DamagedFilesAreRefusedAndLeftAlone) {
  auto le = [](std::uint32_t v, int n) {
    std::string b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  };
  const std::string header = std::string("\xFF\xFF\x01\x00\x09\x00", 6) + "CMwmdiDoc";
  // The body up to the programs' count: version, 2, the name, four widths.
  const std::string body = le(1, 4) + le(2, 4) + "\x07Unnamed" + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) +
                           le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4);
  const std::string message = le(1, 4) + le(0, 4) + le(1, 4) + le(150, 4) + le(0, 4) + le(0, 4) +
                              "\x07WARNING\x01t" + std::string(6, '\0') + "\x07" "10:13PM";
  const std::string good = header + body + le(0, 4) + le(1, 4) + message;
  const char* format = ": the file is not in the expected format.";
  struct Case {
    const char* what;
    std::string bytes;
    const char* shown;  // part of the box's text
  } cases[] = {
      {"empty", "", format},
      {"cut in the class name", good.substr(0, 10), format},
      {"cut in the body", good.substr(0, 30), format},
      {"cut in the last message", good.substr(0, good.size() - 3), format},
      {"string length past the file", header + le(1, 4) + le(2, 4) + "\xFF\xFF\xFF" + le(0x7FFFFFFF, 4) + "ab", format},
      {"2^31 programs", header + body + le(0x80000000u, 4), format},
      {"2^31 messages", header + body + le(0, 4) + le(0x80000000u, 4) + message, format},
      {"2^31-1 messages", header + body + le(0, 4) + le(0x7FFFFFFF, 4) + message, format},
      {"another class", std::string("\xFF\xFF\x01\x00\x09\x00", 6) + "CMwmdiDox" + body + le(0, 4) + le(0, 4), format},
      {"a class not stored", std::string("\xFF\xFF\xFF\xFF\x0C\x00", 6) + "CMessageItem" + message, format},
      {"another schema", std::string("\xFF\xFF\x02\x00\x09\x00", 6) + "CMwmdiDoc" + body + le(0, 4) + le(0, 4), format},
      {"no new-class tag", std::string("\x01\x80", 2) + body, format},
      {"another version", header + le(2, 4) + le(2, 4) + "\x07Unnamed", ".MVL file version mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    dir.write("work/d/amp.MVL", c.bytes);
    CMwmdiDoc* window = Doc("d/amp");
    EXPECT_EQ(MwLoadDesignMessages(*window), -1);
    EXPECT_EQ(window->GetMessageCount(), 0);
    EXPECT_TRUE(window->IsMvlRefused());
    EXPECT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_TRUE(LogHas(std::string("Message Viewer|")));
    EXPECT_TRUE(LogHas(c.shown)) << (td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back());
    EXPECT_TRUE(window->SaveMessages());
    window->SetTitle(dir.win("work/d/amp").c_str());
    EXPECT_TRUE(window->SaveMessages());
    EXPECT_EQ(dir.read("work/d/amp.MVL"), c.bytes);
    EXPECT_TRUE(window->IsMvlRefused());
    window->AddMessage(Item(2, "after"));
    EXPECT_EQ(window->GetMessageCount(), 1);
    EXPECT_TRUE(window->SaveMessages());
    EXPECT_FALSE(window->IsMvlRefused());
    CMwmdiDoc* again = Doc("d/amp");
    ASSERT_EQ(MwLoadDesignMessages(*again), 1);
    EXPECT_EQ(again->GetMessage(0)->m_strText, "after");
  }
  // The good file of the same pieces reads.
  dir.write("work/d/amp.MVL", good);
  CMwmdiDoc* window = Doc("d/amp");
  EXPECT_EQ(MwLoadDesignMessages(*window), 1);
  EXPECT_EQ(window->GetMessage(0)->m_strText, "t");
}

// A window whose messages were cleared leaves no file: an older one of the
// design is deleted. A window that never had messages makes none.
TEST_F(MvlFile, AnEmptyWindowDeletesTheFile) {
  SaveNumbered(3);
  ASSERT_TRUE(dir.exists("work/d/amp.MVL"));
  CMwmdiDoc* window = Doc("d/amp");
  ASSERT_EQ(MwLoadDesignMessages(*window), 3);
  window->DeleteAllMessages();
  EXPECT_EQ(window->CountsLine(), "  0 Messages:   0 Error, 0 Warning, 0 Info");
  EXPECT_TRUE(window->SaveMessages());
  EXPECT_FALSE(dir.exists("work/d/amp.MVL"));
  CMwmdiDoc* other = Doc("d/other");
  EXPECT_TRUE(other->SaveMessages());
  EXPECT_FALSE(dir.exists("work/d/other.MVL"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// Where the file goes: the key's directory, or the current one for a bare
// key; on a volume of 8.3 names a long file name becomes its first 8
// characters and ".MVL" (the volume's answer is steered through the
// kernel's volume override, as a FAT volume with 12-character components).
TEST_F(MvlFile, NamesFollowTheKeyAndShortNameVolumes) {
  std::filesystem::create_directories(dir.host("vol"));
  dir.write("windows/kstv.ini", "[Drives]\nS=" + dir.host("vol") + "\n");
  KernelResetNameSpace();
  KernelSetVolumeOverride('S', "FAT", 12);
  struct Case {
    const char* key;
    std::string saveName;
    std::string hostFile;
  } cases[] = {
      {"S:\\averylongname", "S:\\averylon.MVL", "vol/averylon.MVL"},
      {"S:\\amp", "S:\\amp.MVL", "vol/amp.MVL"},
      {"S:\\abcdefgh", "S:\\abcdefgh.MVL", "vol/abcdefgh.MVL"},  // 12 characters: kept
      {"amp", dir.win("work/amp.MVL"), "work/amp.MVL"},
      {"averylongname", dir.win("work/averylongname.MVL"), "work/averylongname.MVL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto* doc = new CMwmdiDoc;
    docs.emplace_back(doc);
    doc->SetTitle(c.key);
    doc->AddMessage(Item(0, "x"));
    EXPECT_EQ(doc->SaveName(), c.saveName);
    EXPECT_TRUE(doc->SaveMessages());
    EXPECT_TRUE(dir.exists(c.hostFile));
  }
  // A name with '<' or '>' is never written.
  CMwmdiDoc* odd = Doc("d/a<b");
  odd->AddMessage(Item(0, "x"));
  EXPECT_FALSE(odd->SaveMessages());
  EXPECT_FALSE(dir.exists("work/d/a<b.MVL"));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

// A write that fails after the file was opened (the disk fills: the
// process's file size limit stands in for it, EFBIG) is reported with the
// Retry/Cancel question and the reason "The disk is full."; Cancel leaves
// the old file as it was, no other file beside it, and the messages in
// the window.
TEST_F(MvlFile, AFailedWriteLeavesTheOldFileAndTheMessages) {
  SaveNumbered(1);
  const std::string before = dir.read("work/d/amp.MVL");
  CMwmdiDoc* window = Doc("d/amp");
  for (int i = 0; i < 200; ++i) window->AddMessage(Item(2, std::string(100, 'e').c_str()));
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  td::QueueMessageBoxAnswer(IDCANCEL);
  const BOOL saved = window->SaveMessages();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string name = window->SaveName().str();
  EXPECT_NE(td::MessageBoxLog()[0].find("An error occurred while attempting to save the file\n" + name +
                                         " : The disk is full.\n\nIf you want to continue without saving the "
                                         "file, click on Cancel.\n\nIf you can, fix the problem and click "
                                         "Retry.\n\n"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(dir.read("work/d/amp.MVL"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.host("work/d")), {}), 1);
  EXPECT_EQ(window->GetMessageCount(), 200);
  // With room again the same window saves.
  EXPECT_TRUE(window->SaveMessages());
  EXPECT_NE(dir.read("work/d/amp.MVL"), before);
}

// A file that cannot be made at all (its folder is missing) asks again on
// Retry and gives up on Cancel, the default button.
TEST_F(MvlFile, RetryAsksAgainAndCancelGivesUp) {
  CMwmdiDoc* window = Doc("missing/amp");
  window->AddMessage(Item(0, "x"));
  td::QueueMessageBoxAnswer(IDRETRY);
  EXPECT_FALSE(window->SaveMessages());  // the second box takes its default, Cancel
  EXPECT_EQ(LogCount("All or part of the file's path is invalid."), 2);
  EXPECT_FALSE(dir.exists("work/missing"));
}

}  // namespace model_mvl_file_test
}  // namespace
