// Push into a block whose implementation is a logic description, in the
// real application: the model name made from the file name and stored on
// the block, a procedure skeleton appended to a new file (read back by the
// description-file reader), and a procedure whose ports differ from the
// block's pins warned about. The text editor is not reachable here (no
// hub): its start is the command's last step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/netlist/dsl_file.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_logic_model_test {

namespace td = kstv::testdriver;

class DrevnaLogicModel : public drevna_program::ThreePagesProgram {
 protected:
  void SetUp() override {
    ThreePagesProgram::SetUp();
    if (!HasFatalFailure()) CEditWindow::MakeCurrent(view_->GetEditWindow());
  }
  // A block with an input A and an output Y, selected alone, pushed into
  // implementation: OnPush's result.
  int PushIntoModel(CBlockInstance* block, const std::string& implementation) {
    block->AddBlockPin(0, 10, "A", 'i');
    block->AddBlockPin(50, 10, "Y", 'o');
    Context()->selection.Add(block, 0);
    const auto seen = block_dialog_answers::QueueSetUpBlockAnswer(implementation);
    const int result = app_->schematicCommands->OnPush(Context());
    EXPECT_TRUE(seen->shown) << "no Set Up Block on the push into " << implementation;
    Context()->selection.Clear();
    return result;
  }
  // The ports of the procedure as the reader finds them: "name:type ".
  static std::string Ports(const std::string& path, const char* procedure) {
    CDslFile file(path.c_str());
    CPinSpecList ports;
    if (file.ReadProcedurePorts(procedure, &ports) != 0) return "(none)";
    std::string out;
    for (const auto& port : ports) out += std::string(port->GetName()) + ":" + static_cast<char>(port->GetType()) + " ";
    return out;
  }
};

// A block without PLMODEL and MODEL: its model is "my_alu" (the file's base
// name with the '-' made '_'), stored as a new PLMODEL, the page modified;
// the missing file gets the procedure's skeleton with the block's pins.
TEST_F(DrevnaLogicModel, ModelNameFromTheFileAndASkeletonForANewFile) {
  auto block = std::make_unique<CBlockInstance>();
  CSchPage* page = Context()->currentPage;
  ASSERT_FALSE(page->IsModified());
  PushIntoModel(block.get(), "my-alu.dsl");
  CAttribute* model = block->FindAttribute("PLMODEL");
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->GetValue(), "my_alu");
  EXPECT_TRUE(page->IsModified());
  ASSERT_TRUE(dir_.exists("work/my-alu.dsl"));
  // The reader finds the procedure with the block's pins as its ports.
  EXPECT_EQ(Ports(dir_.win("work/my-alu.dsl"), "my_alu"), "A:i Y:o ");
  EXPECT_FALSE(drevna_program::MessageBoxShown("Mismatch between DSL procedure interface nodes and DSL pins."));
}

// A procedure of the model's name whose ports are not the block's pins is
// warned about with 3409; the file stays as it was.
TEST_F(DrevnaLogicModel, ProcedureWithOtherPortsIsAMismatch) {
  const std::string text = "PROCEDURE gate ( INPUT A, B ; OUTPUT Y );\nBEGIN\nEND gate;\n";
  dir_.write("work/gate.dsl", text);
  auto block = std::make_unique<CBlockInstance>();
  block->GetAttributes()->AddTail(new CAttribute("PLMODEL", "gate"));
  PushIntoModel(block.get(), "gate.dsl");
  EXPECT_TRUE(drevna_program::MessageBoxShown("Mismatch between DSL procedure interface nodes and DSL pins."));
  EXPECT_EQ(dir_.read("work/gate.dsl"), text);
}

}  // namespace drevna_logic_model_test
}  // namespace
