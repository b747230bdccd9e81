// backannotate <design> <format> <file> apply|discard|cancel: a layout
// tool's change file applied to a design by the back-annotation job of its
// format, as the editor's Back Annotate runs it, with the preview's answer
// given on the command line (only the board editor's reader shows the
// preview). Every item the run sends the message viewer is printed as
// "code text", then "result <code>" and "fully <0|1>"; a design the run
// changed is saved into its file ("saved").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/design/design_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/viewer_records.h"
#include "schematic/flow/back_annotator.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr int kCannotOpen = 805;     // "Cannot open file: "
constexpr int kDiscardAllButton = 505;

// The preview's button for an answer word; 0 for an unknown word.
int PreviewButton(const std::string& answer) {
  if (answer == "apply") return IDOK;
  if (answer == "discard") return kDiscardAllButton;
  if (answer == "cancel") return IDCANCEL;
  return 0;
}

// The item's text: from its text key to the extension line (a text may
// hold line ends).
std::string ItemText(const std::string& record) {
  const std::size_t from = record.find("\nTXT~="), to = record.find("\nEXT~=");
  return from == std::string::npos || to == std::string::npos || to < from + 6 ? ""
                                                                                : record.substr(from + 6, to - from - 6);
}

}  // namespace

int RunBackAnnotate(const SchToolArgs& args) {
  const int button = args.size() == 4 ? PreviewButton(args[3]) : 0;
  if (button == 0) {
    std::fputs("usage: kstv-schtool backannotate <design> <format> <file> apply|discard|cancel\n", stderr);
    return 1;
  }
  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;
  BuildToolTables();

  SchToolRecordingClient client(design->GetPathName().GetFullPath());
  CMessageViewerClient* designRecord = design->diagRecord;
  design->diagRecord = &client;
  CSchDiagReporter& reporter = SchDiagReporter();
  CMessageViewerClient* previousClient = reporter.SetViewerClient(&client);

  int result = 0, fully = 0;
  {
    CManagedFile input(CPathName(args[2].c_str()), "rt");
    if (input.m_state != MF_STATE_OPEN) {
      result = kCannotOpen;
    } else {
      kstv::testdriver::QueueDialogScript(
          [button](HWND dialog) { SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0); });
      // The program reads the board editor's file before the job to decide
      // whether to preview at all (flow/layout_back_annotation.cpp); here
      // the job reads it itself, from the stamp the design last took.
      CBackAnnotation job(design, &input, args[1].c_str(), nullptr);
      result = job.Run(&fully);
      kstv::testdriver::ClearDialogScripts();
    }
  }

  reporter.SetViewerClient(previousClient);
  design->diagRecord = designRecord;
  for (const std::string& record : client.records) {
    const std::string text = ItemText(record);
    if (text.empty()) continue;
    const long code = std::strtol(SchToolRecordField(record, "HID").c_str(), nullptr, 16);
    std::printf("%ld %s\n", code, text.c_str());
  }
  std::printf("result %d\nfully %d\n", result, fully);
  int saved = 0;
  if (design->NeedsSave()) {
    saved = GetSchematicList()->GetDesignFile(design)->Save(design->GetPathName());
    if (saved == 0) std::printf("saved\n");
  }
  std::fflush(stdout);
  GetSchematicList()->Release(&design, 1);
  SaveToolTables();
  if (result == kCannotOpen) return SchToolFail(kCannotOpen, args[2]);
  if (saved != 0) return SchToolFail(saved, args[0]);
  return result == 0 ? 0 : 4;
}
