// The trace segment's "@seg" line read through the net's segment list and
// written back, and its autorouter "wire" block. Expected texts are worked
// by hand from the line layout ("%.8g" keeps eight significant digits).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace segment_record_test {

// Text makes the trip through real files in a temporary directory: Read writes the text out,
// fetches the first line itself and hands the rest to the list's reader, while Write lets the list
// fill a file and returns its contents. Faults reach client_, which stands in the shared reporter
// from SetUp to TearDown, so a test can compare the status and the message alike.
class SegmentRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = BoardDiagReporter().SetViewerClient(&client_);
    BoardDiagReporter().SetContext("*net, GND");
    BoardDiagReporter().SetSubContext(0);
    ctx_.layers = &table_;
    top_ = table_.FindByName("Component", 0);
    bottom_ = table_.FindByName("Solder", 0);
  }
  void TearDown() override {
    // The reporter outlives the fixture; leaving client_ in it would leave a pointer to a
    // destroyed object.
    BoardDiagReporter().SetViewerClient(previous_);
    BoardDiagReporter().SetContext(nullptr);
  }
  // Reads the text's "@seg" lines into the list; the line that ended them
  // ("<eof>" at the end of the file).
  std::string Read(const std::string& text, SegmentIter* list, int* status) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    // The list's reader takes over a line already read into the buffer and hands back the first
    // line that is not its own, so a caller can go on from there without reading it twice.
    char* first = file.ReadLine(line, sizeof line, &code);
    char* next = list->ReadRecords(&ctx_, &file, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  std::string Write(SegmentIter* list) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(list->WriteRecords(&ctx_, &out), 0);
      // Closing inside the block puts any buffered text into the file before it is read back, and
      // a failed close shows up as a test failure.
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }

  kstv::testing::TestDir dir_;
  KeepingViewerClient client_;
  CMessageViewerClient* previous_ = nullptr;
  PCBLayerTable table_{0, 1};
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* bottom_ = nullptr;
};

struct ReadCase {
  const char* text;
  const char* layer;  // null: nothing kept
  double x1, y1, x2, y2, width, clearance;
  int isProtected;
};

TEST_F(SegmentRecord, ReadsTheFieldsOfALine) {
  // The last row has both ends at (1, 1): a segment of no length is still kept when read. It also
  // shows the keyword taken in capitals and the words after the P ignored.
  const ReadCase cases[] = {
      {"@seg Component 0.1 0.2 0.3 0.4 0.012 0.008 P\n", "Component", 0.1, 0.2, 0.3, 0.4, 0.012, 0.008, 1},
      // Without the clearance: 0.
      {"@seg Component 0.1 0.2 0.3 0.4 0.012\n", "Component", 0.1, 0.2, 0.3, 0.4, 0.012, 0.0, 0},
      {"@seg Component 0.1 0.2 0.3 0.4 0.012 0 -\n", "Component", 0.1, 0.2, 0.3, 0.4, 0.012, 0.0, 0},
      // Only a capital P protects; any word beginning with it does.
      {"@seg Component 0.1 0.2 0.3 0.4 0.012 0 p\n", "Component", 0.1, 0.2, 0.3, 0.4, 0.012, 0.0, 0},
      {"@seg Component 0.1 0.2 0.3 0.4 0.012 0 Protected\n", "Component", 0.1, 0.2, 0.3, 0.4, 0.012, 0.0, 1},
      // The layer name without regard to case; CRLF and tabs.
      {"@seg\tsolder -1.5 2 3 -4 0.02 0.001 P\r\n", "Solder", -1.5, 2, 3, -4, 0.02, 0.001, 1},
      {"@SEG Component 1 1 1 1 0.01 0 P extra words\n", "Component", 1, 1, 1, 1, 0.01, 0.0, 1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    SegmentIter list;
    int status = 0;
    // The line after the record has another keyword, so it must end the list and come back whole.
    EXPECT_EQ(Read(std::string(c.text) + "*next\n", &list, &status), "*next");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list.Count(), 1);
    PCBSegment* s = list.First();
    ASSERT_NE(s->layer, nullptr);
    EXPECT_STREQ(s->layer->GetName(), c.layer);
    EXPECT_DOUBLE_EQ(s->x1, c.x1);
    EXPECT_DOUBLE_EQ(s->y1, c.y1);
    EXPECT_DOUBLE_EQ(s->x2, c.x2);
    EXPECT_DOUBLE_EQ(s->y2, c.y2);
    EXPECT_DOUBLE_EQ(s->width, c.width);
    EXPECT_DOUBLE_EQ(s->clearance, c.clearance);
    EXPECT_EQ(s->IsProtected(), c.isProtected);
  }
  EXPECT_TRUE(client_.records.empty());
}

TEST_F(SegmentRecord, AShortLineOrAnUnknownLayerIsReportedOnceAndNotKept) {
  const char* lines[] = {
      "@seg Component 0.1 0.2 0.3 0.4",      // four numbers
      "@seg Component",                      // none
      "@seg",                                // no layer
      "@seg Nowhere 0.1 0.2 0.3 0.4 0.01 0 P",  // a layer the table lacks
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    // Each faulty line must leave exactly one record, so those of the line before are cleared
    // first.
    client_.Clear();
    SegmentIter list;
    int status = 0;
    // The list stops at the fault; the line after the faulty one comes back.
    EXPECT_EQ(Read("@seg Component 0 0 1 0 0.01\n" + std::string(text) + "\n*next\n", &list, &status), "*next");
    // A short line and an unknown layer give the same status, so a caller cannot tell them apart
    // by the number.
    EXPECT_EQ(status, 10324);
    ASSERT_EQ(list.Count(), 1);  // the good line before it
    for (PCBSegment* s = list.First(); s != nullptr; s = list.Next()) EXPECT_NE(s->layer, nullptr);
    // The message, a blank, the line, a blank, the context and a blank.
    EXPECT_EQ(client_.Texts(), (std::vector<std::string>{"@seg : syntax error:  " + std::string(text) + " *net, GND "}));
  }
}

TEST_F(SegmentRecord, WritesTheLineAndReadsItBackToTheSameText) {
  SegmentIter list;
  auto* a = new PCBSegment(0.1, 0.2, 1.23456789012, -0.5, 0.012, 0.0, top_);
  a->state |= PCB_FIXED;
  list.AddOwned(a);
  // Eight significant digits turn 12345.678901 into 12345.679 but keep 4e-9 as it is, so a
  // coordinate's absolute precision falls as it grows.
  list.AddOwned(new PCBSegment(-3, 4e-9, 12345.678901, 2, 0.0065, 0.0125, bottom_));
  const std::string expected =
      "@seg Component 0.1 0.2 1.2345679 -0.5 0.012 0 P\n"
      "@seg Solder -3 4e-09 12345.679 2 0.0065 0.0125 -\n";
  const std::string first = Write(&list);
  EXPECT_EQ(first, expected);
  SegmentIter again;
  int status = 0;
  Read(first, &again, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(again.Count(), 2);
  // Compared as text because the values have lost their later digits: 1.23456789012 comes back as
  // 1.2345679. Writing a second time must lose nothing more.
  EXPECT_EQ(Write(&again), expected);
}

TEST_F(SegmentRecord, TheWireTypeFollowsFixedThenProtected) {
  struct {
    int fixed, isProtected;
    const char* type;
  } cases[] = {{1, 1, "fix"}, {1, 0, "fix"}, {0, 1, "protect"}, {0, 0, "normal"}};
  for (const auto& c : cases) {
    PCBSegment s(0.1, 0.2, 0.3, 0.4, 0.012, 0.0, top_);
    // PCB_FIXED in the state gives only the protect type; the fix type comes from the last
    // argument of WriteDsnWire, which wins when both are set.
    if (c.isProtected) s.state |= PCB_FIXED;
    {
      CManagedFile out(CPathName(dir_.win("work/wire.dsn").c_str()), "wb");
      EXPECT_EQ(s.WriteDsnWire("GND", &out, c.fixed), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    // The numbers here have six fixed decimals, with the width ahead of the two ends, unlike the
    // shortened ones of the @seg line.
    EXPECT_EQ(dir_.read("work/wire.dsn"), std::string("    (wire (path Component 0.012000 0.100000 0.200000 0.300000 0.400000)\n"
                                                      "      (net GND)\n      (type ") +
                                              c.type + ")\n    )\n");
  }
}

TEST_F(SegmentRecord, TheSegmentListSumsAndWritesItsWires) {
  SegmentIter list;
  list.AddOwned(new PCBSegment(0, 0, 3, 4, 0.01, 0, top_));    // 5 long
  list.AddOwned(new PCBSegment(3, 4, 3, 5.5, 0.01, 0, top_));  // 1.5 long
  EXPECT_DOUBLE_EQ(list.TotalLength(), 6.5);
  {
    CManagedFile out(CPathName(dir_.win("work/wires.dsn").c_str()), "wb");
    EXPECT_EQ(list.WriteDsnWires("N1", &out, 0), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  const std::string text = dir_.read("work/wires.dsn");
  // Position 4 is just past the indent, so nothing else comes before the first wire.
  EXPECT_EQ(text.find("(wire (path Component 0.010000 0.000000 0.000000 3.000000 4.000000)"), 4u);
  EXPECT_NE(text.find("(wire (path Component 0.010000 3.000000 4.000000 3.000000 5.500000)"), std::string::npos);
}

}  // namespace segment_record_test
