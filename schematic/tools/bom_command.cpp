// bom: the bill of materials of a layout netlist, with the report settings
// of the suite ini file, written as the text report or as database records.
#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "common/settings.h"
#include "common/bom_report.h"
#include "schematic/tools/schtool_commands.h"

namespace {

int BomUsage() {
  std::fputs("usage: kstv-schtool bom <netlist> [<component description file>] text|db <out>\n", stderr);
  return 1;
}

}  // namespace

int RunBom(const SchToolArgs& args) {
  if (args.size() < 3 || args.size() > 4) return BomUsage();
  const std::string& netlist = args[0];
  const std::string descriptions = args.size() == 4 ? args[1] : std::string();
  const std::string& format = args[args.size() - 2];
  const std::string& out = args.back();
  if (format != "text" && format != "db") return BomUsage();
  // The columns and the description file come from the suite ini file, as
  // the editor reads them at start-up; a description file given here
  // replaces the configured one for this run.
  CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr);
  if (!descriptions.empty()) g_compDescFile.m_value[0] = '\0';
  CBomReport report;
  if (!descriptions.empty() && report.LoadDescriptionFile(descriptions.c_str()) != 0) return 2;
  const int built = report.Build(netlist.c_str(), PathGetBaseName(netlist.c_str()));
  if (built != 0) {
    std::fprintf(stderr, "kstv-schtool: error %d: the layout netlist %s was not read\n", built, netlist.c_str());
    return 2;
  }
  const int written = format == "db" ? report.WriteDatabase(out.c_str()) : report.WriteReport(out.c_str());
  return written == 0 ? 0 : 2;
}
