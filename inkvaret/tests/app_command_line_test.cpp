// The editor's command line and its font setting, on the application
// object alone (no window is made): the -g, -i and file arguments read as
// the editor reads them, the ini name's room, and the stored font value
// read and written in the registry profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inkvaret/app/inkvaret_app.h"
#include "inkvaret/app/request_words.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"

namespace {
namespace app_command_line_test {

class EditorCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    app_ = new CInkvaretApp;
  }
  void TearDown() override {
    delete app_;
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  CInkvaretApp* app_ = nullptr;
};

// Expected values from the table of arguments: "%u:%u" first, then "%u"
// for the line alone; a later -g wins; -i takes the rest of its word or the
// next word; the first plain word is the file.
TEST_F(EditorCommandLine, ArgumentsAsTheEditorReadsThem) {
  const struct {
    std::vector<std::string> words;
    UINT line, column;
    const char* ini;
    const char* file;
  } cases[] = {
      {{"-g12"}, 12, 0, "kstv.ini", ""},             // column 0: the start of the line
      {{"-g12:7"}, 12, 7, "kstv.ini", ""},
      {{"/G12:7", "a.txt"}, 12, 7, "kstv.ini", "a.txt"},
      {{"-gx"}, 0, 0, "kstv.ini", ""},               // no number: nothing set
      {{"-g"}, 0, 0, "kstv.ini", ""},
      {{"-g5", "-g6"}, 6, 0, "kstv.ini", ""},
      {{"-g5:3", "-g6"}, 6, 3, "kstv.ini", ""},      // the line alone keeps the column
      {{"-g12:x"}, 12, 0, "kstv.ini", ""},           // "%u:%u" gives one number: read as "%u"
      {{"-g4294967295:1"}, 4294967295u, 1, "kstv.ini", ""},
      {{"-g4294967296"}, 0, 0, "kstv.ini", ""},      // past 32 bits: nothing set
      {{"-ic:\\x\\suite.ini"}, 0, 0, "c:\\x\\suite.ini", ""},
      {{"-i  other.ini"}, 0, 0, "other.ini", ""},    // blanks after the letter are skipped
      {{"-I", "next.ini", "b.txt"}, 0, 0, "next.ini", "b.txt"},
      {{"/i", "next.ini"}, 0, 0, "next.ini", ""},
      {{"b.txt", "-i"}, 0, 0, "kstv.ini", "b.txt"},  // -i as the last word changes nothing
      {{"-i", ""}, 0, 0, "kstv.ini", ""},            // an empty path changes nothing
      {{"a.txt", "b.txt"}, 0, 0, "kstv.ini", "a.txt"},
      {{"-x", "/y", "c.txt"}, 0, 0, "kstv.ini", "c.txt"},
      {{"-g+12:+3"}, 12, 3, "kstv.ini", ""},
      // A word starting with '/' that holds another separator is a host
      // path, the file; the documented '/' options hold none.
      {{"/g12", "/tmp/d/a.txt", "/i", "/tmp/d/suite.ini"}, 12, 0, "/tmp/d/suite.ini", "/tmp/d/a.txt"},
      {{"/G3:4", "/isuite.ini", "/home/b.txt"}, 3, 4, "suite.ini", "/home/b.txt"},
      {{"/ic:\\x\\suite.ini", "c.txt"}, 0, 0, "c:\\x\\suite.ini", "c.txt"},  // backslashes: still /i
  };
  for (const auto& c : cases) {
    CInkvaretApp* fresh = app_;
    fresh->m_nGotoLine = fresh->m_nGotoColumn = 0;
    std::strcpy(fresh->m_szIniFile, "kstv.ini");
    fresh->m_strFileToOpen.Empty();
    fresh->ParseEditorCommandLine(c.words);
    std::string shown;
    for (const auto& w : c.words) shown += "[" + w + "]";
    EXPECT_EQ(fresh->m_nGotoLine, c.line) << shown;
    EXPECT_EQ(fresh->m_nGotoColumn, c.column) << shown;
    EXPECT_STREQ(fresh->m_szIniFile, c.ini) << shown;
    EXPECT_STREQ(fresh->m_strFileToOpen.c_str(), c.file) << shown;
  }
}

// The ini name's room is 260 bytes: 259 characters fit; a longer name is
// refused whole (never cut, never written past the room).
TEST_F(EditorCommandLine, IniNameKeepsToItsRoom) {
  const std::string fits(kInkvaretIniFileRoom - 1, 'a');
  app_->ParseEditorCommandLine({"-i" + fits});
  EXPECT_EQ(std::string(app_->m_szIniFile), fits);
  const std::string tooLong(kInkvaretIniFileRoom, 'b');
  app_->ParseEditorCommandLine({"-i", tooLong});
  EXPECT_EQ(std::string(app_->m_szIniFile), fits);
  app_->ParseEditorCommandLine({"-i" + std::string(5000, 'c'), "file.txt"});
  EXPECT_EQ(std::string(app_->m_szIniFile), fits);
  EXPECT_STREQ(app_->m_strFileToOpen.c_str(), "file.txt");
}

TEST_F(EditorCommandLine, DefaultsOfANewEditor) {
  EXPECT_EQ(app_->m_rectMargin, CRect(720, 720, 720, 720));
  EXPECT_EQ(app_->m_nOpenFilterIndex, 1);
  EXPECT_STREQ(app_->m_szIniFile, "kstv.ini");
  EXPECT_STREQ(app_->m_strProfileName.c_str(), "kstv.ini");
  EXPECT_FALSE(app_->m_bOldPlatform);  // the platform reports NT
}

// The stored font: "%d,%d,%d,%d,%[^\n]" read, "%d,%d,%d,%d,%s" written
// (values from the setting's definition; the file's line is read back with
// the kernel's profile reader, an independent path from the app's writer).
TEST_F(EditorCommandLine, FontSettingRoundTrip) {
  app_->m_strProfileName = "inkvaret.ini";
  dir_.write("windows/inkvaret.ini", "[Options]\nFont=-13,0,700,255,Courier New\n");
  app_->LoadEditorSettings();
  const LOGFONT& f = app_->m_editorFont;
  EXPECT_EQ(f.lfHeight, -13);
  EXPECT_EQ(f.lfWidth, 0);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfItalic, 255);
  EXPECT_EQ(f.lfPitchAndFamily, FIXED_PITCH);
  EXPECT_STREQ(f.lfFaceName, "Courier New");
  EXPECT_EQ(f.lfEscapement, 0);
  EXPECT_EQ(f.lfOrientation, 0);
  EXPECT_EQ(f.lfUnderline, 0);
  EXPECT_EQ(f.lfStrikeOut, 0);
  EXPECT_EQ(f.lfCharSet, 0);
  EXPECT_EQ(f.lfOutPrecision, 0);
  EXPECT_EQ(f.lfClipPrecision, 0);
  EXPECT_EQ(f.lfQuality, 0);

  app_->SaveEditorSettings();
  EXPECT_NE(dir_.read("windows/inkvaret.ini").find("Font=-13,0,700,255,Courier New"), std::string::npos)
      << dir_.read("windows/inkvaret.ini");

  // The italic number keeps its low byte; a missing face leaves it empty;
  // fields the text does not give stay 0; an empty value keeps the font.
  const struct {
    const char* value;
    LONG height, width, weight;
    BYTE italic;
    const char* face;
  } cases[] = {
      {"-16,8,400,257,Lucida Console", -16, 8, 400, 1, "Lucida Console"},
      {"-12,0,400", -12, 0, 400, 0, ""},
      {"-12,0,400,0,Face with, comma", -12, 0, 400, 0, "Face with, comma"},
  };
  for (const auto& c : cases) {
    dir_.write("windows/inkvaret.ini", std::string("[Options]\nFont=") + c.value + "\n");
    app_->LoadEditorSettings();
    EXPECT_EQ(app_->m_editorFont.lfHeight, c.height) << c.value;
    EXPECT_EQ(app_->m_editorFont.lfWidth, c.width) << c.value;
    EXPECT_EQ(app_->m_editorFont.lfWeight, c.weight) << c.value;
    EXPECT_EQ(app_->m_editorFont.lfItalic, c.italic) << c.value;
    EXPECT_STREQ(app_->m_editorFont.lfFaceName, c.face) << c.value;
  }
  LOGFONT before = app_->m_editorFont;
  dir_.write("windows/inkvaret.ini", "[Options]\nFont=\n");
  app_->LoadEditorSettings();
  EXPECT_EQ(std::memcmp(&before, &app_->m_editorFont, sizeof before), 0);
  // A face longer than the record's room is cut to 31 characters.
  dir_.write("windows/inkvaret.ini", "[Options]\nFont=-12,0,400,0," + std::string(80, 'F') + "\n");
  app_->LoadEditorSettings();
  EXPECT_EQ(std::string(app_->m_editorFont.lfFaceName), std::string(31, 'F'));
}

// Mouse moves, also over the frame's border and caption, never start idle
// processing; a key does.
TEST_F(EditorCommandLine, MouseMovesAreNotIdleMessages) {
  for (const auto& [message, idle] : {std::pair{WM_MOUSEMOVE, FALSE}, {WM_NCMOUSEMOVE, FALSE}, {WM_KEYDOWN, TRUE}}) {
    MSG msg{};
    msg.message = message;
    EXPECT_EQ(app_->IsIdleMessage(&msg), idle) << message;
  }
}

// An editor that ends before it read its settings (a failed start) leaves
// the stored font as it was; one that read them writes them back.
TEST_F(EditorCommandLine, ExitWritesOnlySettingsItRead) {
  app_->m_strProfileName = "inkvaret.ini";
  const std::string stored = "[Options]\nFont=-13,0,700,0,Courier New\n";
  dir_.write("windows/inkvaret.ini", stored);
  app_->ExitInstance();
  EXPECT_EQ(dir_.read("windows/inkvaret.ini"), stored);

  app_->LoadEditorSettings();
  app_->m_editorFont.lfWeight = 400;
  app_->ExitInstance();
  EXPECT_NE(dir_.read("windows/inkvaret.ini").find("Font=-13,0,400,0,Courier New"), std::string::npos)
      << dir_.read("windows/inkvaret.ini");
}

}  // namespace app_command_line_test
}  // namespace
