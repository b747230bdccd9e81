// The .STIMULUS statements: what the writers put into a file (line breaks,
// engineering numbers, transition lines, repeats, CR LF ends) and what the
// readers make of a library's statements, with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_pwl.h"
#include "tivak/model/stim_statement.h"

namespace stim_statement_test {

// Tests share one directory, so two tests that pass the same name use the same file, as
// "clock.stl" does here for a writing and a reading test. That works because written removes the
// file first and readText truncates it.
std::string tempPath(const char* name) {
  return ::testing::TempDir() + "stim_statement_" + name;
}

// Binary mode keeps each carriage return, which the exact comparisons of line ends depend on. A
// file that cannot be opened gives an empty string and no error of its own.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a writer puts into a fresh file.
template <typename Write>
std::string written(const char* name, Write write) {
  const std::string path = tempPath(name);
  // A file left by an earlier run must go first, so that the result does not depend on what
  // opening an existing file does to its old contents.
  std::remove(path.c_str());
  FileCache file;
  EXPECT_EQ(file.Open(path.c_str(), FileCache::kOpenWrite2 | FileCache::kOpenCreate), 0);
  // The callback must return 0. The EXPECT lines do not stop the helper, so the file is still read
  // and the caller's comparison shows its text after a failure.
  EXPECT_EQ(write(file), 0);
  EXPECT_EQ(file.Close(), 0);
  return fileText(path);
}

// Every line feed of text comes after a carriage return.
bool everyLineEndsInCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  // An empty text fails too, so a writer that put nothing into the file cannot pass as having
  // correct line ends.
  return !text.empty() && text.back() == '\n';
}

// The unit is 's' for seconds, 'c' for cycles and a blank for a plain number. Expectations built
// with this follow EngToText wherever its format goes; the literal digits are pinned in the pulse
// test below.
std::string eng(double v, char unit) { return EngToText(v, unit, 13); }

class StimStatement : public ::testing::Test {
 protected:
  // Both the message box log and showStimMessages outlive a single test, so they are set afresh
  // here and no test depends on which one ran before it.
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    showStimMessages = 1;
  }
};

TEST_F(StimStatement, AnAnalogStatementBreaksBeforeColumnSeventy) {
  stimAnalog pulse("V1", kStimPulse);
  const char* texts[] = {"0", "5", "1", "0.1", "0.1", "0.3", "1"};
  // Parameters are held as text and read as numbers only on writing: "0.1" comes out as
  // 100.00000000000m, while "0" stays a single character.
  for (int i = 0; i < 7; ++i) pulse.setParam(i, texts[i]);
  const std::string text = written("pulse.stl", [&](FileCache& f) { return stimWriteAnalog(pulse, f); });
  // ".STIMULUS V1 PULSE( " is 20 columns; "0 5.000000000000 1.000000000000
  // 100.00000000000m " brings the line to 69, and the next 16 columns would
  // pass 70, so the blank before them becomes the break.
  EXPECT_EQ(text,
            ".STIMULUS V1 PULSE( 0 5.000000000000 1.000000000000 100.00000000000m\r\n"
            "+ 100.00000000000m 300.00000000000m 1.000000000000 )\r\n");
  // The line break takes the place of the blank between two values, so a blank before a carriage
  // return would mean that the break was added after it.
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
    EXPECT_NE(text[at - 1], ' ');
  // The texts were rewritten in the written form.
  EXPECT_STREQ(pulse.paramText(3), "100.00000000000m");
}

TEST_F(StimStatement, AnalogTextsInBracesAreWrittenAsTheyStand) {
  stimAnalog sine("S1", kStimSin);
  sine.setParam(0, "{VOFF}");
  sine.setParam(1, "2");
  // The suffix MEG stands for a factor of 1e6, unlike a lone m, which is milli; the expected text
  // below is therefore that of 1e6.
  sine.setParam(2, "1MEG");
  const std::string text = written("sin.stl", [&](FileCache& f) { return stimWriteAnalog(sine, f); });
  // td, df and phase keep their default texts "0", which read as 0.
  EXPECT_EQ(text, ".STIMULUS S1 SIN( {VOFF} " + eng(2, ' ') + " " + eng(1e6, ' ') + " 0 0 0 )\r\n");
  EXPECT_TRUE(everyLineEndsInCrLf(text));
}

TEST_F(StimStatement, ParameterStatementsNeedNameAndValue) {
  stimParam p("VDD", "3.3");
  EXPECT_EQ(written("param.stl", [&](FileCache& f) { return stimWriteParam(p, f); }),
            ".STIMULUS VDD PARAM 3.3\r\n");
  // With an empty value no statement is written at all, not even its head, and the writer still
  // returns 0, since written would report any other result.
  stimParam none("VDD", "");
  EXPECT_EQ(written("param0.stl", [&](FileCache& f) { return stimWriteParam(none, f); }), "");
}

// A transition of width bits with a binary text, after delta.
stimTransition* step(int width, ElementKind kind, double delta, const char* bits, std::uint8_t flags = 0) {
  auto* t = new stimTransition(width, kind);
  // The delta is in seconds even when STIM_FLAG_IN_CYCLES is set; the flag only picks the unit for
  // the written line. With a time step of 5 ns, a delta of 20 ns is written as 4 cycles.
  t->delta = delta;
  // The text may be shorter than the width: "0" at width 6 gives six zero bits.
  t->value.parse(bits, RADIX_BIN);
  t->flags = flags;
  return t;
}

TEST_F(StimStatement, ABusHeaderNamesWidthFormatAndRadix) {
  // A new stimDigital already holds one transition, to zero at 0 s, which is the value line
  // expected here. Tests that build their own list therefore clear the tree first.
  stimDigital bus("B", kStimBus, 4);
  bus.displayRadix = RADIX_HEX;
  const std::string text = written("bus.stl", [&](FileCache& f) { return stimWriteDigital(bus, f); });
  // The radix after ";!" is for display only. The values stay binary because the format 1111 gives
  // each of the four bits its own digit.
  EXPECT_EQ(text, ".STIMULUS B STIM (4, 1111) ;! Hex\r\n+   +" + eng(0, 's') + " 0000\r\n");
  stimDigital one("S", kStimStim, 1);
  // The time step goes into the file as the text given, "10ns", and is not turned into an
  // engineering number.
  one.setTimestep(std::string("10ns"));
  EXPECT_EQ(written("stim.stl", [&](FileCache& f) { return stimWriteDigital(one, f); }),
            ".STIMULUS S STIM (1, 1)\r\n+ TIMESTEP = 10ns\r\n+   +" + eng(0, 's') + " 0\r\n");
}

TEST_F(StimStatement, TransitionLinesRepeatsAndElidedAssignments) {
  stimDigital bus("B", kStimBus, 4);
  // Radix 0 leaves the ";!" directive out of the header.
  bus.displayRadix = 0;
  bus.setTimestep(std::string("5n"));
  bus.tree.clear();
  // An absolute time is written without a plus sign, a relative one with it; compare the first
  // value line with the second in the expected text.
  bus.tree.insert(step(4, EK_ASSIGN, 0, "0001", STIM_FLAG_ABSOLUTE_TIME), nullptr);
  // The same value again, then another transition: left out, its 10 ns
  // added to the next line's.
  bus.tree.insert(step(4, EK_ASSIGN, 10e-9, "0001"), nullptr);
  // This line comes out as +15 ns: its own 5 ns and the 10 ns of the transition left out before
  // it. Without that sum everything after it would move 10 ns earlier.
  bus.tree.insert(step(4, EK_INCR, 5e-9, "0011"), nullptr);
  auto* loop = new stimRepeat(4, 3);
  // The flag makes the writer divide by the time step: 20 ns over 5 ns is written as 4 cycles.
  loop->insert(step(4, EK_DECR, 20e-9, "0001", STIM_FLAG_IN_CYCLES), nullptr);
  // A loop with count 0 makes no pass, so neither its Repeat line nor its body is written. Its
  // value 1111 appears nowhere else among the values, which lets the last check search for it.
  auto* never = new stimRepeat(4, 0);
  never->insert(step(4, EK_ASSIGN, 1e-9, "1111"), nullptr);
  loop->insert(never, nullptr);
  bus.tree.insert(loop, nullptr);
  // A count of -1 means that the loop has no end and is written as "Repeat Forever".
  auto* forever = new stimRepeat(4, -1);
  forever->insert(step(4, EK_ASSIGN, 1e-9, "1010"), nullptr);
  // The last of a loop body is written even when it repeats the one before
  // and a transition follows the loop: its time is part of each pass.
  forever->insert(step(4, EK_ASSIGN, 2e-9, "1010"), nullptr);
  bus.tree.insert(forever, nullptr);
  // The same value as the last before it but nothing after: written.
  bus.tree.insert(step(4, EK_ASSIGN, 1e-9, "1010"), nullptr);
  // The transition before this one is written as well, although its value matches the end of the
  // loop body and a transition follows it: the element just before it is a loop.
  bus.tree.insert(step(4, EK_ASSIGN, 1e-9, "1010"), nullptr);
  const std::string text = written("lines.stl", [&](FileCache& f) { return stimWriteDigital(bus, f); });
  const std::string expected = ".STIMULUS B STIM (4, 1111)\r\n"
                               "+ TIMESTEP = 5n\r\n"
                               "+   " + eng(0, 's') + " 0001\r\n"
                               "+   +" + eng(15e-9, 's') + " INCR BY 0011\r\n"
                               "+   Repeat For 3\r\n"
                               "+      +" + eng(4, 'c') + " DECR BY 0001\r\n"
                               "+   EndRepeat\r\n"
                               "+   Repeat Forever\r\n"
                               "+      +" + eng(1e-9, 's') + " 1010\r\n"
                               "+      +" + eng(2e-9, 's') + " 1010\r\n"
                               "+   EndRepeat\r\n"
                               "+   +" + eng(1e-9, 's') + " 1010\r\n"
                               "+   +" + eng(1e-9, 's') + " 1010\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_TRUE(everyLineEndsInCrLf(text));
  EXPECT_EQ(text.find(" 1111\r"), std::string::npos);  // the count-0 loop's value
}

TEST_F(StimStatement, CyclesNeedAPositiveTimeStep) {
  stimDigital s("S", kStimStim, 1);
  s.tree.clear();
  auto* t = step(1, EK_ASSIGN, 2, "1", STIM_FLAG_IN_CYCLES);
  s.tree.insert(t, nullptr);
  // No time step text: 1.0 stands, which still counts as a step.
  EXPECT_EQ(written("cyc1.stl", [&](FileCache& f) { return stimWriteDigital(s, f); }),
            ".STIMULUS S STIM (1, 1)\r\n+   +" + eng(2, 'c') + " 1\r\n");
  // A step of 0 cannot be divided by, so the delta of 2 is written in seconds.
  s.timestep = 0;
  EXPECT_EQ(written("cyc2.stl", [&](FileCache& f) { return stimWriteDigital(s, f); }),
            ".STIMULUS S STIM (1, 1)\r\n+   +" + eng(2, 's') + " 1\r\n");
  // Writing changes the stimulus itself: the cycles flag is cleared on the transition in the tree,
  // not just passed over for this one line.
  EXPECT_EQ(t->flags & STIM_FLAG_IN_CYCLES, 0);
}

TEST_F(StimStatement, AClockWritesItsFormAndParameters) {
  stimDigital clk("CLK", kStimClock, 1);
  clk.setParam(0, "1e6");
  // A duty of 50 is taken as a percentage and becomes 0.5, which is what the directive in the
  // header shows.
  clk.setParam(1, "50");
  // The transitions come from buildClock, not from setParam. At 1e6 Hz the period is 1 us and half
  // of it 0.5 us, so the list is 0 at once, 1 after one half, then an endless loop of one low and
  // one high half.
  ASSERT_TRUE(clk.buildClock());
  const std::string text = written("clock.stl", [&](FileCache& f) { return stimWriteDigital(clk, f); });
  const std::string half = eng(0.5e-6, 's');
  EXPECT_EQ(text, ".STIMULUS CLK STIM (1, 1) ;! CLOCK 1e6 0.5 0 0\r\n"
                  "+   +" + eng(0, 's') + " 0\r\n"
                  "+   +" + half + " 1\r\n"
                  "+   Repeat Forever\r\n"
                  "+      +" + half + " 0\r\n"
                  "+      +" + half + " 1\r\n"
                  "+   EndRepeat\r\n");
  // The parameters end at the first empty one, as at the first missing one.
  stimDigital period("CP", kStimClock, 1);
  period.clockVariant = kClockPeriodForm;
  // The parameter slots belong to the clock's form, so they are rebuilt after the variant changes
  // and before any text is set.
  period.buildParams(kStimClock);
  const char* texts[] = {"100n", "", "1", "0"};
  for (int i = 0; i < 4; ++i) period.setParam(i, texts[i]);
  const std::string head = written("clockp.stl", [&](FileCache& f) { return stimWriteDigital(period, f); });
  // Only the header is compared, as buildClock was not called for this clock. The "1" and "0"
  // behind the empty second parameter are dropped: written out, they would move up a place and be
  // read as other parameters.
  EXPECT_EQ(head.substr(0, head.find('\r')), ".STIMULUS CP STIM (1, 1) ;! CLOCKP 100n");
}

TEST_F(StimStatement, SmartBusValuesAreHexadecimalWhereExact) {
  stimOptions options;
  // The editor options are reached through a pointer to this local object, so the pointer has to
  // be reset before the test returns; otherwise later tests would use a dead object.
  setStimEditorOptions(&options);
  options.smartBusFormatting.m_value = 1;
  stimDigital bus("B", kStimBus, 6);
  bus.displayRadix = 0;
  bus.tree.clear();
  // Smart formatting writes the header format 0 and hexadecimal digits: 01 1111 becomes 1F, the
  // top digit covering only two bits.
  bus.tree.insert(step(6, EK_ASSIGN, 0, "011111"), nullptr);
  auto* r = step(6, EK_ASSIGN, 1e-9, "0");
  // Bit 5 is the highest of the six. With R beside a plain 0, the top digit has no exact
  // hexadecimal form, so the whole value is written as quoted binary.
  r->value.set(5, BIT_R);
  bus.tree.insert(r, nullptr);
  const std::string text = written("smart.stl", [&](FileCache& f) { return stimWriteDigital(bus, f); });
  setStimEditorOptions(nullptr);
  EXPECT_EQ(text, ".STIMULUS B STIM (6, 0)\r\n"
                  "+   +" + eng(0, 's') + " 1F\r\n"
                  "+   +" + eng(1e-9, 's') + " 'R00000'B\r\n");
}


// A library read from text, with the warnings it gave.
struct Read {
  // The library is owned here, so the pointers that digital returns are good only while the Read
  // lives. Tests keep the Read in a named variable for that reason.
  std::unique_ptr<stimLibrary> lib;
  std::vector<std::string> warnings;
  stimDigital* digital(const char* name) const {
    // The cast gives null when the stimulus found is of another class, so tests assert the pointer
    // before using it.
    return dynamic_cast<stimDigital*>(lib->findStimulus(name, kStimFlagDigital, kStimLiveFlags));
  }
};

Read readText(const char* file, const std::string& text) {
  const std::string path = tempPath(file);
  {
    // Binary mode lets a test choose its own line ends, including lone carriage returns. The inner
    // block closes the stream, and so flushes it, before the library opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  Read r;
  r.lib = std::make_unique<stimLibrary>();
  auto* warnings = &r.warnings;
  // The callback must be in place before read is called, because the messages come while the
  // statements are being read.
  r.lib->m_user.warn = [warnings](const std::string& w) { warnings->push_back(w); };
  EXPECT_EQ(r.lib->read(path.c_str()), 0);
  return r;
}

// The transitions in tree order as "time@value" with absolute times.
std::string events(stimDigital& d) {
  std::string s;
  // The list has a marker element at each end, so the walk starts behind first and stops at last.
  // Loop bodies are not entered: a loop shows only as R and its count, with R-1 for one without
  // end.
  for (stimElement* el = d.tree.first->next; el != d.tree.last; el = el->next) {
    if (!el->isTransition()) {
      s += el->isRepeat() ? " R" + std::to_string(static_cast<int>(static_cast<stimRepeat*>(el)->count)) : " ?";
      continue;
    }
    auto* t = static_cast<stimTransition*>(el);
    char text[64];
    // Times are absolute and rounded to the six digits of %g, so a relative step of 1 ns after 2
    // ns shows as 3e-09. The prefixes += and -= mark INCR and DECR.
    std::snprintf(text, sizeof text, " %s%g@", t->kind == EK_INCR ? "+=" : t->kind == EK_DECR ? "-=" : "", t->absTime());
    s += text;
    // Bits are printed from the highest down, in the order in which a statement writes them.
    for (int i = t->value.width() - 1; i >= 0; --i) s += busStateChar(t->value.get(i));
  }
  return s.empty() ? s : s.substr(1);
}

// Exactly one message must contain the part, so a message given twice fails just as a missing one
// does.
bool saidOnce(const std::vector<std::string>& warnings, const std::string& part) {
  int n = 0;
  for (const std::string& w : warnings)
    if (w.find(part) != std::string::npos) ++n;
  return n == 1;
}

TEST_F(StimStatement, WidthsOutOfRangeAreReadAsTheNearestWithAMessage) {
  const Read r = readText("widths.stl",
                          ".STIMULUS W0 STIM (0, 1)\n+ 0 1\n"
                          ".STIMULUS W300 STIM (300, 0)\n+ 0 1\n"
                          ".STIMULUS NOFORMAT STIM (8)\n"
                          ".STIMULUS F44 STIM (3, 44)\n+ 0 06\n");
  stimDigital* w0 = r.digital("W0");
  stimDigital* w300 = r.digital("W300");
  ASSERT_TRUE(w0 && w300);
  EXPECT_EQ(w0->width(), 1);
  EXPECT_EQ(w300->width(), 255);
  EXPECT_EQ(w300->kind, kStimBus);
  EXPECT_TRUE(saidOnce(r.warnings, "Bus width for STIM 'W0' must be between 1 & 255.  Value set to 1."));
  EXPECT_TRUE(saidOnce(r.warnings, "Bus width for STIM 'W300' must be between 1 & 255.  Value set to 255."));
  // A width without a format array is not applied.
  ASSERT_TRUE(r.digital("NOFORMAT"));
  EXPECT_EQ(r.digital("NOFORMAT")->width(), 1);
  // The statement has no value lines, so this is the transition that a new stimulus starts with.
  EXPECT_EQ(events(*r.digital("NOFORMAT")), "0@0");
  // The format array's 8 bits win over the 3 given.
  stimDigital* f44 = r.digital("F44");
  ASSERT_TRUE(f44);
  // Each digit 4 in the format stands for four bits, so "44" means 8 bits, and the value 06 reads
  // as 0000 0110.
  EXPECT_EQ(f44->width(), 8);
  EXPECT_STREQ(f44->formatArray(), "44");
  EXPECT_TRUE(saidOnce(r.warnings, "In STIM 'F44', the specified bus width of 3 does not match the format array "
                                   "'44'.  Bus width will be set to 8 to match."));
  EXPECT_EQ(events(*f44), "0@00000110");
  // One message each for W0, W300 and F44; the missing format of NOFORMAT is passed over without
  // any.
  EXPECT_EQ(r.warnings.size(), 3u);
}

TEST_F(StimStatement, RadixNotationFormatsAndDirectives) {
  const Read r = readText("radix.stl",
                          ".STIMULUS HEX STIM (8, 0) ;! Octal\n"
                          "+ 0 1F\n+ 1n '1010'B\n+ 2n X\n+ +1n INCR BY 3\n"
                          ".STIMULUS BIN STIM (4, 1111) ; plain comment\n+ 0 1010\n+ 5n DECR BY 0001\n"
                          ".STIMULUS BAD STIM (4, 2)\n+ 0 F\n");
  stimDigital* hex = r.digital("HEX");
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->kind, kStimBus);
  // The directive sets the display radix and nothing else: the values of this statement are still
  // read as hexadecimal, as 1F below shows.
  EXPECT_EQ(hex->displayRadix, RADIX_OCT);
  EXPECT_EQ(hex->formatArray(), nullptr);
  // 1F hexadecimal, 1010 binary, a lone X fills the bus, INCR by 3 at 3 ns.
  EXPECT_EQ(events(*hex), "0@00011111 1e-09@00001010 2e-09@XXXXXXXX +=3e-09@00000011");
  stimDigital* bin = r.digital("BIN");
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->displayRadix, RADIX_HEX);  // the default for a bus without one
  EXPECT_EQ(events(*bin), "0@1010 -=5e-09@0001");
  // An invalid format: radix notation at the width given, with 8051.
  stimDigital* bad = r.digital("BAD");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->width(), 4);
  EXPECT_EQ(events(*bad), "0@1111");
  EXPECT_TRUE(saidOnce(r.warnings, "Invalid format array in STIM 'BAD'. \nSince bus width is 4, format will be set to ''."));
  EXPECT_EQ(r.warnings.size(), 1u);
}

TEST_F(StimStatement, TimesInCyclesAndBadTimes) {
  const Read r = readText("times.stl",
                          ".STIMULUS NOSTEP STIM (1, 1)\n+ 0 0\n+ 2c 1\n+ 5n 0\n"
                          ".STIMULUS STEP STIM (1, 1)\n+ TIMESTEP = 10n\n+ 0 0\n+ 2c 1\n+ +1c 0\n"
                          ".STIMULUS BACK STIM (1, 1)\n+ 0 0\n+ 10n 1\n+ 5n 0\n+ 10n 1\n+ 20n 0\n+ 1e999 1\n+ +1e999 1\n"
                          ".STIMULUS EMPTYSTEP STIM (1, 1)\n+ TIMESTEP = )\n+ 0 0\n+ 2c 1\n");
  stimDigital* nostep = r.digital("NOSTEP");
  ASSERT_TRUE(nostep);
  // Without a TIMESTEP the line with 2c is refused, but only that line: reading goes on with the 5
  // ns one.
  EXPECT_EQ(events(*nostep), "0@0 5e-09@0");
  EXPECT_TRUE(saidOnce(r.warnings, "Syntax error in 'NOSTEP', Invalid Time at line '3'. \nIgnoring the rest of this input line"));
  stimDigital* step = r.digital("STEP");
  ASSERT_TRUE(step);
  EXPECT_EQ(*step->timestepText, "10n");
  // With a step of 10 ns, 2c is 20 ns, and the relative 1c after it ends at 30 ns.
  EXPECT_EQ(events(*step), "0@0 2e-08@1 3e-08@0");
  stimDigital* back = r.digital("BACK");
  ASSERT_TRUE(back);
  // 5 ns comes before 10 ns and the second 10 ns equals it: both refused,
  // as are the overflowing times.
  EXPECT_EQ(events(*back), "0@0 1e-08@1 2e-08@0");
  // An empty TIMESTEP text is no time step (it is not written back, so a
  // time in cycles on it would be lost on the next read).
  stimDigital* emptyStep = r.digital("EMPTYSTEP");
  ASSERT_TRUE(emptyStep);
  EXPECT_EQ(events(*emptyStep), "0@0");
  EXPECT_TRUE(saidOnce(r.warnings, "Syntax error in 'EMPTYSTEP', Invalid Time at line '"));
  // One message for NOSTEP, four for BACK (5 ns, the second 10 ns and the two overflowing times)
  // and one for EMPTYSTEP.
  EXPECT_EQ(r.warnings.size(), 6u);
}

TEST_F(StimStatement, RepeatsAndTheirSyntaxErrors) {
  const Read r = readText("repeats.stl",
                          ".STIMULUS LOOP STIM (1, 1)\n+ 0 0\n+ Repeat For 3\n+   +1n 1\n+   +1n 0\n+ EndRepeat\n"
                          "+ Repeat Forever\n+   +5n 1\n+ EndRepeat\n"
                          ".STIMULUS NOEND STIM (1, 1)\n+ 0 0\n+ Repeat For 2\n+ +1n 1\n"
                          ".STIMULUS NOCOUNT STIM (1, 1)\n+ 0 1\n+ Repeat For x\n+ +1n 0\n"
                          ".STIMULUS OLD STIM (1, 1)\n+ 0 1\n+ LABEL=here\n+ 1n GOTO here\n+ 2n 0\n+ File x.txt\n"
                          ".STIMULUS ALONE STIM (1, 1)\n+ 0 1\n+ Endrepeat\n+ 1n 0\n");
  // Line numbers are the file's.
  stimDigital* loop = r.digital("LOOP");
  ASSERT_TRUE(loop);
  EXPECT_EQ(events(*loop), "0@0 R3 R-1");
  // Three passes of 2 ns.
  EXPECT_DOUBLE_EQ(loop->tree.first->next->next->endTime(), 6e-9);
  stimDigital* noend = r.digital("NOEND");
  ASSERT_TRUE(noend);
  EXPECT_EQ(events(*noend), "0@0 R2");  // the loop stays
  EXPECT_TRUE(saidOnce(r.warnings, "Syntax error in 'NOEND', Missing ENDREPEAT at line"));
  EXPECT_TRUE(saidOnce(r.warnings, "Syntax error in 'NOCOUNT', Missing repeat count at line '16'.\nThe rest of "
                                   "this stimulus definition may be truncated."));
  ASSERT_TRUE(r.digital("NOCOUNT"));
  EXPECT_EQ(events(*r.digital("NOCOUNT")), "0@1");
  stimDigital* old = r.digital("OLD");
  ASSERT_TRUE(old);
  // The LABEL, GOTO and File lines leave no transition, not even for the time 1n in front of GOTO,
  // but the reader goes on to the 2 ns line between them.
  EXPECT_EQ(events(*old), "0@1 2e-09@0");
  EXPECT_TRUE(saidOnce(r.warnings, "Stimulus 'OLD' has obsolete syntax 'LABEL' at line '20'."));
  EXPECT_TRUE(saidOnce(r.warnings, "Stimulus 'OLD' has obsolete syntax 'GOTO' at line '21'."));
  EXPECT_TRUE(saidOnce(r.warnings, "Stimulus 'OLD' has unsupported syntax 'File' at line '23'."));
  // An Endrepeat with no loop ends the list; the rest is not read.
  ASSERT_TRUE(r.digital("ALONE"));
  EXPECT_EQ(events(*r.digital("ALONE")), "0@1");
}

TEST_F(StimStatement, DeeplyNestedRepeatsEndTheStatementWithAMessage) {
  std::string text = ".STIMULUS DEEP STIM (1, 1)\n+ 0 0\n";
  // The depth must be far above the reader's limit on nested loops. What counts is that the
  // statement ends with a single message instead of one per level, and that the statement after it
  // is still read.
  for (int i = 0; i < 5000; ++i) text += "+ Repeat For 2\n";
  text += "+ +1n 1\n";
  for (int i = 0; i < 5000; ++i) text += "+ EndRepeat\n";
  text += ".STIMULUS AFTER STIM (1, 1)\n+ 0 1\n";
  const Read r = readText("deep.stl", text);
  ASSERT_TRUE(r.digital("DEEP"));
  ASSERT_TRUE(r.digital("AFTER"));
  EXPECT_EQ(events(*r.digital("AFTER")), "0@1");
  EXPECT_TRUE(saidOnce(r.warnings, "repeats nested too deeply"));
}

TEST_F(StimStatement, NonNumericStepsBecomeAssignments) {
  const Read r = readText("incr.stl", ".STIMULUS B STIM (4, 1111)\n+ 0 0000\n+ 1n INCR BY 00X1\n+ 2n INCR 0001\n");
  stimDigital* b = r.digital("B");
  ASSERT_TRUE(b);
  // An X bit cannot be added, so the step at 1 ns becomes a plain assignment of 00X1. The line
  // without BY is a syntax error and adds no transition.
  EXPECT_EQ(events(*b), "0@0000 1e-09@00X1");
  EXPECT_TRUE(saidOnce(r.warnings, "Stimulus 'B' has non-numeric INCR/DECR value \nof '00X1' at line'3'. \nChanging "
                                   "transition to assignment."));
  EXPECT_TRUE(saidOnce(r.warnings, "Syntax error in 'B', found '0001' at line '4'. \nIgnoring the rest"));
}

TEST_F(StimStatement, ClocksAreBuiltFromTheirDirective) {
  const Read r = readText("clock.stl",
                          ".STIMULUS CLK STIM (1, 1) ;! CLOCK 1e6 50 0 0\n+ 0 0\n"
                          ".STIMULUS CLKP STIM (1, 1) ;! clockp 100n 30n 1\n");
  stimDigital* clk = r.digital("CLK");
  ASSERT_TRUE(clk);
  EXPECT_EQ(clk->kind, kStimClock);
  EXPECT_EQ(clk->clockVariant, kClockFrequencyForm);
  EXPECT_STREQ(clk->paramText(1), "0.5");
  // The list follows from the directive: 1e6 Hz gives a period of 1 us, and the duty of 0.5 puts
  // the first change at 0.5 us. CLKP has no value lines at all and still gets its transitions.
  EXPECT_EQ(events(*clk), "0@0 5e-07@1 R-1");
  stimDigital* clkp = r.digital("CLKP");
  ASSERT_TRUE(clkp);
  EXPECT_EQ(clkp->clockVariant, kClockPeriodForm);
  EXPECT_STREQ(clkp->paramText(3), "0");  // the form's default
  // High for the 30 ns on time first, then low for 70 ns.
  EXPECT_EQ(events(*clkp), "0@1 3e-08@0 R-1");
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(StimStatement, AnalogParametersAndTheLineEnds) {
  // Lone carriage returns end lines as line feeds do.
  const Read r = readText("analog.stl",
                          ".STIMULUS V1 PULSE( 0 5 1\r+ 0.1 0.1 0.3 1 )\r"
                          ".STIMULUS S1 SIN( {VOFF + 1} 2, 1MEG ) ; comment\r\n"
                          ".STIMULUS E1 EXP(1 2 3 4 5 6 7 8)\n");
  auto* v1 = dynamic_cast<stimAnalog*>(r.lib->findStimulus("V1", kStimFlagAnalog, kStimLiveFlags));
  ASSERT_TRUE(v1);
  const char* pulse[] = {"0", "5", "1", "0.1", "0.1", "0.3", "1"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(v1->paramText(i), pulse[i]) << i;
  double value = 0, next = 0;
  // The second pulse starts at 1 + 1 = 2 s, rises until 2.1 and holds 5 for 0.3 s. At 2.25 the
  // value is therefore 5, and the next corner is the start of the fall at 2.4.
  ASSERT_EQ(v1->evaluate(2.25, &value, &next), 1);
  EXPECT_DOUBLE_EQ(value, 5);
  EXPECT_DOUBLE_EQ(next, 2.4);
  auto* s1 = dynamic_cast<stimAnalog*>(r.lib->findStimulus("S1", kStimFlagAnalog, kStimLiveFlags));
  ASSERT_TRUE(s1);
  // Braces hold an expression together, so its blanks do not split it into several parameters;
  // outside them a comma separates values as a blank does.
  EXPECT_STREQ(s1->paramText(0), "{VOFF + 1}");
  EXPECT_STREQ(s1->paramText(1), "2");
  EXPECT_STREQ(s1->paramText(2), "1MEG");
  EXPECT_STREQ(s1->paramText(3), "0");  // not given: the default stays
  auto* e1 = dynamic_cast<stimAnalog*>(r.lib->findStimulus("E1", kStimFlagAnalog, kStimLiveFlags));
  ASSERT_TRUE(e1);
  EXPECT_STREQ(e1->paramText(5), "6");  // six slots: 7 and 8 are not read
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(StimStatement, WrittenStatementsReadBackTheSame) {
  stimDigital bus("B", kStimBus, 6);
  bus.displayRadix = RADIX_DEC;
  bus.setTimestep(std::string("5n"));
  bus.tree.clear();
  bus.tree.insert(step(6, EK_ASSIGN, 0, "101011", STIM_FLAG_ABSOLUTE_TIME), nullptr);
  auto* loop = new stimRepeat(6, 4);
  loop->insert(step(6, EK_INCR, 10e-9, "000011", STIM_FLAG_IN_CYCLES), nullptr);
  loop->insert(step(6, EK_ASSIGN, 5e-9, "XXZZ01"), nullptr);
  bus.tree.insert(loop, nullptr);
  stimDigital clk("CLK", kStimClock, 1);
  clk.setParam(0, "2MEG");
  clk.setParam(1, "25");
  clk.buildClock();
  const std::string text = written("round.stl", [&](FileCache& f) {
    // The bitwise | runs both writers whatever the first returns and is nonzero if either result
    // is, where || would skip the second writer after a failure of the first.
    return stimWriteDigital(bus, f) | stimWriteDigital(clk, f);
  });
  const Read r = readText("round_back.stl", text);
  stimDigital* b = r.digital("B");
  stimDigital* c = r.digital("CLK");
  ASSERT_TRUE(b && c);
  EXPECT_EQ(b->width(), 6);
  EXPECT_EQ(b->displayRadix, RADIX_DEC);
  EXPECT_DOUBLE_EQ(b->timestep, 5e-9);
  EXPECT_EQ(events(*b), events(bus));
  // Comparing events cannot show a change inside the loop, which appears there only as R4. Writing
  // the statements again and comparing the text covers the body too, with its cycles, INCR and X
  // and Z bits.
  EXPECT_EQ(written("round2.stl", [&](FileCache& f) { return stimWriteDigital(*b, f) | stimWriteDigital(*c, f); }),
            text);
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(StimStatement, AOneBitStimulusKeepsItsStatesWithSmartFormatting) {
  // The header "1, 1)" reads every value through the format "1": one binary
  // digit each, so R and F must be written as those digits.
  stimOptions options;
  setStimEditorOptions(&options);
  options.smartBusFormatting.m_value = 1;
  stimDigital s("S", kStimStim, 1);
  s.tree.clear();
  s.tree.insert(step(1, EK_ASSIGN, 0, "R", STIM_FLAG_ABSOLUTE_TIME), nullptr);
  s.tree.insert(step(1, EK_ASSIGN, 1e-9, "F"), nullptr);
  s.tree.insert(step(1, EK_ASSIGN, 1e-9, "1"), nullptr);
  const std::string text = written("smart1.stl", [&](FileCache& f) { return stimWriteDigital(s, f); });
  const Read r = readText("smart1_back.stl", text);
  setStimEditorOptions(nullptr);
  // Unlike the six-bit bus above, which gets the format 0, a one-bit stimulus keeps the format 1
  // even with smart formatting on.
  EXPECT_EQ(text, ".STIMULUS S STIM (1, 1)\r\n"
                  "+   " + eng(0, 's') + " R\r\n"
                  "+   +" + eng(1e-9, 's') + " F\r\n"
                  "+   +" + eng(1e-9, 's') + " 1\r\n");
  ASSERT_TRUE(r.digital("S"));
  EXPECT_EQ(events(*r.digital("S")), "0@R 1e-09@F 2e-09@1");
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(StimStatement, RepeatCountsAreWrittenAsWholeNumbers) {
  // 2.7 is cut to 2; 1e20 passes the range of a 64-bit long and is written
  // in its 21 digits (Python: format(10**20, 'd')), which read back as the
  // same count.
  stimDigital s("S", kStimStim, 1);
  s.tree.clear();
  auto* cut = new stimRepeat(1, 2.7);
  cut->insert(step(1, EK_ASSIGN, 1e-9, "1"), nullptr);
  s.tree.insert(cut, nullptr);
  auto* huge = new stimRepeat(1, 1e20);
  huge->insert(step(1, EK_ASSIGN, 1e-9, "0"), nullptr);
  s.tree.insert(huge, nullptr);
  const std::string text = written("counts.stl", [&](FileCache& f) { return stimWriteDigital(s, f); });
  EXPECT_NE(text.find("+   Repeat For 2\r\n"), std::string::npos);
  EXPECT_NE(text.find("+   Repeat For 100000000000000000000\r\n"), std::string::npos);
  const Read r = readText("counts_back.stl", text);
  stimDigital* back = r.digital("S");
  ASSERT_TRUE(back);
  std::vector<double> counts;
  // The list is walked directly because events casts the count to int, which cannot hold 1e20.
  for (stimElement* el = back->tree.first->next; el != back->tree.last; el = el->next)
    if (el->isRepeat()) counts.push_back(static_cast<stimRepeat*>(el)->count);
  // Exact comparison works here because 1e20 has an exact double form, so writing its digits and
  // reading them back loses nothing.
  EXPECT_EQ(counts, (std::vector<double>{2, 1e20}));
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(StimStatement, AbsoluteTimesInsideALoopAreTheLoopsOwn) {
  // The loop starts at 10 ns; its body's absolute 5 ns is 5 ns into each
  // pass, so the first pass changes at 15 ns and the line says 5 ns.
  const char* source = ".STIMULUS L STIM (1, 1)\n+ 0 0\n+ 10n 1\n+ Repeat For 2\n+ 5n 0\n+ 8n 1\n+ EndRepeat\n";
  const Read r = readText("absloop.stl", source);
  stimDigital* l = r.digital("L");
  ASSERT_TRUE(l);
  // The loop is the last statement line, so it sits just before the end marker.
  auto* loop = static_cast<stimRepeat*>(l->tree.last->prev);
  ASSERT_TRUE(loop->isRepeat());
  EXPECT_DOUBLE_EQ(loop->first->next->absTime(), 15e-9);
  // The loop's start of 10 ns has to come off again on writing: 15 ns goes out as 5 ns. Lines read
  // without a plus sign are also written without one.
  const std::string text = written("absloop_out.stl", [&](FileCache& f) { return stimWriteDigital(*l, f); });
  EXPECT_EQ(text, ".STIMULUS L STIM (1, 1)\r\n"
                  "+   " + eng(0, 's') + " 0\r\n"
                  "+   " + eng(10e-9, 's') + " 1\r\n"
                  "+   Repeat For 2\r\n"
                  "+      " + eng(5e-9, 's') + " 0\r\n"
                  "+      " + eng(8e-9, 's') + " 1\r\n"
                  "+   EndRepeat\r\n");
}

TEST_F(StimStatement, ADuplicateNameWarnsOnceAndTheLaterWins) {
  const Read r = readText("dup.stl",
                          ".STIMULUS D STIM (1, 1)\n+ 0 0\n"
                          ".STIMULUS D STIM (1, 1)\n+ 0 1\n");
  ASSERT_TRUE(r.digital("D"));
  EXPECT_EQ(events(*r.digital("D")), "0@1");
  // Only the later statement still counts as live; the earlier one of the same name is neither
  // found nor counted.
  EXPECT_EQ(r.lib->countStimuli(kStimLiveFlags), 1);
  EXPECT_EQ(r.warnings.size(), 1u);
}

TEST_F(StimStatement, EveryKindGoesToItsOwnWriter) {
  stimPWL pwl("P");
  stimParam param("VDD", "5");
  stimAnalog exp("E", kStimExp);
  stimDigital stim("S", kStimStim, 1);
  // One entry point takes all four classes and picks the writer by the kind of stimulus. Since the
  // heads are searched for one by one, the order of the statements in the file is not checked.
  const std::string text = written("kinds.stl", [&](FileCache& f) {
    return stimWriteStatement(pwl, f) | stimWriteStatement(param, f) | stimWriteStatement(exp, f) |
           stimWriteStatement(stim, f);
  });
  for (const char* head : {".STIMULUS P PWL\r\n", ".STIMULUS VDD PARAM 5\r\n", ".STIMULUS E EXP( ",
                           ".STIMULUS S STIM (1, 1)\r\n"})
    EXPECT_NE(text.find(head), std::string::npos) << head;
}

}  // namespace stim_statement_test
