// netlist <design> [sub|erc|xnf]: the simulation netlist of a design (the
// circuit, netlist and alias files beside it), its subcircuit file, the
// electrical rule check, or the XNF files of its FPGA designs (every one
// made afresh), run as the editor's commands run them.
// netlist <design> <format> <out>: the layout netlist of the format (a
// layout interface of the suite ini file, or a plain one of that name),
// written beside the design as the editor writes it and then moved to out.
// Every item the run sends the message viewer is printed as "code page x y
// text", then "result <code>" and, for the netlists and the check, the
// status record the run left ("status <letter> <number>").
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "platform/kernel/files.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/viewer_records.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_run.h"
#include "schematic/objects/tool_output.h"
#include "schematic/tools/schtool_commands.h"

namespace {

constexpr int kWarningsOnly = 2453;
constexpr char kSimulatorInterface[] = "SORVAN";
constexpr char kErcTarget[] = "erc";
constexpr char kFpgaInterface[] = "XILINX";

// The netlist target of a row of the tool interface table.
std::unique_ptr<CToolOutput> TargetOf(const CToolInterface& row) {
  auto target = std::make_unique<CToolOutput>(row.name.c_str());
  target->kind = row.kind;
  target->EXT = StrDup(row.ext.c_str());
  target->outputExt[0] = row.netlistExt;
  target->outputExt[1] = row.aliasExt;
  target->outputExt[2] = row.outputExt;
  target->outputExt[3] = row.dataExt;
  target->outputExt[4] = row.textDataExt;
  return target;
}

// The layout target of a format: its interface row of the ini file when
// there is one, else a layout target of that name; without an extension of
// its own it takes out's.
std::unique_ptr<CToolOutput> LayoutTargetOf(const std::string& format, const std::string& out) {
  auto target = std::make_unique<CToolOutput>(format.c_str());
  const CToolInterface* row = GetToolInterfaceList()->FindByName(format.c_str());
  if (row && row->kind == kToolLayoutFormat) row->FillTarget(target.get());
  target->kind = kToolLayoutFormat;
  if (!target->EXT || !*target->EXT) target->SetExt(static_cast<const char*>(PathGetExt(out.c_str(), true)));
  return target;
}

}  // namespace

int RunNetlist(const SchToolArgs& args) {
  const bool layout = args.size() == 3;
  const std::string mode = args.size() == 2 ? args[1] : "";
  if (args.empty() || args.size() > 3 || (args.size() == 2 && mode != "sub" && mode != "erc" && mode != "xnf")) {
    std::fputs("usage: kstv-schtool netlist <design> [sub|erc|xnf] | netlist <design> <format> <out>\n", stderr);
    return 1;
  }
  // out as the caller names it: the run works in the design's folder,
  // where a relative name would mean another file.
  const CPathName out(layout ? args[2].c_str() : "");

  int status = 0;
  CSchematic* design = SchToolOpenDesign(args[0], &status);
  if (!design) return status;

  BuildToolTables();
  std::unique_ptr<CToolOutput> target;
  if (layout) {
    target = LayoutTargetOf(args[1], args[2]);
  } else if (mode == "erc") {
    target = std::make_unique<CToolOutput>(kErcTarget);
  } else if (const CToolInterface* row =
                 GetToolInterfaceList()->FindByName(mode == "xnf" ? kFpgaInterface : kSimulatorInterface)) {
    target = TargetOf(*row);
  }

  // Every item goes to a client that keeps it, whichever way it is sent.
  SchToolRecordingClient client(design->GetPathName().GetFullPath().c_str());
  CMessageViewerClient* designRecord = design->diagRecord;
  design->diagRecord = &client;
  CSchDiagReporter& reporter = SchDiagReporter();
  CMessageViewerClient* previousClient = reporter.SetViewerClient(&client);

  int result = 0;
  if (mode == "erc") result = design->CheckElectricalRules(target.get());
  else if (mode == "sub") result = design->CreateSubcircuitNetlist(target.get());
  else result = design->CreateNetlist(target.get(), nullptr, 2, nullptr, nullptr, mode == "xnf");

  NetlistMessages().Clear();
  reporter.SetViewerClient(previousClient);
  design->diagRecord = designRecord;

  for (const std::string& record : client.records) {
    if (SchToolRecordField(record, "CMD") != MwWordText(MW_DISPLAY)) continue;
    const std::string text = SchToolRecordField(record, "TXT");
    if (text.empty()) continue;
    const long code = std::strtol(SchToolRecordField(record, "HID").c_str(), nullptr, 16);
    long x = -1, y = -1, page = 0;
    SchToolActionPlace(SchToolRecordField(record, "EXT"), &x, &y, &page);
    std::printf("%ld %ld %ld %ld %s\n", code, page, x, y, text.c_str());
  }
  std::printf("result %d\n", result);
  // The layout netlist goes where it was asked for; a run that made none
  // (a failed write leaves the last one beside the design) moves nothing.
  char written[1024] = "";
  const bool made = result == 0 || result == kWarningsOnly;
  if (layout && made && design->MakePath(target->EXT, written, sizeof written) && PathIsFile(written)) {
    if (PathCompare(written, out.GetFullPath()) != 0 && krename(written, out.GetFullPath()) != 0) {
      if (PathIsFile(out.GetFullPath())) PathDeleteFile(out.GetFullPath());
      if (!MoveFile(written, out.GetFullPath())) std::fprintf(stderr, "kstv-schtool: cannot move %s\n", written);
    }
  }
  if (mode != "sub") {
    const char letter = mode == "erc" ? 'e' : NetlistStatusLetter(target.get());
    if (CStatusRecord* record = design->statusRecords.Find(letter))
      std::printf("status %c %d\n", letter, static_cast<int>(record->number));
  }
  std::fflush(stdout);
  GetSchematicList()->Release(&design, 1);
  SaveToolTables();
  return result == 0 ? 0 : result == kWarningsOnly ? 3 : 4;
}
