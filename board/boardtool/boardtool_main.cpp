// kstv-boardtool: the board model's work on the command line, one
// sub-command per row of the table below.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/boardtool/boardtool_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/suiteini.h"
#include "platform/kernel/strings.h"

namespace {

// The readers' reports go to standard error: no message viewer runs for a
// command-line tool. Each record's text is printed as it is sent.
class StderrClient : public CMessageViewerClient {
 public:
  StderrClient() : CMessageViewerClient(nullptr, "boardtool.hlp", nullptr) {}
  int SendRecord(const char* record) override {
    const char* text = std::strstr(record, "TXT~=");
    if (text == nullptr) return 1;
    text += 5;
    const char* end = std::strchr(text, '\n');
    int length = end != nullptr ? static_cast<int>(end - text) : static_cast<int>(std::strlen(text));
    if (length > 0) std::fprintf(stderr, "kstv-boardtool: %.*s\n", length, text);
    return 1;
  }
};

struct SubCommand {
  const char* name;
  int (*run)(const BoardToolArgs& args);
  const char* usage;
};

const SubCommand kSubCommands[] = {
    {"layers", RunLayers, "layers [<board file>]"},
    {"translation", RunTranslation, "translation <line>"},
    {"attrs", RunAttrs, "attrs <in> <out>"},
    {"strokes", RunStrokes, "strokes <text> <height>"},
    {"graphics", RunGraphics, "graphics <in> <out>"},
    {"padstacks", RunPadstacks, "padstacks <in> <out>"},
    {"psl", RunPsl, "psl <board file> <out.psl> [<library.psl>...]"},
    {"fp-list", RunFpList, "fp-list <library.flb>"},
    {"fp-resave", RunFpResave, "fp-resave <library.flb> [<out.flb>]"},
    {"statements", RunStatements, "statements <in>"},
    {"net-repair", RunNetRepair, "net-repair <in> <out>"},
    {"netrules", RunNetRules, "netrules <in> <out>"},
    {"dsn-nets", RunDsnNets, "dsn-nets <in>"},
    {"dsn-parts", RunDsnParts, "dsn-parts <in>"},
    {"fp-report", RunFpReport, "fp-report <library> <name> [mil|mm]"},
    {"fp-image", RunFpImage, "fp-image <library> <name>"},
    {"resave", RunResave, "resave <in> <out>"},
    {"netlist", RunNetlist, "netlist <in> <out.tza>"},
    {"compare", RunCompare, "compare <board.tza> <netlist> forward|backward"},
    {"apply", RunApply, "apply <board.tza> <changes>"},
    {"issue", RunIssue, "issue <board.tza>"},
    {"pour", RunPour, "pour <in> <out>"},
    {"drc", RunDrc, "drc <board.tza>"},
    {"reports", RunReports, "reports <board.tza> [kinds]"},
    {"render", RunRender,
     "render <board.tza> <width> <height> <out.png> | render <board.tza> <layer> <x0> <y0> <width in> <height in> "
     "<dpi> <out.png>"},
    {"plot", RunPlot, "plot <board.tza> <job> [<out dir>]"},
    {"drill", RunDrill, "drill <board.tza> <job> [<out dir>]"},
    {"dxf", RunDxf, "dxf <board.tza> <layers|all> <out.dxf> [inch|mil|cm|mm blocks|separate|none text|lines]"},
    {"print", RunPrint, "print <board.tza> <job|view> <out.pdf> [bw] [fit]"},
};

int Usage() {
  std::fputs("usage: kstv-boardtool <command> [arguments]\ncommands:\n", stderr);
  for (const SubCommand& c : kSubCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 1;
}

}  // namespace

int BoardToolFail(unsigned code, const std::string& detail) {
  char text[1024] = "";
  LoadString(nullptr, code, text, sizeof text);
  std::fprintf(stderr, "kstv-boardtool: %s%s%s\n", text, detail.empty() ? "" : " ", detail.c_str());
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // The file layer's texts, for its codes in the errors printed.
  RegisterDefaultStringTable(kFileCodeStrings, kFileCodeStringCount);
  // The suite's settings as the board editor reads them at start-up: the
  // libraries its lists name by plain name are found along the same LIBPATH.
  // Nothing is written back.
  LoadBoardEditorSettings(GetSuiteIniName());
  StderrClient client;
  BoardDiagReporter().SetViewerClient(&client);
  int result = -1;
  for (const SubCommand& c : kSubCommands)
    if (std::strcmp(argv[1], c.name) == 0) result = c.run(BoardToolArgs(argv + 2, argv + argc));
  BoardDiagReporter().SetViewerClient(nullptr);
  if (result < 0) return Usage();
  // Output whose loss no writer was told of must not end in success.
  if (CManagedFile::UnseenWriteFailures() > 0) {
    BoardToolFail(FILE_ERR_DISK_FULL, CManagedFile::FirstUnseenWriteFailure());
    if (result == 0) result = 2;
  }
  return result;
}
