// Expression encoder: postfix forms (precedence, association, signs, calls),
// argument checks and error texts, V()/I() variables, user-function and
// parameter binding, CASE/DELAY code, stack depths (the evaluator sizes its
// stack from them), record helpers and reference counting.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

namespace {
namespace expression_encoder_test {

class EncExpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/t.cir", "* title\n.END\n");
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    RunFlagsClear();
    RunRecordsAlloc();
    SymtabInit();
    ParamsInit();
  }
  void TearDown() override {
    for (ExpRecord* e : held_) ExpRelease(e);
    held_.clear();
    ListingCaptureSet(nullptr);
    CircuitFree();
    ExpHistoryFreeAll();
    EvalStacksFree();
    RunRecordsFree();
    EXPECT_EQ(RunTeardown(), 0) << "blocks not freed";
  }

  // Encodes; keeps the record for the teardown.
  ExpRecord* Enc(const std::string& text, int flags = kExpFlagsPlain) {
    ExpRecord* e = ExpEncode(text.c_str(), flags, nullptr, nullptr, nullptr);
    if (e) held_.push_back(e);
    return e;
  }
  ExpRecord* EncVars(const std::string& text, int flags = kExpFlagsSource) {
    ExpRecord* e = ExpEncode(text.c_str(), flags, nullptr, &varCount_, vars_);
    if (e) held_.push_back(e);
    return e;
  }
  // A defined global numeric parameter with a value.
  ParamRecord* Define(const char* name, double value) {
    ParamRecord* rec = AddParam(name, ST_MARK_DEFINED, kParamGlobal);
    EXPECT_NE(rec, nullptr);
    if (rec) rec->value = value;
    return rec;
  }
  bool Has(const std::string& what) const { return listing_.find(what) != std::string::npos; }

  std::string listing_;
  std::vector<ExpRecord*> held_;
  ExpVariable vars_[kExpMaxVariables] = {};
  int varCount_ = -1;
  kstv::testing::TestDir dir_;
};

// Postfix text of a record: constants by value, parameters by stored name,
// variables as vK, opcodes by their table names (NEG for the negation).
std::string Postfix(const ExpRecord* e) {
  std::string out;
  auto add = [&](const std::string& s) {
    if (!out.empty()) out += ' ';
    out += s;
  };
  char buf[64];
  for (int i = 0; i < e->codeLen; ++i) {
    ExpWord w = e->code[i];
    if (w == kOpEnd) {
      EXPECT_EQ(i, e->codeLen - 1) << "end mark before the last word";
      break;
    }
    if (w >= 0) {
      add("v" + std::to_string(w));
      continue;
    }
    ExpWord arg = (i + 1 < e->codeLen) ? e->code[i + 1] : 0;
    switch (w) {
      case kOpConst:
        std::snprintf(buf, sizeof buf, "%g", e->operands[arg].num);
        add(buf);
        ++i;
        break;
      case kOpTextConst:
        add(std::string("\"") + e->operands[arg].text + "\"");
        ++i;
        break;
      case kOpParam:
      case kOpTextParam:
        add(ExpWordToPtr<ParamRecord>(arg)->symbol->name);
        ++i;
        break;
      case kOpFuncCall:
        add(std::string(ExpWordToPtr<ParamRecord>(arg)->symbol->name) + "()");
        ++i;
        break;
      case kOpFuncArg:
        add("%" + std::to_string(arg));
        ++i;
        break;
      case kOpJumpIfFalse:
        add("JF" + std::to_string(arg));
        ++i;
        break;
      case kOpJump:
        add("JMP" + std::to_string(arg));
        ++i;
        break;
      case kOpDelay:
      case kOpDdt:
      case kOpSdt:
      case kOpDigOr:
      case kOpDigXor:
      case kOpDigAnd:
        add(ExpOpName(static_cast<int>(w)));
        ++i;
        break;
      case kOpDigNot:
        add("~");
        ++i;
        break;
      case kOpBoolNot:
        add("~");
        break;
      case kOpNeg:
        add("NEG");
        break;
      default: {
        const char* name = ExpOpName(static_cast<int>(w));
        add(name ? name : "?" + std::to_string(w));
      }
    }
  }
  return out;
}

TEST_F(EncExpTest, PostfixForms) {
  struct Case {
    const char* text;
    int flags;
    const char* postfix;
  } cases[] = {
      {"2*3+4*5", 1, "2 3 * 4 5 * +"},
      // Equal operators associate to the left: (8/4)/2 and (2**3)**2.
      {"8/4/2", 1, "8 4 / 2 /"},
      {"2**3**2", 1, "2 3 PWR 2 PWR"},
      {"2^3", 1, "2 3 PWR"},
      {"2*3**2", 1, "2 3 2 PWR *"},
      {"2**3*2", 1, "2 3 PWR 2 *"},
      // + is tried before -, * before /.
      {"A+B-C", 1, "A B C - +"},
      {"A-B+C", 1, "A B - C +"},
      {"A-B-C", 1, "A B - C -"},
      {"A*B/C", 1, "A B C / *"},
      // A sign at the first character never splits.
      {"-X*2", 1, "X NEG 2 *"},
      {"2*-X", 1, "2 X NEG *"},
      {"+3", 1, "3"},
      {"1E-3", 1, "0.001"},
      {"2.5K", 1, "2500"},
      {"{A+B}", 1, "A B +"},
      {"|A+B|", 1, "A B +"},
      {"(A+B)*C", 1, "A B + C *"},
      {"{ (A + B) * { C } }", 1, "A B + C *"},
      {"SIN(X)+PWR(2,3)", 1, "X SIN 2 3 PWR +"},
      {"sqrt ( 4 )", 1, "4 SQRT"},
      {"atan2(1,2)+arctan(1)", 1, "1 2 ATAN2 1 ATAN +"},
      {"LOG10(X)+LOG(X)", 1, "X LOG10 X LOG +"},
      {"LIMIT(X,5,1)", 1, "X 5 1 LIMIT"},
      {"MAX(1,MIN(2,3))", 1, "1 2 3 MIN MAX"},
      {"M(X)+ABS(X)", 1, "X ABS X ABS +"},
      // TABLE pushes its argument count last; pairs stay in written order
      // (the evaluator sorts them).
      {"TABLE(X,1,10,0,0,1,20)", 1, "X 1 10 0 0 1 20 7 TABLE"},
      {"IF(X>1,1/X,0)", 1, "X 1 > 1 X / 0 IF"},
      {"IF(X>=1&X<2,1,0)", 1, "X 1 >= X 2 < & 1 0 IF"},
      {"TIME*2", kExpFlagsSource, "TIME 2 *"},
      {"X1.TIME", kExpFlagsSource, "TIME"},
      {"1/(1+S)", kExpFlagsLaplace, "1 1 S + /"},
      {"%0*%1", kExpFlagsFunc, "%0 %1 *"},
      {"\"ab\"+\"c d\"", 4, "\"ab\" \"c d\" +"},
      {"TEXTINT(2.4)+T", 4, "2.4 TEXTINT T +"},
      {"TRUE|FALSE&TRN_LH", 6, "TRUE FALSE TRN_LH & |"},
      {"~TRUE==FALSE", 6, "TRUE ~ FALSE =="},
      {"'1&'0|'X", 8, "'1 '0 & 'X |"},
  };
  for (const Case& c : cases) {
    ExpRecord* e = Enc(c.text, c.flags);
    ASSERT_NE(e, nullptr) << c.text << "\n" << listing_;
    EXPECT_EQ(Postfix(e), c.postfix) << c.text;
    EXPECT_EQ(e->kind, c.flags) << c.text;
    EXPECT_EQ(e->refs, 1);
  }
  EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
}

TEST_F(EncExpTest, ConstantsAreShared) {
  ExpRecord* e = Enc("2*2+2+3");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Postfix(e), "2 2 * 2 + 3 +");
  EXPECT_EQ(e->operandCount, 2);
}

TEST_F(EncExpTest, DigitalOperatorsGetResultHolders) {
  ExpRecord* e = Enc("~'1^'0", 8);
  ASSERT_NE(e, nullptr);
  // '1 ~ holder '0 ^ holder: two zeroed kind-8 holders.
  EXPECT_EQ(Postfix(e), "'1 ~ '0 ^");
  ASSERT_EQ(e->operandCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(e->operands[i].kind, kOperandDigHolder);
    for (unsigned char b : e->operands[i].raw) EXPECT_EQ(b, 0);
  }
}

// Texts that are no expression fail without a message (the caller reports
// "Missing or invalid expression"); the others report their own text.
TEST_F(EncExpTest, ErrorTexts) {
  struct Case {
    const char* text;
    int flags;
    const char* message;  // null: no message
  } cases[] = {
      {"(A+B", 1, "Mismatched parentheses"},
      {"A+B)", 1, "Mismatched parentheses"},
      {")A+B(", 1, "Mismatched parentheses"},
      {"TIME*2", 1, "TIME not allowed in this context"},
      {"S*2", kExpFlagsSource, "LaPlace variable (S) not allowed in this context"},
      {"TABLE(X,0,0,1)", 1, "Invalid number of arguments to function TABLE"},
      {"TABLE(X,0)", 1, "Invalid number of arguments to function TABLE"},
      {"PWR(1)", 1, "Invalid number of arguments to function PWR"},
      {"SIN(1,2)", 1, "Too many arguments to function SIN"},
      {"LIMIT(1,2,3,4)", 1, "Too many arguments to function LIMIT"},
      {"V(1)", kExpFlagsSource, "Node voltages and/or currents not allowed in this context"},
      {"2*", 1, nullptr},
      {"*2", 1, nullptr},
      {"", 1, nullptr},
      {"2(3)", 1, nullptr},
      {"V(1)", 1, nullptr},
      {"\"ab\"", 1, nullptr},
  };
  for (const Case& c : cases) {
    listing_.clear();
    EXPECT_EQ(Enc(c.text, c.flags), nullptr) << c.text;
    if (c.message) {
      EXPECT_TRUE(Has(c.message)) << c.text << " gave:\n" << listing_;
    } else {
      EXPECT_EQ(listing_, "") << c.text;
    }
  }
}

// Malformed texts of every type give null (or a value), never a crash or a
// stray write; the run goes on.
TEST_F(EncExpTest, MalformedTextsAreRefusedSafely) {
  const char* texts[] = {"V(",   "V()",     "I()",      "V(1,2,3)", "V(,)",     "()",     "(())",
                         "-",    "+",       "%",        "%x",       "\"",       "\"a",    "\"a\"b\"",
                         "TABLE()", "CASE(,,)", "DELAY(,,)", "F(,)",  ",",        "1,2",    "1++2",
                         "**",   "^^",      "~",        "'",        "==",       "a==",    "IF(,,)",
                         "V(a)(b)", "SIN()", "MIN(1,)", "\"(\"",  "{}",       "||",     "|"};
  const int flags[] = {1, 4, 6, 8, 11, kExpFlagsSource, kExpFlagsFunc};
  for (const char* t : texts)
    for (int f : flags) {
      ExpRecord* e = ExpEncode(t, f, nullptr, &varCount_, vars_);
      if (e) {
        EXPECT_EQ(e->code[e->codeLen - 1], kOpEnd) << t;
      }
      ExpRelease(e);
    }
  // An interface node outside a subcircuit expansion.
  listing_.clear();
  EXPECT_EQ(Enc("2#", 6), nullptr);
  EXPECT_TRUE(Has("Invalid interface node in expression")) << listing_;
}

TEST_F(EncExpTest, UndefinedParameterWhenDefinitionRequired) {
  Define("W", 2);
  ASSERT_NE(Enc("W*2", 0x11), nullptr);
  EXPECT_EQ(Enc("W*Q", 0x11), nullptr);
  EXPECT_TRUE(Has("Undefined parameter used in expression")) << listing_;
}

TEST_F(EncExpTest, ParametersBindToRecords) {
  ParamRecord* w = Define("W", 3);
  ExpRecord* e = Enc("W*W+Z");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code[0], kOpParam);
  EXPECT_EQ(ExpWordToPtr<ParamRecord>(e->code[1]), w);
  // An unknown name becomes a numeric reference record.
  ParamRecord* z = FindParamRecord("Z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->type, kParamRef);
  EXPECT_EQ(z->symbol->mark, ST_MARK_REFERENCED);
  // Inside instance X1 a name refers to X1.W.
  gSymtab.prefix = "X1.";
  ExpRecord* local = Enc("W+1");
  gSymtab.prefix.clear();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(Postfix(local), "X1.W 1 +");
  // A text name in a text expression is a text reference.
  ExpRecord* t = Enc("NAME+\"x\"", 4);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code[0], kOpTextParam);
  EXPECT_EQ(FindParamRecord("NAME")->type, kParamTextRef);
}

TEST_F(EncExpTest, UserFunctionCalls) {
  // A call before the definition makes a forward reference whose count the
  // definition must then match.
  ExpRecord* e = Enc("F(1,X)+2");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Postfix(e), "1 X F() 2 +");
  ParamRecord* f = FindParamRecord("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->argCount, 2);
  EXPECT_EQ(f->symbol->mark, ST_MARK_REFERENCED);

  ParamRecord* g = AddParam("G", ST_MARK_DEFINED, kParamGlobal);
  ASSERT_NE(g, nullptr);
  g->argCount = 2;
  g->isFunction = 1;
  ASSERT_NE(Enc("G(1,2)"), nullptr);
  EXPECT_EQ(Enc("G(1)"), nullptr);
  EXPECT_TRUE(Has("Invalid number of arguments to function G")) << listing_;
  listing_.clear();
  EXPECT_EQ(Enc("G(1,2,3)"), nullptr);
  EXPECT_TRUE(Has("Too many arguments to function G")) << listing_;
}

TEST_F(EncExpTest, NodeVoltagesAndCurrents) {
  ExpRecord* e = EncVars("V(a,b)*2+v(A,B)+V(OUT)+I(VIN)+V(0)");
  ASSERT_NE(e, nullptr) << listing_;
  // V(a,b) and v(A,B) share index 0; V(0) is the constant 0.
  EXPECT_EQ(Postfix(e), "v0 2 * v0 + v1 + v2 + 0 +");
  ASSERT_EQ(varCount_, 3);
  EXPECT_EQ(vars_[0].kind, kVarVoltage);
  EXPECT_STREQ(vars_[0].text, "V(a,b)");
  EXPECT_EQ(vars_[0].length, 6);
  EXPECT_EQ(vars_[0].node1, STFindName(gSymtab.analog, "a")->number);
  EXPECT_EQ(vars_[0].node2, STFindName(gSymtab.analog, "b")->number);
  EXPECT_EQ(vars_[1].node2, 1);  // single node: against ground
  EXPECT_EQ(vars_[2].kind, kVarCurrent);
  ASSERT_NE(vars_[2].device, nullptr);
  EXPECT_STREQ(vars_[2].device->name, "VIN");
  EXPECT_EQ(vars_[2].device->cls, 'v');
  EXPECT_EQ(vars_[2].device->mark, ST_MARK_REFERENCED);
  // I() of a device that has no current variable is no reference.
  EXPECT_EQ(EncVars("I(R1)"), nullptr);
}

// I(x) names a device only where its current is a branch unknown of the
// matrix: the voltage sources E, H and V and the inductor L (in either case);
// the other letters and a name that starts with no letter are no reference.
TEST_F(EncExpTest, CurrentsOnlyOfBranchDevices) {
  const struct {
    const char* text;
    int cls;  // symbol class of the device, 0: no reference
  } cases[] = {{"I(E1)", 'e'}, {"I(h2)", 'h'}, {"I(L3)", 'l'}, {"I(v4)", 'v'}, {"I(F1)", 0},
               {"I(G1)", 0},   {"I(I1)", 0},   {"I(C1)", 0},   {"I(T1)", 0},   {"I(1A)", 0}};
  for (const auto& c : cases) {
    ExpRecord* e = EncVars(c.text);
    if (c.cls == 0) {
      EXPECT_EQ(e, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.text << listing_;
    ASSERT_EQ(varCount_, 1) << c.text;
    EXPECT_EQ(vars_[0].kind, kVarCurrent) << c.text;
    ASSERT_NE(vars_[0].device, nullptr) << c.text;
    EXPECT_EQ(vars_[0].device->cls, c.cls) << c.text;
  }
}

TEST_F(EncExpTest, EightyFirstVariableIsRefused) {
  std::string text;
  for (int k = 1; k <= 80; ++k) text += (k > 1 ? "+" : "") + std::string("V(N") + std::to_string(k) + ")";
  ExpRecord* e = EncVars(text);
  ASSERT_NE(e, nullptr) << listing_;
  EXPECT_EQ(varCount_, 80);
  // Another reference to a recorded node is no new variable.
  EXPECT_NE(EncVars(text + "+V(n1)"), nullptr);
  EXPECT_EQ(varCount_, 80);
  EXPECT_FALSE(Has("Too many variables in expression"));
  EXPECT_EQ(EncVars(text + "+V(N81)"), nullptr);
  EXPECT_TRUE(Has("Too many variables in expression")) << listing_;
}

TEST_F(EncExpTest, CaseAndDelay) {
  // Word layout: TRUE -75 d DELAY i -76 e FALSE -75 d DELAY i -76 e DELAY i -73 end
  //  index:       0    1  2   3   4  5  6   7    8  9  10  11 12 13 14  15 16  17
  // A false condition skips its delay and jump (4 words); each jump lands on -73.
  ExpRecord* e = Enc("CASE(TRUE,DELAY(1,2,3),FALSE,DELAY(4,5,6),DELAY(7,8,9))", 11);
  ASSERT_NE(e, nullptr) << listing_;
  EXPECT_EQ(Postfix(e), "TRUE JF4 DELAY JMP9 FALSE JF4 DELAY JMP2 DELAY CASE");
  EXPECT_EQ(e->codeLen, 18);
  EXPECT_EQ(e->stackDepth, 1);
  ASSERT_EQ(e->operandCount, 3);
  EXPECT_EQ(e->operands[1].kind, kOperandDelay);
  EXPECT_EQ(e->operands[1].delay[1].value, 5.0f);
  EXPECT_EQ(e->operands[1].delay[1].expr, nullptr);

  // A slot that is no number holds its own numeric expression.
  Define("A", 1);
  ExpRecord* d = Enc("DELAY(1,A*2,3)", 11);
  ASSERT_NE(d, nullptr);
  ExpRecord* slot = d->operands[0].delay[1].expr;
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(Postfix(slot), "A 2 *");
  EXPECT_EQ(d->operands[0].delay[1].value, 0.0f);

  EXPECT_EQ(Enc("CASE(TRUE,DELAY(1,2,3))", 11), nullptr);
  EXPECT_TRUE(Has("Invalid number of arguments to function CASE")) << listing_;
  EXPECT_EQ(Enc("DELAY(1,2,3,4)", 11), nullptr);
  EXPECT_TRUE(Has("Too many arguments to function DELAY")) << listing_;
}

TEST_F(EncExpTest, DdtAndSdtGetHistorySlots) {
  ExpRecord* e = Enc("DDT(X)+SDT(X)", kExpFlagsSource);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Postfix(e), "X DDT X SDT +");
  ASSERT_EQ(e->code[2], kOpDdt);
  ASSERT_EQ(e->code[6], kOpSdt);
  EXPECT_GE(e->code[3], 1);
  EXPECT_NE(e->code[3], e->code[7]);
  EXPECT_NE(ExpHistoryFind(static_cast<int>(e->code[3])), nullptr);
}

// The evaluator's stack is sized from the recorded depth: it must never be
// below what a run pushes.
TEST_F(EncExpTest, StackDepth) {
  struct Case {
    const char* text;
    int depth;
  } cases[] = {
      {"2", 1},
      {"2*3+4*5", 3},        // 2 3 * 4 5 * +: three cells before the second *
      {"1+(2+(3+(4+5)))", 5},
      {"(((1+2)+3)+4)+5", 2},
      {"LIMIT(X,1,2)+1", 3},
      {"IF(X>1,2,3)*4", 3},
      {"TABLE(X,0,0,1,1)+1", 6},  // x, four values, the count
      // A user function call counts as keeping its arguments and pushing its
      // result: an upper bound (really 2 cells here), and 1 for no arguments.
      {"FN2(1,2)+3", 4},
      {"FN0()", 1},
  };
  for (const Case& c : cases) {
    ExpRecord* e = Enc(c.text);
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(e->stackDepth, c.depth) << c.text;
    EXPECT_EQ(ExpStackDepth(e), c.depth) << c.text;
  }
}

// A TABLE of 40 pairs needs 82 cells (x, 80 values, the count): more than the
// evaluator's 80-cell step, so the depth must be recorded and honoured.
TEST_F(EncExpTest, LongTableAndDeepNesting) {
  Define("X", 79.5);
  std::string table = "TABLE(X";
  for (int k = 0; k < 40; ++k) table += "," + std::to_string(2 * k) + "," + std::to_string(k);
  ExpRecord* e = Enc(table + ")");
  ASSERT_NE(e, nullptr) << listing_;
  EXPECT_EQ(e->stackDepth, 82);
  // x = 79.5 lies between (78, 39) and (80, ...) past the last row: the last
  // row (78, 39) is taken, y = 39.
  EXPECT_DOUBLE_EQ(EvalExp(e, 0, nullptr, nullptr), 39.0);

  // A 41st pair is refused when read.
  EXPECT_EQ(Enc(table + ",82,41)"), nullptr);
  EXPECT_TRUE(Has("Too many arguments to function TABLE")) << listing_;

  // 300 nested sums: 301 cells; the value counts the ones.
  std::string deep = "1";
  for (int k = 0; k < 300; ++k) deep = "1+(" + deep + ")";
  ExpRecord* d = Enc(deep);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->stackDepth, 301);
  EXPECT_DOUBLE_EQ(EvalExp(d, 0, nullptr, nullptr), 301.0);
}

// Balanced sum of n ones: shallow nesting, 3n-1 code words with the end mark.
std::string BalancedSum(int n) {
  if (n == 1) return "1";
  return "(" + BalancedSum(n / 2) + ")+(" + BalancedSum(n - n / 2) + ")";
}

TEST_F(EncExpTest, TooComplexIsReportedNotOverflowed) {
  // 5000 ones: 14999 words fit the 16384-word buffer; 6000 (17999) do not.
  ExpRecord* fits = Enc(BalancedSum(5000));
  ASSERT_NE(fits, nullptr) << listing_.substr(0, 400);
  EXPECT_EQ(fits->codeLen, 3 * 5000);
  EXPECT_EQ(Enc(BalancedSum(6000)), nullptr);
  EXPECT_TRUE(Has("Expression too complex")) << listing_.substr(0, 400);
  // A chain nested thousands deep is refused the same way, without
  // exhausting the program's stack.
  listing_.clear();
  std::string chain = "1";
  for (int k = 0; k < 5000; ++k) chain += "+1";
  EXPECT_EQ(Enc(chain), nullptr);
  EXPECT_TRUE(Has("Expression too complex")) << listing_.substr(0, 400);
}

TEST_F(EncExpTest, ValuesThroughTheEvaluator) {
  Define("X", 0.5);
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2*3+4*5", 26},
      {"8/4/2", 1},
      {"2**3**2", 64},  // (2**3)**2
      {"-X*2", -1},
      {"2*-X", -1},
      {"1E-3", 0.001},
      // Pairs sorted by x, the later duplicate x dropped: same as (0,0),(1,10).
      {"TABLE(X,1,10,0,0,1,20)", 5},
      {"TABLE(-1,1,10,0,0,1,20)", 0},
      {"TABLE(2,1,10,0,0,1,20)", 10},
      {"LIMIT(7,5,1)", 5},
      {"LIMIT(-7,5,1)", 1},
  };
  for (const Case& c : cases) {
    ExpRecord* e = Enc(c.text);
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_NEAR(EvalExp(e, 0, nullptr, nullptr), c.value, 1e-12) << c.text;
  }
}

TEST_F(EncExpTest, ReferenceCounting) {
  Define("A", 1);
  const MemStats before = MemGetStats();
  ExpRecord* e = ExpEncode("DELAY(1,A*2,3)", 11, nullptr, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->refs, 1);
  ExpRecord* copy = ExpAddRef(e);
  EXPECT_EQ(copy, e);
  EXPECT_EQ(e->refs, 2);
  // A release with another holder keeps the record and gives it back.
  EXPECT_EQ(ExpRelease(copy), e);
  EXPECT_EQ(e->refs, 1);
  // A combination shares the delay sub-expression, so it outlives e.
  ExpRecord* joined = ExpApplyUnary(kOpNeg, e);
  ASSERT_NE(joined, nullptr);
  ExpRecord* slot = e->operands[0].delay[1].expr;
  EXPECT_EQ(slot->refs, 2);
  EXPECT_EQ(ExpRelease(e), nullptr);
  EXPECT_EQ(slot->refs, 1);
  EXPECT_EQ(joined->operands[0].delay[1].expr, slot);
  EXPECT_EQ(ExpRelease(joined), nullptr);
  // Everything made here is freed again.
  const MemStats after = MemGetStats();
  EXPECT_EQ(after.allocCount - after.freeCount, before.allocCount - before.freeCount);
  EXPECT_EQ(ExpAddRef(nullptr), nullptr);
  EXPECT_EQ(ExpRelease(nullptr), nullptr);
}

TEST_F(EncExpTest, CombineApplyLinear) {
  ExpRecord* left = Enc("2*A");
  ExpRecord* right = Enc("3+4");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  ExpRecord* c = ExpCombine(kOpSub, left, right);
  ASSERT_NE(c, nullptr);
  held_.push_back(c);
  EXPECT_EQ(Postfix(c), "2 A * 3 4 + -");
  EXPECT_EQ(c->operandCount, 3);
  EXPECT_EQ(c->kind, 1);
  EXPECT_EQ(c->stackDepth, 3);

  ExpRecord* u = ExpApplyUnary(kOpSin, left);
  ASSERT_NE(u, nullptr);
  held_.push_back(u);
  EXPECT_EQ(Postfix(u), "2 A * SIN");

  const double k[] = {3, 4, 5};
  ExpRecord* lin = ExpLinear(3, k);
  ASSERT_NE(lin, nullptr);
  held_.push_back(lin);
  EXPECT_EQ(Postfix(lin), "v0 3 * v1 4 * + v2 5 * +");
  EXPECT_EQ(lin->kind, kExpFlagsSource);
  EXPECT_EQ(lin->stackDepth, 3);
  double values[] = {1, 10, 100};
  double deriv[3] = {};
  EXPECT_NEAR(EvalExp(lin, 3, values, deriv), 3 + 40 + 500, 1e-9);
}

TEST_F(EncExpTest, UsesLaplace) {
  ParamRecord* p = AddParam("P", ST_MARK_DEFINED, kParamGlobal);
  ParamRecord* q = AddParam("Q", ST_MARK_DEFINED, kParamGlobal);
  ASSERT_TRUE(p && q);
  p->expr = ExpEncode("Q*2", 1, nullptr, nullptr, nullptr);
  q->expr = ExpEncode("1/S", kExpFlagsLaplace, nullptr, nullptr, nullptr);
  EXPECT_EQ(ExpUsesLaplace(Enc("P+1")), kExpFlagsLaplace);  // through P, then Q
  EXPECT_EQ(ExpUsesLaplace(Enc("1+2")), kExpFlagsPlain);
  EXPECT_EQ(ExpUsesLaplace(nullptr), 0);
  // A cycle of parameters ends the walk instead of looping.
  ParamRecord* a = AddParam("CA", ST_MARK_DEFINED, kParamGlobal);
  ParamRecord* b = AddParam("CB", ST_MARK_DEFINED, kParamGlobal);
  a->expr = ExpEncode("CB", 1, nullptr, nullptr, nullptr);
  b->expr = ExpEncode("CA", 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(ExpUsesLaplace(a->expr), kExpFlagsPlain);
}

TEST_F(EncExpTest, NamesAndTables) {
  EXPECT_STREQ(ExpOpName(kOpPwr), "PWR");
  EXPECT_STREQ(ExpOpName(kOpAdd), "+");
  EXPECT_STREQ(ExpOpName(kOpGt), ">");
  EXPECT_STREQ(ExpOpName(kOpAtan), "ATAN");
  EXPECT_EQ(ExpOpName(kOpNeg), nullptr);
  EXPECT_EQ(ExpOpName(5), nullptr);
  // Every argument-less name is a defined parameter of the circuit.
  for (int r = kExpFuncCallable; r < kExpFuncCount; ++r) {
    ParamRecord* rec = FindParamRecord(kExpFuncTable[r].name);
    ASSERT_NE(rec, nullptr) << kExpFuncTable[r].name;
    EXPECT_EQ(rec->symbol->mark, ST_MARK_DEFINED);
  }
  char text[] = " a + \"b c\"\t*\n2 ";
  SqueezeBlanks(text);
  EXPECT_STREQ(text, "a+\"b c\"*2");
}

TEST_F(EncExpTest, TokenReaderHookEncodes) {
  EXPECT_EQ(gTokenExprEncoder, &ExpEncodeToken);
  ExpRecord* e = gTokenExprEncoder("{2*3}", 1);
  ASSERT_NE(e, nullptr);
  held_.push_back(e);
  EXPECT_EQ(Postfix(e), "2 3 *");
}

}  // namespace expression_encoder_test
}  // namespace
