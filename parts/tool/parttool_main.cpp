// kstv-parttool: the model editor's part commands from a command line, over
// the same device manager the program runs. No question reaches a user:
// unsaved work stops the step as Cancel would and other questions count as
// No; messages (an unknown kind among them) go to standard error, the
// status line's texts to standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "parts/ibis/ibis_command.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "parts/model/trace_frame.h"
#include "plot/model/plot_records.h"

namespace {

class consoleWindows : public partsWindows {
 public:
  int askYesNoCancel(const char*, const char*) override { return kAnswerCancel; }
  void showMessage(const char* text) override {
    std::fprintf(stderr, "kstv-parttool: %s\n", text);
    ++messages;
  }
  void setStatus(const char* text) override {
    if (text && *text)
      std::printf("%s\n", text);
  }
  void setCaption(const char*) override {}
  void retitlePartWindow(const char*) override {}
  // The part is shown by what the command prints.
  int openPartWindow(const char*) override { return 1; }
  void closePartWindow() override {}
  void closePlotWindows() override {}
  // The trace command's window: plot records captioned as the editor's
  // plot windows are, made the frame's windows while it is open.
  int showPlotWindow(const char* title) override {
    if (plots.windowCount() == 0 && !plots.open(std::string("Part - ") + title))
      return 0;
    useTracePlotWindows(&plots);
    return 1;
  }
  ~consoleWindows() override { useTracePlotWindows(nullptr); }
  plotRecordWindows plots;
  // A command-line run holds no library open in the hub and tells no
  // schematic editor.
  void hubCommand(int, const char*) override {}
  void tellSchematic(const char*) override {}
  int messages = 0;
};

// The IBIS command's boxes and status line on the console: each message on
// standard output as its box shows it, its kind first ("PROGRAM BUG - ",
// "ERROR - ", "ERROR (line %4ld) - ", "WARNING - "), then the counts; the
// command runs as a command file plays, so no closing box is shown.
class consoleIbisUi : public ibisCommandUi {
 public:
  bool choosePath(const std::string&, const std::string&, const std::string&, std::string*) override {
    return false;
  }
  void logAnswer(const char*) override {}
  void showWarning(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void showInfo(const std::string&, const std::string& text) override { std::printf("%s\n", text.c_str()); }
  void setStatus(const std::string& text) override {
    if (!text.empty())
      std::printf("%s\n", text.c_str());
  }
  void setWaitCursor(bool) override {}
  bool playingCommandFile() override { return true; }
};

struct kindName {
  const char* name;
  int kind;
  int polarity;
};
constexpr kindName kKindNames[] = {
    {"diode", kKindDiode, 1}, {"npn", kKindBipolar, 1},  {"pnp", kKindBipolar, -1},
    {"njf", kKindJfet, 1},    {"pjf", kKindJfet, -1},    {"nmos", kKindMosfet, 1},
    {"pmos", kKindMosfet, -1}, {"core", kKindCore, 1},   {"nigbt", kKindIgbt, 1},
    {"pigbt", kKindIgbt, -1}, {"opamp", kKindOpamp, 1},  {"vcomp", kKindComparator, 1},
    {"vreg", kKindRegulator, 1}, {"vref", kKindReference, 1},
};

int Usage() {
  std::fputs(
      "usage: kstv-parttool <command> [arguments]\n"
      "commands:\n"
      "  new <kind> <name> <out.mod>   a new part (diode, npn, pnp, njf, pjf, nmos, pmos, core,\n"
      "                                nigbt, pigbt, opamp, vcomp, vreg, vref) exported\n"
      "  import <part.mod> <out.mod>   a part file read and exported again\n"
      "  extract <part.mod> <out.mod>  a part file's parameters extracted, the part exported\n"
      "  text <part.mod>               a part file's stored text as the editor writes it\n"
      "  save <part.mod> <lib> [name]  a part file's part saved into a model library\n"
      "  list <lib>                    a model library's part names and kinds\n"
      "  trace <part.mod> <title>      the model trace of a part file's curve: x, then\n"
      "                                one column per family value\n"
      "  ibis <file.ibs>               an IBIS file checked and translated into file.mod:\n"
      "                                each message with its kind, then the counts;\n"
      "                                exit status 0 passed, 1 failed\n",
      stderr);
  return 1;
}

// The x variable and every y axis's traces of a plot, one row per point,
// columns separated by tabs; a header row names them.
int PrintTraces(const Plot& plot) {
  const PlotTrace* x = plot.xVariable;
  if (!x)
    return 2;
  std::vector<const PlotTrace*> ys;
  for (int a = 0; a < plot.yAxisCount; ++a)
    for (int t = 0; plot.yAxes[a] && t < plot.yAxes[a]->traceCount; ++t)
      ys.push_back(plot.yAxes[a]->traces[t]);
  std::printf("x");
  for (const PlotTrace* y : ys)
    std::printf("\t%s", y->label ? y->label : (y->text ? y->text : ""));
  std::printf("\n");
  for (int k = 0; k < x->pointCount; ++k) {
    std::printf("%.6g", x->values[k]);
    for (const PlotTrace* y : ys)
      std::printf("\t%.6g", k < y->pointCount ? y->values[k] : 0.0);
    std::printf("\n");
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int Run(deviceMgr& mgr, consoleWindows& windows, const std::vector<std::string>& args) {
  const std::string& command = args[0];
  if (command == "new" && args.size() == 4) {
    for (const kindName& k : kKindNames)
      if (args[1] == k.name)
        return mgr.loadDev(args[2].c_str(), k.kind, k.polarity, 0) == 0 &&
                       mgr.exportPart(args[3].c_str()) == 0
                   ? 0
                   : 2;
    std::fprintf(stderr, "kstv-parttool: unknown kind %s\n", args[1].c_str());
    return 2;
  }
  if ((command == "import" || command == "extract") && args.size() == 3) {
    if (mgr.importPart(args[1].c_str()) != 0)
      return 2;
    if (command == "extract")
      mgr.runExtraction();
    return mgr.exportPart(args[2].c_str()) == 0 ? 0 : 2;
  }
  if (command == "text" && args.size() == 2) {
    if (mgr.importPart(args[1].c_str()) != 0)
      return 2;
    const std::string text = mgr.currentDevice()->writeModel(nullptr);
    if (text.empty())
      return 2;
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (command == "save" && (args.size() == 3 || args.size() == 4)) {
    if (mgr.importPart(args[1].c_str()) != 0)
      return 2;
    mgr.setLibrary(std::make_unique<modLib>(CPathName(args[2].c_str())));
    if (!mgr.library()->isValid())
      return 2;
    return mgr.savePart(args.size() == 4 ? args[3].c_str() : nullptr) == 0 && mgr.requireLibrary(nullptr) == 0
               ? 0
               : 2;
  }
  if (command == "list" && args.size() == 2) {
    modLib library{CPathName(args[1].c_str())};
    if (!library.isValid())
      return 2;
    for (char* entry = library.firstName(1); entry; entry = library.nextName(1)) {
      std::printf("%s\n", entry);
      std::free(entry);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (command == "trace" && args.size() == 3) {
    if (mgr.importPart(args[1].c_str()) != 0)
      return 2;
    if (mgr.showTrace(args[2].c_str()) < 0)
      return 2;
    return PrintTraces(*windows.plots.records(0)->plots[0]);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  if (std::strcmp(argv[1], "ibis") == 0) {
    if (argc != 3 || !*argv[2])
      return Usage();
    consoleIbisUi ui;
    const int result = ibisTranslateCommand(argv[2], ui);
    return std::fflush(stdout) == 0 && result == kIbisCommandPassed ? 0 : 1;
  }
  registerPartsKinds();
  // Not quiet: a part of a kind this program does not build is refused
  // with its message rather than with a bare exit code.
  g_partsQuiet = 0;
  consoleWindows windows;
  // No settings are read or written: a command-line save lists the
  // library nowhere.
  deviceMgr mgr(windows, std::string());
  // The batch tool makes no symbols: it has no symbol settings and no schematic editor to tell.
  mgr.m_symbolOptions = [] {
    partSymbolOptions options;
    options.alwaysCreate = 0;
    return options;
  };
  mgr.m_skipLibraryList = 1;
  const int result = Run(mgr, windows, std::vector<std::string>(argv + 1, argv + argc));
  if (result < 0)
    return Usage();
  return result;
}
