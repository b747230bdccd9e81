// SimError: what each flag combination writes into the listing, what it adds
// to the message viewer, which run flags it sets, when it shows a dialog,
// the circuit-file form while reading, and the abort path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

namespace {
namespace error_report_test {

class SimErrorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/e.cir", "* errors\n.END\n");
    ASSERT_EQ(RunSetup("e.cir", "e.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    ShownDialogsClear();
  }
  void TearDown() override {
    gReadin.reading = 0;
    ListingCaptureSet(nullptr);
    SetLibIndexRun(false);
    RunTeardown();
  }
  kstv::testing::TestDir dir_;
  std::string listing_;
};

struct FlagCase {
  unsigned flags;
  const char* listing;  // what the listing receives
  int error, warning, stop;
  bool item;            // a message-viewer item is sent
  unsigned itemFlags;   // its severity bits
};

// Derived from the rules: prefix by 0x080 / 0x008 / 0x040 / 0x004; the error
// flag unless warning, raw or 0x020; stop only with 0x010 on an error.
const FlagCase kCases[] = {
    {0x000, "\nERROR -- boom 7", 1, 0, 0, true, 0},
    {0x008, "\nWARNING -- boom 7", 0, 1, 0, true, kMsgWarning},
    {0x004, "\nINTERNAL ERROR -- boom 7", 1, 0, 0, true, 0},
    {0x040, "\nI/O ERROR -- boom 7", 1, 0, 0, true, kMsgInOut},
    {0x044, "\nI/O ERROR -- boom 7", 1, 0, 0, true, kMsgInOut},
    {0x010, "\nERROR -- boom 7", 1, 0, 1, true, kMsgStop},
    {0x020, "\nERROR -- boom 7", 0, 0, 0, true, 0},
    {0x030, "\nERROR -- boom 7", 0, 0, 1, true, kMsgStop},
    {0x018, "\nWARNING -- boom 7", 0, 1, 0, true, kMsgWarning},
    {0x080, "\nboom 7", 0, 0, 0, false, 0},
    {0x100, "", 1, 0, 0, true, 0},
    {0x108, "", 0, 1, 0, true, kMsgWarning},
};

TEST_F(SimErrorRun, FlagCombinations) {
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    listing_.clear();
    RunFlagsClear();
    MsgItemsReset();
    ShownDialogsClear();
    SimError(c.flags, "boom %d", 7);
    EXPECT_EQ(listing_, c.listing);
    EXPECT_EQ(g_runFlags.errorSeen, c.error);
    EXPECT_EQ(g_runFlags.warningSeen, c.warning);
    EXPECT_EQ(g_runFlags.stop, c.stop);
    EXPECT_TRUE(ShownDialogs().empty());  // a listing is open: no dialog
    if (c.item) {
      ASSERT_EQ(MsgItemsSent().size(), 1u);
      EXPECT_EQ(MsgItemsSent()[0].text.find("boom 7"), 0u) << MsgItemsSent()[0].text;
      EXPECT_EQ(MsgItemsSent()[0].flags, c.itemFlags);
    } else {
      EXPECT_TRUE(MsgItemsSent().empty());
    }
  }
  EXPECT_STREQ(GetStatusText(4), "Warning messages generated");
}

TEST_F(SimErrorRun, DialogFlagAndMissingListing) {
  SimError(SE_DIALOG, "look");
  EXPECT_EQ(listing_, "\nERROR -- look");
  ASSERT_EQ(ShownDialogs().size(), 1u);
  EXPECT_EQ(ShownDialogs()[0].text, "ERROR -- look");
  EXPECT_EQ(ShownDialogs()[0].button, "");

  // Without a listing file a warning turns into a dialog (no "Terminate").
  JobCloseFiles();
  ASSERT_FALSE(ListingIsOpen());
  ShownDialogsClear();
  RunFlagsClear();
  SimError(SE_WARNING, "no listing");
  ASSERT_EQ(ShownDialogs().size(), 1u);
  EXPECT_EQ(ShownDialogs()[0].text, "WARNING -- no listing");
  EXPECT_EQ(ShownDialogs()[0].button, "");
  EXPECT_EQ(g_runFlags.warningSeen, 1);
  EXPECT_EQ(g_runFlags.errorSeen, 0);

  // 0x100 keeps it out of the listing and does not call for a dialog.
  ShownDialogsClear();
  SimError(SE_NOLIST, "quiet");
  EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(SimErrorRun, LongMessageIsCutAt1023Characters) {
  std::string text(1500, 'z');
  SimError(SE_RAW, "%s", text.c_str());
  EXPECT_EQ(listing_, "\n" + std::string(1023, 'z'));
}

TEST_F(SimErrorRun, NothingWhileALibraryIndexIsBuilt) {
  SetLibIndexRun(true);
  SimError(0, "silent");
  SimError(SE_ABORT, "silent too");  // does not even abort
  EXPECT_EQ(listing_, "");
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_TRUE(MsgItemsSent().empty());
  EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(SimErrorRun, PendingEchoIsWrittenBeforeTheMessage) {
  std::snprintf(gTok.echo, sizeof gTok.echo, "R1 1 2 1k\n");
  gTok.echoLen = static_cast<int>(std::strlen(gTok.echo));
  SimError(0, "after the line");
  EXPECT_EQ(listing_, "R1 1 2 1k\n\nERROR -- after the line");
  EXPECT_EQ(gTok.echoLen, 0);
}

TEST_F(SimErrorRun, WhileReadingAnErrorTakesTheCircuitFileForm) {
  gReadin.reading = 1;
  gTok.tokenColumn = 4;
  gTok.noSkip = 1;  // nothing to skip: the test has no statement open
  SimError(SE_NOCOUNT | SE_NOLIST, "Bad thing");
  gTok.noSkip = 0;
  gReadin.reading = 0;
  // (column - 1) dashes, '$' under the token, the message.
  EXPECT_EQ(listing_, "---$\nERROR -- Bad thing\n");
  EXPECT_EQ(g_runFlags.errorSeen, 1);  // the circuit-file form counts it
  ASSERT_EQ(MsgItemsSent().size(), 1u);  // one item, no empty one behind it
  EXPECT_EQ(MsgItemsSent()[0].text.find("Bad thing"), 0u);

  // A raw report is never redirected.
  listing_.clear();
  gReadin.reading = 1;
  SimError(SE_RAW, "raw text");
  gReadin.reading = 0;
  EXPECT_EQ(listing_, "\nraw text");
}

TEST_F(SimErrorRun, AbortWritesTheTrailerFreesEverythingAndThrows) {
  // Blocks of a circuit that the abort must give back.
  SymtabInit();
  DevAlloc('r', 64);
  DevAlloc('X', 64);
  StrPoolDup("NET1");
  int code = 0;
  try {
    SimError(SE_ABORT, "fatal %s", "thing");
    ADD_FAILURE() << "SimError returned after an abort";
  } catch (const SimAbort& a) {
    code = a.code();
  }
  EXPECT_EQ(code, 1026);
  EXPECT_EQ(listing_.rfind("\nERROR -- fatal thing\n\nABORTING SIMULATION", 0), 0u) << listing_;
  EXPECT_NE(listing_.find("JOB STATISTICS SUMMARY"), std::string::npos);
  EXPECT_TRUE(ShownDialogs().empty());
  EXPECT_STREQ(GetStatusText(1), "ERROR -- fatal thing");
  EXPECT_STREQ(GetStatusText(2), "Run aborted");
  ASSERT_FALSE(MsgItemsSent().empty());
  EXPECT_TRUE(MsgItemsSent().back().flags & kMsgAbort);
  EXPECT_EQ(g_job, nullptr);
  EXPECT_EQ(g_runRecords.summary, nullptr);
  const MemStats& s = MemGetStats();
  EXPECT_EQ(s.allocCount, s.freeCount) << "the abort left blocks behind";
  // The listing file on disk ends the same way.
  EXPECT_NE(dir_.read("work/e.out").find("ABORTING SIMULATION"), std::string::npos);
}

TEST_F(SimErrorRun, AbortWithoutListingShowsTerminate) {
  JobCloseFiles();
  EXPECT_THROW(SimError(SE_ABORT | SE_DIALOG, "no listing"), SimAbort);
  ASSERT_EQ(ShownDialogs().size(), 1u);
  EXPECT_EQ(ShownDialogs()[0].text, "ERROR -- no listing");
  EXPECT_EQ(ShownDialogs()[0].button, "Terminate");
}

TEST_F(SimErrorRun, AbortWithNoListingFlagWritesNothing) {
  EXPECT_THROW(SimError(SE_ABORT | SE_NOLIST, "unseen"), SimAbort);
  EXPECT_EQ(listing_, "");
  EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(SimErrorRun, StatusLineOfAnAbortIsCutAt80) {
  std::string text(200, 'q');
  EXPECT_THROW(SimError(SE_ABORT | SE_RAW, "%s", text.c_str()), SimAbort);
  EXPECT_EQ(std::string(GetStatusText(1)), std::string(80, 'q'));
}

TEST_F(SimErrorRun, ToOutFileWritesUnchanged) {
  ToOutFile("%s=%d\n", "A", 5);
  EXPECT_EQ(listing_, "A=5\n");
}

}  // namespace error_report_test
}  // namespace
