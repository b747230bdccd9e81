// Digital interface device lines N and O: records, keywords and the
// system's texts for bad lines (one report per line).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace digital_io_device_lines_test {

// Reads one small circuit of N and O device lines per test and compares what the reader leaves
// behind: device records, device counts, the error flag and the listing. Read wraps the lines into
// a circuit and hands it to the base fixture; Find then fetches a record by name from the list of
// its letter. Good lines are judged by their record fields, bad ones mainly by the number and
// place of their reports.
class InterfaceRun : public CircuitRunTest {
 protected:
  void Read(const std::vector<std::string>& lines) { CircuitRunTest::Read(CircuitText("interfaces", lines)); }
  template <typename T>
  T* Find(const char* name) {
    // Only the first letter picks the list, and anything but a capital N goes to the O list: "n1"
    // would be looked for among the outputs.
    void** head = DevListHead(name[0] == 'N' ? 'n' : 'o');
    // The compiler cannot check T against the letter, so the caller must ask for the record type
    // that belongs to the name.
    for (auto* r = head ? static_cast<DeviceRec*>(*head) : nullptr; r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<T*>(r);
    // This failure does not end the test, so callers check the pointer before using it.
    ADD_FAILURE() << name << " not on its list\n" << listing_;
    return nullptr;
  }
};

TEST_F(InterfaceRun, GoodLinesFillTheirRecords) {
  Read({"N1 IN LO HI DIN", "N2 IN LO HI DIN SIGNAME \"Q5\" IS 1", "O1 OUT LO DOUT", "O2 OUT LO DOUT SIGNAME BUS3",
        "N3 IN LO HI DIN DGTLNET D7 IOM"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  auto* n1 = Find<DigitalInputRec>("N1");
  auto* n2 = Find<DigitalInputRec>("N2");
  auto* n3 = Find<DigitalInputRec>("N3");
  auto* o1 = Find<DigitalOutputRec>("O1");
  auto* o2 = Find<DigitalOutputRec>("O2");
  ASSERT_TRUE(n1 && n2 && n3 && o1 && o2);
  EXPECT_EQ(n1->nodes[0], NodeNumber("IN"));
  EXPECT_EQ(n1->nodes[1], NodeNumber("LO"));
  EXPECT_EQ(n1->nodes[2], NodeNumber("HI"));
  ASSERT_NE(n1->head.model, nullptr);
  EXPECT_STREQ(n1->head.model->name, "DIN");
  EXPECT_EQ(n1->head.model->cls, 'N');
  EXPECT_STREQ(n1->f.signalName, "1");  // the name without its letter
  // Without IS the field is an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(n1->f.initialState, "");
  EXPECT_STREQ(n2->f.signalName, "Q5");  // quotes removed
  EXPECT_STREQ(n2->f.initialState, "1");
  EXPECT_EQ(o1->nodes[0], NodeNumber("OUT"));
  EXPECT_EQ(o1->nodes[1], NodeNumber("LO"));
  EXPECT_EQ(o1->head.model->cls, 'O');
  EXPECT_STREQ(o1->f.signalName, "1");
  EXPECT_STREQ(o2->f.signalName, "BUS3");
  // DGTLNET: the net and the interface model are kept, and an N device
  // gets its "(DtoA)" digital record, each pointing at the other.
  EXPECT_STREQ(n3->f.digitalNetName, "D7");
  ASSERT_NE(n3->f.ioModel, nullptr);
  EXPECT_STREQ(n3->f.ioModel->name, "IOM");
  EXPECT_EQ(n3->f.ioModel->cls, 'U');
  auto* net = static_cast<DigDevice*>(n3->f.digitalNet);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->type, kDigPrimDtoA);
  EXPECT_EQ(DigAttach(net, kDigAttachInterface), static_cast<void*>(n3));
  EXPECT_EQ(g_runRecords.summary->deviceCount['n' - 'a'], 3);
  EXPECT_EQ(g_runRecords.summary->deviceCount['o' - 'a'], 2);
}

TEST_F(InterfaceRun, SignalNameAsABarredExpression) {
  Read({"O1 OUT 0 DOUT SIGNAME |\"A\"|"});
  auto* o1 = Find<DigitalOutputRec>("O1");
  ASSERT_NE(o1, nullptr);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_NE(o1->f.signalExpr, nullptr) << listing_;
  // With no SIGNAME at all, O1 would get "1" here; an expression keeps that default out as well.
  EXPECT_STREQ(o1->f.signalName, "");  // the text comes from the expression
}

struct BadLine {
  const char* line;
  const char* message;
};

TEST_F(InterfaceRun, BadLinesGiveOneReportEach) {
  // Keep the rows in statement order, because the search through the listing below only moves
  // forward.
  const BadLine bad[] = {
      {"N1 A B C", "Missing model"},
      {"N2 A B", "Missing node"},
      {"N3 A B C DIN XX", "Unknown parameter"},
      {"N4 A B C DIN SIGNAME", "Missing value"},
      {"N5 A B C DIN IS", "Missing value"},
      {"N6 A B C DIN DGTLNET D1", "Missing IO model"},
      {"O1 A B", "Missing model"},
      {"O2 A B DOUT IS 1", "Unknown parameter"},  // IS belongs to N only
      {"O3 A B DOUT DGTLNET D1 IO1 DGTLNET D2 IO2", "Unknown parameter"},
      {"O4 A B DOUT SIGNAME", "Missing value"},
  };
  std::vector<std::string> lines;
  for (const BadLine& b : bad) lines.push_back(b.line);
  Read(lines);
  // A flag, not a count: ten bad lines still leave it at 1.
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  ASSERT_EQ(MsgItemsSent().size(), std::size(bad)) << listing_;
  size_t at = 0;
  for (const BadLine& b : bad) {
    SCOPED_TRACE(b.line);
    // Starting at the last report keeps an earlier one from being matched again: N4, N5 and O4 all
    // expect "Missing value".
    const size_t line = listing_.find(std::string(b.line) + "\n", at);
    ASSERT_NE(line, std::string::npos) << listing_;
    const size_t report = listing_.find(std::string("ERROR -- ") + b.message + "\n", line);
    ASSERT_NE(report, std::string::npos) << listing_;
    at = report;
  }
  // The second DGTLNET of O3 is the one refused: the first was read.
  auto* o3 = Find<DigitalOutputRec>("O3");
  // A refused parameter does not take the device off its list, so its record can still be
  // examined.
  ASSERT_NE(o3, nullptr);
  EXPECT_STREQ(o3->f.digitalNetName, "D1");
}

}  // namespace digital_io_device_lines_test
}  // namespace
