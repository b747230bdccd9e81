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
#include "tivak/model/stim_statement.h"

namespace stim_statement_test {

std::string tempPath(const char* name) {
  return ::testing::TempDir() + "stim_statement_" + name;
}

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
  std::remove(path.c_str());
  FileCache file;
  EXPECT_EQ(file.Open(path.c_str(), FileCache::kOpenWrite2 | FileCache::kOpenCreate), 0);
  EXPECT_EQ(write(file), 0);
  EXPECT_EQ(file.Close(), 0);
  return fileText(path);
}

// Every line feed of text comes after a carriage return.
bool everyLineEndsInCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return !text.empty() && text.back() == '\n';
}

std::string eng(double v, char unit) { return EngToText(v, unit, 13); }

class StimStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    showStimMessages = 1;
  }
};

TEST_F(StimStatement, AnAnalogStatementBreaksBeforeColumnSeventy) {
  stimAnalog pulse("V1", kStimPulse);
  const char* texts[] = {"0", "5", "1", "0.1", "0.1", "0.3", "1"};
  for (int i = 0; i < 7; ++i) pulse.setParam(i, texts[i]);
  const std::string text = written("pulse.stl", [&](FileCache& f) { return stimWriteAnalog(pulse, f); });
  // ".STIMULUS V1 PULSE( " is 20 columns; "0 5.000000000000 1.000000000000
  // 100.00000000000m " brings the line to 69, and the next 16 columns would
  // pass 70, so the blank before them becomes the break.
  EXPECT_EQ(text,
            ".STIMULUS V1 PULSE( 0 5.000000000000 1.000000000000 100.00000000000m\r\n"
            "+ 100.00000000000m 300.00000000000m 1.000000000000 )\r\n");
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
    EXPECT_NE(text[at - 1], ' ');
  // The texts were rewritten in the written form.
  EXPECT_STREQ(pulse.paramText(3), "100.00000000000m");
}

TEST_F(StimStatement, AnalogTextsInBracesAreWrittenAsTheyStand) {
  stimAnalog sine("S1", kStimSin);
  sine.setParam(0, "{VOFF}");
  sine.setParam(1, "2");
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
  stimParam none("VDD", "");
  EXPECT_EQ(written("param0.stl", [&](FileCache& f) { return stimWriteParam(none, f); }), "");
}

// A transition of width bits with a binary text, after delta.
stimTransition* step(int width, ElementKind kind, double delta, const char* bits, std::uint8_t flags = 0) {
  auto* t = new stimTransition(width, kind);
  t->delta = delta;
  t->value.parse(bits, RADIX_BIN);
  t->flags = flags;
  return t;
}

TEST_F(StimStatement, ABusHeaderNamesWidthFormatAndRadix) {
  stimDigital bus("B", kStimBus, 4);
  bus.displayRadix = RADIX_HEX;
  const std::string text = written("bus.stl", [&](FileCache& f) { return stimWriteDigital(bus, f); });
  EXPECT_EQ(text, ".STIMULUS B STIM (4, 1111) ;! Hex\r\n+   +" + eng(0, 's') + " 0000\r\n");
  stimDigital one("S", kStimStim, 1);
  one.setTimestep(std::string("10ns"));
  EXPECT_EQ(written("stim.stl", [&](FileCache& f) { return stimWriteDigital(one, f); }),
            ".STIMULUS S STIM (1, 1)\r\n+ TIMESTEP = 10ns\r\n+   +" + eng(0, 's') + " 0\r\n");
}

TEST_F(StimStatement, TransitionLinesRepeatsAndElidedAssignments) {
  stimDigital bus("B", kStimBus, 4);
  bus.displayRadix = 0;
  bus.setTimestep(std::string("5n"));
  bus.tree.clear();
  bus.tree.insert(step(4, EK_ASSIGN, 0, "0001", STIM_FLAG_ABSOLUTE_TIME), nullptr);
  // The same value again, then another transition: left out, its 10 ns
  // added to the next line's.
  bus.tree.insert(step(4, EK_ASSIGN, 10e-9, "0001"), nullptr);
  bus.tree.insert(step(4, EK_INCR, 5e-9, "0011"), nullptr);
  auto* loop = new stimRepeat(4, 3);
  loop->insert(step(4, EK_DECR, 20e-9, "0001", STIM_FLAG_IN_CYCLES), nullptr);
  auto* never = new stimRepeat(4, 0);
  never->insert(step(4, EK_ASSIGN, 1e-9, "1111"), nullptr);
  loop->insert(never, nullptr);
  bus.tree.insert(loop, nullptr);
  auto* forever = new stimRepeat(4, -1);
  forever->insert(step(4, EK_ASSIGN, 1e-9, "1010"), nullptr);
  bus.tree.insert(forever, nullptr);
  // The same value as the last before it but nothing after: written.
  bus.tree.insert(step(4, EK_ASSIGN, 1e-9, "1010"), nullptr);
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
  s.timestep = 0;
  EXPECT_EQ(written("cyc2.stl", [&](FileCache& f) { return stimWriteDigital(s, f); }),
            ".STIMULUS S STIM (1, 1)\r\n+   +" + eng(2, 's') + " 1\r\n");
  EXPECT_EQ(t->flags & STIM_FLAG_IN_CYCLES, 0);
}

TEST_F(StimStatement, AClockWritesItsFormAndParameters) {
  stimDigital clk("CLK", kStimClock, 1);
  clk.setParam(0, "1e6");
  clk.setParam(1, "50");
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
}

TEST_F(StimStatement, SmartBusValuesAreHexadecimalWhereExact) {
  stimOptions options;
  setStimEditorOptions(&options);
  options.smartBusFormatting.m_value = 1;
  stimDigital bus("B", kStimBus, 6);
  bus.displayRadix = 0;
  bus.tree.clear();
  bus.tree.insert(step(6, EK_ASSIGN, 0, "011111"), nullptr);
  auto* r = step(6, EK_ASSIGN, 1e-9, "0");
  r->value.set(5, BIT_R);
  bus.tree.insert(r, nullptr);
  const std::string text = written("smart.stl", [&](FileCache& f) { return stimWriteDigital(bus, f); });
  setStimEditorOptions(nullptr);
  EXPECT_EQ(text, ".STIMULUS B STIM (6, 0)\r\n"
                  "+   +" + eng(0, 's') + " 1F\r\n"
                  "+   +" + eng(1e-9, 's') + " 'R00000'B\r\n");
}

}  // namespace stim_statement_test
