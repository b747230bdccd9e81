// The editor's document: paths, views of one library, the program's list of
// states and the per-plot tables.
#include <gtest/gtest.h>

#include <memory>

#include "tivak/model/stim_library.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/stim_document.h"

namespace stim_document_test {

// Drives window states directly, without a window, and checks them through their accessors. Copied
// views of one library hold it jointly and share its modified mark, while each keeps its own path,
// limits and tables. Three things outlive a single state: the chain whose head is the current
// state, the installed editor settings and the current plot window's records. Tests that touch
// these put them back or measure against a starting count, so that they don't disturb each other.
TEST(StimDocument, APathKeepsItsDirectoryAndFileNameAndNothingClearsBoth) {
  struct Case {
    const char* path;
    const char* directory;
    const char* fileName;
  };
  // The separator belongs to neither part. A drive letter with only a colon ends the search for
  // the file name but gives no directory, so "C:clocks.stl" yields "" and "clocks.stl".
  const Case cases[] = {
      {"C:\\lib\\clocks.stl", "C:\\lib", "clocks.stl"},
      {"/home/me/lib/a.stl", "/home/me/lib", "a.stl"},
      {"plain.stl", "", "plain.stl"},
      {"C:clocks.stl", "", "clocks.stl"},
  };
  for (const Case& c : cases) {
    stimWindowState state;
    state.setPath(c.path);
    EXPECT_EQ(state.path(), c.path);
    EXPECT_EQ(state.directory(), c.directory) << c.path;
    EXPECT_EQ(state.fileName(), c.fileName) << c.path;
    state.setPath(nullptr);
    EXPECT_EQ(state.path(), "");
    EXPECT_EQ(state.directory(), "");
    EXPECT_EQ(state.fileName(), "");
  }
}

TEST(StimDocument, ResolutionsComeFromTheSettingsRaisedToTheFloor) {
  stimOptions options;
  // Installed before the state is made, because the state's plots take their resolutions from
  // these settings.
  setStimEditorOptions(&options);
  // Below the floor of 1e-15, so it is raised; the y setting of 1e-6 lies above it and comes
  // through unchanged.
  options.minXresolution.m_value = 1e-20;
  // Cleared so that the 1 found at the end can only come from the correction.
  options.minXresolution.m_changed = 0;
  options.minYresolution.m_value = 1e-6;
  {
    stimWindowState state;
    EXPECT_EQ(state.plot(0).limits.xResolution, 1e-15);
    EXPECT_EQ(state.plot(19).limits.yResolution, 1e-6);
    EXPECT_EQ(state.plot(3).limits.autoUniverse, 1);
    EXPECT_EQ(state.plot(3).limits.xUniverseMax, 0);
    EXPECT_FALSE(state.plot(0).allocated());
  }
  // The setting is corrected too, and marked for the next write.
  EXPECT_EQ(options.minXresolution.m_value, 1e-15);
  EXPECT_EQ(options.minXresolution.m_changed, 1);
  // The settings are a local object, so the editor must let go of them before the test returns.
  setStimEditorOptions(nullptr);
}

TEST(StimDocument, AFurtherViewSharesTheLibraryWithTablesOfItsOwn) {
  auto first = std::make_unique<stimWindowState>();
  auto library = std::make_shared<stimLibrary>();
  first->setLibrary(library);
  first->setPath("C:\\lib\\clocks.stl");
  // The table is empty until allocated, so this has to come before entry 0 is written.
  first->plot(0).allocateTables();
  auto* marker = reinterpret_cast<stimBase*>(first.get());  // never followed
  first->plot(0).analog[0] = marker;
  first->plot(0).limits.xUniverseMax = 5;

  std::unique_ptr<stimWindowState> second = stimWindowState::copyView(*first);
  std::unique_ptr<stimWindowState> third = stimWindowState::copyView(*first);
  EXPECT_EQ(second->library(), library.get());
  EXPECT_EQ(second->fileName(), "clocks.stl");
  EXPECT_EQ(second->plot(0).analog[0], marker);
  EXPECT_EQ(second->plot(0).limits.xUniverseMax, 5);
  // Linked after the one copied: first, third, second.
  EXPECT_EQ(first->nextView(), third.get());
  EXPECT_EQ(third->nextView(), second.get());
  EXPECT_EQ(second->previousView(), third.get());
  // Asked of the last view in the chain, so the count has to cover the views before it too.
  EXPECT_EQ(second->viewCount(), 3);

  // Each view's tables are its own.
  second->plot(0).analog[0] = nullptr;
  EXPECT_EQ(first->plot(0).analog[0], marker);

  // The modified mark is the library's, seen by every view.
  second->setModified(true);
  EXPECT_TRUE(first->isModified());
  EXPECT_TRUE(library->modified());

  // The middle view goes, so its two neighbours must be joined to each other.
  third.reset();
  EXPECT_EQ(first->nextView(), second.get());
  EXPECT_EQ(second->previousView(), first.get());
  EXPECT_EQ(first->viewCount(), 2);
  // The library goes with the last holder.
  std::weak_ptr<stimLibrary> watch = library;
  // With the local pointer gone, the first and second views are the two remaining holders.
  library.reset();
  first->releaseLibrary();
  EXPECT_FALSE(watch.expired());
  second->releaseLibrary();
  EXPECT_TRUE(watch.expired());
  // The mark set earlier went with the library; a view without one reads as unmodified.
  EXPECT_FALSE(second->isModified());
}

TEST(StimDocument, TheStateActivatedLastIsTheCurrentOne) {
  // The chain spans the whole process, so counts are compared with this start and not with zero.
  const int before = stimWindowState::count();
  auto a = std::make_unique<stimWindowState>();
  auto b = std::make_unique<stimWindowState>();
  auto c = std::make_unique<stimWindowState>();
  // The newest is at the head.
  EXPECT_EQ(stimWindowState::current(), c.get());
  // The chain c, b, a becomes a, c, b: the state is moved to the head, not added again, and the
  // others keep their order.
  stimWindowState::activate(a.get());
  EXPECT_EQ(stimWindowState::current(), a.get());
  EXPECT_EQ(a->next(), c.get());
  EXPECT_EQ(c->next(), b.get());
  EXPECT_EQ(b->next(), nullptr);
  EXPECT_EQ(stimWindowState::count(), before + 3);

  PlotWindowData records;
  // b is last in the chain now, so the lookup has to pass a and c to find it.
  b->records = &records;
  EXPECT_EQ(stimWindowState::ofRecords(&records), b.get());
  EXPECT_EQ(stimWindowState::ofRecords(nullptr), nullptr);

  a.reset();
  EXPECT_EQ(stimWindowState::current(), c.get());
  c.reset();
  EXPECT_EQ(stimWindowState::current(), b.get());
  b.reset();
  EXPECT_EQ(stimWindowState::count(), before);
}

TEST(StimDocument, TablesHoldSeventyFiveRowsAndAMovedPlotTakesItsTablesAlong) {
  stimWindowState state;
  state.plot(0).allocateTables();
  EXPECT_EQ(state.plot(0).analog.size(), 75u);
  EXPECT_EQ(state.plot(0).digital.size(), 75u);
  for (const stimRowEntry& row : state.plot(0).digital) {
    EXPECT_EQ(row.stimulus, nullptr);
    EXPECT_EQ(row.flags & kStimRowShowRepeats, 0u);
  }
  EXPECT_EQ(state.freeAnalogSlot(0), 0);
  EXPECT_EQ(state.freeAnalogSlot(1), -1);  // no tables yet
  auto* marker = reinterpret_cast<stimBase*>(&state);  // never followed
  // A full table gives the same -1 as a missing one.
  for (int k = 0; k < 75; ++k) state.plot(0).analog[k] = marker;
  EXPECT_EQ(state.freeAnalogSlot(0), -1);
  EXPECT_EQ(state.analogAt(0, 74), marker);
  // Row 74 is the last; an index past it is answered with null.
  EXPECT_EQ(state.analogAt(0, 75), nullptr);

  // Plots 0..3 marked by their universe; plot 0 moved to place 2 gives
  // 1, 2, 0, 3, but only in the states of the current window.
  PlotWindowData records;
  // Kept for the end of the test, since the records put in its place are local.
  PlotWindowData* before = g_plotCurrent.windowData;
  g_plotCurrent.windowData = &records;
  stimWindowState other;
  for (int i = 0; i < 4; ++i) {
    state.plot(i).limits.xUniverseMax = i;
    other.plot(i).limits.xUniverseMax = i;
  }
  // Only this state is tied to the current records, which is why the other one keeps its order.
  state.records = &records;
  stimWindowState::movePlot(0, 2);
  const double expected[] = {1, 2, 0, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(state.plot(i).limits.xUniverseMax, expected[i]) << i;
    EXPECT_EQ(other.plot(i).limits.xUniverseMax, i) << i;
  }
  // The tables allocated for plot 0 are now at place 2, and place 0 holds the former plot 1, which
  // never had any.
  EXPECT_EQ(state.plot(2).analog.size(), 75u);
  EXPECT_TRUE(state.plot(0).analog.empty());
  // And back: 2 to 0.
  stimWindowState::movePlot(2, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state.plot(i).limits.xUniverseMax, i) << i;
  g_plotCurrent.windowData = before;
}

}  // namespace stim_document_test
