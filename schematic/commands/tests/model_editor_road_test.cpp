// Edit > Model... > Edit Instance Model with the real model editor: the hub
// (quenta) on a desktop of the test's own, the schematic commands in this
// process (taken for the program in build/bin, so that the model editor's
// default command finds `parts` beside it) and the program `parts` started
// by the link. The design d.sch places Q1, whose MODEL is Q2N2222, and
// lists its own instance library d.lib, which defines Q2N2222. The model
// editor is another process: what it holds is read through the hub, its
// part window through the window system, the part and the library through
// the files its own Export and Save Library write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/processes.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/tests/model_editor_fixture.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol_library.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace model_editor_road_test {

namespace td = kstv::testdriver;

class ModelEditorRoad : public model_editor_fixture::ModelEditorDesignTest {
 protected:
  void SetUp() override {
    model_editor_fixture::ModelEditorDesignTest::SetUp();
    // The link starts "parts.exe" from the directory of the running program.
    KernelSetModuleFileName(NameFromHostPath(hub_peer::BinDir() + "drevna").c_str());
    dir_.write("work/parts.slb",
               LibraryText({{"QN", "*symbol QN\nd transistor\n@type p 8.0\n@attributes\n"
                                   "a 0 u 0 0 0 0 hln 100 PART=QN\n"
                                   "@pins\np 2 0 0 hln 100 1 n 0 0 h\na 0 u 0 0 0 10 hln 100 ERC=p\n"
                                   "@graphics 40 10 0 0 10\n"}}));
    dir_.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 QN 100 60 h\n"
                                             "a 0 u 13 0 0 0 hln 100 REFDES=Q1\n"
                                             "a 0 u 13 0 0 10 hln 100 MODEL=Q2N2222\n"},
                                            100, {"\"parts\" [.slb]"}, {}));
    dir_.write("work/d.lib", "*DEVICE=Q2N2222,NPN\n.MODEL Q2N2222 NPN(IS=14.34F BF=255.9 VAF=74.03)\n*$\n");
    OpenDesign("d.sch", "d.lib");
  }
  void TearDown() override {
    KernelSetModuleFileName(nullptr);
    model_editor_fixture::ModelEditorDesignTest::TearDown();
  }
};

// The default command starts the model editor beside the editor; it
// registers as "Varad". Not holding d.lib, it is told to open it, and
// then holds it at the hub in the mode of an open library (1); the part's
// own model, found there under its name, is got by its name and keeps it.
// Expected values: the model's values as d.lib gives them, the parameter
// count from the exported text, the model's line from the saved file.
TEST_F(ModelEditorRoad, TheDefaultCommandStartsPartsWhichGetsTheModelFromTheInstanceLibraryAndSavesItThere) {
  kstv::testing::Watchdog dog(180);
  ASSERT_STREQ(g_modelEditorCmd.m_value, "parts.exe");
  ASSERT_EQ(IpcFindProgram("Varad"), 0u);
  ASSERT_EQ(EditInModelEditor(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  const DWORD editor = IpcFindProgram("Varad");
  ASSERT_NE(editor, 0u) << "the model editor did not register";
  const std::string library = dir_.win("work/d.lib");
  BOOL isFree = TRUE;
  DWORD holder = 0;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        IpcQueryFileHolder(library.c_str(), 1, &isFree, &holder);
        return !isFree;
      },
      30000))
      << "the model editor did not open " << library;
  EXPECT_EQ(holder, editor);
  EXPECT_EQ(app_.GetContents()->launchTools->IsLibraryOpenInModelEditor(library.c_str()), 1);
  EXPECT_EQ(Model(), "Q2N2222");

  // The model editor got the part: its part window (another process's,
  // on this desktop) is titled with the part and its kind, and its
  // parameter list holds one line per parameter of a bipolar transistor
  // (counted below in the exported text's parameter block).
  std::string title;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        for (HWND w : td::FindWindows("ptChildWindow", nullptr)) {
          char text[256] = "";
          GetWindowText(w, text, sizeof text);
          title = text;
        }
        return title == "Q2N2222 (NPN)";
      },
      30000))
      << "part window: " << title;
  // The part in hand, written out by the model editor's Export: the
  // library's values (14.34F is 14.340E-15) in its model lines.
  const std::string exported = dir_.host("work/q.mod");
  IpcNotify(kIpcCmdAppText, ("Part Export\n" + dir_.win("work/q.mod") + "\nOK\n").c_str(), HwndFromId(editor));
  std::string text;
  ASSERT_TRUE(td::WaitUntil(
      [&] {
        text = std::filesystem::exists(exported) ? dir_.read("work/q.mod") : "";
        return text.find("*$") != std::string::npos;
      },
      30000))
      << "the part was not exported";
  EXPECT_NE(text.find(".MODEL Q2N2222 NPN\n+ IS=14.340E-15\n+ BF=255.9\n+ VAF=74.03\n"), std::string::npos) << text;
  const std::size_t begin = text.find("*BeginParam\n"), end = text.find("*EndParam\n");
  ASSERT_TRUE(begin != std::string::npos && end != std::string::npos && begin < end) << text;
  const long params = std::count(text.begin() + static_cast<long>(begin), text.begin() + static_cast<long>(end), '\n') - 1;
  long listed = 0;
  for (HWND w : td::FindWindows("ListBox", nullptr)) {
    char cls[64] = "";
    GetClassName(GetParent(w), cls, sizeof cls);
    const long n = static_cast<long>(SendMessage(w, LB_GETCOUNT, 0, 0));
    if (std::string(cls) == "ptChildWindow" && n > listed) listed = n;
  }
  EXPECT_EQ(listed, params);

  // A peer text saves the part and the library; the schematic side's tool
  // finds the model in the design's libraries, on the line the file has it.
  IpcNotify(kIpcCmdAppText, "Part Save_Part\nFile SaveLib\n", HwndFromId(editor));
  ASSERT_TRUE(td::WaitUntil([&] { return dir_.read("work/d.lib").find("*BeginParam\n") != std::string::npos; }, 30000))
      << dir_.read("work/d.lib");
  const std::string saved = dir_.read("work/d.lib");
  const std::size_t at = saved.find(".MODEL Q2N2222 NPN\n+ IS=14.340E-15\n");
  ASSERT_NE(at, std::string::npos) << saved;
  const long line = std::count(saved.begin(), saved.begin() + static_cast<long>(at), '\n') + 1;
  EXPECT_EQ(page_->Write(nullptr, nullptr), 0);
  EXPECT_EQ(GetSchematicList()->GetDesignFile(design_)->Save(CPathName(dir_.win("work/d.sch").c_str())), 0);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "kstv-schtool", "findmodel", dir_.host("work/d.sch"),
                                       "Q2N2222"},
                                      &out, false),
            0)
      << out;
  EXPECT_EQ(out, library + "\t" + std::to_string(line) + "\n");
}

}  // namespace model_editor_road_test
}  // namespace
