// The answer to the signal-integrity tool's end report (a file report with
// a status): acknowledge it, find (or reload) the design it is about, check
// its transmission-line file, take the coupled nets into the design's
// victim list, write the annotated netlists in the external mode, and
// start the simulations the design's options ask for, with the parasitics
// first.
#include "schematic/signal_integrity/signal_integrity_link.h"

#include <strings.h>

#include <string>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/shell/editor_settings.h"

namespace {

constexpr int kAcknowledge = 12;              // the message command that takes a report
constexpr int kReloadQuestion = 29096;        // "Parasitic extraction complete: Reload schematic?    "
constexpr int kNoTransmissionLines = 2651;    // "Transmission line file (.tln) missing"
constexpr int kMissingInterface = 2656;       // "Missing interface description "
constexpr int kNetlistAborted = 2431;
constexpr int kErcWarning = 2453;
constexpr char kSignalIntegrityProgram[] = "Sendrik";
// The simulator attribute read from the root design is at most this long.
constexpr int kAttributeSize = 101;

std::string WithExtension(const char* path, const char* extension) {
  CString text(path);
  PathChangeExt(text, extension);
  return static_cast<const char*>(text);
}

CSchematic* LoadedDesign(const std::string& file) {
  CSchematicList* list = GetSchematicList();
  if (!list) return nullptr;
  CSchematic* design = list->FindDefinition(file.c_str());
  return design ? design : list->FindByFileName(file.c_str());
}

const CToolInterface* Row(const char* name) {
  CToolInterfaceList* list = GetToolInterfaceList();
  return list ? list->FindByName(name) : nullptr;
}

// The victim list: with opmode 0 and mode "all", the nets whose name (up to
// its first blank or tab) is one of simulatesig; otherwise every net.
std::vector<CVictimNet> Victims(const std::vector<std::string>& nets, const CSignalIntegrityOptions& options) {
  const bool chosenOnly = options.opmode == 0 && strcasecmp(options.mode.c_str(), "all") == 0;
  std::vector<CVictimNet> victims;
  for (const std::string& net : nets) {
    const std::string name = net.substr(0, net.find_first_of(" \t"));
    int marked = chosenOnly ? 0 : 1;
    for (const std::string& wanted : options.simulatesig)
      if (chosenOnly && strcasecmp(wanted.c_str(), name.c_str()) == 0) marked = 1;
    victims.push_back({net, marked});
  }
  return victims;
}

}  // namespace

int CDrevnaApp::OnSignalIntegrityDone(const char* file, int status) {
  if (!file || !*file) return 0;
  if (status == 0)
    if (const DWORD program = IpcFindProgram(kSignalIntegrityProgram))
      IpcNotify(kAcknowledge, file, HwndFromId(program));

  const std::string designFile = WithExtension(file, ".sch");
  CSchematic* design = GetActiveEditWindow() ? LoadedDesign(designFile) : nullptr;
  if (!design) {
    if (MsgBoxOkCancelId(kReloadQuestion, 0, nullptr, 0) != MSGBOX_OK) return 0;
    OpenDesignInNewWindow(designFile.c_str());
    design = LoadedDesign(designFile);
    if (!design) return 0;
  }
  const std::string tln = WithExtension(file, ".tln");
  if (!PathIsFile(tln.c_str())) {
    MsgBoxWarningId(kNoTransmissionLines, nullptr);
    return kNoTransmissionLines;
  }

  ISignalIntegrityLink* const link = GetSignalIntegrityLink();
  CSignalIntegrityOptions options;
  const bool hasOptions = link && link->GetOptions(design, &options);
  if (status == 0 && hasOptions) {
    std::vector<std::string> nets;
    if (link->ReadCoupledNets(tln.c_str(), &nets) == 0) link->SetVictims(design, Victims(nets, options));
  }

  int written = 0;
  if (hasOptions && options.opmode == 1) {
    const CToolInterface* simulator = Row("SORVAN");
    const CToolInterface* layout = Row(g_layoutFormat.m_value);
    if (!simulator || !layout) {
      MsgBoxWarningId(kMissingInterface, simulator ? g_layoutFormat.m_value : "SORVAN");
      return 0;
    }
    char attribute[kAttributeSize] = "";
    design->FindRootAttr(simulator->name.c_str(), attribute, sizeof attribute);
    for (const char* extension : {".pnt", ".net"}) {
      const int code = link->WriteNetlist(WithExtension(file, extension).c_str(), design, options, layout, attribute);
      if (written == 0) written = code;
    }
  }

  int result = 0;
  if (written == 0 && hasOptions) {
    if (options.autowith)
      if (const CToolInterface* withParasitics = Row("SENDRIK")) result = link->RunSimulation(design, withParasitics);
    if (options.autowithout)
      if (const CToolInterface* without = Row("SORVAN")) result = link->RunSimulation(design, without);
  }
  CEditWindow* window = FindEditWindowForFile(design->GetPathName().GetFullPath(), 0);
  if (window && window->GetMode() == kEditWindowSchematicPage && result != 0 && result != kNetlistAborted &&
      result != kErcWarning)
    window->ShowMessageWindow();
  return 0;
}
