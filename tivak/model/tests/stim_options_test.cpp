// The stimulus editor's settings read from and written to the suite ini
// file: the checks when they are applied, the floor at the end, and the
// reset that writes only what differs from the file.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "tivak/model/stim_options.h"

namespace stim_options_test {

// These tests drive the settings object through a whole life against a real ini file in a test
// directory. Each one writes the file, loads the registry from it, builds a stimOptions, and,
// where needed, applies or resets it. What reached the file is read back only after the object's
// scope has closed, because destroying it can still write. The registry must be loaded before the
// object is built, as the object takes its starting values from there.
constexpr char kSection[] = "Stimulus Editor";

class StimOptions : public ::testing::Test {
 protected:
  void SetUp() override { KernelSetModuleFileName(dir.win("pkg/stimed").c_str()); }
  // Runs before dir is destroyed, so the module name doesn't outlast the directory it points into.
  void TearDown() override { KernelSetModuleFileName(nullptr); }

  void load(const std::string& section) {
    // The section name is spelled out here and must stay equal to kSection, or Load and read would
    // look in another section.
    dir.write("windows/kstv.ini", "[Stimulus Editor]\r\n" + section);
    // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", kSection, 25, nullptr, nullptr));
  }
  static std::string read(const char* key, const char* section = kSection) {
    char buf[256];
    // The default text tells an absent key from one present with an empty value.
    GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, "kstv.ini");
    return buf;
  }

  kstv::testing::TestDir dir;
};

TEST_F(StimOptions, ResolutionsAndRangesAreMendedWhenApplied) {
  load("minXresolution=0\r\nminYresolution=2.5e-12\r\ndefaultXMin=5e-6\r\ndefaultXMax=1e-6\r\n"
       "defaultYMin=0\r\ndefaultYMax=0\r\nbusRadixDefault=octal\r\nshowRepeats=off\r\n");
  {
    stimOptions options;
    EXPECT_EQ(options.minXresolution.m_value, 0) << "read as written";
    EXPECT_EQ(options.busRadixDefault.m_value, kRadixOct);
    EXPECT_EQ(options.showRepeats.m_value, 0);
    EXPECT_EQ(options.iterationsForInfiniteLoops.m_value, 3);
    setStimEditorOptions(&options);
    EXPECT_EQ(stimOptionBusRadix(), kRadixOct);
    // Applying mends the values: the reversed X limits 5e-6 and 1e-6 are swapped, and the equal Y
    // limits 0 and 0 get an end 1e-14 above the start.
    options.ApplyToWindow();
    EXPECT_EQ(options.minXresolution.m_value, 1e-15);
    EXPECT_EQ(options.minYresolution.m_value, 2.5e-12);
    EXPECT_EQ(options.minYresolution.m_changed, 0) << "already a multiple of 1e-15";
    EXPECT_EQ(options.defaultXMin.m_value, 1e-6);
    EXPECT_EQ(options.defaultXMax.m_value, 5e-6);
    EXPECT_EQ(options.defaultYMin.m_value, 0);
    EXPECT_EQ(options.defaultYMax.m_value, 1e-14);
  }
  // The pointer set above is cleared once the object is gone, so the accessors below return their
  // fallbacks: hex, although the file says octal.
  EXPECT_EQ(stimEditorOptions(), nullptr);
  EXPECT_EQ(stimOptionIterations(), 3);
  EXPECT_EQ(stimOptionBusRadix(), kRadixHex);
  // Written with %g.
  EXPECT_EQ(read("minXresolution"), "1e-15");
  EXPECT_EQ(read("defaultXMin"), "1e-06");
  EXPECT_EQ(read("defaultXMax"), "5e-06");
  EXPECT_EQ(read("defaultYMax"), "1e-14");
  EXPECT_EQ(read("minYresolution"), "2.5e-12");
}

TEST_F(StimOptions, NegativeStartAndNarrowSpans) {
  // X can't start below 0 but Y can: X from -1 becomes 0, while Y -3, -4 is only put in order.
  const struct { double xmin, xmax, ymin, ymax, wantXmin, wantXmax, wantYmin, wantYmax; } cases[] = {
      {-1, 2, -3, -4, 0, 2, -4, -3},
      {3e-9, 3e-9, 1, 1, 3e-9, 3e-9 + 1e-14, 1, 1 + 1e-14},
      {-5, -6, 0, 1, 0, 1e-14, 0, 1},
  };
  load("");
  // All four limits are set on each pass, so values left in the file by an earlier pass don't
  // matter.
  for (const auto& c : cases) {
    stimOptions options;
    options.defaultXMin.m_value = c.xmin;
    options.defaultXMax.m_value = c.xmax;
    options.defaultYMin.m_value = c.ymin;
    options.defaultYMax.m_value = c.ymax;
    options.ApplyToWindow();
    EXPECT_DOUBLE_EQ(options.defaultXMin.m_value, c.wantXmin) << c.xmin;
    EXPECT_DOUBLE_EQ(options.defaultXMax.m_value, c.wantXmax) << c.xmin;
    EXPECT_DOUBLE_EQ(options.defaultYMin.m_value, c.wantYmin) << c.xmin;
    EXPECT_DOUBLE_EQ(options.defaultYMax.m_value, c.wantYmax) << c.xmin;
  }
}

TEST_F(StimOptions, ResetWritesOnlyWhatDiffersFromTheFile) {
  load("iterationsForInfiniteLoops=5\r\nshowRepeats=OFF\r\nautoFitX=ON\r\npixelScaleFlag=4\r\n"
       "smartBusFormatting=ON\r\n");
  {
    stimOptions options;
    EXPECT_EQ(options.pixelScaleFlag.m_value, 4);
    options.SetDefaults();
    options.ApplyToWindow();
    EXPECT_EQ(options.scrollBars.m_value, kChoiceAlways);
    EXPECT_EQ(options.iterationsForInfiniteLoops.m_value, 3);
    EXPECT_EQ(options.pixelScaleFlag.m_value, 4) << "kept by the reset";
    EXPECT_EQ(options.smartBusFormatting.m_value, 1) << "kept by the reset";
  }
  EXPECT_EQ(read("iterationsForInfiniteLoops"), "3");
  EXPECT_EQ(read("showRepeats"), "ON");
  // The file held ON from the start, so this shows the value survived, not that it was written.
  EXPECT_EQ(read("autoFitX"), "ON");
  // Keys that already held their defaults are not written.
  for (const char* key : {"numberParseFlag", "minXresolution", "defaultXMax", "autoFitY", "syntacticRepeats"})
    EXPECT_EQ(read(key), "<missing>") << key;
  EXPECT_EQ(read("pixelScaleFlag"), "4");
}

}  // namespace stim_options_test

namespace stim_options_test {

TEST_F(StimOptions, ResolutionFloorIsWrittenAtTheEnd) {
  // ApplyToWindow is never called here, so the floor must come from the object's end of life.
  load("minXresolution=0\r\n");
  { stimOptions options; }
  EXPECT_EQ(read("minXresolution"), "1e-15");
  EXPECT_EQ(read("minYresolution"), "<missing>");
}

}  // namespace stim_options_test
