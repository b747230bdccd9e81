// kstv-schtool: the schematic editor's library work on the command line,
// one sub-command per row of the table below.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appenv.h"
#include "common/diagreport.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "schematic/design/design_file.h"
#include "schematic/design/packaging.h"
#include "schematic/dialogs/editor_dialogs_install.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/symbol_instance.h"
#include "platform/kernel/strings.h"
#include "schematic/tools/schtool_commands.h"

namespace {

// The library readers' diagnostics go to standard error: no message viewer
// runs for a command-line tool.
class DroppingClient : public CMessageViewerClient {
 public:
  DroppingClient() : CMessageViewerClient(nullptr, "schtool.hlp", nullptr) {}
  // Drops the record and answers 1 every time; what the user sees is printed by DecorateText of
  // the reporter below.
  int SendRecord(const char*) override { return 1; }
};

class StderrReporter : public CDiagReporter {
 public:
  // The client is a member, so it is already built when the constructor body hands its address to
  // the base, and it lives as long as the reporter.
  StderrReporter() : CDiagReporter("kstv-schtool", 0) { SetViewerClient(&m_client); }
  // Overridden for its side effect: it prints the text and gives the same pointer back, so the
  // caller goes on with the text unchanged.
  const char* DecorateText(const char* text, const char*, const char* object, int, double, double, double,
                           double, char*, int) override {
    // A null or empty object name leaves out the parentheses: text "Bad pin" with object "U1"
    // prints "Bad pin (U1)", without an object just "Bad pin".
    if (object && *object) {
      std::fprintf(stderr, "kstv-schtool: %s (%s)\n", text, object);
    } else {
      std::fprintf(stderr, "kstv-schtool: %s\n", text);
    }
    return text;
  }

 private:
  DroppingClient m_client;
};

// One command: main matches the name exactly, case included, and Usage prints the usage text.
struct SubCommand {
  const char* name;
  // Must answer 0 or more, since main takes a negative result for an unknown command and prints
  // the usage list.
  int (*run)(const SchToolArgs& args);
  const char* usage;
};

// The order here is the order of the usage list. Names must differ: the loop in main does not stop
// at a match, so two rows of one name would both run and the later result would count.
const SubCommand kSubCommands[] = {
    {"pkg-report", RunPkgReport, "pkg-report <package file> [<report file>]"},
    {"lib-filter", RunLibFilter, "lib-filter <expression> [<text file>]"},
    {"lib-resave", RunLibResave, "lib-resave <library file> [<new library file>]"},
    {"lib-list", RunLibList, "lib-list <library file>..."},
    {"resave", RunResave, "resave <design> <out>"},
    {"design-info", RunDesignInfo, "design-info <design>"},
    {"page-roundtrip", RunPageRoundtrip, "page-roundtrip <design> <page>"},
    {"check-ids", RunCheckIds, "check-ids <design>"},
    {"modlib", RunModLib, "modlib <model library>"},
    {"gensym", RunGenSym, "gensym <model library> <symbol index file> [<model>]"},
    {"translate", RunTranslate, "translate <design> <expr>"},
    {"erc", RunErc, "erc <design>"},
    {"netlist", RunNetlist, "netlist <design> [sub|erc|xnf]"},
    {"backannotate", RunBackAnnotate, "backannotate <design> <format> <file> apply|discard|cancel"},
    {"dxf", RunDxfExport, "dxf <design> <pages|area> <out.dxf>"},
    {"package", RunPackage, "package <design> <records> <mode>"},
    {"stl", RunStimulusFile, "stl <design>"},
    {"par", RunParamFile, "par <design>"},
    {"analysis", RunAnalysis, "analysis <design>"},
    {"findmodel", RunFindModel, "findmodel <design> <name> [prefix]"},
    {"bom", RunBom, "bom <netlist> [<component description file>] text|db <out>"},
    {"replace", RunReplace, "replace <design> <old> <new> [<out>]"},
    {"render", RunRender, "render <design> <page> <zoom> <out.png>"},
    {"print", RunPrint, "print <design> <pages> <zoom|fit> <out.pdf>"},
    {"symbol", RunSymbol, "symbol <library> <name> [<x> <y> <rotation> <mirror>]"},
    {"symbol-png", RunSymbolPng, "symbol-png <library> <name> <out.png>"},
    {"symbol-dxf", RunSymbolDxf, "symbol-dxf <library> <out.dxf> [names]"},
    {"symbol-print", RunSymbolPrint, "symbol-print <library> <out.pdf> fit|<zoom> [names]"},
    {"symbolize", RunSymbolize, "symbolize <design> <library> <name>"},
};

// Goes to standard error, which keeps standard output for the results of commands, and answers 1,
// the status for bad usage.
int Usage() {
  std::fputs("usage: kstv-schtool <command> [arguments]\ncommands:\n", stderr);
  for (const SubCommand& c : kSubCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 1;
}

}  // namespace

int SchToolFail(int code, const std::string& detail) {
  // Starts as an empty string, so the message can still be printed if the load puts nothing into
  // it.
  char text[1024] = "";
  AppLoadText(static_cast<unsigned>(code), text, sizeof text);
  std::fprintf(stderr, "kstv-schtool: error %d: %s %s\n", code, text, detail.c_str());
  return 2;
}

int main(int argc, char** argv) {
  // Also guards the reads of argv[1] and argv + 2 below.
  if (argc < 2) return Usage();
  // The file layer's texts, for its codes in the errors printed.
  RegisterDefaultStringTable(kFileCodeStrings, kFileCodeStringCount);
  // Lives on main's stack while the setters below keep its address, so each of them has to be
  // undone before main returns.
  StderrReporter reporter;
  SetLibraryReporter(&reporter);
  SetDesignFileReporter(&reporter);
  CSymbolInstance::SetReporter(&reporter);
  CJunction::SetReporter(&reporter);
  SetPackagingReporter(&reporter);
  // The commands run the editor's dialogs headless: each takes its default
  // button.
  InstallEditorDialogs(true);
  // Stays -1 when no row matches.
  int result = -1;
  for (const SubCommand& c : kSubCommands) {
    // The command gets only what follows its name: "erc a.dsn" has argc 3 and passes one argument,
    // "erc" alone passes an empty list.
    if (std::strcmp(argv[1], c.name) == 0) result = c.run(SchToolArgs(argv + 2, argv + argc));
  }
  // Runs after every command, whatever its result, and ahead of the returns below, so nothing
  // keeps a pointer to the reporter once it is gone.
  SetLibraryReporter(nullptr);
  SetDesignFileReporter(nullptr);
  CSymbolInstance::SetReporter(nullptr);
  CJunction::SetReporter(nullptr);
  SetPackagingReporter(nullptr);
  InstallEditorDialogs(false);
  if (result < 0) return Usage();
  // Output whose loss no writer was told of (its file closed by its
  // destructor) must not end in success.
  if (CManagedFile::UnseenWriteFailures() > 0) {
    // Names only the first file that failed, however many did.
    SchToolFail(FILE_ERR_DISK_FULL, CManagedFile::FirstUnseenWriteFailure());
    // Only a success is turned into 2; a command's own status stays, so an erc result of 3 is
    // still 3 after the error is printed.
    if (result == 0) result = 2;
  }
  return result;
}
