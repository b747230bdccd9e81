// Tokenizer of circuit files: statements and tokens, continuation lines,
// comments, quoted and expression tokens, line limits, the caret report
// forms in the listing and the listing echo.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"

namespace {
namespace tokens_test {

using Statement = std::vector<std::string>;

// A run on a circuit file whose text each test gives; the listing is captured.
class TokenRun : public ::testing::Test {
 protected:
  void Open(const std::string& text) {
    dir_.write("work/t.cir", text);
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    running_ = true;
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    RunFlagsClear();
    RunRecordsAlloc();
    StrPoolStart();
    TokenBufferInit();
    start_ = TokenStart();
  }
  void TearDown() override {
    if (!running_) return;
    ListingCaptureSet(nullptr);
    gTok.inputKind = kInputCircuit;
    TokenBufferFree();
    TokenRebuildFree();
    StrPoolFree();
    RunRecordsFree();
    RunTeardown();
  }

  // Reading goes on from the stream of kind, at a new statement.
  static void ReadOnFrom(int kind) {
    gTok.inputKind = kind;
    gTok.state = kStmtEnded;
    gTok.endOfInput = 0;
  }
  // Reads one statement to its end (the line that ended it is then held).
  void ReadOneStatement() {
    FirstToken();
    while (NextToken() == kStmtInside) {
    }
  }

  // Reads every statement to the end of input.
  std::vector<Statement> ReadAll() {
    std::vector<Statement> all;
    for (int guard = 0; guard < 1000; ++guard) {
      int st = NextToken();
      while (st == kStmtEnded || st == kStmtNewLine) st = NextToken();
      if (st == kStmtEndOfInput) break;
      Statement s;
      while (st == kStmtInside) {
        s.push_back(gTok.token);
        st = NextToken();
      }
      all.push_back(s);
      if (st == kStmtEndOfInput) break;
    }
    return all;
  }

  // Reads the next statement's first token.
  void FirstToken() {
    int st = NextToken();
    while (st == kStmtEnded || st == kStmtNewLine) st = NextToken();
    ASSERT_EQ(st, kStmtInside);
  }

  kstv::testing::TestDir dir_;
  std::string listing_;
  int start_ = 0;
  bool running_ = false;
};

TEST_F(TokenRun, StatementsSeparatorsAndComments) {
  Open("Title line\n"
       "R1 1 2 10K\n"
       "C1 2 0 1u ; trailing remark\n"
       "* a comment line\n"
       "   * an indented comment line\n"
       "V1 1 0 DC=5 (x, y)\n"
       "D1 [a]:b#c\n");
  ASSERT_EQ(start_, 0);
  EXPECT_STREQ(g_runRecords.summary->title, "Title line");
  std::vector<Statement> want = {
      {"R1", "1", "2", "10K"},
      {"C1", "2", "0", "1u"},
      {"V1", "1", "0", "DC", "5", "x", "y"},
      {"D1", "a", "b", "c"},
  };
  EXPECT_EQ(ReadAll(), want);
  EXPECT_EQ(g_runFlags.errorSeen, 0);
}

TEST_F(TokenRun, ContinuationLinesJoinAcrossEmptyAndRemarkLines) {
  Open("t\n"
       "R1 1\n"
       "\n"
       "; remark\n"
       "* comment\n"
       "  +  2 10K\n"
       "+R=3\n"
       "C1 2 0 1p\n");
  std::vector<Statement> want = {{"R1", "1", "2", "10K", "R", "3"}, {"C1", "2", "0", "1p"}};
  EXPECT_EQ(ReadAll(), want);
}

TEST_F(TokenRun, StatementEndIsOneCallWithEmptyTokenThenNextStatement) {
  Open("t\nR1 1 2\nC1 3 4\n");
  FirstToken();
  EXPECT_STREQ(gTok.token, "R1");
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(NextToken(), kStmtEnded);
  EXPECT_STREQ(gTok.token, "");
  EXPECT_EQ(gTok.tokenLen, 0);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "C1");
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_EQ(NextToken(), kStmtEndOfInput);
  EXPECT_EQ(NextToken(), kStmtEndOfInput);
}

TEST_F(TokenRun, QuotedBracedAndBarredTokens) {
  Open("t\n"
       "X1 \"a b;c\" R{x} {a + {b}} |p q| \"\"\n"
       "E1 1 0 VALUE={V(1)*\n"
       "+   2 }\n"
       "B1 {\"a b\"}\n");
  FirstToken();
  struct Want {
    const char* text;
    int cls;
  };
  // ';' inside quotes is not stored: it is a class-4 character.
  const Want row1[] = {{"\"a bc\"", kClassQuote},
                       {"R{x}", kClassName},
                       {"{a + {b}}", kClassBraceOpen},
                       {"|p q|", kClassBar},
                       {"\"\"", kClassQuote}};
  for (const Want& w : row1) {
    ASSERT_EQ(NextToken(), kStmtInside);
    EXPECT_STREQ(gTok.token, w.text);
    EXPECT_EQ(gTok.tokenClass, w.cls);
  }
  EXPECT_EQ(NextToken(), kStmtEnded);
  // An expression open at a line end goes on behind the '+' and its blanks.
  std::vector<Statement> want = {{"E1", "1", "0", "VALUE", "{V(1)*2 }"}, {"B1", "{\"a b\"}"}};
  EXPECT_EQ(ReadAll(), want);
  EXPECT_EQ(g_runFlags.errorSeen, 0);
}

TEST_F(TokenRun, UnclosedQuoteIsReportedUnderItsColumnAndSkipsTheStatement) {
  Open("t\n"
       "R1 1 2 \"abc\n"
       "+ 4 5\n"
       "C1 1 0 1\n");
  FirstToken();
  NextToken();
  NextToken();
  EXPECT_EQ(NextToken(), kStmtEnded);
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  std::vector<Statement> want = {{"C1", "1", "0", "1"}};
  EXPECT_EQ(ReadAll(), want);
  // The '"' stands in column 8: seven dashes, then the '$' under it; the
  // continuation line belongs to the skipped statement.
  EXPECT_EQ(listing_,
            "R1 1 2 \"abc\n"
            "-------$\n"
            "ERROR -- Quoted strings must fit on one line\n"
            "+ 4 5\n"
            "C1 1 0 1\n");
  ASSERT_FALSE(MsgItemsSent().empty());
  EXPECT_NE(MsgItemsSent().front().text.find("Quoted strings must fit on one line"), std::string::npos);
}

TEST_F(TokenRun, ClosingBraceInsideQuotesIsAnError) {
  Open("t\nB1 {\"}\"}\nC1 1 0 1\n");
  FirstToken();
  EXPECT_EQ(NextToken(), kStmtEnded);
  EXPECT_NE(listing_.find("---$\nERROR -- Quoted strings must fit on one line\n"), std::string::npos);
  std::vector<Statement> want = {{"C1", "1", "0", "1"}};
  EXPECT_EQ(ReadAll(), want);
}

TEST_F(TokenRun, OpenExpressionFollowedByANewStatement) {
  Open("t\nE1 1 0 {a+\nR2 1 2 3\n");
  FirstToken();
  NextToken();
  NextToken();
  EXPECT_EQ(NextToken(), kStmtEnded);
  EXPECT_NE(listing_.find("-------$\nERROR -- End of expression not seen\n"), std::string::npos);
  std::vector<Statement> want = {{"R2", "1", "2", "3"}};
  EXPECT_EQ(ReadAll(), want);
}

TEST_F(TokenRun, LineLengthLimit) {
  std::string s133(133, 'A');
  std::string s132(132, 'B');
  Open("t\n" + s133 + "\n" +      // too long
       "*" + s133 + "\n" +        // a comment may be longer
       "R1 1 2 3 ;" + std::string(130, 'x') + "\n" +  // a ';' line is cut
       s132 + "\n");              // exactly 132 fits
  int st = NextToken();
  EXPECT_EQ(st, kStmtNewLine);
  EXPECT_EQ(gTok.state, kStmtNewLine);
  EXPECT_EQ(listing_, s133 + "\n$\nERROR -- Line too long. Limit is 132 characters.\n");
  std::vector<Statement> want = {{"R1", "1", "2", "3"}, {s132}};
  EXPECT_EQ(ReadAll(), want);
  EXPECT_EQ(g_runFlags.errorSeen, 1);
}

TEST_F(TokenRun, TabExpandsToTheNextMultipleOfEightForTheCaret) {
  Open("t\nR1\tX\n");
  FirstToken();
  ASSERT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "X");
  // TAB in column 3 fills columns 3..8 with blanks: X stands in column 9.
  EXPECT_EQ(gTok.tokenColumn, 9);
  ReadinError("bad");
  EXPECT_EQ(listing_, "R1      X\n--------$\nERROR -- bad\n");
}

TEST_F(TokenRun, ControlCharactersAndHighCodesAreDroppedAndLastLineNeedsNoLineEnd) {
  Open("t\r\nR1\r 1\x01 2\xe9\r\nC1 2 3");
  EXPECT_STREQ(g_runRecords.summary->title, "t");
  std::vector<Statement> want = {{"R1", "1", "2"}, {"C1", "2", "3"}};
  EXPECT_EQ(ReadAll(), want);
}

TEST_F(TokenRun, TitleForms) {
  Open("\nR1 1 2 3\n");
  EXPECT_EQ(start_, 0);
  EXPECT_STREQ(g_runRecords.summary->title, " ");
}

TEST_F(TokenRun, EmptyFileAndTitleWithoutLineEndGiveEndOfInput) {
  Open("");
  EXPECT_EQ(start_, -1);
  EXPECT_EQ(gTok.state, kStmtEndOfInput);
  EXPECT_EQ(NextToken(), kStmtEndOfInput);
}

TEST_F(TokenRun, OnlyATitleWithoutLineEnd) {
  Open("just a title");
  EXPECT_EQ(start_, -1);
}

TEST_F(TokenRun, ExtraTextOnLine) {
  Open("t\nR1 1 2 3 4\nC1 1 0 1\n");
  FirstToken();
  NextToken();
  NextToken();
  NextToken();
  StatementEnd();
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  // The superfluous token "4" stands in column 10.
  EXPECT_EQ(listing_, "R1 1 2 3 4\n---------$\nERROR -- Extra text on line\n");
  EXPECT_EQ(gTok.state, kStmtEnded);
  // A complete statement gives no report.
  FirstToken();
  NextToken();
  NextToken();
  NextToken();
  StatementEnd();
  EXPECT_EQ(listing_.find("ERROR", listing_.find("Extra") + 5), std::string::npos);
}

TEST_F(TokenRun, WarningFormNeitherSkipsNorSetsTheErrorFlag) {
  Open("t\nR1 1 2 3\n");
  FirstToken();
  NextToken();
  ReadinWarning("careful");
  EXPECT_EQ(listing_, "R1 1 2 3\n---$\nWARNING -- careful\n");
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "2");
}

TEST_F(TokenRun, NoSkipKeepsTheRestOfTheStatement) {
  Open("t\nR1 1 2 3\n");
  FirstToken();
  gTok.noSkip = 1;
  SendMessageHelpID(__FILE__, __LINE__, 1206);
  ReadinErrorMissing("model");
  gTok.noSkip = 0;
  EXPECT_NE(listing_.find("$\nERROR -- Missing model\n"), std::string::npos);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "1");
  ASSERT_FALSE(MsgItemsSent().empty());
  EXPECT_TRUE(MsgItemsSent().back().flags & kMsgMissing);
}

TEST_F(TokenRun, ExpressionModeMakesParenthesesBracesAndCommaANameCharacter) {
  Open("t\nf(a,b) (x y, z) g\n");
  ExpressionMode(1);
  std::vector<Statement> want = {{"f(a,b)", "(x y, z)", "g"}};
  EXPECT_EQ(ReadAll(), want);
  ExpressionMode(0);
}

TEST_F(TokenRun, MarkAndRestoreReadTheSameTokensAgain) {
  Open("t\nR1 1\n+ 2\nC1 3\n");
  FirstToken();
  TokenBookmark mark;
  TokenMark(&mark);
  std::vector<std::string> first;
  for (int i = 0; i < 3; ++i) {
    NextToken();
    first.push_back(gTok.token);
  }
  TokenRestore(&mark);
  std::vector<std::string> again;
  for (int i = 0; i < 3; ++i) {
    NextToken();
    again.push_back(gTok.token);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(again, first);
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "C1");
}

TEST_F(TokenRun, QuotedTextJoinsAdjacentPartsAndCutsUnquotedAtSemicolon) {
  Open("t\n.LIB \"C:\\lib\\\" \"a;b.lib\" ; \"x\" rest\n.LIB name.lib;tail more\n");
  FirstToken();
  EXPECT_EQ(ReadQuotedText(), kStmtInside);
  EXPECT_STREQ(gTok.token, "C:\\lib\\a;b.libx");
  // The first unquoted token was given back.
  EXPECT_EQ(NextToken(), kStmtInside);
  EXPECT_STREQ(gTok.token, "rest");
  EXPECT_EQ(NextToken(), kStmtEnded);
  FirstToken();
  EXPECT_EQ(ReadQuotedText(), kStmtInside);
  EXPECT_STREQ(gTok.token, "name.lib");
  // The name characters are back to normal afterwards.
  EXPECT_EQ(gTok.classOf[static_cast<unsigned char>(';')], kClassEol);
  EXPECT_EQ(gTok.classOf[static_cast<unsigned char>(':')], kClassSep);
}

TEST_F(TokenRun, FileNames) {
  // A quoted name may be joined from parts on continuation lines; 260
  // characters are too many.
  Open("t\n.INC sub\\f.inc ; remark\n.INC \"a b.inc\"\n.INC ; none\n.INC \"" + std::string(100, 'n') +
       "\"\n+ \"" + std::string(100, 'n') + "\"\n+ \"" + std::string(60, 'n') + "\"\n");
  FirstToken();
  UtlPath path;
  ASSERT_EQ(ReadFileName(&path), 1);
  EXPECT_STREQ(path.GetGivenName().GetText(), "sub\\f.inc");
  EXPECT_EQ(NextToken(), kStmtEnded);
  FirstToken();
  ASSERT_EQ(ReadFileName(&path), 1);
  EXPECT_STREQ(path.GetGivenName().GetText(), "a b.inc");
  StatementEnd();
  FirstToken();
  EXPECT_EQ(ReadFileName(&path), 0);
  EXPECT_NE(listing_.find("-----$\nERROR -- Missing file name\n"), std::string::npos);
  FirstToken();
  EXPECT_EQ(ReadFileName(&path), 0);
  EXPECT_NE(listing_.find("ERROR -- File name too long\n"), std::string::npos);
}

TEST_F(TokenRun, ValueReaders) {
  Open("t\nR1 2.2K bad {x*2} |y|\nR2\n");
  FirstToken();
  double v = 0;
  ExpRecord* e = reinterpret_cast<ExpRecord*>(1);
  EXPECT_EQ(ReadRealOrExpr(&v, &e), 1);
  EXPECT_DOUBLE_EQ(v, 2200.0);
  EXPECT_EQ(e, nullptr);
  // A bad number reports "Invalid number" and then "Bad value".
  EXPECT_EQ(ReadRealOrExpr(&v, &e), 0);
  EXPECT_NE(listing_.find("R1 2.2K bad {x*2} |y|\n--------$\nERROR -- Invalid number\n--------$\nERROR -- Bad value\n"),
            std::string::npos);
  FirstToken();
  EXPECT_EQ(ReadRealOrExpr(&v, &e), 0);
  EXPECT_NE(listing_.find("ERROR -- Missing value\n"), std::string::npos);
}

ExpRecord* FakeEncoder(const char* text, int flags) {
  static std::string lastText;
  static int lastFlags;
  lastText = text;
  lastFlags = flags;
  return std::string(text) == "{ok}" || std::string(text) == "|ok|" ? reinterpret_cast<ExpRecord*>(&lastFlags)
                                                                     : nullptr;
}

TEST_F(TokenRun, ExpressionValuesGoThroughTheEncoder) {
  Open("t\nR1 {ok} |ok| plain \"quoted\"\nR2 {bad}\n");
  const TokenExprEncoder encoder = gTokenExprEncoder;
  gTokenExprEncoder = FakeEncoder;
  FirstToken();
  double v = 5;
  ExpRecord* e = nullptr;
  EXPECT_EQ(ReadRealOrExpr(&v, &e), 1);
  EXPECT_NE(e, nullptr);
  EXPECT_EQ(v, 0.0);
  char* text = nullptr;
  EXPECT_EQ(ReadTextOrExpr(&text, &e), 0);
  EXPECT_NE(e, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ReadTextOrExpr(&text, &e), 0);
  EXPECT_EQ(e, nullptr);
  EXPECT_STREQ(text, "plain");
  EXPECT_EQ(ReadTextOrExpr(&text, &e), 0);
  EXPECT_STREQ(text, "quoted");
  EXPECT_EQ(ReadTextOrExpr(&text, &e), kStmtEnded);
  FirstToken();
  float f = 1;
  EXPECT_EQ(ReadFloatOrExpr(&f, &e), 0);
  EXPECT_NE(listing_.find("ERROR -- Missing or invalid expression\n"), std::string::npos);
  gTokenExprEncoder = encoder;
}

TEST_F(TokenRun, TokenWriteWrapsPastColumnFifty) {
  Open("t\nR1 " + std::string(30, 'a') + " " + std::string(30, 'b') + " {" + std::string(20, 'c') +
       " + " + std::string(40, 'd') + "}\n");
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  gTok.writeColumn = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == 0)
      FirstToken();
    else
      NextToken();
    TokenWrite(0, out);
  }
  TokenWrite(10, out);
  std::rewind(out);
  std::string got;
  for (int c; (c = std::fgetc(out)) != EOF;) got += static_cast<char>(c);
  std::fclose(out);
  // "R1 " + 30 a + " " ends in column 34; 30 b would pass 50: break first.
  // The braced token does not fit either; it is broken after the first blank
  // met past column 50.
  std::string want = "R1 " + std::string(30, 'a') + " \n+ " + std::string(30, 'b') + " {" +
                     std::string(20, 'c') + " \n+ + " + std::string(40, 'd') + "} \n";
  EXPECT_EQ(got, want);
}

TEST_F(TokenRun, RebuiltStatementCarriesTheInstancePrefix) {
  Open("t\nR1 1 2 10K\nC1 2 0 1u\n");
  TokenRebuildStart("X1.", 1);
  ReadAll();
  TokenRebuildStop();
  EXPECT_EQ(listing_, "X1.R1 1 2 10K\nX1.C1 2 0 1u\n");
}

// The prefixing hands a name's mapped form over by the token's place in the
// statement; a token read otherwise than the text handed over keeps its
// text (the reader had set the token buffer to some other text).
TEST_F(TokenRun, RebuiltStatementShowsTheNamesHandedOver) {
  Open("t\nR1 5 IN 5\n");
  TokenRebuildStart("X1.", 1);
  FirstToken();
  NextToken();
  TokenRebuildName(kRebuildLastToken, "5", "X1.5");  // the node just read
  NextToken();
  TokenRebuildName(kRebuildLastToken, "OTHER", "X1.OTHER");  // not the token read
  NextToken();                                                // the value 5 stays
  TokenRebuildName(2, "IN", "TOP");  // a kept token, by its place
  TokenRebuildStop();
  EXPECT_EQ(listing_, "X1.R1 X1.5 TOP 5\n");
}

// A message in mid-statement shows the statement so far above it; the rest
// follows it as a continuation. A held rebuild (an expansion not listed)
// writes a statement only with a message, and only what came before it;
// tokens read ahead and given back are listed once.
TEST_F(TokenRun, RebuiltStatementsAroundAMessage) {
  const struct {
    int listed;
    const char* want;
  } cases[] = {
      {1, "X1.R1 1 2\n$\nERROR -- bad\n+ 3 4\nX1.C1 1 0 1\n"},
      {0, "X1.R1 1 2\n$\nERROR -- bad\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    listing_.clear();
    Open("t\nR1 1 2 3 4\nC1 1 0 1\n");
    TokenRebuildStart("X1.", c.listed);
    FirstToken();
    NextToken();
    TokenBookmark mark;
    TokenMark(&mark);
    NextToken();  // read ahead, given back
    TokenRestore(&mark);
    NextToken();
    gTok.tokenColumn = 1;
    gTok.noSkip = 1;
    ReadinError("bad");
    gTok.noSkip = 0;
    ReadAll();
    TokenRebuildStop();
    EXPECT_EQ(listing_, c.want);
    TearDown();
    running_ = false;
  }
}

// The '$' of a message stands under the offending token as the rebuilt
// statement above it lists it, or as far behind the last token as the place
// read is behind it: "3" is read in column 10 of "R1 5 MID 3" and listed in
// column 17 of "X1.R1 IN X1.MID 3"; the line end (column 11) gives column
// 18. A held rebuild writes its heading with the first message only, and
// drops it when no message comes.
TEST_F(TokenRun, CaretStandsUnderTheTokenAsTheRebuiltStatementListsIt) {
  const std::string messages = "HEAD\nX1.R1 IN X1.MID 3\n" + std::string(16, '-') + "$\nERROR -- bad\n" +
                               std::string(17, '-') + "$\nERROR -- missing\n";
  const struct {
    int listed;
    std::string want;
  } cases[] = {
      {1, messages + "X1.C1 1 0 1\n"},
      {0, messages},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    listing_.clear();
    Open("t\nR1 5 MID 3\nC1 1 0 1\n");
    TokenRebuildStart("X1.", c.listed, "HEAD\n");
    FirstToken();
    NextToken();
    TokenRebuildName(kRebuildLastToken, "5", "IN");
    NextToken();
    TokenRebuildName(kRebuildLastToken, "MID", "X1.MID");
    NextToken();
    gTok.noSkip = 1;
    ReadinError("bad");
    ASSERT_EQ(NextToken(), kStmtEnded);
    ReadinError("missing");
    gTok.noSkip = 0;
    ReadAll();
    TokenRebuildStop();
    TokenRebuildStart("X2.", 0, "HEAD2\n");
    TokenRebuildStop();
    EXPECT_EQ(listing_, c.want);
    TearDown();
    running_ = false;
  }
}

TEST_F(TokenRun, HoldModeListsLinesOnlyWithAReport) {
  Open("t\nR1 1 2 3\nC1 1 0 1\n");
  EchoSetMode(kEchoHold);
  ReadOneStatement();
  EXPECT_EQ(listing_, "");
  FirstToken();
  ReadinError("bad");
  EXPECT_EQ(listing_, "R1 1 2 3\nC1 1 0 1\n$\nERROR -- bad\n");
  EchoSetMode(kEchoWrite);
}

TEST_F(TokenRun, HeldTextKeepsTheNewestLinesWithinItsLimit) {
  // Ten comment lines of 120 characters with their line ends (121 bytes
  // each) and the 9-byte statement line: 1219 bytes, more than the 1024
  // held. Dropping the two oldest lines leaves 8 * 121 + 9 = 977 bytes.
  std::string text = "t\n";
  for (int i = 0; i < 10; ++i) text += "*" + std::string(119, static_cast<char>('a' + i)) + "\n";
  Open(text + "R1 1 2 3\n");
  EchoSetMode(kEchoHold);
  FirstToken();
  ReadinError("bad");
  EchoSetMode(kEchoWrite);
  std::string want;
  for (int i = 2; i < 10; ++i) want += "*" + std::string(119, static_cast<char>('a' + i)) + "\n";
  EXPECT_EQ(listing_, want + "R1 1 2 3\n$\nERROR -- bad\n");
}

TEST_F(TokenRun, RebuiltStatementBreaksBeforeColumnSeventy) {
  Open("t\nR1 " + std::string(30, 'a') + " " + std::string(30, 'b') + " 3\n");
  TokenRebuildStart("X1.X2.", 1);
  ReadAll();
  TokenRebuildStop();
  // "X1.X2.R1 " + 30 a ends in column 39; " " + 30 b would reach column 70.
  EXPECT_EQ(listing_, "X1.X2.R1 " + std::string(30, 'a') + "\n+ " + std::string(30, 'b') + " 3\n");
}

TEST_F(TokenRun, LibraryFileDropsTheCommentsAtItsEnd) {
  Open("t\n");
  dir_.write("work/l.lib", "* head\n.MODEL D1 D\n* tail one\n* tail two\n");
  FILE* lib = std::fopen("l.lib", "rb");
  ASSERT_NE(lib, nullptr);
  gTok.kindStream[kInputLibrary] = lib;
  ReadOnFrom(kInputLibrary);
  std::vector<Statement> want = {{".MODEL", "D1", "D"}};
  EXPECT_EQ(ReadAll(), want);
  EXPECT_EQ(listing_, "* head\n.MODEL D1 D\n");
  gTok.inputKind = kInputCircuit;
  gTok.kindStream[kInputLibrary] = nullptr;
  std::fclose(lib);
}

TEST_F(TokenRun, PwlPointFilesStartAStatementOnEveryLineAndReportNothing) {
  Open("t\n");
  dir_.write("work/p.txt", "0 1\n+1 2\n");
  FILE* pwl = std::fopen("p.txt", "rb");
  ASSERT_NE(pwl, nullptr);
  gTok.kindStream[kInputPwl] = pwl;
  ReadOnFrom(kInputPwl);
  std::vector<Statement> want = {{"0", "1"}, {"+1", "2"}};
  EXPECT_EQ(ReadAll(), want);
  ReadinError("ignored");
  EXPECT_EQ(listing_, "");
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  gTok.inputKind = kInputCircuit;
  gTok.kindStream[kInputPwl] = nullptr;
  std::fclose(pwl);
}

// Offsets of the CRLF file below, counted by hand: "t\r\n" is 3 bytes, so
// R1 starts at 3; "R1 1 2 1K\r\n" is 11 (to 14), "+ 3\r\n" 5 (C1 at 19),
// "C1 2 0 1u\r\n" 11 (the comment at 30), "*c\r\n" 4 (V1 at 34) and
// "V1 1 0 1\r\n" 10 (the end at 44).
constexpr char kPlacesCircuit[] = "t\r\nR1 1 2 1K\r\n+ 3\r\nC1 2 0 1u\r\n*c\r\nV1 1 0 1\r\n";

TEST_F(TokenRun, PositionsHandedOutStayTheLineStartsWhileALineIsHeld) {
  Open(kPlacesCircuit);
  FILE* in = TokenStream();
  ASSERT_NE(in, nullptr);
  FirstToken();
  EXPECT_EQ(gTok.lineStart, 3);
  while (NextToken() == kStmtInside) {
  }
  // The C1 line was read to end R1 and is held: the reader stands at its start.
  EXPECT_EQ(TokenTell(in), 19);
  FirstToken();
  EXPECT_STREQ(gTok.token, "C1");
  EXPECT_EQ(gTok.lineStart, 19);
  while (NextToken() == kStmtInside) {
  }
  EXPECT_EQ(TokenTell(in), 34);
  TokenBookmark mark;
  TokenMark(&mark);
  EXPECT_EQ(mark.offset, 34);
  std::vector<Statement> v1 = {{"V1", "1", "0", "1"}};
  EXPECT_EQ(ReadAll(), v1);
  EXPECT_EQ(TokenTell(in), 44);
  TokenRestore(&mark);
  EXPECT_EQ(ReadAll(), v1);
}

TEST_F(TokenRun, ASeekOrAMoveBehindTheReaderDropsTheHeldLine) {
  Open(kPlacesCircuit);
  FILE* in = TokenStream();
  ASSERT_NE(in, nullptr);
  ReadOneStatement();
  // C1 is held; a seek to V1 reads on from there.
  ASSERT_EQ(TokenSeek(in, 34), 0);
  std::vector<Statement> v1 = {{"V1", "1", "0", "1"}};
  EXPECT_EQ(ReadAll(), v1);

  // The same with a stream moved directly while another stream was read:
  // the reader goes on where the stream now stands.
  ASSERT_EQ(TokenSeek(in, 3), 0);
  gTok.state = kStmtEnded;
  gTok.endOfInput = 0;
  ReadOneStatement();
  EXPECT_EQ(TokenTell(in), 19);
  dir_.write("work/l.lib", ".MODEL D1 D\n.MODEL D2 D\n");
  FILE* lib = std::fopen("l.lib", "rb");
  ASSERT_NE(lib, nullptr);
  gTok.kindStream[kInputLibrary] = lib;
  ReadOnFrom(kInputLibrary);
  std::vector<Statement> models = {{".MODEL", "D1", "D"}, {".MODEL", "D2", "D"}};
  EXPECT_EQ(ReadAll(), models);
  gTok.kindStream[kInputLibrary] = nullptr;
  TokenForgetStream(lib);
  std::fclose(lib);
  std::fseek(in, 34, SEEK_SET);
  ReadOnFrom(kInputCircuit);
  EXPECT_EQ(ReadAll(), v1);
}

TEST_F(TokenRun, AHeldLineWaitsWhileAnotherStreamIsRead) {
  Open(kPlacesCircuit);
  FILE* in = TokenStream();
  ASSERT_NE(in, nullptr);
  ReadOneStatement();
  // The library's first statement ends on its second line, which is held
  // in its turn; the circuit's C1 line stays held meanwhile.
  dir_.write("work/l.lib", ".MODEL D1 D\n.MODEL D2 D\n");
  FILE* lib = std::fopen("l.lib", "rb");
  ASSERT_NE(lib, nullptr);
  gTok.kindStream[kInputLibrary] = lib;
  gTok.inputKind = kInputLibrary;
  gTok.state = kStmtEnded;
  ReadOneStatement();
  EXPECT_EQ(TokenTell(lib), 12);  // ".MODEL D1 D\n" is 12 bytes
  EXPECT_EQ(TokenTell(in), 19);
  gTok.inputKind = kInputCircuit;
  gTok.state = kStmtEnded;
  std::vector<Statement> rest = {{"C1", "2", "0", "1u"}, {"V1", "1", "0", "1"}};
  EXPECT_EQ(ReadAll(), rest);
  ReadOnFrom(kInputLibrary);
  std::vector<Statement> d2 = {{".MODEL", "D2", "D"}};
  EXPECT_EQ(ReadAll(), d2);
  gTok.inputKind = kInputCircuit;
  gTok.kindStream[kInputLibrary] = nullptr;
  TokenForgetStream(lib);
  std::fclose(lib);
}

}  // namespace tokens_test
}  // namespace
