// Test vector files of KAVRO devices: a whole job whose translated design
// (a buffer with a 10 ns delay) is driven from a stimulus file, and the
// vector writer on digital rows made by hand (three-state columns, a signal
// that is input and output, a duplicate three-state column), each checked
// line by line against vectors worked out by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/digital/test_vectors.h"
#include "simulator/reader/kavro_devices.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace test_vectors_test {

class TestVectors : public AnalysisJobTest {
 protected:
  static std::string Design(const char* testVector);
};

// The design: node A into a buffer, its output Y 10 ns later; A goes from 0
// to 1 at 100 ns; the sample window (TESTVECTOR) is 50 ns.
std::string TestVectors::Design(const char* testVector) {
  return CircuitText("test vectors",
                     {".SUBCKT design PA PY DPWR DGND PARAMS: MNTYMXDLY=0 IO_LEVEL=0",
                      "UX BUF DPWR DGND PA PY DLY IO KAVRO=1", ".MODEL DLY UGATE (TPLHTY=10ns TPHLTY=10ns)",
                      ".MODEL IO UIO", ".ENDS", "VPWR $G_DPWR 0 5", "VGND $G_DGND 0 0",
                      "U2 FSTIM(1) $G_DPWR $G_DGND A IO_STM FILE=\"a.stm\"", ".MODEL IO_STM UIO",
                      std::string("U1 KAVRO(2) $G_DPWR $G_DGND A Y PA PY DATABASE=design ") + testVector,
                      ".KAVRO_TV 1 INPUT A design X$U1.UX", ".KAVRO_TV 1 OUTPUT Y design X$U1.UX",
                      ".ZOVAD V(VPWR) D(A) D(Y)", ".TRAN 10ns 200ns"});
}

// Rows of the run: 0 s (complete: A=0, Y=0), 100 ns (A=1), 110 ns (Y=1),
// 200 ns (complete). The first vector is due at 100 ns (A changed after the
// window 0 + 50 ns): inputs as applied (A=0), outputs sampled then (Y=0),
// written as vectors 0 and 10. 110 ns lies in the window 100 + 50 ns, so A
// is taken as applied; at 200 ns nothing differs. At the end the outputs
// are sampled once more (Y=1) for vector 20. The columns are the names,
// newest first: the pins are listed newest first (Y, A), so A is column 0.
TEST_F(TestVectors, WholeJobWritesTheVectorsOfTheRun) {
  dir_.write("work/a.stm", "A\n\n0 0\n100n 1\n");
  ASSERT_EQ(RunJob(Design("TESTVECTOR=50n")), 0) << listing_;
  EXPECT_EQ(dir_.read("work/design.tv"),
            "2\n"
            "0: A\n"
            "1: Y\n"
            "      0:  0L\n"
            "     10:  0L\n"
            "     20:  1H\n");
  EXPECT_STREQ(GetStatusText(2), "Test Vectors Created");
}

// Without TESTVECTOR no file is written.
TEST_F(TestVectors, NoSampleWindowNoFile) {
  dir_.write("work/a.stm", "A\n\n0 0\n100n 1\n");
  ASSERT_EQ(RunJob(Design("")), 0) << listing_;
  EXPECT_FALSE(dir_.exists("work/design.tv"));
}

TEST(TestVectorFileName, ExtensionReplacedOrAppended) {
  const struct {
    const char* base;
    const char* file;
  } cases[] = {
      {"design.jed", "design.tv"}, {"design", "design.tv"}, {"a.b.c", "a.b.tv"}, {"dir.x/design", "dir.x/design.tv"},
      {"C:\\dir.x\\part.db", "C:\\dir.x\\part.tv"},
  };
  for (const auto& c : cases) EXPECT_EQ(KavroVectorFileName(c.base), c.file) << c.base;
}

// The writer on a temporary digital file of known rows.
class TestVectorWriter : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("writer\n.END\n");
    for (int i = 0; i < kNodes; ++i) {
      nodes_[i].number = i + 1;
      nodes_[i].outputIndex = static_cast<std::uint16_t>(i + 1);
      in_[i].node = &nodes_[i];
      out_[i].node = &nodes_[i];
    }
    digital_ = SimFileOpen("dig.tmp", "w+b");
    ASSERT_NE(digital_, nullptr);
    g_job->files[kJobDigitalFile].file = digital_;
  }
  void TearDown() override {
    for (KavroTvPin*& head : gKavroTv.lists) head = nullptr;  // the pins are the test's
    if (g_job) g_job->files[kJobDigitalFile].file = nullptr;
    if (digital_) SimFileClose(digital_);
    CircuitRunTest::TearDown();
  }
  // A row: time (seconds), then {node, value 0..5} pairs.
  void Row(float time, const std::vector<std::pair<int, int>>& entries) {
    unsigned char head[6];
    std::memcpy(head, &time, 4);
    head[4] = static_cast<unsigned char>(entries.size());
    head[5] = 0;
    std::fwrite(head, 1, 6, digital_);
    for (const auto& [node, value] : entries) {
      // Z is level X without strength.
      const unsigned char e[4] = {static_cast<unsigned char>(value == 5 ? 0 : 63),
                                  static_cast<unsigned char>(value == 5 ? 2 : value), static_cast<unsigned char>(node),
                                  0};
      std::fwrite(e, 1, 4, digital_);
    }
  }
  // A pin of group `group` (1..20), put at the head of its list as the
  // reader does.
  void Pin(int group, unsigned char type, const char* name, int node, int enable = 0) {
    KavroTvPin& p = pins_[pinCount_++];
    p = KavroTvPin{};
    p.type = type;
    p.node = const_cast<char*>(name);
    if (type == kKavroPinInput) p.inPin = &in_[node - 1];
    else p.outPin = &out_[node - 1];
    if (enable) p.enablePin = &in_[enable - 1];
    p.link = gKavroTv.lists[group - 1];
    gKavroTv.lists[group - 1] = &p;
  }

  static constexpr int kNodes = 4;
  DigNode nodes_[kNodes]{};
  DigInPin in_[kNodes]{};
  DigOutPin out_[kNodes]{};
  KavroTvPin pins_[8]{};
  int pinCount_ = 0;
  FILE* digital_ = nullptr;
};

// Nodes: 1 I (input), 2 T (three-state pin, enable 3 E), 4 B. Group 1 lists
// I, T, B (B an output); group 2 lists b and t: B as an input there, so the
// column is both, and T a second time, which is reported. Window 10 ns.
//
//   0 ns    I=0 T=Z E=1 B=0   first row: every group takes it
//   100 ns  I=1               group 1's input changed after its window: a
//                             vector is due; both groups sample outputs
//                             (T enabled: Z; B=0); vectors 0 and 10 show the
//                             applied I=0; then I=1 is applied
//   105 ns  B=1               inside both windows: inputs applied
//   200 ns  E=0 T=1           the enable changed: due; outputs sampled
//                             (B=1; T's enable 0, its pin keeps Z, now a
//                             driven column) -> vector 20; then the tester's
//                             T=1 is applied with the inputs
//   205 ns  B=0               inside the windows: unsampled again
//   300 ns  complete row      nothing differs
//   end                       outputs sampled (B=0) -> vector 30
//
// Columns newest first: B, T, I. B prints "LH", T by its enable, I "01".
TEST_F(TestVectorWriter, ThreeStateAndBothColumns) {
  // Each pin goes on at the head of its list, as the reader puts them.
  Pin(1, kKavroPinOutput, "B", 4);
  Pin(1, kKavroPinTristate, "T", 2, 3);
  Pin(1, kKavroPinInput, "I", 1);
  Pin(2, kKavroPinTristate, "t", 2, 3);
  Pin(2, kKavroPinInput, "b", 4);

  Row(0.0f, {{1, 0}, {2, 5}, {3, 1}, {4, 0}});
  Row(100e-9f, {{1, 1}});
  Row(105e-9f, {{4, 1}});
  Row(200e-9f, {{3, 0}, {2, 1}});
  Row(205e-9f, {{4, 0}});
  Row(300e-9f, {{1, 1}, {2, 1}, {3, 0}, {4, 0}});

  KavroDbRecord settings{};
  settings.sampleWindow = 10e-9;
  listing_.clear();
  ASSERT_EQ(WriteTestVectors(&settings, "vec.tv"), 0);
  EXPECT_EQ(dir_.read("work/vec.tv"),
            "3\n"
            "0: B\n"
            "1: T\n"
            "2: I\n"
            "      0:  LZ0\n"
            "     10:  LZ0\n"
            "     20:  HZ1\n"
            "     30:  L11\n");
  EXPECT_TRUE(Has("Should not be duplicate TRISTATE columns: t")) << listing_;
  // The data stream goes on at the end of the file.
  EXPECT_EQ(std::ftell(digital_), 6L * 6 + 4L * (4 + 1 + 1 + 2 + 1 + 4));
}

TEST_F(TestVectorWriter, UnopenableFileIsReported) {
  Pin(1, kKavroPinInput, "I", 1);
  KavroDbRecord settings{};
  listing_.clear();
  EXPECT_EQ(WriteTestVectors(&settings, "no/such/dir/vec.tv"), 1);
  EXPECT_TRUE(Has("Unable to open test vector file no/such/dir/vec.tv")) << listing_;
}

}  // namespace test_vectors_test
}  // namespace
