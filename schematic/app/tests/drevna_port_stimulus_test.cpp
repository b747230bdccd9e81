// Edit > Stimulus for an interface port in the real application: on the
// example gate2.sch opened as a design of its own (the block's schematic
// simulated alone), its input port A, which names no stimulus yet, is a
// stimulus object, so the menu row is open for it; the same port of the
// schematic hung below another design is driven by the block's pin and the
// row is closed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/testdir.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/command_table.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_port_stimulus_test {

constexpr int kEditStimulus = 4372;

std::string SourceFile(const std::string& rel) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DrevnaPortStimulus, EditStimulusIsOpenForAnInterfacePortOfARootDesignOnly) {
  kstv::testing::TestDir dir;
  drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
  dir.write("work/gate2.sch", SourceFile("examples/designs/gate2.sch"));
  dir.write("libraries/sim.slb", SourceFile("examples/libraries/sim.slb"));
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "gate2.sch"}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  CSchematic* design = context->shownSchematic;
  ASSERT_TRUE(design && design->IsTopLevel());

  // Port A: an interface port (symbol IF_IN) without STIMULUS.
  CSchObject* portA = nullptr;
  CObjFilterIter ports(context->currentPage->GetPortList(), 1);
  for (CSchObject* o = ports.First(); o; o = ports.Next()) {
    const char* label = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
    if (label && std::string(label) == "A") portA = o;
  }
  ASSERT_NE(portA, nullptr);
  ASSERT_EQ(FindAttrById(portA->GetAttributes(), CAttribute::WK_STIMULUS, 0), nullptr);
  context->selection.objects.AddTail(portA);
  const CommandRow* row = FindCommandRow(kEditStimulus);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(CommandEnabled(*row, *view)) << "root design";

  // Hung below another design, the schematic is no longer a root (the
  // design above goes before the program ends).
  {
    CSchematic above;
    design->parent = &above;
    EXPECT_FALSE(CommandEnabled(*row, *view)) << "below another design";
    design->parent = nullptr;
  }

  context->selection.objects.RemoveAll();
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_port_stimulus_test
}  // namespace
