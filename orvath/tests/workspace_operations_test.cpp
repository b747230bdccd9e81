// The file operations of a workspace, called in this process through the
// workspace interface as the design manager calls them: each runs its
// operation from the workspace directory (and leaves it the current
// directory), the restore sets the caller's options to what it uses, and
// the reserved operation does nothing. (kstv-orvath runs every operation
// through the same calls; its tests check what the operations do.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvath/items/callback.h"
#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"

namespace {
namespace workspace_operations_test {

using kstv::testing::TestDir;
using A = DME_callBackAction;

struct Recorder : callBack {
  void report(callBackRecord& r) override { actions.push_back(r.action.value()); }
  std::vector<int> actions;
};

bool CurrentDirectoryIs(workspace& ws) {
  char here[4096] = {};
  GetCurrentDirectory(sizeof here, here);
  pathstring current(here);
  current.forceEndInSlash();
  return current.compareEqualQuickly(pathstring(ws.getDirectory())) != 0;
}

TEST(WorkspaceOperations, EachOperationThroughTheWorkspace) {
  TestDir t;
  t.write("work/ws/notes.txt", "notes\n");
  t.write("work/elsewhere/x.txt", "x\n");
  char saved[4096] = {};
  GetCurrentDirectory(sizeof saved, saved);
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/ws").c_str()));
  ASSERT_NE(ws, nullptr);
  ws->selectWorkspaceFileItems();
  operationOptions options;

  struct Step {
    const char* name;
    void (workspace::*operation)(callBack&, const char*, operationOptions&);
    const char* destination;
    int first, last;
  } steps[] = {
      {"copy", &workspace::copy, "work/copy", A::BeginningCopy, A::FinishedCopy},
      {"archive", &workspace::archive, "work/notes.arc", A::BeginningArchive, A::FinishedArchive},
      {"move", &workspace::move, "work/moved", A::BeginningMove, A::FinishedMove},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    SetCurrentDirectory(t.win("work/elsewhere").c_str());
    Recorder cb;
    ((*ws).*s.operation)(cb, t.win(s.destination).c_str(), options);
    ASSERT_FALSE(cb.actions.empty());
    EXPECT_EQ(cb.actions.front(), s.first);
    EXPECT_EQ(cb.actions.back(), s.last);
    EXPECT_TRUE(CurrentDirectoryIs(*ws));
  }
  EXPECT_EQ(t.read("work/copy/notes.txt"), "notes\n");
  EXPECT_EQ(t.read("work/moved/notes.txt"), "notes\n");
  EXPECT_FALSE(t.exists("work/ws/notes.txt"));  // moved away

  // The restore takes the workspace's files with their checkpoints and
  // output files, whatever the caller asked: the caller's options say so.
  std::unique_ptr<workspace> into(OpenWorkspace(status, t.win("work/restored").c_str()));
  ASSERT_NE(into, nullptr);
  operationOptions given;
  given.localize = DME_localizeEnum::IncludeNone;
  Recorder cb;
  into->restore(cb, t.win("work/notes.arc").c_str(), given);
  EXPECT_EQ(given.localize.value(), DME_localizeEnum::IncludeLocal);
  EXPECT_EQ(given.includeCheckpoints, 1);
  EXPECT_EQ(given.includeOutputFiles, 1);
  ASSERT_FALSE(cb.actions.empty());
  EXPECT_EQ(cb.actions.front(), A::BeginningRestore);
  EXPECT_EQ(cb.actions.back(), A::FinishedRestore);
  EXPECT_EQ(t.read("work/restored/notes.txt"), "notes\n");
  EXPECT_TRUE(CurrentDirectoryIs(*into));

  // The reserved operation reports nothing and writes nothing.
  Recorder quiet;
  ws->operationReserved(quiet, t.win("work/reserved").c_str(), options);
  EXPECT_TRUE(quiet.actions.empty());
  EXPECT_FALSE(t.exists("work/reserved"));
  SetCurrentDirectory(saved);
}

}  // namespace workspace_operations_test
}  // namespace
