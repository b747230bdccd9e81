// The translator's model file read by the simulator (sorvanad, the real
// program, in its check-only mode), and kstv-parttool's ibis command end to
// end on the corpus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "parts/ibis/tests/support/corpus_files.h"
#include "platform/testing/testdir.h"

namespace ibis_programs_test {

namespace kt = kstv::testing;
using ibis_test_support::Corpus;
using ibis_test_support::Slurp;

std::string Program(const char* name) { return kt::BinaryDir() + "/bin/" + name; }

// The simulator runs on a desktop folder of the test's own.
class IbisSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("KSTV_DESKTOP")) oldDesktop_ = d, hadDesktop_ = true;
    dir_.write("desktop/.keep", "");
    chmod(dir_.host("desktop").c_str(), 0700);
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
  }
  void TearDown() override {
    if (hadDesktop_)
      setenv("KSTV_DESKTOP", oldDesktop_.c_str(), 1);
    else
      unsetenv("KSTV_DESKTOP");
  }
  // The circuit: each case of the output model driving 50 ohm, each case
  // of the input model on the same input.
  int Check(const std::string& model) {
    dir_.write("good.mod", model);
    dir_.write("drive.cir", "IBIS output buffer driving 50 ohm\n.INC \"" + dir_.host("good.mod") +
                                "\"\nVIN 1 0 PULSE(0 5 1n 0.1n 0.1n 5n 10n)\nVCC 3 0 5\nVEN 5 0 5\n"
                                "X1 1 2 3 0 5 OUTBUF_T\nR1 2 0 50\nX2 1 6 3 0 5 OUTBUF_B\nR2 6 0 50\n"
                                "X3 1 7 3 0 5 OUTBUF_W\nR3 7 0 50\nXI1 1 3 0 INBUF_B\nXI2 1 3 0 INBUF_T\n"
                                "XI3 1 3 0 INBUF_W\n.TRAN 0.1n 20n\n.END\n");
    std::string out;
    return kt::RunCapture({Program("sorvanad"), "-s", "-c", "-wonly", "-wno_notify", dir_.host("drive.cir")}, &out,
                          true, 60000);
  }
  kt::TestDir dir_;
  std::string oldDesktop_;
  bool hadDesktop_ = false;
};

TEST_F(IbisSimulator, TheModelFilePassesTheSimulatorsCheck) {
  EXPECT_EQ(0, Check(Slurp(Corpus("good.mod"))));
  // The check reads what it is given: a subcircuit without its end fails.
  std::string broken = Slurp(Corpus("good.mod"));
  broken.erase(broken.rfind(".ENDS"), 5);
  EXPECT_EQ(1, Check(broken));
}

TEST(IbisTool, PrintsEachMessageAndTheCountsAndExitsByTheResult) {
  struct row {
    const char* file;
    int exit;
    std::string printed;
  } rows[] = {
      {"good.ibs", 0,
       "Checking for IBIS 1.1 Compatibility...\nno error found in IBIS file\nIBIS translation completed\n"},
      {"long81.ibs", 1,
       "Checking for IBIS 1.1 Compatibility...\nERROR (line    2) - Exceeds 80 characters\n"
       "Bugs=0, Errors=1, Warnings=0: Failed\n"},
  };
  for (const row& r : rows) {
    kt::TestDir dir;
    dir.write(r.file, Slurp(Corpus(r.file)));
    std::string out;
    EXPECT_EQ(r.exit, kt::RunCapture({Program("kstv-parttool"), "ibis", dir.host(r.file)}, &out, false, 60000))
        << r.file;
    EXPECT_EQ(r.printed, out) << r.file;
  }
}

}  // namespace ibis_programs_test
