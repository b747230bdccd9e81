// The optimizer's "optparam" report on a design read from its file: the
// parameter part on page 2 takes the values of the ".opt" file beside the
// design, whether its page is in memory or not. The values expected are the
// ones the test writes into the ".opt" file ("val" lines: current, initial,
// lower, upper, tolerance).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace optimizer_update_test {

class OptimizerUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    // The symbol has the attributes of two rows.
    std::string rows;
    for (const char* row : {"1", "2"})
      for (const char* field : {"name", "curval", "initval", "enable", "loval", "hival", "tol"})
        rows += std::string("a 0 u 13 0 0 0 hln 100 ") + field + row + "=\n";
    dir.write("work/lib.slb",
              LibraryText({{"PARAM", "*symbol PARAM\nd optimizer parameters\n@type r 8.0\n@attributes\n" + rows +
                                         "@graphics 40 20 0 0 10\n"}}));
    // Page 1 is empty; page 2 holds the parameter part with RVAL = 1k.
    dir.write("work/d.sch",
              DesignFileText({"*page 1 0 0 0 iA\n@ports\n",
                              "*page 2 0 0 0 iA\n@ports\n@parts\npart 5 PARAM 0 0 h\n"
                              "a 0 u 13 0 0 0 hln 100 name1=RVAL\na 0 u 13 0 0 0 hln 100 curval1=1k\n"
                              "a 0 u 13 0 0 0 hln 100 initval1=1k\n"},
                             50, {"\"lib\" [.slb]"}));
    ASSERT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    dir.write("work/d.opt", "* Version 1.0\n@params\nchanged\nparam RVAL 1\nval 2.2k 1k 500 5k 5%\n"
                            "param VIN 0\nval 5 4 1 9 1%\n");
  }
  void TearDown() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  // A row value of the parameter part on page 2 (loaded for the look when
  // it is not, and let go again); "(none)" for an empty one.
  std::string Row(const char* name) {
    CSchPage* page = nullptr;
    const bool loaded = design->FindLoadedPage(2, &page) == 0 && page;
    if (!loaded && design->GetPage(2, &page, 0) != 0) return "(no page)";
    std::string value = "(none)";
    CObjFilterIter it(page->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) {
      const char* v = o->GetAttributes() ? GetAttrValueByName(o->GetAttributes(), name, 0) : nullptr;
      if (v) value = v;
    }
    if (!loaded) design->UnloadPage(2);
    return value;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  std::string path = dir.win("work/d.sch");
  CSchematic* design = nullptr;
};

// The page is read for the update and let go again; the new values went
// into the design first, so that they are still there when the file is
// gone and the page is read again, and the design asks to be saved.
TEST_F(OptimizerUpdate, APageNotInMemoryIsUpdatedAndLetGoAgain) {
  ASSERT_EQ(design->pageIndex.Find(2)->page, nullptr);
  EXPECT_FALSE(design->NeedsSave());
  EXPECT_EQ(app.OnOptimizerParameters(path.c_str()), 0);
  EXPECT_EQ(design->pageIndex.Find(2)->page, nullptr) << "the page is not left loaded";
  EXPECT_TRUE(design->NeedsSave());
  dir.write("work/d.opt", "* Version 1.0\n");  // no "@params": a read takes nothing from it
  CSchematic::ResetOptParamPass();
  EXPECT_EQ(Row("curval1"), "2.2k");
  EXPECT_EQ(Row("name2"), "VIN");
  EXPECT_EQ(Row("curval2"), "5");
  EXPECT_EQ(Row("loval1"), "500");
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

// A page in memory is updated where it is and stays loaded; its windows
// are repainted.
TEST_F(OptimizerUpdate, APageInMemoryIsUpdatedInPlace) {
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(2, &page, 0), 0);
  dir.write("work/d.opt", "* Version 1.0\n@params\nparam RVAL 1\nval 3.3k 1k 500 5k 5%\n");
  EXPECT_EQ(app.OnOptimizerParameters(path.c_str()), 0);
  CSchPage* still = nullptr;
  EXPECT_EQ(design->FindLoadedPage(2, &still), 0);
  EXPECT_EQ(still, page);
  EXPECT_EQ(Row("curval1"), "3.3k");
  EXPECT_EQ(Row("name2"), "(none)") << "the second row is emptied";
  EXPECT_EQ(page->IsModified(), 1);
  const auto& calls = app.GetContents()->calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "repaint"), calls.end());
}

// A design that is not open: 2636, shown, and nothing read.
TEST_F(OptimizerUpdate, AClosedDesignIsAnsweredAndNothingChanges) {
  EXPECT_EQ(app.OnOptimizerParameters(dir.win("work/other.sch").c_str()), 2636);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "Schematic not loaded. OPT_PARAM symbol will be updated when schematic is loaded."),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  EXPECT_FALSE(design->NeedsSave());
  EXPECT_EQ(Row("curval1"), "1k");
}

}  // namespace optimizer_update_test
}  // namespace
