// The stimulus library file: what the reader finds (names, kinds, places,
// line numbers) in files written by hand here, the save modes with the
// foreign text compared byte for byte against the fixture's own pieces,
// the question of a file changed on disk, a failed write (a file-size
// limit the kernel enforces stands in for a full disk: the write of the
// temporary fails with EFBIG as it would with ENOSPC), and the display-state
// lines passed on. Expected values are read off the fixtures.
#include "tivak/model/stim_library.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_param.h"
#include "tivak/model/stim_pwl.h"

namespace stim_library_test {

// The fixture's pieces, kept apart so the tests can find them in a saved
// file byte for byte.
const std::string kOldHeader = "* old header\r\n;!Stimulus Get\r\n;! V1 Analog C1 Digital\r\n;!Ok\r\n";
const std::string kForeign = ".MODEL DX D(IS=1e-14)\r";  // a lone CR ends it
const std::string kComment = "* kept comment\n";
const std::string kPulse = ".STIMULUS V1 PULSE( 0 5 1 0.1 0.1 0.3 1 )\r\n";
const std::string kClock = ".stimulus C1 STIM (1, 1) ;! CLOCK 1e6 0.5 0 0\r\n";
const std::string kBus = ".STIMULUS B1 STIM (8, 44) ;! Hex\r\n+ 0s 1F\r\n\r\n* between\r\n+ +10ns 0A\r\n";
const std::string kParam = ".STIMULUS TR PARAM 10n\n";
const std::string kTail = ".STIMULUSX NOTREAD PULSE( 0 1 )\n.END\n";

std::string Fixture() { return kOldHeader + kForeign + kComment + kPulse + kClock + kBus + kParam + kTail; }

// SIN( 0 1 1k ): offset 0, amplitude 1, 1 kHz.
std::unique_ptr<stimBase> NewSin() {
  auto sin = std::make_unique<stimAnalog>("S1", kStimSin);
  sin->setParam(0, "0");
  sin->setParam(1, "1");
  sin->setParam(2, "1k");
  return sin;
}

class StimLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("work/lib.stl", Fixture());
    path = dir.win("work/lib.stl");
  }
  void Hook(stimLibrary& library, bool answer = true) {
    library.m_user.warn = [this](const std::string& text) { warnings.push_back(text); };
    library.m_user.ask = [this, answer](const std::string& text) {
      questions.push_back(text);
      return answer;
    };
  }
  static std::vector<std::string> Names(stimBase* list) {
    std::vector<std::string> names;
    for (stimBase* e = list; e != nullptr; e = e->nameNext) names.push_back(e->name);
    return names;
  }
  static double ValueAt(stimBase* e, double t, double* next = nullptr) {
    double value = 0;
    double n = 0;
    EXPECT_EQ(e->evaluate(t, &value, &n), 1);
    if (next != nullptr) *next = n;
    return value;
  }
  kstv::testing::TestDir dir;
  std::string path;
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
};

TEST_F(StimLibraryTest, ReadFindsTheStatementsTheirPlacesAndLines) {
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(path.c_str()), 0);
  EXPECT_FALSE(library.modified());
  EXPECT_EQ(Names(library.stimuli()), (std::vector<std::string>{"B1", "C1", "V1"}));
  EXPECT_EQ(Names(library.parameters()), (std::vector<std::string>{"TR"}));
  EXPECT_EQ(library.m_commandBlock, 14);  // after "* old header\r\n"
  EXPECT_EQ(library.m_headerEnd, static_cast<std::int32_t>(kOldHeader.size()));
  // Lines: 4 header lines, the lone-CR line 5, the comment 6, V1 on 7, C1
  // on 8, B1 on 9 (its statement through line 13), TR on 14.
  struct Want {
    const char* name;
    int kind;
    std::size_t start;
    std::size_t end;
    int line;
  };
  const std::size_t pulseAt = kOldHeader.size() + kForeign.size() + kComment.size();
  const Want wants[] = {
      {"V1", kStimPulse, pulseAt, pulseAt + kPulse.size(), 7},
      {"C1", kStimClock, pulseAt + kPulse.size(), pulseAt + kPulse.size() + kClock.size(), 8},
      {"B1", kStimBus, pulseAt + kPulse.size() + kClock.size(),
       pulseAt + kPulse.size() + kClock.size() + kBus.size(), 9},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    stimBase* e = library.findStimulus(w.name, kStimLiveFlags);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, w.kind);
    EXPECT_EQ(e->fileStart, static_cast<std::int32_t>(w.start));
    EXPECT_EQ(e->fileEnd, static_cast<std::int32_t>(w.end));
    EXPECT_EQ(e->fileLine, w.line);
  }
  stimBase* tr = library.findParameter("tr", kStimLiveFlags);
  ASSERT_NE(tr, nullptr);
  EXPECT_EQ(tr->fileLine, 14);
  EXPECT_EQ(static_cast<stimParam*>(tr)->valueText, "10n");
  // PULSE( 0 5 1 0.1 0.1 0.3 1 ) at 2.25: 1.25 after the delay, a quarter
  // into the period, on the flat top (0.1 .. 0.4): 5 until 2.4.
  double next = 0;
  EXPECT_DOUBLE_EQ(ValueAt(library.findStimulus("V1", kStimLiveFlags), 2.25, &next), 5);
  EXPECT_DOUBLE_EQ(next, 2.4);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(library.read(dir.win("work/missing.stl").c_str()), -1);
}

TEST_F(StimLibraryTest, ASecondDefinitionWinsAndTheFirstGoesOnSave) {
  const std::string first = ".STIMULUS V2 PULSE( 0 1 0 1n 1n 5n 10n )\n";
  const std::string second = ".STIMULUS v2 PULSE( 0 7 0 1n 1n 5n 10n )\n";
  dir.write("work/dup.stl", "* h\n" + first + "; between\n" + second);
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(dir.win("work/dup.stl").c_str()), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Multiple definitions found for V2."), std::string::npos);
  EXPECT_EQ(library.countStimuli(kStimLiveFlags), 1);
  stimBase* v2 = library.findStimulus("V2", kStimLiveFlags);
  ASSERT_NE(v2, nullptr);
  EXPECT_DOUBLE_EQ(ValueAt(v2, 3e-9), 7);  // on the second one's top
  ASSERT_EQ(library.save(nullptr), 0);
  const std::string saved = dir.read("work/dup.stl");
  EXPECT_EQ(saved.find("PULSE( 0 1 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("; between\n"), std::string::npos) << saved;
  stimLibrary again;
  Hook(again);
  ASSERT_EQ(again.read(dir.win("work/dup.stl").c_str()), 0);
  EXPECT_EQ(again.countStimuli(kStimLiveFlags), 1);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(StimLibraryTest, AnInPlaceSaveKeepsForeignTextAndBacksTheOldFileUp) {
  const std::string backupDir = dir.host("work/BACKUP");
  ASSERT_EQ(kmkdir(backupDir.c_str()), 0);
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(path.c_str()), 0);
  library.m_display = library.readDisplayState();
  std::unique_ptr<stimBase> sin = NewSin();
  stimBase* existing = nullptr;
  ASSERT_EQ(library.addStimulus(sin, &existing, false), 0);
  EXPECT_TRUE(library.modified());
  ASSERT_EQ(library.save(nullptr), 0);
  EXPECT_FALSE(library.modified());
  EXPECT_TRUE(questions.empty());
  const std::string saved = dir.read("work/lib.stl");
  // The header: two lines naming the file and the program, then the block.
  const std::string first = "* " + path + " written on ";
  ASSERT_EQ(saved.compare(0, first.size(), first), 0) << saved;
  const std::string second = "\r\n* by Stimulus Editor -- 8.0\r\n";
  const std::size_t headEnd = saved.find(second) + second.size();
  ASSERT_NE(headEnd, std::string::npos + second.size());
  const std::string block = ";!Stimulus Get\r\n;! V1 Analog C1 Digital\r\n;!Ok\r\n";
  EXPECT_EQ(saved.compare(headEnd, block.size(), block), 0) << saved;
  EXPECT_EQ(library.m_commandBlock, static_cast<std::int32_t>(headEnd));
  // The foreign text byte for byte, in its place, its lone CR kept.
  const std::size_t foreignAt = headEnd + block.size();
  EXPECT_EQ(saved.compare(foreignAt, kForeign.size() + kComment.size(), kForeign + kComment), 0) << saved;
  EXPECT_NE(saved.find(kTail), std::string::npos);
  EXPECT_EQ(saved.find("* old header"), std::string::npos);
  // Every statement the writers wrote ends its lines in CR LF.
  for (std::size_t at = saved.find(".STIMULUS"); at != std::string::npos; at = saved.find(".STIMULUS", at + 1)) {
    if (saved.compare(at, 10, ".STIMULUSX") == 0) continue;
    const std::size_t lf = saved.find('\n', at);
    ASSERT_NE(lf, std::string::npos);
    EXPECT_EQ(saved[lf - 1], '\r') << saved.substr(at, lf - at);
  }
  // The new SIN comes after the file's entries, before the foreign tail.
  EXPECT_LT(saved.find(".STIMULUS S1 SIN"), saved.find(kTail));
  EXPECT_GT(saved.find(".STIMULUS S1 SIN"), saved.find(".STIMULUS TR PARAM"));
  // The old file went to BACKUP.
  EXPECT_EQ(dir.read("work/BACKUP/lib.stl"), Fixture());
  // It reads back the same.
  stimLibrary again;
  Hook(again);
  ASSERT_EQ(again.read(path.c_str()), 0);
  EXPECT_EQ(Names(again.stimuli()), (std::vector<std::string>{"B1", "C1", "S1", "V1"}));
  EXPECT_EQ(Names(again.parameters()), (std::vector<std::string>{"TR"}));
  for (const char* name : {"V1", "S1"})
    for (double t : {0.0, 1e-4, 0.3, 1.05, 2.25, 3.7})
      EXPECT_DOUBLE_EQ(ValueAt(again.findStimulus(name, kStimLiveFlags), t),
                       ValueAt(library.findStimulus(name, kStimLiveFlags), t))
          << name << " at " << t;
  // Every statement (the clock, the bus and the parameter too) reads back
  // as it was written: a save of what was read gives the same bytes below
  // the header.
  again.m_display = again.readDisplayState();
  ASSERT_EQ(again.save(dir.win("work/copy.stl").c_str()), 0);
  const std::string copy = dir.read("work/copy.stl");
  const std::size_t copyHeadEnd = copy.find(second);
  ASSERT_NE(copyHeadEnd, std::string::npos);
  EXPECT_TRUE(copy.substr(copyHeadEnd) == saved.substr(headEnd - second.size())) << copy;
  EXPECT_TRUE(warnings.empty());
  // A second save rewrites in place without the question.
  ASSERT_EQ(library.save(nullptr), 0);
  EXPECT_TRUE(questions.empty());
}

TEST_F(StimLibraryTest, AFileChangedOnDiskAsksFirst) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    dir.write("work/lib.stl", Fixture());
    stimLibrary library;
    Hook(library, answer);
    questions.clear();
    ASSERT_EQ(library.read(path.c_str()), 0);
    ASSERT_EQ(kutime(dir.host("work/lib.stl").c_str(), 1000, 1000), 0);
    const std::string changed = Fixture() + "* added elsewhere\n";
    dir.write("work/lib.stl", changed);
    ASSERT_EQ(kutime(dir.host("work/lib.stl").c_str(), 1000, 1000), 0);
    EXPECT_EQ(library.save(nullptr), answer ? 0 : 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "File '" + path + "' either has been modified since it was last read or cannot be "
                            "accessed.  Save '" + path + "' as if it were a new file?");
    const std::string now = dir.read("work/lib.stl");
    if (!answer) {
      EXPECT_EQ(now, changed);
      continue;
    }
    // A fresh write: the header and every stimulus, no foreign text.
    EXPECT_EQ(now.find(".MODEL"), std::string::npos);
    for (const char* name : {" V1 PULSE", " C1 STIM", " B1 STIM", " TR PARAM"})
      EXPECT_NE(now.find(std::string(".STIMULUS") + name), std::string::npos) << name;
  }
  // A file removed meanwhile: the question, then every live entry written.
  stimLibrary library;
  Hook(library);
  questions.clear();
  dir.write("work/lib.stl", Fixture());
  ASSERT_EQ(library.read(path.c_str()), 0);
  ASSERT_EQ(kremove(dir.host("work/lib.stl").c_str()), 0);
  EXPECT_EQ(library.save(nullptr), 0);
  EXPECT_EQ(questions.size(), 1u);
  stimLibrary again;
  Hook(again);
  ASSERT_EQ(again.read(path.c_str()), 0);
  EXPECT_EQ(again.countStimuli(kStimLiveFlags), 3);
  EXPECT_EQ(again.countParameters(kStimLiveFlags), 1);
}

TEST_F(StimLibraryTest, AFailedWriteLeavesTheFileAndTheLibraryModified) {
  // Much foreign text, so the rewrite passes the limit set below.
  std::string big = Fixture();
  for (int i = 0; i < 3000; ++i) big += "* filler line " + std::to_string(i) + "\n";
  dir.write("work/lib.stl", big);
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(path.c_str()), 0);
  std::unique_ptr<stimBase> sin = NewSin();
  stimBase* existing = nullptr;
  ASSERT_EQ(library.addStimulus(sin, &existing, false), 0);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 16384;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = library.save(nullptr);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(rc, -1);
  EXPECT_TRUE(library.modified());
  EXPECT_EQ(dir.read("work/lib.stl"), big);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Unable to write the file: '" + path + "'. The file on disk is as it was.");
  // The places stay those of the file: a save now still works.
  ASSERT_EQ(library.save(nullptr), 0);
  const std::string saved = dir.read("work/lib.stl");
  EXPECT_NE(saved.find(kForeign + kComment), std::string::npos);
  EXPECT_NE(saved.find(".STIMULUS S1 SIN"), std::string::npos);
  EXPECT_NE(saved.find("* filler line 2999\n"), std::string::npos);
}

TEST_F(StimLibraryTest, OnlyTheWritersDisplayLinesArePassedOn) {
  const std::string header =
      "* h\n"
      ";!Stimulus Get\n"
      ";! V1 Analog C1 Digital\n"
      ";!Ok\n"
      ";!File Exit\n"           // would close the editor: skipped
      ";!Plot Axis_Settings\n"
      ";!Xrange 0 10u\n"
      ";!Xuniverse 0 1m\n"
      ";!Remove Everything\n"   // skipped
      ";!AutoUniverse\n"
      ";!Ok\n"
      ";!Ok\n";                 // an Ok with no group open: skipped
  dir.write("work/cmd.stl", header + kPulse);
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(dir.win("work/cmd.stl").c_str()), 0);
  std::string file;
  ASSERT_EQ(library.extractCommands(file), 1);
  ASSERT_FALSE(file.empty());
  std::string copied;
  {
    std::FILE* f = kfopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char piece[256];
    std::size_t n = 0;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) copied.append(piece, n);
    std::fclose(f);
    kremove(file.c_str());
  }
  EXPECT_EQ(copied,
            "Stimulus Get\n V1 Analog C1 Digital\nOk\nPlot Axis_Settings\nXrange 0 10u\nXuniverse 0 1m\n"
            "AutoUniverse\nOk\n");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "Line 5: the display-state line 'File Exit' is not one the editor writes; it is skipped.");
  const stimDisplayState state = library.readDisplayState();
  ASSERT_EQ(state.shown.size(), 2u);
  EXPECT_EQ(state.shown[1].name, "C1");
  EXPECT_TRUE(state.shown[1].digital);
  ASSERT_EQ(state.axis.size(), 2u);
  EXPECT_EQ(state.axis[0], (std::pair<std::string, std::string>{"Xrange", "0 10u"}));
  EXPECT_EQ(state.universe, "AutoUniverse");
  // A file with no such block gives none.
  dir.write("work/none.stl", kPulse);
  stimLibrary plain;
  Hook(plain);
  ASSERT_EQ(plain.read(dir.win("work/none.stl").c_str()), 0);
  std::string none;
  EXPECT_EQ(plain.extractCommands(none), 0);
}

TEST_F(StimLibraryTest, TheReadingPrimitivesFollowTheStatementRules) {
  // skipBlanks over a line end followed by a continuation is a blank; over
  // one that is not, it answers '\n' and stands on that line end.
  dir.write("work/p.stl", "a ; note\n\n* c\n+ {x\n+  y} b\nc\r\rd");
  stimLibrary library;
  ASSERT_EQ(library.Open(dir.win("work/p.stl").c_str(), FileCache::kOpenOnePage), 0);
  std::string token;
  EXPECT_EQ(library.readToken(token, 100), 1);
  EXPECT_EQ(token, "a");
  EXPECT_EQ(library.skipBlanks(kLexBlank | kLexParen), '{');
  EXPECT_EQ(library.m_line, 4);
  library.readToken(token, 100);
  EXPECT_EQ(token, "{x y}");  // the line end, the '+' and the blanks: one blank
  EXPECT_EQ(library.skipBlanks(kLexBlank), 'b');
  library.readToken(token, 100);
  EXPECT_EQ(library.skipBlanks(kLexBlank), '\n');
  EXPECT_EQ(library.m_line, 5);
  EXPECT_EQ(library.readChar(), '\n');
  EXPECT_EQ(library.readChar(), 'c');
  EXPECT_EQ(library.readChar(), '\n');  // lone CRs end lines
  EXPECT_EQ(library.readChar(), '\n');
  EXPECT_EQ(library.m_line, 8);
  EXPECT_EQ(library.readChar(), 'd');
  EXPECT_EQ(library.readChar(), -1);
  EXPECT_EQ(library.skipBlanks(kLexBlank), -1);
  // A text longer than its buffer is cut with error -4.
  library.m_position = 0;
  EXPECT_EQ(library.readUntil(token, 3, "\n"), 2);
  EXPECT_EQ(library.m_error, -4);
  struct Class {
    int c;
    unsigned cls;
  };
  const Class classes[] = {{'7', kLexDigit}, {'e', kLexHex}, {'Z', kLexLetter}, {'-', kLexSign},
                           {'_', kLexWordMark}, {';', kLexEnd}, {-1, kLexEnd}, {',', kLexParen},
                           {'=', kLexBlank}, {0x80, kLexBlank}, {'{', 0}, {'"', 0}};
  for (const Class& c : classes) EXPECT_EQ(stimCharClass(c.c), c.cls) << c.c;
}

TEST_F(StimLibraryTest, APwlComesBackFromASavedFileAsItWasWritten) {
  // The writer's own form of a PWL (the bytes the PWL writer's test checks
  // by reasoning), as a file holds it: the kind word ends its line, the
  // scale factors and points follow on "+ " lines.
  const std::string pwl =
      ".STIMULUS P1 PWL\n+ TIME_SCALE_FACTOR = 2\n+ VALUE_SCALE_FACTOR = 1\n+   ( 0, 1.5 )\n+   ( +1e-06, 3 )\n"
      "+   Repeat For 2\n+      ( +0.5, {VDD} )\n+      ( +0.5, 0 )\n+   EndRepeat\n+   Repeat Forever\n"
      "+      ( +1, -2.5 )\n+   EndRepeat\n";
  std::string crlf;
  for (char c : pwl) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  dir.write("work/lib.stl", "* h\n" + pwl + ".END\n");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    stimLibrary library;
    Hook(library);
    ASSERT_EQ(library.read(path.c_str()), 0);
    auto* p = dynamic_cast<stimPWL*>(library.findStimulus("P1", kStimLiveFlags));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->statementText(), pwl);
    // Every save rewrites the statement in its place, in CR LF.
    ASSERT_EQ(library.save(nullptr), 0);
    const std::string saved = dir.read("work/lib.stl");
    EXPECT_NE(saved.find("\r\n" + crlf + ".END\n"), std::string::npos) << saved;
    EXPECT_TRUE(warnings.empty());
  }
}

TEST_F(StimLibraryTest, CommentAndBlankLinesMayStandInsideAPwl) {
  // The same two points, the second on a continuation line after a blank
  // line and a '*' line, or after a ';' comment.
  dir.write("work/lib.stl",
            ".STIMULUS P1 PWL ( 0, 1 )\n\n* between\n  * indented\n+ ( +1, 2 )\n"
            ".STIMULUS P2 PWL ( 0, 1 ) ; note\r+ ( +1, 2 )\n"
            ".STIMULUS P3 PWL ( 0, 1 ) ( +1, 2 )\n");
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(path.c_str()), 0);
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  auto* same = dynamic_cast<stimPWL*>(library.findStimulus("P3", kStimLiveFlags));
  ASSERT_NE(same, nullptr);
  for (const char* name : {"P1", "P2"}) {
    auto* p = dynamic_cast<stimPWL*>(library.findStimulus(name, kStimLiveFlags));
    ASSERT_NE(p, nullptr) << name;
    std::string text = p->statementText();
    text.replace(text.find(name), 2, "P3");
    EXPECT_EQ(text, same->statementText()) << name;
  }
}

TEST_F(StimLibraryTest, FilesWithoutAHeaderKeepTheirTextOnce) {
  struct Case {
    std::string file;
    std::string kept;  // the foreign text in its place, with what stands beside it
  };
  // A statement at the very top of the file; a file that begins with a
  // blank line, so its '*' lines are foreign text below the new header.
  const Case cases[] = {
      {kPulse + "* tail\n", "\r\n* tail\n"},
      {"\n* not a header\n" + kPulse, "* by Stimulus Editor -- 8.0\r\n\n* not a header\n.STIMULUS V1 PULSE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.write("work/lib.stl", c.file);
    stimLibrary library;
    Hook(library);
    ASSERT_EQ(library.read(path.c_str()), 0);
    ASSERT_EQ(library.save(nullptr), 0);
    const std::string saved = dir.read("work/lib.stl");
    const std::size_t first = saved.find(".STIMULUS V1 PULSE");
    ASSERT_NE(first, std::string::npos) << saved;
    EXPECT_EQ(saved.find(".STIMULUS V1 PULSE", first + 1), std::string::npos) << saved;  // written once
    EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
    EXPECT_EQ(saved.compare(0, 2, "* "), 0);
  }
  EXPECT_NE(dir.read("work/lib.stl").find("* not a header\n"), std::string::npos);
}

TEST_F(StimLibraryTest, AnEntryFlaggedDeletedStaysAndComesBackWhenTheFlagGoes) {
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(path.c_str()), 0);
  stimBase* clock = library.findStimulus("C1", kStimLiveFlags);
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(library.setDeleted(clock, true), 0);
  ASSERT_EQ(library.save(nullptr), 0);
  EXPECT_EQ(dir.read("work/lib.stl").find(".STIMULUS C1 "), std::string::npos);
  // The object is the caller's still: the flag taken off, the next save
  // writes it again.
  EXPECT_EQ(library.setDeleted(clock, false), 1);
  ASSERT_EQ(library.save(nullptr), 0);
  EXPECT_NE(dir.read("work/lib.stl").find(".STIMULUS C1 STIM"), std::string::npos);
  EXPECT_EQ(library.findStimulus("C1", kStimLiveFlags), clock);
}

TEST_F(StimLibraryTest, AParameterTextGivesANameAndAValue) {
  stimLibrary library;
  struct Case {
    const char* text;
    int rc;
    const char* value;  // of VDD afterwards; null: none
  };
  // Separators (blanks, '=') stand before the name and the value; a
  // parenthesis is none, so no name is read after it.
  const Case cases[] = {
      {nullptr, -4, nullptr}, {"", -3, nullptr},    {"(VDD 5)", -3, nullptr},
      {"  VDD", -7, nullptr}, {"VDD = 5V", 0, "5V"}, {"VDD 3.3", -2, "5V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    stimBase* existing = nullptr;
    EXPECT_EQ(library.parseParameter(c.text, false, &existing), c.rc);
    auto* p = dynamic_cast<stimParam*>(library.findParameter("VDD", kStimLiveFlags));
    if (c.value == nullptr) {
      EXPECT_EQ(p, nullptr);
    } else {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->valueText, c.value);
    }
  }
  // Replacing steps the change counter (3 -> (3 - 2) % 32000 + 3 = 4).
  EXPECT_EQ(library.paramStamp(), 3);
  EXPECT_EQ(library.parseParameter("vdd 3.3", true, nullptr), 0);
  EXPECT_EQ(library.paramStamp(), 4);
  EXPECT_EQ(dynamic_cast<stimParam*>(library.findParameter("VDD", kStimLiveFlags))->valueText, "3.3");
  EXPECT_EQ(library.countParameters(kStimLiveFlags), 1);
}

TEST_F(StimLibraryTest, ClosingTheOpenFileCanRemoveIt) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove);
    stimLibrary library(path.c_str(), FileCache::kOpenOnePage);
    EXPECT_EQ(library.close(remove), 0);
    EXPECT_EQ(kaccess(dir.host("work/lib.stl").c_str(), 0) == 0, !remove);
    EXPECT_EQ(library.close(false), -4);  // nothing open any more
  }
  stimLibrary none;
  EXPECT_EQ(none.close(true), -4);
}


// A statement with lines the reader passed over (with its messages) is still
// a stimulus to look at, and a save writes its text as the file had it
// while the stimulus is as it was read; once it changes, it is written from
// what it now is.
TEST_F(StimLibraryTest, AStatementReadWithMessagesKeepsItsTextUntilItChanges) {
  const std::string bad = ".STIMULUS OLD STIM (1, 1)\r\n+ 0 1\r\n+ LABEL=here\r\n+ 1n GOTO here\r\n+ 2n 0\r\n";
  const std::string good = ".STIMULUS V1 PULSE( 0 5 1 0.1 0.1 0.3 1 )";
  dir.write("work/old.stl", "* old\r\n" + bad + good + "\r\n.END");
  const std::string file = dir.win("work/old.stl");
  stimLibrary library;
  Hook(library);
  ASSERT_EQ(library.read(file.c_str()), 0);
  EXPECT_EQ(warnings.size(), 2u);  // the LABEL and the GOTO lines
  auto* old = dynamic_cast<stimDigital*>(library.findStimulus("OLD", kStimLiveFlags));
  ASSERT_TRUE(old);
  // A fresh file (Save As): the bad statement byte for byte.
  ASSERT_EQ(library.save(dir.win("work/as.stl").c_str()), 0);
  const std::string as = dir.read("work/as.stl");
  EXPECT_NE(as.find(bad), std::string::npos) << as;
  // In place, the same.
  library.m_display = library.readDisplayState();
  ASSERT_EQ(library.save(nullptr), 0);
  const std::string saved = dir.read("work/as.stl");
  EXPECT_NE(saved.find(bad), std::string::npos) << saved;
  // Changed (a time step given), the stimulus is written from what it now
  // is: the passed over lines go, as the messages said.
  old->setTimestep(std::string("10n"));
  library.setModified(true);
  ASSERT_EQ(library.save(nullptr), 0);
  const std::string changed = dir.read("work/as.stl");
  EXPECT_EQ(changed.find("LABEL"), std::string::npos) << changed;
  EXPECT_NE(changed.find(".STIMULUS OLD STIM (1, 1)\r\n+ TIMESTEP = 10n\r\n"), std::string::npos) << changed;
  EXPECT_NE(changed.find(".STIMULUS V1 PULSE"), std::string::npos);
}

}  // namespace stim_library_test
