// analysis <design> and findmodel <design> <name> [prefix]: a design's
// analysis set on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "platform/kernel/namespace.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/analysis_statements.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/tools/schtool_commands.h"

namespace {

// The reporter the tool set for the design file's diagnostics.
CDiagReporter* ToolReporter() {
  CDiagReporter* reporter = SetDesignFileReporter(nullptr);
  SetDesignFileReporter(reporter);
  return reporter;
}

// Reads the design's header with its local libraries: 0 or the exit code.
int ReadDesign(CDesignFile* design, CDesignLibraryFiles* files, const std::string& path) {
  design->libraries.SetFiles(files);
  const int read = design->Read(CPathName(path.c_str()));
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, path);
  return 0;
}

}  // namespace

int RunAnalysis(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool analysis <design>\n", stderr);
    return 1;
  }
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  if (int rc = ReadDesign(&design, &files, args[0])) return rc;
  CManagedFile* out = nullptr;
  if (OpenTempFile("w+b", &out, nullptr, nullptr, "ana", nullptr) != 0) return SchToolFail(822, "");
  // Output variables and sources in the netlist names of the design's
  // alias table, read from the ".als" file beside it.
  const int result = design.Design().analyses->WriteStatements(out, design.Design().aliasTable, ToolReporter());
  std::string text;
  if (out->Flush() == 0 && out->Seek(0, SEEK_SET) == 0) {
    char piece[4096];
    size_t got = 0;
    while (out->Read(piece, 1, sizeof piece, &got) == 0 && got > 0) text.append(piece, got);
  }
  const std::string temp = static_cast<const char*>(out->m_path.GetFullPath());
  out->Close();
  delete out;
  PathDeleteFile(temp.c_str());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return result == 0 ? 0 : 2;
}

int RunFindModel(const SchToolArgs& args) {
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "prefix")) {
    std::fputs("usage: kstv-schtool findmodel <design> <name> [prefix]\n", stderr);
    return 1;
  }
  // The ini file's LIBPATH and netlist lines; library names relative to the
  // design's folder, as the editor finds them.
  CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr);
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  if (int rc = ReadDesign(&design, &files, args[0])) return rc;
  const CString dir = PathGetDriveDir(CPathName(args[0].c_str()).GetFullPath());
  SetCurrentDirectory(dir);
  std::vector<std::string> names;
  std::string path;
  int line = 0;
  design.Design().analyses->FindModelInDesignLibraries(&path, args[1].c_str(), &line, nullptr,
                                                       args.size() == 3 ? &names : nullptr, 0);
  if (line != 0) std::printf("%s\t%d\n", path.c_str(), line);
  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  return line != 0 || !names.empty() ? 0 : 2;
}
