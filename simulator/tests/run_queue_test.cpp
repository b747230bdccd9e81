// The run queue: order by priority, the file names derived from the circuit
// and the settings out, dat, csd and txt, circuit-file patterns, and the
// current-directory helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_queue.h"

namespace {
namespace run_queue_test {

class RunQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    // The settings fall back on environment variables of the same names.
    for (const char* name : {"out", "dat", "csd", "txt", "OUT", "DAT", "CSD", "TXT"}) unsetenv(name);
  }
  void TearDown() override {
    FreeRunQueue();
    RunOptionsReset();
  }
  // Circuit paths of the queue, in order.
  static std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (RunRequest* r = QueueHead(); r; r = r->next) names.push_back(r->circuitPath);
    return names;
  }
  // Takes the pending requests one after another as the run loop does.
  static std::vector<std::string> RunOrder() {
    std::vector<std::string> names;
    while (RunRequest* r = QueueNextPending()) {
      names.push_back(r->circuitPath);
      r->status = 1000;
    }
    return names;
  }
  std::string W(const std::string& rel) const { return dir_.win(rel); }
  kstv::testing::TestDir dir_;
};

TEST_F(RunQueue, HigherPriorityFirstEqualPrioritiesInQueueOrder) {
  ASSERT_EQ(QueueRun("a.cir", nullptr, nullptr, nullptr, 0, 0), 1);
  ASSERT_EQ(QueueRun("b.cir", nullptr, nullptr, nullptr, 5, 0), 1);
  ASSERT_EQ(QueueRun("c.cir", nullptr, nullptr, nullptr, 5, 0x1234), 1);
  ASSERT_EQ(QueueRun("d.cir", nullptr, nullptr, nullptr, 1, 0), 1);
  EXPECT_EQ(RunOrder(), (std::vector<std::string>{W("work/b.cir"), W("work/c.cir"), W("work/d.cir"),
                                                  W("work/a.cir")}));
  EXPECT_EQ(QueueNextPending(), nullptr);

  RunRequest* c = QueueHead()->next;
  EXPECT_EQ(c->requester, 0x1234u);
  EXPECT_EQ(c->priority, 5);
  EXPECT_EQ(c->dataReady, 0);

  // The setting loop makes every request pending again.
  QueueResetAll();
  EXPECT_EQ(RunOrder().size(), 4u);
}

TEST_F(RunQueue, FileNamesDerivedFromTheCircuitAndTheSettings) {
  struct Case {
    std::vector<std::string> settings;
    const char* output;
    const char* data;
    const char* textData;
  };
  const Case cases[] = {
      {{}, "x.out", "x.dat", "x.csd"},
      {{"-wout=.lis"}, "x.lis", "x.dat", "x.csd"},
      {{"-wout=lis", "-wdat=.bin"}, "x.lis", "x.bin", "x.csd"},
      // An empty value keeps the default extension.
      {{"-wout=", "-wdat"}, "x.out", "x.dat", "x.csd"},
      // txt only stands in while csd is not given at all.
      {{"-wtxt=txt"}, "x.out", "x.dat", "x.txt"},
      {{"-wcsd=.tab", "-wtxt=txt"}, "x.out", "x.dat", "x.tab"},
      {{"-wcsd", "-wtxt=txt"}, "x.out", "x.dat", "x.csd"},
      {{"-wtxt="}, "x.out", "x.dat", "x.csd"},
  };
  for (const Case& c : cases) {
    g_runOptions.settings = c.settings;
    FreeRunQueue();
    ASSERT_EQ(QueueRun("x.cir", nullptr, nullptr, nullptr, 0, 0), 1);
    const RunRequest* r = QueueHead();
    ASSERT_NE(r, nullptr);
    const std::string what = c.settings.empty() ? "(none)" : c.settings[0];
    EXPECT_EQ(r->circuitPath, W("work/x.cir")) << what;
    EXPECT_EQ(r->outputPath, W(std::string("work/") + c.output)) << what;
    EXPECT_EQ(r->dataPath, W(std::string("work/") + c.data)) << what;
    EXPECT_EQ(r->textDataPath, W(std::string("work/") + c.textData)) << what;
  }
  // The environment stands in for a setting not given.
  g_runOptions.settings.clear();
  setenv("out", "env", 1);
  FreeRunQueue();
  QueueRun("x.cir", nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(QueueHead()->outputPath, W("work/x.env"));
}

TEST_F(RunQueue, GivenNamesAreRelativeToTheCircuitsDirectory) {
  dir_.write("work/sub/deep.name.cir", "t\n.END\n");
  const std::string before = CurrentDirPath();
  ASSERT_EQ(QueueRun("sub/deep.name.cir", "y.lst", "../d.dat", nullptr, 0, 0), 1);
  const RunRequest* r = QueueHead();
  EXPECT_EQ(r->circuitPath, W("work/sub/deep.name.cir"));
  EXPECT_EQ(r->outputPath, W("work/sub/y.lst"));
  EXPECT_EQ(r->dataPath, W("work/d.dat"));
  // Only the last extension is replaced.
  EXPECT_EQ(r->textDataPath, W("work/sub/deep.name.csd"));
  // The directory that was current is current again.
  EXPECT_EQ(CurrentDirPath(), before);
  // A circuit is required.
  EXPECT_EQ(QueueRun(nullptr, nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(QueueRun("", nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(Order().size(), 1u);
}

TEST_F(RunQueue, CircuitFilePatterns) {
  dir_.write("work/amp.cir", "amp\n.END\n");
  dir_.write("work/filter.cir", "filter\n.END\n");
  dir_.write("work/notes.txt", "not a circuit\n");
  dir_.write("work/lib/osc.cir", "osc\n.END\n");
  dir_.write("work/lib/osc.out", "listing\n");

  // A name without extension gets ".cir".
  EXPECT_EQ(QueueCircuitFiles("amp", 1), 1);
  EXPECT_EQ(Order(), std::vector<std::string>{W("work/amp.cir")});
  EXPECT_EQ(QueueHead()->priority, 1);
  EXPECT_EQ(QueueHead()->requester, 0u);
  FreeRunQueue();

  EXPECT_EQ(QueueCircuitFiles("*", 1), 1);  // *.cir: the two circuits only
  std::vector<std::string> found = Order();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{W("work/amp.cir"), W("work/filter.cir")}));
  FreeRunQueue();

  // In another directory; the names derived there.
  EXPECT_EQ(QueueCircuitFiles("lib/o*.cir", 2), 1);
  ASSERT_EQ(Order(), std::vector<std::string>{W("work/lib/osc.cir")});
  EXPECT_EQ(QueueHead()->outputPath, W("work/lib/osc.out"));
  FreeRunQueue();

  // Nothing matches: nothing queued, the information dialog tells.
  EXPECT_EQ(QueueCircuitFiles("missing", 1), 0);
  EXPECT_EQ(QueueCircuitFiles("lib/*.txt", 1), 0);
  EXPECT_EQ(QueueCircuitFiles("", 1), 0);
  EXPECT_EQ(QueueCircuitFiles(nullptr, 1), 0);
  EXPECT_EQ(QueueHead(), nullptr);
}

TEST_F(RunQueue, CurrentRunAndDataReady) {
  QueueRun("a.cir", nullptr, nullptr, nullptr, 0, 0);
  MarkDataReady(1);  // no current run: nothing to mark
  EXPECT_EQ(QueueHead()->dataReady, 0);
  gCurrentRun = QueueHead();
  MarkDataReady(0);
  EXPECT_EQ(QueueHead()->dataReady, 0);
  MarkDataReady(1);
  EXPECT_EQ(QueueHead()->dataReady, 1);
  FreeRunQueue();
  EXPECT_EQ(gCurrentRun, nullptr);
  EXPECT_EQ(QueueHead(), nullptr);
}

TEST_F(RunQueue, CurrentDirectoryHelpers) {
  dir_.write("work/sub/c.cir", "c\n.END\n");
  const std::string work = CurrentDirPath();
  EXPECT_EQ(work, W("work") + "\\");
  EXPECT_NE(SetCurrentDirToPath("sub/c.cir"), 0);
  EXPECT_EQ(CurrentDirPath(), W("work/sub") + "\\");
  // A directory that does not exist: the system refuses, nothing changes.
  EXPECT_EQ(SetCurrentDirToPath("../nothere/c.cir"), 0);
  EXPECT_EQ(CurrentDirPath(), W("work/sub") + "\\");
  EXPECT_NE(SetCurrentDirToPath((work + "x.cir").c_str()), 0);
  EXPECT_EQ(CurrentDirPath(), work);
}

}  // namespace run_queue_test
}  // namespace
