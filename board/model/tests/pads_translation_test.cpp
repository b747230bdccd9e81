// The context of a "*PADS" netlist translation: its end lets go of both
// files' streams (they stay usable where they were) and frees the maps it
// read; the maps are read on first need, beside the netlist, then along
// LIBPATH, and an empty replacement keeps the name.
#include "board/model/pads_translation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/managedfile.h"
#include "common/name_map.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"

namespace {
namespace pads_translation_test {

using kstv::testing::TestDir;

TEST(PadsNetlistTranslator, AContextThatMappedNothingOnlySuspendsItsFiles) {
  TestDir dir;
  dir.write("work/in.asc", "*PADS-PCB*\n*PART*\nU1 74LS00\n");
  CManagedFile source(CPathName(dir.win("work/in.asc").c_str()), "r");
  CManagedFile target(CPathName(dir.win("work/out.nlf").c_str()), "w+");
  char line[64];
  ASSERT_NE(source.ReadLine(line, sizeof line), nullptr);
  ASSERT_EQ(target.Printf("*Trazelon Netlist\n"), 0);
  {
    PadsNetlistTranslator translation(&source, &target, dir.win("work").c_str());
    EXPECT_EQ(translation.GetPartTypeMap(), nullptr);
    EXPECT_EQ(translation.GetPackageMap(), nullptr);
  }
  EXPECT_EQ(source.m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(target.m_state, MF_STATE_SUSPENDED);
  // Each goes on where it was: the source at its second line, the target
  // holding what was written.
  ASSERT_NE(source.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "*PART*");
  ASSERT_EQ(target.Seek(0, SEEK_SET), 0);
  ASSERT_NE(target.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "*Trazelon Netlist");
  PadsNetlistTranslator none(nullptr, nullptr, nullptr);  // no files: nothing to suspend
}

TEST(PadsNetlistTranslator, NamesAreMappedByTheFilesBesideTheNetlistThenAlongLibpath) {
  TestDir dir;
  dir.write("work/net/pads.ymp", "74LS* TTL_PART\nLOOP ako AGAIN\nAGAIN ako LOOP\n");
  dir.write("work/lib/pads.ymp", "74LS* FROM_LIB\n");
  dir.write("work/lib/pads.ypk", "DIP* DIP_PKG\n");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/lib").c_str());
  {
    PadsNetlistTranslator translation(nullptr, nullptr, dir.win("work/net").c_str());
    struct {
      const char* name;
      const char* partType;
      const char* package;
    } cases[] = {
        {"74ls00", "TTL_PART", "74ls00"},
        {"74HC00", "74HC00", "74HC00"},  // unmatched: the empty default keeps it
        {"DIP14", "DIP14", "DIP_PKG"},
        {"dip8", "dip8", "DIP_PKG"},
        {"LOOP", "error", "LOOP"},  // a cycle of akos
        {nullptr, "", ""},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
      const char* name = c.name != nullptr ? c.name : "(null)";
      EXPECT_EQ(translation.MapPartType(c.name), c.partType) << name;
      EXPECT_EQ(translation.MapPackage(c.name), c.package) << name;
    }
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(translation.GetPartTypeMap(), nullptr);
    EXPECT_EQ(translation.GetPartTypeMap()->PatternCount(), 3);  // the netlist's own, not LIBPATH's
  }
  {
    // No map file anywhere: every name stays.
    std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/none").c_str());
    PadsNetlistTranslator translation(nullptr, nullptr, "");
    EXPECT_EQ(translation.MapPartType("74LS00"), "74LS00");
    EXPECT_EQ(translation.MapPackage("DIP14"), "DIP14");
    EXPECT_EQ(translation.GetPackageMap()->PatternCount(), 0);
  }
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
}

}  // namespace pads_translation_test
}  // namespace
