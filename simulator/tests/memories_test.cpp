// Memories: Intel HEX files read into memory contents (hand-written
// records and images made by srec_cat from known bytes), the placing of a
// file byte in a word, contents changes, and ROM and RAM simulated by the
// digital engine.
//
// Record checksums: the two's complement of the sum of the record's bytes,
// e.g. :0100000055AA: 01 + 00 + 00 + 00 + 55 = 0x56, 0x100 - 0x56 = 0xAA.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/digital/memories.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/logic_array_run.h"

namespace {
namespace memories_test {

// Word w of contents as level characters "01X".
std::string WordText(const std::vector<std::uint8_t>& mem, int bits, long w) {
  std::string s;
  for (int b = 0; b < bits; ++b) {
    const std::uint8_t v = mem[static_cast<std::size_t>(w * bits + b)];
    s += v == 0 ? '0' : v == 1 ? '1' : 'X';
  }
  return s;
}

std::string Bits(unsigned value, int bits) {
  std::string s;
  for (int b = bits - 1; b >= 0; --b) s += (value >> b) & 1u ? '1' : '0';
  return s;
}

// --- bytes into words -------------------------------------------------------------------

TEST(HexBytes, PlacedFromTheTopOfTheWord) {
  struct Case {
    int bits;
    std::vector<unsigned> bytes;  // from byte address 0
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {8, {0x55, 0xA3}, {"01010101", "10100011"}},
      // 12 bits: the first byte of a word gives its top 4 bits.
      {12, {0x0A, 0xBC}, {"101010111100"}},
      {12, {0xFA, 0xBC, 0x01, 0x23}, {"101010111100", "000100100011"}},
      {4, {0xF3, 0x0C}, {"0011", "1100"}},
      {16, {0x12, 0x34}, {"0001001000110100"}},
      {1, {0xFF, 0xFE}, {"1", "0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> mem(c.words.size() * static_cast<std::size_t>(c.bits), 2);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) HexStoreByte(mem.data(), c.bytes[i], static_cast<long>(i), c.bits);
    for (std::size_t w = 0; w < c.words.size(); ++w)
      EXPECT_EQ(WordText(mem, c.bits, static_cast<long>(w)), c.words[w]) << c.bits << " bits, word " << w;
  }
}

// Writes and invalidations change nothing at time 0.
TEST(MemoryContents, ChangesAfterTimeZeroOnly) {
  const DigRunStatus saved = *gDigRun;
  std::vector<std::uint8_t> mem(4 * 3, 0);
  const std::uint8_t word[3] = {1, 0, 1};
  gDigRun->now = 0;
  MemWrite(mem.data(), 3, 4, 1, false, word);
  MemInvalidate(mem.data(), 3, 4, 2, false);
  MemInvalidate(mem.data(), 3, 4, 0, true);
  EXPECT_EQ(mem, std::vector<std::uint8_t>(12, 0));
  gDigRun->now = 7;
  MemWrite(mem.data(), 3, 4, 1, false, word);
  MemInvalidate(mem.data(), 3, 4, 2, false);
  EXPECT_EQ(WordText(mem, 3, 0), "000");
  EXPECT_EQ(WordText(mem, 3, 1), "101");
  EXPECT_EQ(WordText(mem, 3, 2), "XXX");
  MemWrite(mem.data(), 3, 4, 0, true, word);  // undefined address: every word X
  for (long w = 0; w < 4; ++w) EXPECT_EQ(WordText(mem, 3, w), "XXX") << w;
  *gDigRun = saved;
}

// --- HEX files ---------------------------------------------------------------------------

class HexFile : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("hex\n.END\n");
  }
  // Reads `text` as x.hex into contents of `words` words, all X before.
  int Read(const std::string& text, int bits, long words) {
    dir_.write("work/x.hex", text);
    mem_.assign(static_cast<std::size_t>(bits * words), 2);
    return ReadHexFile("x.hex", "U1", mem_.data(), bits, words);
  }
  std::vector<std::uint8_t> mem_;
};

TEST_F(HexFile, Records) {
  struct Case {
    const char* what;
    const char* text;
    int bits;
    long words;
    std::vector<std::pair<long, std::string>> expected;
  };
  const Case cases[] = {
      {"one data byte and the end record", ":0100000055AA\r\n:00000001FF\r\n", 8, 2,
       {{0, "01010101"}, {1, "XXXXXXXX"}}},
      {"lower-case digits", ":0100000055aa\n:00000001ff\n", 8, 2, {{0, "01010101"}}},
      {"two bytes per 12-bit word", ":020000000ABC38\n:00000001FF\n", 8 + 4, 2, {{0, "101010111100"}}},
      {"bytes from a load address, 4-bit words", ":030004001234565D\n:00000001FF\n", 4, 8,
       {{3, "XXXX"}, {4, "0010"}, {5, "0100"}, {6, "0110"}, {7, "XXXX"}}},
      {"bytes from a load address, 16-bit words", ":030004001234565D\n:00000001FF\n", 16, 4,
       {{1, std::string(16, 'X')}, {2, "0001001000110100"}, {3, "01010110XXXXXXXX"}}},
      {"extended segment address: base 0x10", ":020000020001FB\n:010000007788\n:00000001FF\n", 8, 32,
       {{0, "XXXXXXXX"}, {16, "01110111"}}},
      {"extended linear address: base 0x10000", ":020000040001F9\n:010000007788\n:00000001FF\n", 8, 1L << 17,
       {{0, "XXXXXXXX"}, {65536, "01110111"}}},
      {"start address records are skipped", ":04000005000000CD2A\n:0100000055AA\n:00000001FF\n", 8, 2,
       {{0, "01010101"}}},
      {"nothing is read after the end record's line", ":00000001FF\n:0100000055AA\n", 8, 2, {{0, "XXXXXXXX"}}},
  };
  for (const Case& c : cases) {
    listing_.clear();
    EXPECT_EQ(Read(c.text, c.bits, c.words), 0) << c.what << "\n" << listing_;
    for (const auto& [w, text] : c.expected) EXPECT_EQ(WordText(mem_, c.bits, w), text) << c.what << ", word " << w;
  }
}

// Every bad file is reported, and the contents stay as they were.
TEST_F(HexFile, BadFilesLeaveTheContents) {
  struct Case {
    const char* what;
    const char* text;
    long words;
    const char* message;
  };
  const Case cases[] = {
      {"no end record", ":0100000055AA\n", 2, "Unexpected end of file while reading HEX file x.hex for device U1"},
      {"empty file", "", 2, "Unexpected end of file while reading HEX file x.hex for device U1"},
      {"checksum", ":0100000055AB\n:00000001FF\n", 2, "Checksum error in file x.hex for device U1"},
      {"not a digit", ":01000000G5AA\n:00000001FF\n", 2, "Bad HEX format in file x.hex for device U1"},
      {"record cut by the line end", ":0100000055\n:00000001FF\n", 2, "Bad HEX format in file x.hex for device U1"},
      {"address past the memory", ":0100000055AA\n:0100020055A8\n:00000001FF\n", 2,
       "HEX file x.hex has data for address 2,\nbut device U1 has a max address of 1"},
      // The upper 64K goes above the memory, not over its first word.
      {"linear address past the memory", ":020000040001F9\n:010000007788\n:00000001FF\n", 2,
       "HEX file x.hex has data for address 10000,\nbut device U1 has a max address of 1"},
  };
  for (const Case& c : cases) {
    listing_.clear();
    EXPECT_EQ(Read(c.text, 8, c.words), 1) << c.what;
    EXPECT_TRUE(Has(c.message)) << c.what << "\n" << listing_;
    EXPECT_EQ(mem_, std::vector<std::uint8_t>(static_cast<std::size_t>(8 * c.words), 2)) << c.what;
  }
  listing_.clear();
  std::vector<std::uint8_t> mem(8, 2);
  EXPECT_EQ(ReadHexFile("none.hex", "U1", mem.data(), 8, 1), 1);
  EXPECT_TRUE(Has("Unable to open HEX file none.hex for device U1")) << listing_;
}

// --- images made by srec_cat ---------------------------------------------------------------

// srec_cat turns 300 known bytes into Intel HEX: plain 16-bit addresses,
// segmented (type 02) and linear (type 04) images placed across a 64K
// boundary, and 16-bit words (two file bytes per word, the first on top).
TEST_F(HexFile, ImagesMadeBySrecCat) {
  const std::string srec = kstv::testing::FindTool("srec_cat");
  KSTV_REQUIRE_TOOL(!srec.empty(), "srec_cat (srecord)");
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 37 + 5) & 0xFF);
  dir_.write("work/known.bin", bytes);
  struct Case {
    const char* what;
    std::vector<std::string> options;  // after "-o - -intel"
    long offset;
    int bits;
    long words;
  };
  const Case cases[] = {
      {"16-bit addresses", {}, 0, 8, 512},
      {"segmented", {"--address-length=3"}, 0x1FFF0, 8, 1L << 18},
      {"linear", {"--address-length=4"}, 0x1FFF0, 8, 1L << 18},
      {"16-bit words", {}, 0, 16, 256},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{srec, dir_.host("work/known.bin"), "-binary"};
    if (c.offset) {
      argv.push_back("-offset");
      argv.push_back(std::to_string(c.offset));
    }
    argv.insert(argv.end(), {"-o", "-", "-intel"});
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    std::string image;
    ASSERT_EQ(kstv::testing::RunCapture(argv, &image), 0) << c.what;
    ASSERT_NE(image.find(":00000001FF"), std::string::npos) << image;
    if (c.offset) {
      // The records really use the address records under test.
      EXPECT_NE(image.find(c.options[0] == "--address-length=3" ? ":02000002" : ":02000004"), std::string::npos)
          << image;
    }
    listing_.clear();
    ASSERT_EQ(Read(image, c.bits, c.words), 0) << c.what << "\n" << listing_;
    const int perWord = c.bits / 8;
    const long first = c.offset / perWord;
    const long count = 300 / perWord;
    for (long w = first - 2; w < first + count + 2; ++w) {
      if (w < 0) continue;
      std::string expected;
      if (w < first || w >= first + count) {
        expected.assign(static_cast<std::size_t>(c.bits), 'X');
      } else {
        for (int k = 0; k < perWord; ++k)
          expected += Bits(static_cast<unsigned char>(bytes[static_cast<std::size_t>((w - first) * perWord + k)]), 8);
      }
      ASSERT_EQ(WordText(mem_, c.bits, w), expected) << c.what << ", word " << w;
    }
  }
}

// A write that ends while ENWRITE carries a message id: the word is
// written and a message at the write-enable input, referring to that id,
// is posted at once. Hand-set inputs of a RAM(1,1) in the writing state at
// time 100 (ticks); every URAM delay 0.
class RamEval : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    DigPrimInstallRoutines();
    saved_ = *gDigRun;
  }
  void TearDown() override {
    if (dev_) dev_->timingModelRef = ref_;
    DigQueueFree();
    CauseSetFreeAll();
    SimMsgFreeAll();
    *gDigRun = saved_;
    EncodedCircuitRunTest::TearDown();
  }
  DigRunStatus saved_{};
  DigDevice* dev_ = nullptr;
  STEntry* ref_ = nullptr;
  DigDriveRecord rec_{};
};

TEST_F(RamEval, WriteWithAMessageOnWriteEnable) {
  ReadTitled("ram", ".MODEL TM URAM\nU1 RAM(1,1) VP VG R W A I O TM IO");
  ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
  dev_ = static_cast<DigDevice*>(*DevListHead('u'));
  ASSERT_NE(dev_, nullptr);
  ref_ = dev_->timingModelRef;
  ModelRec* tm = ModelFind('U', "TM");
  ASSERT_NE(tm, nullptr);
  ModelCell* first = nullptr;
  const int triples = DigModelTriples(tm, &first);
  ASSERT_EQ(triples, 12);
  for (int i = 0; i < 3 * triples; ++i) first[i].value = 0;
  dev_->timingModel = tm;
  dev_->delaySelect = 1;
  const std::uint32_t drive[5] = {0x7E00, 0x1F9, 0x7FFA, 0x7FFB, 0x7FFC};
  std::memcpy(rec_.drive, drive, sizeof drive);
  dev_->outPins[0].driveRecord = &rec_;
  dev_->outPins[0].drive = drive[kDigLevelX];
  gDigRun->now = 100;
  gDigRun->phase = kDigPhaseTransient;
  gDigRun->bucketWidth = 4;
  DigQueueReset();
  // R = 1, A = 0, I = 1 long before; W fell now from a 10-tick pulse.
  const std::uint32_t levels[4] = {kDigLevel1, kDigLevel0, kDigLevel0, kDigLevel1};
  for (int i = 0; i < 4; ++i) {
    DigNode* n = dev_->inPins[i].node;
    n->state = drive[levels[i]];
    n->lastChange = 50;
    n->levelAtTickStart = n->previousLevel = static_cast<std::uint8_t>(levels[i]);
    n->sinceChange = 50;
  }
  DigNode* w = dev_->inPins[1].node;
  w->state = DigWithMsgId(drive[kDigLevel0], 9);
  w->lastChange = 100;
  w->levelAtTickStart = w->previousLevel = kDigLevel1;
  w->sinceChange = 10;
  // The run starts from the initial contents (all X from the reader).
  ASSERT_EQ(gDigPrimRoutines[kDigPrimRAM].init(dev_), 0);
  DigWorkWords(dev_)[0] = 3;  // writing
  listing_.clear();
  EXPECT_EQ(gDigPrimRoutines[kDigPrimRAM].eval(dev_), 0);
  auto* working = static_cast<DigDataBlock*>(DigAttach(dev_, kDigAttachData2));
  EXPECT_EQ(working->bytes[0], 1);  // word 0 written
  EXPECT_EQ(working->bytes[1], 2);  // word 1 untouched (X)
  EXPECT_EQ(DigWorkWords(dev_)[0], 2);  // no hold or low-width times: idle
  EXPECT_TRUE(Has("At WRITE-ENABLE input(s) of RAM device, U1")) << listing_;
  // The outputs follow the ENWRITE change while ENREAD is 1.
  ASSERT_NE(dev_->outPins[0].pending1, nullptr);
  EXPECT_EQ(dev_->outPins[0].pending1->value, drive[kDigLevel1]);
}

// --- ROM and RAM in a digital run --------------------------------------------------------

class MemoryDeviceRun : public DigitalEngineRun {};

// ROM(1,8): DATA gives word 0 = 00, word 1 = F0; the HEX file then loads
// 0x55 into word 0. Enabled reads, the disabled (Z) outputs and an
// undefined address (X).
TEST_F(MemoryDeviceRun, RomLoadsItsHexFile) {
  dir_.write("work/rom.hex", ":0100000055AA\n:00000001FF\n");
  const std::vector<std::string> data = Names("D", 8);
  ASSERT_EQ(Start({"US STIM(2,11) VP VG E A IO 0ns 10 10ns 11 20ns 01 30ns 1X",
                   "U1 ROM(1,8) VP VG E A" + Join(data) + " TR IO DATA=X$00F0$ FILE=\"rom.hex\"",
                   ".MODEL TR UROM"}),
            0)
      << listing_;
  const char* expected[] = {"01010101", "11110000", "ZZZZZZZZ", "XXXXXXXX"};
  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(AdvanceTo(step * 10e-9 + 5e-9)) << listing_;
    EXPECT_EQ(Levels(data), expected[step]) << "step " << step;
  }
}

// The address-to-data delays are named by the level the data goes to: a
// rising output waits TPADH (5 ns), a falling one TPADL (2 ns). Word 1 is
// F0; the address goes 0 -> 1 at 10 ns and back at 30 ns.
TEST_F(MemoryDeviceRun, RomDataRisesAfterTpadhAndFallsAfterTpadl) {
  const std::vector<std::string> data = Names("D", 8);
  ASSERT_EQ(Start({"US STIM(2,11) VP VG E A IO 0ns 10 10ns 11 30ns 10",
                   "U1 ROM(1,8) VP VG E A" + Join(data) + " TR IO DATA=X$00F0$",
                   ".MODEL TR UROM (TPADLTY=2ns TPADHTY=5ns)"}),
            0)
      << listing_;
  const struct {
    double ns;
    const char* levels;
  } points[] = {{9, "00000000"}, {13, "00000000"}, {16, "11110000"}, {31, "11110000"}, {33, "00000000"}};
  for (const auto& p : points) {
    ASSERT_TRUE(AdvanceTo(p.ns * 1e-9)) << listing_;
    EXPECT_EQ(Levels(data), p.levels) << p.ns << " ns";
  }
}

TEST_F(MemoryDeviceRun, RomWithoutEndRecordStopsTheRun) {
  dir_.write("work/rom.hex", ":0100000055AA\n");
  EXPECT_NE(Start({"U1 ROM(1,8) VP VG E A" + Join(Names("D", 8)) + " TR IO FILE=\"rom.hex\"", ".MODEL TR UROM"}), 0);
  EXPECT_TRUE(Has("Unexpected end of file while reading HEX file rom.hex for device U1")) << listing_;
}

// RAM(1,2) with a minimum write pulse of 5 ns. Inputs R W A I1 I2 from one
// stimulus; the outputs read the addressed word while R is 1.
//   0 ns  read word 0: X (the contents start X)
//  10-20  a 10 ns write of 10 into word 0
//  30     address 1: X
//  40-42  a 2 ns write pulse: too short, word 1 stays X, reported
//  50     address 0: 10
//  60-70  write 01; the address goes to 1 at the tick the pulse ends,
//         so (with no address hold time) the word of the old address 0
//         takes the data
//  80     address 0: 01
TEST_F(MemoryDeviceRun, RamWritesReadsAndWidthCheck) {
  ASSERT_EQ(Start({"US STIM(5,11111) VP VG R W A I1 I2 IO 0ns 10000 10ns 11010 20ns 10010 30ns 10110",
                   "+ 40ns 11110 42ns 10110 50ns 10010 60ns 11001 70ns 10101 80ns 10001",
                   "U1 RAM(1,2) VP VG R W A I1 I2 O1 O2 TM IO", ".MODEL TM URAM TWEWHMN=5n TWEWHTY=5n TWEWHMX=5n"}),
            0)
      << listing_;
  const std::vector<std::string> outs{"O1", "O2"};
  const struct {
    double at;
    const char* levels;
  } checks[] = {{5e-9, "XX"},  {15e-9, "XX"}, {25e-9, "10"}, {35e-9, "XX"}, {45e-9, "XX"},
                {55e-9, "10"}, {65e-9, "10"}, {75e-9, "XX"}, {85e-9, "01"}};
  for (const auto& c : checks) {
    ASSERT_TRUE(AdvanceTo(c.at)) << listing_;
    EXPECT_EQ(Levels(outs), c.levels) << "at " << c.at;
  }
  EXPECT_EQ(Count("RAM write enable pulse hi width for U1"), 1) << listing_;
  // The time of the falling edge, the 5 ns limit and the measured 2 ns.
  EXPECT_TRUE(Has("RAM write enable pulse hi width for U1\nat time   42.0000E-09, spec:    5.00E-09, actual:    2.00E-09"))
      << listing_;
  EXPECT_EQ(Count("ERROR"), 1) << listing_;
}

// Three RAM(1,2) on one stimulus, each with one timing check, starting from
// DATA contents 01 in both words. The address goes to 1 at 10 ns, a write
// of 11 runs from 12 to 20 ns with the data changed at 12 ns, and the
// address goes back to 0 at 22 ns:
//  U1 address setup 5 ns (2 ns given): both the new and the old word go X;
//  U2 data setup 5 ns (0 given): the addressed word 1 goes X;
//  U3 address hold 5 ns (2 given): the write succeeds, then the hold
//     violation makes both words X.
TEST_F(MemoryDeviceRun, RamTimingViolationsSpoilTheWords) {
  const std::string ram = "RAM(1,2) VP VG R W A I1 I2";
  ASSERT_EQ(Start({"US STIM(5,11111) VP VG R W A I1 I2 IO 0ns 10000 10ns 10100 12ns 11111 20ns 10111",
                   "+ 22ns 10011 40ns 10111",
                   "U1 " + ram + " P1 P2 TSU IO DATA=B$0101$", "U2 " + ram + " Q1 Q2 TSD IO DATA=B$0101$",
                   "U3 " + ram + " S1 S2 THA IO DATA=B$0101$", ".MODEL TSU URAM TSUAEWMN=5n TSUAEWTY=5n TSUAEWMX=5n",
                   ".MODEL TSD URAM TSUDEWMN=5n TSUDEWTY=5n TSUDEWMX=5n",
                   ".MODEL THA URAM THAEWMN=5n THAEWTY=5n THAEWMX=5n"}),
            0)
      << listing_;
  const std::vector<std::string> outs{"P1", "P2", "Q1", "Q2", "S1", "S2"};
  const struct {
    double at;
    const char* levels;
  } checks[] = {{5e-9, "010101"}, {15e-9, "XXXX01"}, {21e-9, "XXXX11"}, {25e-9, "XX01XX"}, {45e-9, "XXXXXX"}};
  for (const auto& c : checks) {
    ASSERT_TRUE(AdvanceTo(c.at)) << listing_;
    EXPECT_EQ(Levels(outs), c.levels) << "at " << c.at;
  }
  EXPECT_EQ(Count("RAM address setup time for U1\nat time   12.0000E-09, spec:    5.00E-09, actual:    2.00E-09"), 1)
      << listing_;
  EXPECT_EQ(Count("RAM data setup time for U2\nat time   12.0000E-09, spec:    5.00E-09, actual:    0"), 1)
      << listing_;
  EXPECT_EQ(Count("RAM address hold time for U3\nat time   22.0000E-09, spec:    5.00E-09, actual:    2.00E-09"), 1)
      << listing_;
  EXPECT_EQ(Count("ERROR"), 3) << listing_;
}

}  // namespace memories_test
}  // namespace
