// Autorouter rules: the parameter table's rows, every parameter's statement
// against a table worked out by hand (brackets checked by a separate Python
// script), the "@rule" lines read and written with their children, the
// readers' messages, equality and the layer check.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/layer_table.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace autorouter_rule_test {

// A report: the message's text first, the offending text after it.
bool Reported(const std::string& text, const char* message, const char* detail) {
  // The prefix test anchors the message at position 0, and the search for the detail starts after
  // the message's length. A detail that happened to occur inside the message itself therefore does
  // not count; the reader must really have quoted the offending text.
  return text.rfind(message, 0) == 0 && text.find(detail, std::strlen(message)) != std::string::npos;
}

// Size of the line buffers below. Its value also goes to ReadRecord as the buffer's length, so the
// array and that argument have to stay the same size.
constexpr int kLineSize = 1024;

// The argument order is not the constructor's: the layer comes right after the name, and name2 and
// padstack go last because few cases need them. The category is fixed to PCB_RULE_ADV, so tests
// about another category call the constructor directly.
std::unique_ptr<PCBRule> Rule(int kind, int param, const char* name = "", const char* layer = "", double v = 0,
                              double v2 = 0, const char* name2 = "", const char* padstack = "") {
  return std::make_unique<PCBRule>(kind, PCB_RULE_ADV, param, name, name2, padstack, layer, v, v2);
}

// A child gets no name, and its values come before the layer and padstack, so that Child(33, 0.1)
// or Child(35) is enough for a child without texts.
std::unique_ptr<PCBRule> Child(int param, double v = 0, double v2 = 0, const char* layer = "",
                               const char* padstack = "") {
  return Rule(PCB_RULE_CHILD, param, "", layer, v, v2, "", padstack);
}

// Builds a rule and its children in one expression. The comma fold runs from left to right, so
// children are added in the order written, and the statements depend on that order. Rule and
// children are taken by value because unique_ptr can only be moved; ownership goes to the parent,
// then to the caller.
template <typename... Children>
std::unique_ptr<PCBRule> With(std::unique_ptr<PCBRule> rule, Children... children) {
  (rule->AddChild(std::move(children)), ...);
  return rule;
}

TEST(RuleParams, SeventyThreeRowsInTheirOrder) {
  int count = 0;
  const PCBRuleParam* rows = RuleParamTable(&count);
  // This has to be an ASSERT: with a shorter table the direct look at rows[72] below would run
  // past its end.
  ASSERT_EQ(count, 73);
  for (int row = 0; row < count; ++row) {
    // Rows and ids agree except for one swapped pair: row 11 holds id 12 (noTJunction) and row 12
    // holds id 11 (tJunction). Code that took a row index for an id would exchange these two
    // parameters.
    const int expected = row == 11 ? 12 : row == 12 ? 11 : row;
    EXPECT_EQ(rows[row].id, expected) << row;
  }
  EXPECT_STREQ(rows[11].keyword, "noTJunction");
  EXPECT_STREQ(rows[12].keyword, "tJunction");
  EXPECT_STREQ(rows[0].keyword, "traceGrid");
  EXPECT_STREQ(rows[71].keyword, "maxRunAtGapH");
  EXPECT_STREQ(rows[72].keyword, "");
  // An id the table lacks gives the empty row; the default rule has it.
  EXPECT_EQ(PCBRule(PCB_RULE_NET, PCB_RULE_FST, 99, nullptr, nullptr, nullptr, nullptr, 0, 0).ParamId(), 72);
  // A default rule must start on the empty row as well, not on id 0, which is a real parameter
  // (traceGrid).
  PCBRule plain;
  EXPECT_EQ(plain.kind, PCB_RULE_GENERAL);
  EXPECT_EQ(plain.category, PCB_RULE_CATEGORY_NONE);
  EXPECT_EQ(plain.ParamId(), 72);
}

// One expected statement. The case owns its rule, so it can be moved but not copied.
struct StatementCase {
  std::unique_ptr<PCBRule> rule;
  // Handed to Statement. In the cases below, 1 drops the net, control or layer wrapper, for text
  // that already stands inside such a record, while a class wrapper stays for both values. For the
  // test point rule it also changes the separator after the select.
  int flag;
  const char* expected;
};

// Every parameter at least once, worked out by hand from the statement
// table (W wraps a class as "(class C x)", a net outside its record as
// "(net N x)").
std::vector<StatementCase> HandWorked() {
  const int G = PCB_RULE_GENERAL, C = PCB_RULE_CLASS, N = PCB_RULE_NET, K = PCB_RULE_CONTROL,
            E = PCB_RULE_DOFILEEND, L = PCB_RULE_QDTLAYER, CC = PCB_RULE_CLASSCLASS;
  // Filled by push_back through the lambda, since the elements of an initializer list are const
  // and a unique_ptr could not be moved out of them.
  std::vector<StatementCase> c;
  auto add = [&](std::unique_ptr<PCBRule> r, int flag, const char* text) { c.push_back({std::move(r), flag, text}); };
  add(Rule(G, 0, "", "", 0.025), 0, "(grid wire 0.025000)");
  add(Rule(G, 1, "", "", 0.05), 0, "(grid via 0.050000)");
  add(Rule(G, 2, "", "Top", 0.01), 0, "(grid wire 0.010000 Top)");
  // An empty text differs from "no rule": parameter 3 is known but puts out nothing for this rule,
  // whereas "no rule" is the answer for child parameters standing alone and for the empty row.
  add(Rule(G, 3, "", "", 0.05), 0, "");
  // The same control rule with both flags: 1 gives the bare setting, 0 puts it inside "(control
  // ...)".
  add(Rule(K, 4), 1, "(same_net_checking on)");
  add(Rule(K, 4), 0, "(control (same_net_checking on))");
  add(Rule(K, 5), 0, "(control (diagonal off))");
  add(Rule(K, 5), 1, "(diagonal off)");
  add(Rule(G, 6, "", "", 0.5), 0, "(rule (limit_way 0.500000))");
  add(Rule(K, 7), 1, "(off_grid off)");
  add(Rule(K, 7), 0, "(control (off_grid off))");
  add(Rule(G, 8, "", "", 0.01), 0, "(rule (clearance 0.010000 (type pad_to_turn_gap)))");
  add(Rule(G, 9, "", "", 0.02), 0, "(rule (clearance 0.020000 (type smd_to_turn_gap)))");
  add(Rule(K, 10), 0, "(control (route_to_fanout_only off))");
  add(Rule(K, 10), 1, "(route_to_fanout_only off)");
  add(Rule(N, 11, "N1"), 0, "(net N1 (rule (junction_type all)))");
  add(Rule(C, 12, "PWR"), 0, "(class PWR (rule (junction_type term_only)))");
  add(Rule(G, 13, "", "", 0.1), 0, "(rule (max_stub 0.100000))");
  // Counts are stored as doubles and cut to whole numbers, not rounded: 3.7 becomes 3 and, two
  // cases on, -3.7 becomes -3, so the cut goes toward zero. 4.99 bends likewise give 4.
  add(Rule(C, 14, "SIG", "", 3.7), 0, "(class SIG (rule (limit_vias 3)))");
  add(Rule(N, 14, "SIG", "", 3.7), 1, "(rule (limit_vias 3))");
  add(Rule(N, 14, "N", "", -3.7), 0, "(net N (rule (limit_vias -3)))");
  add(Rule(N, 15, "N", "", 10), 1, "(rule (max_total_vias 10))");
  add(Rule(C, 16, "C", "", 4.99), 0, "(class C (rule (limit_bends 4)))");
  add(Rule(G, 17, "", "", 2), 0, "(rule (limit_crossing 2))");
  add(Rule(N, 18, "N", "", 0.25), 0, "(net N (rule (max_stagger 0.250000)))");
  // The value picks the order: 0 gives starburst, 1 and 2 give daisy. The child supplies the
  // "(type ...)" part, here balanced for 21 and mid_driven for 20.
  add(With(Rule(N, 19, "CLK", "", 1), Child(21)), 0, "(net CLK (rule (reorder daisy (type balanced))))");
  add(With(Rule(C, 19, "C", "", 1), Child(20)), 0, "(class C (rule (reorder daisy (type mid_driven))))");
  add(Rule(G, 19), 0, "(rule (reorder starburst))");
  // Without a child the blank after "daisy" remains. The texts are compared character for
  // character, so it belongs to the expected result.
  add(Rule(N, 19, "N", "", 2), 1, "(rule (reorder daisy ))");
  add(Rule(N, 19, "N"), 0, "(net N (rule (reorder starburst)))");
  // Parameters that exist only to refine a parent have no statement of their own; the parent
  // writes their part. The same holds for the other Child cases expecting "no rule".
  add(Child(20), 0, "no rule");
  add(Child(21), 0, "no rule");
  add(Rule(C, 22, "C", "", 5), 0, "(class C (circuit (priority 5)))");
  add(Rule(N, 23, "N", "", 0.012), 0, "(net N (rule (width 0.012000)))");
  add(Rule(C, 24, "C", "", 0.008), 0, "(class C (rule (clearance 0.008000)))");
  add(Rule(N, 25, "N"), 0, "(net N (type fix))");
  add(Rule(N, 25, "N"), 1, "(type fix)");
  add(Rule(C, 26, "C", "", 0, 0, "", "VIA20"), 0, "(class C (circuit (use_via VIA20)))");
  // The rule's own layer comes first, then the children's layers in the order they were added:
  // Top, then Inner1 and Bottom.
  add(With(Rule(N, 27, "N", "Top"), Child(27, 0, 0, "Inner1"), Child(27, 0, 0, "Bottom")), 0,
      "(net N (circuit (use_layer Top Inner1 Bottom)))");
  add(Rule(N, 27, "N", "Top"), 1, "(circuit (use_layer Top))");
  add(With(Rule(C, 27, "C", "Top"), Child(27, 0, 0, "Bottom")), 1, "(class C (circuit (use_layer Top Bottom)))");
  add(Rule(C, 28, "C", "Top", 0.01), 0, "(class C (layer_rule Top (rule (width 0.010000))))");
  add(Rule(N, 29, "N", "Bottom", 0.02), 1, "(layer_rule Bottom (rule (clearance 0.020000)))");
  // The name becomes a "select class" in front, and the five children follow as options in their
  // order. An empty name leaves the select out, as the case with only pin_allow shows.
  add(With(Rule(E, 30, "SIG"), Child(31, 0, 0, "Top"), Child(32, 0, 0, "", "TP40"), Child(33, 0.1), Child(34, 0.05),
           Child(35)),
      0, "select class SIG; testpoint (side Top) (use_via TP40) (center_center 0.100000) (grid 0.050000) (pin_allow on)");
  // With flag 1 a line break replaces "; ", so one statement can take two lines. The bracket test
  // has to count its lines accordingly.
  add(Rule(E, 30, "SIG"), 1, "select class SIG\ntestpoint");
  add(With(Rule(E, 30), Child(35)), 0, "testpoint (pin_allow on)");
  for (int id = 31; id <= 35; ++id) add(Child(id), 0, "no rule");
  // The diagonal style is written even though no child asks for it, and it comes after the
  // children's parts. Bends use both values of their child, the others just the first.
  add(With(Rule(E, 36), Child(38, 1.5, 0.5), Child(39, 1.0), Child(40, 2), Child(41, 0.25)), 0,
      "miter (bend 1.500000 0.500000) (pin 1.000000) (tjunction 2.000000) (slant 0.250000) (style diagonal)");
  // The miter rule's own layer goes last, after the style.
  add(Rule(E, 37, "", "Inner1"), 0, "miter (style diagonal) (layer Inner1)");
  for (int id = 38; id <= 41; ++id) add(Child(id), 0, "no rule");
  add(Rule(E, 42), 0, "spread");
  // A zero value is left out of "(extra ...)". With 0 and 0.01 only 0.010000 appears, with 0.02
  // and 0 only 0.020000, with both nonzero both appear, and with two zeros the whole part is
  // missing.
  add(Rule(E, 42, "", "", 0, 0.01), 0, "spread (extra 0.010000)");
  add(With(Rule(E, 42, "", "", 0.02), Child(43), Child(44), Child(45)), 0,
      "spread (extra 0.020000) (type wire_pin) (type wire_smd) (type wire_via)");
  add(Rule(E, 42, "", "", 0.02, 0.01), 0, "spread (extra 0.020000 0.010000)");
  for (int id = 43; id <= 45; ++id) add(Child(id), 0, "no rule");
  add(With(Rule(G, 46), Child(48), Child(47)), 0, "(rule (via_at_smd on (grid on) (fit on)))");
  add(Rule(G, 46), 0, "(rule (via_at_smd on))");
  add(Child(47), 0, "no rule");
  add(Child(48), 0, "no rule");
  // The two blanks after "clearance" are part of the expected text, because the comparison is
  // exact.
  add(Rule(G, 49, "", "", 0.005), 0, "(rule (clearance  0.005000 (type buried_via_gap)))");
  add(Rule(G, 50, "", "", 1), 0, "");
  // With both values zero there is no length to state, so the text is empty and not a pair of
  // placeholders.
  add(Rule(G, 51), 0, "");
  add(Rule(G, 51, "", "", 0, 2.5), 0, "(circuit (length 2.500000 -1))");
  add(With(Rule(G, 51, "", "", 0, 2.5), Child(52)), 0, "(circuit (length 2.500000 -1 (type ratio)))");
  add(Rule(C, 51, "C", "", 3), 0, "(class C (circuit (length -1 3.000000)))");
  add(Rule(N, 51, "N", "", 3, 1), 0, "(net N (circuit (length 3.000000 1.000000)))");
  add(Child(52), 0, "no rule");
  // The kind selects the keyword: a class matches whole nets (match_net_length), a net its
  // connections (match_fromto_length). A tolerance of zero is left out, as in the next case.
  add(Rule(C, 53, "C", "", 0.1), 0, "(class C (circuit (match_net_length on (tolerance 0.100000))))");
  add(Rule(C, 53, "C"), 1, "(class C (circuit (match_net_length on)))");
  add(Rule(N, 53, "N", "", 0.2), 1, "(circuit (match_fromto_length on (tolerance 0.200000)))");
  add(Rule(N, 53, "N"), 1, "(circuit (match_fromto_length on))");
  add(Rule(N, 53, "N", "", 0.2), 0, "(net N (circuit (match_fromto_length on (tolerance 0.200000))))");
  add(Rule(G, 53, "N"), 0, "(net N (circuit (match_fromto_length on)))");
  add(Rule(C, 54, "C", "", 0.02), 0, "(class C (rule (length_gap 0.020000)))");
  add(Rule(N, 55, "N", "", 0.1), 0, "(net N (rule (length_amplitude 0.100000)))");
  add(Rule(G, 56, "", "", 0.062), 0, "(rule (effective_via_length 0.062000))");
  // For a pair the layer argument carries the second net, not a layer. The gap is written for 0.01
  // but dropped for the negative -0.01 in the case after it.
  add(Rule(C, 57, "D_P", "D_N", 0.01), 0, "(pair (nets D_P D_N (gap 0.010000)))");
  add(Rule(C, 57, "D_P", "D_N", -0.01), 0, "(pair (nets D_P D_N))");
  // A delay of zero means no statement at all. The minimum delay below is tried with -0.0, which
  // compares equal to zero and must be treated the same way.
  add(Rule(N, 58, "N"), 0, "");
  add(Rule(N, 58, "N", "", 1.5), 0, "(net N (circuit (max_delay 1.500000)))");
  add(Rule(C, 59, "C", "", 0.5), 0, "(class C (circuit (min_delay 0.500000)))");
  add(Rule(C, 59, "C", "", -0.0), 0, "");
  add(Rule(N, 60, "N", "", 0.17), 1, "(rule (time_length_factor 0.170000))");
  // This parameter is wrapped as a class even when the rule's kind is net or general, so the
  // wrapper cannot be derived from the kind alone.
  add(Rule(N, 61, "C", "", 0.3), 0, "(class C (circuit (match_net_delay on (tolerance 0.300000))))");
  add(Rule(G, 61, "C"), 1, "(class C (circuit (match_net_delay on)))");
  // The layer's name stands in the name field for this kind, and flag 1 leaves the layer wrapper
  // out.
  add(Rule(L, 62, "Inner1", "", 1.2), 1, "(rule (length_factor 1.200000))");
  add(Rule(L, 62, "Inner1", "", 1.2), 0, "(layer Inner1 (rule (length_factor 1.200000)))");
  add(Rule(C, 63, "C", "", 250.9), 0, "(class C (rule (max_noise 250)))");
  // One rule yields three parts: name2 is the shielding net, the first value the width and the
  // second the gap. When both values are zero, as in the class case below, just the shield part
  // remains.
  add(Rule(N, 64, "N", "", 0.01, 0.005, "GND"), 0,
      "(net N (circuit (shield on (use_net GND))) (rule (shield_width 0.010000)) (rule (shield_gap 0.005000)))");
  add(Rule(C, 64, "C", "", 0, 0, "GND"), 0, "(class C (circuit (shield on (use_net GND))))");
  add(Rule(L, 65, "Top", "Inner1", 0.5), 0, "(layer_noise_weight (layer_pair Top Inner1 0.500000))");
  // The children come first in their own order, and the parent's value closes the list as the
  // weight. In the parallel case below the threshold child was added first, so it is written
  // before the gap.
  add(With(Rule(C, 66, "C", "", 1), Child(68, 0.01), Child(69, 0.2)), 0,
      "(class C (rule (tandem_noise (gap 0.010000) (threshold 0.200000) (weight 1.000000))))");
  // The gap child (68) is required. Without it the statement is an error text instead of a rule,
  // whether a threshold is present or, as in the parallel case, no child at all.
  add(With(Rule(C, 66, "C", "", 1), Child(69, 0.2)), 0, "error (no gap for tandem noise)");
  add(With(Rule(N, 67, "N", "", 2), Child(69, 0.1), Child(68, 0.02)), 0,
      "(net N (rule (parallel_noise (threshold 0.100000) (gap 0.020000) (weight 2.000000))))");
  add(Rule(N, 67, "N", "", 2), 0, "error (no gap for parallel noise)");
  add(Child(68), 0, "no rule");
  add(Child(69), 0, "no rule");
  // A class_class rule names its two classes in name and name2. The same parameter on a plain net
  // or class uses the usual wrapper around an identical inner rule.
  add(Rule(CC, 70, "A", "", 0.01, 0.5, "B"), 0,
      "(class_class (classes A B) (rule (tandem_segment (gap 0.010000) (limit 0.500000))))");
  add(Rule(N, 70, "N", "", 0.01, 0.5), 0, "(net N (rule (tandem_segment (gap 0.010000) (limit 0.500000))))");
  add(Rule(C, 71, "C", "", 0.02, 1), 0, "(class C (rule (parallel_segment (gap 0.020000) (limit 1.000000))))");
  add(Rule(CC, 71, "A", "", 0.02, 1, "B"), 0,
      "(class_class (classes A B) (rule (parallel_segment (gap 0.020000) (limit 1.000000))))");
  add(Rule(G, 72), 0, "no rule");
  return c;
}

TEST(RuleStatements, EveryParameterAsWorkedOutByHand) {
  std::set<int> seen;
  for (const StatementCase& c : HandWorked()) {
    EXPECT_EQ(c.rule->Statement(c.flag), c.expected) << c.rule->param->keyword << " flag " << c.flag;
    seen.insert(c.rule->ParamId());
  }
  // The ids run from 0 to 72, so 73 different ones mean that no parameter was forgotten in the
  // table above. A new parameter has to get a case there, and this number has to change with it.
  EXPECT_EQ(seen.size(), 73u);
}

TEST(RuleStatements, BracketsBalancedByAnIndependentChecker) {
  kstv::testing::TestDir t;
  std::string text;
  int lines = 0;
  for (const StatementCase& c : HandWorked())
    for (int flag = 0; flag <= 1; ++flag) {
      // Both flags are run for every case, whatever flag the case itself names, so the checker
      // also gets statements that the hand-worked table does not spell out.
      const std::string s = c.rule->Statement(flag);
      text += s + "\n";
      // One line for the break added here plus one for each break inside the statement: "select
      // class SIG" and "testpoint" on separate lines count as 2. An empty statement still counts
      // as 1.
      lines += 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
  t.write("work/statements.txt", text);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/rule_brackets.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/statements.txt")}, &out, true), 0)
      << out;
  // The number of lines is compared too, so a script that stopped early or read an empty file
  // could not pass.
  EXPECT_EQ(out, "balanced " + std::to_string(lines) + "\n");
  // The checker itself refuses an unbalanced line.
  t.write("work/bad.txt", "(rule (width 1)\n");
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/bad.txt")}, &out, true), 1) << out;
}

TEST(RuleStatements, CutToTheBuffer) {
  auto rule = Rule(PCB_RULE_CLASS, PCB_RULE_MAX_VIAS_PER_CONN, "SIG", "", 3.7);
  // Room for nine characters and the terminating null, which cuts the text in the middle of the
  // class name: "(class SI". The returned pointer must be the caller's buffer, so the call can be
  // used directly as a string.
  char small[10];
  EXPECT_EQ(rule->FormatStatement(small, sizeof small, 0), small);
  EXPECT_STREQ(small, "(class SI");
  char whole[100];
  EXPECT_STREQ(rule->FormatStatement(whole, sizeof whole, 0), "(class SIG (rule (limit_vias 3)))");
}

// --- the board file ---------------------------------------------------------------

struct RulesRead {
  // Holds just the records read with status 0, so after a failure its indexes no longer match
  // those of statuses, which has one entry for each "@rule" record.
  std::vector<std::unique_ptr<PCBRule>> rules;
  std::vector<int> statuses;
  std::vector<std::string> rest;  // the lines that ended each read
};

// Reads every "@rule" record of text as the rule set's reader hands them.
RulesRead ReadAll(const std::string& text) {
  kstv::testing::TestDir t;
  t.write("work/rules.tza", text);
  CManagedFile file(CPathName(t.win("work/rules.tza").c_str()), "rb");
  RulesRead result;
  char line[kLineSize];
  int code = 0;
  char* at = file.ReadLine(line, sizeof line, &code);
  while (at != nullptr) {
    // The comparison covers five characters and ignores case, so "@RULE" starts a record as well.
    if (strncasecmp(at, "@rule", 5) != 0) {
      // A line the rule set's reader decides about.
      result.rest.push_back(at);
      at = file.ReadLine(line, sizeof line, &code);
      continue;
    }
    auto rule = std::make_unique<PCBRule>();
    int status = 0;
    // ReadRecord has to read one line ahead to see where the children end, and it returns that
    // line, or null at the end of the file. The loop therefore goes on with the returned line;
    // another ReadLine here would lose a record.
    at = rule->ReadRecord(nullptr, &file, at, sizeof line, &status);
    result.statuses.push_back(status);
    // A failed rule is not kept: its unique_ptr frees it, with any children already read, at the
    // end of this pass.
    if (status == 0) result.rules.push_back(std::move(rule));
  }
  return result;
}

std::string WriteAll(const std::vector<std::unique_ptr<PCBRule>>& rules) {
  kstv::testing::TestDir t;
  {
    // The inner block ends the file's life before the text is read back. Close is called
    // explicitly so that its result can be checked; the destructor could not report a failure.
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "wb");
    for (const auto& r : rules) EXPECT_EQ(r->WriteRecord(&out), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  return t.read("work/out.tza");
}

TEST(RuleRecord, LinesWithChildrenAsTheWriterPutsThem) {
  std::vector<std::unique_ptr<PCBRule>> rules;
  // The constructor takes name, name2, padstack, layer, but a written line has name, layer, name2,
  // padstack. That is why D_N, given last among the texts here, comes out as the second word after
  // the parameter.
  rules.push_back(std::make_unique<PCBRule>(PCB_RULE_CLASS, PCB_RULE_FST, PCB_RULE_DIFF_PAIR, "D_P", "", "", "D_N",
                                            0.01, 0));
  auto test = std::make_unique<PCBRule>(PCB_RULE_DOFILEEND, PCB_RULE_DFM, PCB_RULE_ADD_TEST_POINT, "SIG", "", "", "",
                                        0, 0);
  auto side = Child(PCB_RULE_TEST_POINT_LAYER, 0, 0, "Top");
  // A child of a child, so that the writer has to produce the "++" mark. The -1 shows that a
  // negative value survives the round trip.
  side->AddChild(Child(PCB_RULE_TEST_POINT_CC_DIST, 0.125, -1));
  test->AddChild(std::move(side));
  test->AddChild(Child(PCB_RULE_TEST_POINT_PADSTACK, 0, 0, "", "TP40"));
  rules.push_back(std::move(test));
  const std::string written = WriteAll(rules);
  EXPECT_EQ(written,
            "@rule class FST diffPair D_P D_N - - 0.010000 0.000000\n"
            "@rule DOFILEEND DFM addTestPoint SIG - - - 0.000000 0.000000\n"
            "+ child ADV testPointLayer - Top - - 0.000000 0.000000\n"
            "++ child ADV testPointCCDist - - - - 0.125000 -1.000000\n"
            "+ child ADV testPointPadstack - - - TP40 0.000000 0.000000\n");
  // Read back: the same rules, and written again the same text.
  RulesRead back = ReadAll(written + "*end\n");
  ASSERT_EQ(back.rules.size(), 2u);
  EXPECT_TRUE(back.rules[0]->Matches(*rules[0]));
  EXPECT_TRUE(back.rules[1]->Matches(*rules[1]));
  ASSERT_EQ(back.rules[1]->ChildCount(), 2);
  EXPECT_EQ(back.rules[1]->ChildAt(0)->ChildCount(), 1);
  EXPECT_EQ(back.rules[1]->ChildAt(1)->padstack, "TP40");
  // The line that ended the last record is handed back and not swallowed, so the caller can still
  // act on "*end".
  EXPECT_EQ(back.rest, std::vector<std::string>{"*end"});
  EXPECT_EQ(WriteAll(back.rules), written);
}

TEST(RuleRecord, AnyCaseKeywordsAndTheDepthOfChildren) {
  // Set up before the reading so that messages sent during it are kept. The empty list checked
  // below shows that the leftover fifth mark line is no error.
  KeptBoardReports reports;
  // "@RULE" at depth 0 and keywords in any case; the chain of five levels
  // ends with a line of five marks, which the fifth level offers at depth 6
  // and hands back, so that it becomes the fourth level's second child.
  RulesRead r = ReadAll(
      "@RULE NET basicnet NET_FIXED CLK - - - 0 0\n"
      "@rule general ADV miter - - - - 0 0\n"
      "+ child ADV miterBends - - - - 1 2\n"
      "++ child ADV miterBends - - - - 1 2\n"
      "+++ child ADV miterBends - - - - 1 2\n"
      "++++ child ADV miterBends - - - - 1 2\n"
      "+++++ child ADV miterBends - - - - 1 2\n"
      "+++++ child ADV miterSlants - - - - 3 0\n"
      "+ child ADV miterPinExits - - - - 4 0\n"
      "*end\n");
  EXPECT_TRUE(reports.client.Texts().empty());
  ASSERT_EQ(r.rules.size(), 2u);
  EXPECT_EQ(r.rules[0]->kind, PCB_RULE_NET);
  EXPECT_EQ(r.rules[0]->category, PCB_RULE_BASICNET);
  EXPECT_EQ(r.rules[0]->ParamId(), PCB_RULE_NET_FIXED);
  EXPECT_EQ(r.rules[0]->name, "CLK");
  const PCBRule* miter = r.rules[1].get();
  ASSERT_EQ(miter->ChildCount(), 2);
  EXPECT_EQ(miter->ChildAt(1)->ParamId(), PCB_RULE_MITER_PIN_EXITS);
  const PCBRule* level = miter->ChildAt(0);
  // Starts at the first level and goes down three times, which ends at the fourth. The ASSERT
  // stops the test before ChildAt(0) is asked of a level without children.
  for (int depth = 2; depth <= 4; ++depth) {
    ASSERT_EQ(level->ChildCount(), 1) << depth;
    level = level->ChildAt(0);
  }
  // level is the fourth: its children are the two five-mark lines.
  ASSERT_EQ(level->ChildCount(), 2);
  EXPECT_EQ(level->ChildAt(0)->ChildCount(), 0);
  EXPECT_EQ(level->ChildAt(1)->ParamId(), PCB_RULE_MITER_SLANTS);
  EXPECT_EQ(r.rest, std::vector<std::string>{"*end"});
}

TEST(RuleRecord, UnknownKeywordsAreReportedAndTheRuleStays) {
  KeptBoardReports reports;
  RulesRead r = ReadAll("@rule cloud ADV traceGrid - - - - 1 0\n"
                         "@rule net SOFT traceGrid - - - - 1 0\n"
                         "@rule net ADV wideness - - - - 1 0\n");
  // An unknown keyword is reported but is no failure: the status stays 0 and the rule is kept with
  // the "none" value in the field concerned, while the other fields are read normally.
  ASSERT_EQ(r.rules.size(), 3u);
  EXPECT_EQ(r.rules[0]->kind, PCB_RULE_KIND_NONE);
  EXPECT_EQ(r.rules[1]->category, PCB_RULE_CATEGORY_NONE);
  EXPECT_EQ(r.rules[2]->ParamId(), PCB_RULE_NOT_FOUND);
  EXPECT_EQ(r.rules[2]->Statement(0), "no rule");
  ASSERT_EQ(reports.client.Texts().size(), 3u);
  EXPECT_TRUE(Reported(reports.client.Texts()[0], "Invalid rule type (rule ignored): ", "cloud"))
      << reports.client.Texts()[0];
  EXPECT_TRUE(Reported(reports.client.Texts()[1], "Invalid rule option (rule ignored): ", "SOFT"));
  EXPECT_TRUE(Reported(reports.client.Texts()[2], "Invalid rule name (rule ignored): ", "wideness"));
  // Written back, the unknown words are dashes, and the lines read back to
  // the same rules (an empty keyword would shift every later word).
  const std::string written = WriteAll(r.rules);
  EXPECT_EQ(written,
            "@rule NONE ADV traceGrid - - - - 1.000000 0.000000\n"
            "@rule net NONE traceGrid - - - - 1.000000 0.000000\n"
            "@rule net ADV - - - - - 1.000000 0.000000\n");
  RulesRead again = ReadAll(written);
  ASSERT_EQ(again.rules.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(again.rules[i]->Matches(*r.rules[i])) << i;
  EXPECT_EQ(WriteAll(again.rules), written);
}

TEST(RuleRecord, MalformedLinesAreSyntaxErrorsAndReadingGoesOn) {
  KeptBoardReports reports;
  // One character more than the longest name that is kept; the end of this test reads 99
  // characters successfully.
  const std::string longName(100, 'n');
  RulesRead r = ReadAll("@rule net ADV traceGrid N - - - 1\n"          // value2 missing
                         "@rule net ADV traceGrid N - - - 1x 0\n"       // not a whole number
                         "@rule net ADV traceGrid N - - - 1e999 0\n"    // beyond a double's range
                         "@rule net ADV traceGrid N - - - 1 nan\n"      // no number
                         "@rule net ADV traceGrid " + longName + " - - - 1 0\n"  // a name too long to keep
                         "@rule net ADV traceGrid N - - - 1 0\n"
                         "+ child ADV daisyMid - - -\n"                 // a bad child: the whole rule goes
                         "@rule net ADV traceGrid GOOD - - - 1 0\n");
  ASSERT_EQ(r.rules.size(), 1u);
  EXPECT_EQ(r.rules[0]->name, "GOOD");
  // Seven records, six of them refused: five for their own line and one for its child's line. Each
  // refusal leaves the reader at the next "@rule", so GOOD is still found.
  EXPECT_EQ(r.statuses, (std::vector<int>{10314, 10314, 10314, 10314, 10314, 10314, 0}));
  ASSERT_EQ(reports.client.Texts().size(), 6u);
  EXPECT_TRUE(Reported(reports.client.Texts()[0], "@rule : syntax error: ", "@rule net ADV traceGrid N - - - 1"))
      << reports.client.Texts()[0];
  EXPECT_TRUE(Reported(reports.client.Texts()[2], "@rule : syntax error: ", "@rule net ADV traceGrid N - - - 1e999 0"))
      << reports.client.Texts()[2];
  // The message quotes the child's line that could not be read, not the line of the rule it
  // belongs to.
  EXPECT_TRUE(Reported(reports.client.Texts()[5], "@rule : syntax error: ", "+ child ADV daisyMid - - -"))
      << reports.client.Texts()[5];
  // A name of 99 characters is kept whole.
  RulesRead kept = ReadAll("@rule net ADV traceGrid " + std::string(99, 'n') + " - - - 1 0\n");
  ASSERT_EQ(kept.rules.size(), 1u);
  EXPECT_EQ(kept.rules[0]->name.size(), 99u);
}

TEST(RuleRecord, ALineThatIsNoRuleIsHandedBackUnread) {
  kstv::testing::TestDir t;
  t.write("work/r.tza", "@netclass A\nnext\n");
  CManagedFile file(CPathName(t.win("work/r.tza").c_str()), "rb");
  char line[kLineSize];
  char* at = file.ReadLine(line, sizeof line);
  PCBRule rule;
  // Starts at a value other than 0 so that the check below proves ReadRecord sets the status even
  // when it reads nothing.
  int status = -1;
  // The very same pointer has to come back with the text untouched, since the caller passes the
  // line on to another reader.
  EXPECT_EQ(rule.ReadRecord(nullptr, &file, at, sizeof line, &status), at);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(at, "@netclass A");
}

// --- equality, validity, copies -------------------------------------------------------

TEST(RuleMatches, NamesWithoutCaseValuesExactlyChildrenByParameter) {
  auto a = Rule(PCB_RULE_NET, PCB_RULE_NET_CLEARANCE, "Clk", "Top", 0.01, 0.02, "x", "Via");
  auto b = Rule(PCB_RULE_NET, PCB_RULE_NET_CLEARANCE, "CLK", "TOP", 0.01, 0.02, "X", "VIA");
  EXPECT_TRUE(a->Matches(*b));
  // The next double above 0.02, the smallest change possible. It shows that values are compared
  // without a tolerance.
  b->value2 = std::nextafter(0.02, 1.0);
  EXPECT_FALSE(a->Matches(*b));
  b->value2 = 0.02;
  b->layer = "";
  EXPECT_FALSE(a->Matches(*b));  // an empty text equals only an empty one
  b->layer = "top";
  b->kind = PCB_RULE_CLASS;
  EXPECT_FALSE(a->Matches(*b));
  b->kind = PCB_RULE_NET;
  // Children: each of a's must match one of b's of its parameter; each of
  // b's needs one of a's of its parameter.
  a->AddChild(Child(PCB_RULE_DAISY_MID, 1));
  EXPECT_FALSE(a->Matches(*b));
  b->AddChild(Child(PCB_RULE_DAISY_MID, 2));
  EXPECT_FALSE(a->Matches(*b));
  b->AddChild(Child(PCB_RULE_DAISY_MID, 1));
  // b now has two children of this parameter, with 2 and 1. The one with 1 matches a's child, and
  // the one with 2 is accepted because a has a child of that parameter.
  EXPECT_TRUE(a->Matches(*b));
  b->AddChild(Child(PCB_RULE_DAISY_BALANCED));
  // The balanced child has no counterpart of its parameter in a, which is enough to make the rules
  // differ.
  EXPECT_FALSE(a->Matches(*b));
}

TEST(RuleMatches, ChildrenInAnotherOrderAreEqualAndAnExtraKindIsNot) {
  auto a = With(Rule(PCB_RULE_NET, PCB_RULE_MITER, "CLK"), Child(PCB_RULE_MITER_BENDS, 1),
                Child(PCB_RULE_MITER_LAYER, 0, 0, "Top"), Child(PCB_RULE_MITER_SLANTS, 2));
  auto b = With(Rule(PCB_RULE_NET, PCB_RULE_MITER, "clk"), Child(PCB_RULE_MITER_SLANTS, 2),
                Child(PCB_RULE_MITER_BENDS, 1), Child(PCB_RULE_MITER_LAYER, 0, 0, "TOP"));
  EXPECT_TRUE(a->Matches(*b));
  EXPECT_TRUE(b->Matches(*a));
  b->AddChild(Child(PCB_RULE_MITER_PIN_EXITS));
  // An additional parameter counts from either side: here it is on the argument, in the next line
  // on the rule that does the comparing.
  EXPECT_FALSE(a->Matches(*b));
  EXPECT_FALSE(b->Matches(*a));
}

TEST(RuleRecord, EmptyTextsAreFourDashes) {
  // Null and empty texts alike go out as "-".
  std::vector<std::unique_ptr<PCBRule>> rules;
  rules.push_back(
      std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_CATEGORY_NONE, PCB_RULE_TRACE_GRID, "", "", "", "", 0, 0));
  // Built with the constructor because the helper fixes the category, and this test also needs
  // NONE and BASIC in the output.
  rules.push_back(std::make_unique<PCBRule>(PCB_RULE_CONTROL, PCB_RULE_BASIC, PCB_RULE_VIA_GRID, nullptr, nullptr,
                                            nullptr, nullptr, 0.5, 0));
  EXPECT_EQ(WriteAll(rules),
            "@rule general NONE traceGrid - - - - 0.000000 0.000000\n"
            "@rule control BASIC viaGrid - - - - 0.500000 0.000000\n");
}

TEST(RuleValidity, LayerRulesAgainstTheDesignsLayers) {
  PCBLayerTable table(0, 1);
  // An empty layer is accepted for the clearance rule but refused for the three parameters that
  // follow, so the check depends on the parameter and not just on whether a layer is given.
  EXPECT_TRUE(Rule(PCB_RULE_NET, PCB_RULE_CLEARANCE_FOR_LAYER, "N")->IsValidFor(&table));
  EXPECT_FALSE(Rule(PCB_RULE_NET, PCB_RULE_WIDTH_FOR_LAYER, "N")->IsValidFor(&table));
  EXPECT_FALSE(Rule(PCB_RULE_NET, PCB_RULE_USE_LAYER, "N")->IsValidFor(&table));
  EXPECT_FALSE(Rule(PCB_RULE_GENERAL, PCB_RULE_GRID_LAYER)->IsValidFor(&table));
  // The default stack's top copper layer is named "Component".
  EXPECT_TRUE(Rule(PCB_RULE_NET, PCB_RULE_WIDTH_FOR_LAYER, "N", "Component")->IsValidFor(&table));
  EXPECT_TRUE(Rule(PCB_RULE_GENERAL, PCB_RULE_GRID_LAYER, "", "Solder")->IsValidFor(&table));
  EXPECT_FALSE(Rule(PCB_RULE_NET, PCB_RULE_WIDTH_FOR_LAYER, "N", "Inner9")->IsValidFor(&table));
  // A pair's second net is not a layer.
  EXPECT_TRUE(Rule(PCB_RULE_CLASS, PCB_RULE_DIFF_PAIR, "D_P", "D_N")->IsValidFor(&table));
  // Children are not looked at.
  auto parent = With(Rule(PCB_RULE_NET, PCB_RULE_USE_LAYER, "N", "Component"), Child(PCB_RULE_USE_LAYER, 0, 0, "Nowhere"));
  // The child names a layer the table lacks, yet the parent is valid. A caller that wants the
  // children checked has to ask them itself.
  EXPECT_TRUE(parent->IsValidFor(&table));
}

TEST(RuleCopies, DeepWithTheirChildrenAndCutNames) {
  auto a = With(Rule(PCB_RULE_NET, PCB_RULE_ROUTING_STYLE, "CLOCK", "", 1), Child(PCB_RULE_DAISY_MID));
  PCBRule copy(*a);
  // Changing the original after the copy was made shows whether the child is shared: the copy must
  // still have the mid-driven child.
  a->ChildAt(0)->SetParam(PCB_RULE_DAISY_BALANCED);
  EXPECT_EQ(copy.ChildAt(0)->ParamId(), PCB_RULE_DAISY_MID);
  PCBRule assigned;
  assigned = copy;
  EXPECT_TRUE(assigned.Matches(copy));
  // Four bytes hold three letters and the null, so "CLOCK" is cut to "CLO". Texts that are not
  // wanted are passed as null with size 0.
  char name[4], layer[8];
  copy.GetNames(name, sizeof name, nullptr, 0, nullptr, 0, layer, sizeof layer);
  EXPECT_STREQ(name, "CLO");
  EXPECT_STREQ(layer, "");
}

}  // namespace autorouter_rule_test
