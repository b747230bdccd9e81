// The translation of a routed board into a simulation netlist: the part
// list read into models and parts, the line model read under schematic net
// names, the device pins connected to its nodes and the open pins tied.
// The output (device lines, aliases, alternate models, fixups) is written by
// layout_translation_output.cpp.
#include "schematic/signal_integrity/layout_translation.h"
#include "schematic/signal_integrity/line_words.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/sheets/part_instance.h"

namespace {

// The technology table, in its row order; the first row is the default.
constexpr CTechnologyRow kTechnologies[] = {
    {"LS", "IO_LS", "IO_LS", "$G_DPWR", "$G_DGND"},
    {"ALS", "IO_ALS00", "IO_ALS00", "$G_DPWR", "$G_DGND"},
    {"ACT", "IO_ACT", "IO_ACT", "$G_DPWR", "$G_DGND"},
    {"HC", "IO_HC", "IO_HC", "$G_DPWR", "$G_DGND"},
    {"HCT", "IO_HCT", "IO_HCT", "$G_DPWR", "$G_DGND"},
    {"F", "IO_F", "IO_F", "$G_DPWR", "$G_DGND"},
    {"S", "IO_S", "IO_S", "$G_DPWR", "$G_DGND"},
    {"ECL10K", "IO_10K_IN", "IO_10K_OUT", "$G_ECL_10K_VCC1", "$G_ECL_10K_VEE"},
    {"ECL100K", "IO_100K_IN", "IO_100K_OUT", "$G_ECL_100K_VCC1", "$G_ECL_100K_VEE"},
    {"CD4000", "IO_4000A", "IO_4000A", "$G_CD4000_VDD", "$G_CD4000_VSS"},
};

constexpr int kCannotOpenOutput = 2808;  // "Cannot open file: "
constexpr int kLineRoom = 1024;  // a part list line and its terminator
constexpr std::size_t kReportedPiece = 80;  // of a line that cannot be read


// The name netlist parts give their design: its file.
std::string DesignName(CSchematic* design) {
  return design ? std::string(static_cast<const char*>(design->GetPathName().GetFullPath())) : std::string();
}

std::string WithExtension(const std::string& path, const char* ext) {
  CString text(path.c_str());
  PathChangeExt(text, ext);
  return static_cast<const char*>(text);
}

int FormatOf(const CToolInterface* row) {
  const char* name = row ? row->name.c_str() : "";
  if (strcasecmp(name, "PADS") == 0) return CLayoutTranslation::kPadsFormat;
  if (strcasecmp(name, "PCAD") == 0) return CLayoutTranslation::kPcadFormat;
  if (strcasecmp(name, "TANGO") == 0) return CLayoutTranslation::kTangoFormat;
  if (strcasecmp(name, "ALLEGRO") == 0) return CLayoutTranslation::kAllegroFormat;
  return CLayoutTranslation::kOtherFormat;
}

// The package's pin name as the symbol's pins read it: "\CLR\" is "CLRbar".
std::string SymbolPinName(const std::string& name) {
  if (name.size() >= 2 && name.front() == '\\' && name.back() == '\\')
    return name.substr(1, name.size() - 2) + "bar";
  return name;
}

// The number of gates of the gate type that holds gate.
int GateCount(const CPackageDef& package, const std::string& gate) {
  StringList types;
  package.GetGateTypeNames(&types);
  for (const std::string& type : types)
    if (package.HasGate(gate.c_str(), type.c_str())) return package.GetGateCount(type.c_str());
  return 0;
}

// Sets an attribute of a netlist part, appending it when the part has none.
void GiveAttribute(CNetlistPart* part, const char* name, const std::string& value) {
  if (part->SetAttribute(name, value.c_str()) != 0) part->attributes.emplace_back(name, value.c_str());
}

// The first member of the part's pin groups named pin (any case), and its
// group; null when none.
CNetlistPin* FindMember(CNetlistPart* part, const std::string& pin, CNetlistPinGroup** group) {
  for (auto& g : part->pinGroups)
    for (auto& m : g->members)
      if (SameWord(m->name, pin.c_str())) {
        if (group) *group = g.get();
        return m.get();
      }
  return nullptr;
}

// Puts a member pin on the net named name.
void ConnectToNet(CNetlistNetList* nets, CNetlistPin* member, const std::string& name) {
  CNetlistNet* net = FindOrAddNet(nets, name.c_str());
  net->ChooseNodeName(name.c_str(), nullptr);
  net->AddPin(member);
  member->visited = true;
}

}  // namespace

const CTechnologyRow* FindTechnologyRow(const char* family) {
  if (!family) return nullptr;
  for (const CTechnologyRow& row : kTechnologies)
    if (strcasecmp(row.family, family) == 0) return &row;
  return nullptr;
}

CLayoutTranslation::CLayoutTranslation(const char* layoutFile, const char* tlineFile, const char* threshold,
                                       const char* outputPath, const CToolInterface* layoutRow, const char* view,
                                       int* error, CSchematic* design, int noParasitics, const char* family)
    : CTlineFile(tlineFile, threshold, design ? design->Top()->diagRecord : nullptr, nullptr),
      m_format(FormatOf(layoutRow)),
      m_technology(&kTechnologies[0]),
      m_layoutFile(layoutFile ? layoutFile : ""),
      m_outputPath(outputPath ? outputPath : ""),
      m_view(view ? view : ""),
      m_layoutRow(layoutRow),
      m_schematic(design),
      m_noParasitics(noParasitics) {
  int code = 0;
  if (family) {
    const CTechnologyRow* row = FindTechnologyRow(family);
    if (row)
      m_technology = row;
    else
      code = 1;
  }
  if (error) *error = code;
}

CLayoutTranslation::~CLayoutTranslation() {
  // The pins of the fixup list die with the netlist parts.
  NetlistRunState().fixupPins.clear();
  for (auto& part : m_parts) part->gates.clear();
  m_netlistParts.clear();
}

CMessageViewerClient* CLayoutTranslation::Client() const {
  return m_schematic ? m_schematic->Top()->diagRecord : nullptr;
}

void CLayoutTranslation::Report(int id, const std::string& detail, int warning) {
  SchDiagReporter().ReportId(static_cast<UINT>(id), 0, detail.empty() ? nullptr : detail.c_str(), nullptr, -1, 0, 0,
                             0, 0, Client(), warning, nullptr);
}

std::string CLayoutTranslation::MapFileName(const char* ext) const {
  std::string name = m_layoutRow ? m_layoutRow->name : std::string();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + ext;
}

int CLayoutTranslation::Run() {
  m_unmodelledPins.clear();
  // A fixup list left by an earlier run points at pins that are gone.
  NetlistRunState().fixupPins.clear();
  CManagedFile out(CPathName(m_outputPath.c_str()), "wt");
  if (out.m_state != MF_STATE_OPEN) {
    // No netlist to simulate: the run must not answer as if there were one.
    Report(kCannotOpenOutput, m_outputPath, 0);
    return kCannotOpenOutput;
  }
  const std::string directory = static_cast<const char*>(PathGetDriveDir(m_outputPath.c_str()));
  m_netMap.Load(MapFileName(".xnt").c_str(), directory.c_str());
  if (!m_partMap.Load(MapFileName(".pmp").c_str(), directory.c_str())) Report(kNoPartMap, "", 0);

  int result = ReadPartList();
  if (result == 0) {
    ReadLineModel();
    result = WriteNetlist(&out);
  }
  m_netMap.Clear();
  m_unmodelledPins.clear();
  // A netlist that did not reach the disk is none to simulate.
  if (const int closed = out.Close()) {
    EnsureFileCodeTexts();
    Report(closed, m_outputPath, 0);
    if (result == 0) result = closed;
  }
  return result;
}

int CLayoutTranslation::WriteNetlist(CManagedFile* out) {
  const int connected = ConnectDevicePins();
  TieOpenPins();
  int result = WriteDevices(out);
  // The output stands, but a pin left without its net fails the run: that
  // failure came first.
  if (connected) result = connected;
  if (!m_noParasitics) {
    WriteLines(out);
    WriteVias(out);
    WriteDummyResistors(out);
  }
  return result;
}

CLayoutModel* CLayoutTranslation::FindModel(const char* name, int bySchematicName) {
  const char* wanted = name ? name : "";
  for (auto& model : m_models)
    if (SameWord(bySchematicName ? model->partName : model->layoutType, wanted)) return model.get();
  if (bySchematicName) return nullptr;
  auto model = std::make_unique<CLayoutModel>();
  model->layoutType = wanted;
  model->partName = m_partMap.Resolve(m_partMap.Find(wanted));
  if (model->partName.empty()) model->partName = wanted;
  CPackageLibraryList libraries;
  CollectPackageLibraries(m_schematic, &libraries);
  int error = 0;
  model->package = libraries.FindPackage(model->partName.c_str(), &error, 1, nullptr);
  m_models.push_back(std::move(model));
  return m_models.back().get();
}

CLayoutPart* CLayoutTranslation::FindPart(const std::string& refdes) {
  for (auto& part : m_parts)
    if (SameWord(part->refdes, refdes.c_str())) return part.get();
  return nullptr;
}

int CLayoutTranslation::ReadPartList() {
  CManagedFile list(CPathName(WithExtension(m_outputPath, ".dmp").c_str()), "rt");
  if (list.m_state != MF_STATE_OPEN) return 0;
  const CNetlistPartContext context{nullptr, DesignName(m_schematic)};
  const int runKind = m_noParasitics ? CNetlistPart::kSimulationRun : CNetlistPart::kSignalIntegrityRun;
  auto skipped = [](const std::string& piece, void* self) {
    static_cast<CLayoutTranslation*>(self)->Report(kInvalidPartListLine, piece.substr(0, kReportedPiece), 0);
  };
  std::string line;
  while (ReadTextLine(&list, kLineRoom, &line, skipped, this)) {
    const std::vector<std::string> words = LineWords(line.c_str(), " \t");
    if (words.empty() || words[0][0] == '*') continue;
    if (words.size() < 2) {
      Report(kInvalidPartListLine, line.substr(0, kReportedPiece), 0);
      continue;
    }
    // A board format whose part lines cannot be read stops at the first
    // part line: a list without one reads as no parts in any format.
    if (m_format != kPadsFormat && m_format != kPcadFormat && m_format != kTangoFormat) {
      Report(kUnsupportedPcbFormat, "", 0);
      return 1;
    }
    auto part = std::make_unique<CLayoutPart>();
    part->refdes = words[0];
    std::string type = words[1], value, tolerance;
    if (m_format == kPadsFormat) {
      const std::size_t comma = type.find(',');
      if (comma != std::string::npos) {
        value = type.substr(comma + 1);
        type.resize(comma);
        const std::size_t second = value.find(',');
        if (second != std::string::npos) {
          tolerance = value.substr(second + 1);
          value.resize(second);
        }
      }
    }
    CLayoutModel* model = FindModel(type.c_str(), 0);
    part->partName = model->partName;
    CSymbol* symbol = m_schematic ? m_schematic->FindSymbol(model->partName.c_str()) : nullptr;
    if (symbol) {
      part->instance = std::make_unique<CPartInstance>(model->partName.c_str(), symbol);
      int code = 0;
      CHierPath path;
      m_netlistParts.push_back(std::make_unique<CNetlistPart>(part->instance.get(), 1, m_view.c_str(), &path, "",
                                                              &m_pinNets, context, runKind, 0, &code));
      part->netlistPart = m_netlistParts.back().get();
      GiveAttribute(part->netlistPart, "REFDES", part->refdes);
      if (!value.empty()) GiveAttribute(part->netlistPart, "VALUE", value);
      if (!tolerance.empty()) GiveAttribute(part->netlistPart, "TOLERANCE", tolerance);
      std::string packageType;
      if (m_format == kPadsFormat && words.size() > 2) packageType = words[2].substr(0, words[2].find(':'));
      if (model->package && !packageType.empty() && model->package->HasPkgType(packageType.c_str())) {
        model->packageType = packageType;
      } else {
        const std::string key = packageType + '\n' + model->partName;
        bool reported = false;
        for (const std::string& k : m_reportedPackages) reported = reported || SameWord(k, key.c_str());
        if (!reported) {
          m_reportedPackages.push_back(key);
          char detail[kLineRoom];
          std::snprintf(detail, sizeof detail, "%s Part %s Part type %s", packageType.c_str(), part->refdes.c_str(),
                        model->partName.c_str());
          Report(kInvalidPackageType, detail, 1);
        }
        model->packageType.clear();
      }
    } else {
      part->unmodelled = true;
      m_unmodelledParts = true;
      char detail[kLineRoom];
      std::snprintf(detail, sizeof detail, "Part %s Part type %s", part->refdes.c_str(), model->partName.c_str());
      Report(kNoModelForComponent, detail, 1);
    }
    m_parts.push_back(std::move(part));
  }
  return 0;
}

void CLayoutTranslation::ReadLineModel() {
  char name[kLineRoom];
  for (;;) {
    long before = -1, after = -1;
    Tell(&before);
    while (NextSignal(name, sizeof name)) {
      const std::string netName = m_netMap.FindPattern(name);
      ReadSignal(netName.c_str());
      // The signal's name goes to the pins of the board's parts: every one
      // for the simulator, only the first for the signal-integrity tool
      // (the others keep the line model's node names).
      bool named = false;
      for (auto& device : m_signalDevices) {
        if (named && !m_noParasitics) break;
        if (!FindPart(device->pinRef.substr(0, device->pinRef.find('.')))) continue;
        device->netName = netName;
        named = true;
      }
      CollectDevices();
    }
    if (ReadCouplings() != 1) break;
    // A line that is neither a signal header nor a coupling would be met
    // again and again: the model ends there.
    if (Tell(&after) != 0 || after == before) break;
  }
  CombineCouplings(0);
  MergeSegments();
  CombineCouplings(1);
  AssignNodeNames();
}

CNetlistPart* CLayoutTranslation::GatePart(CLayoutPart* part, const std::string& gate) {
  if (gate.empty()) {
    if (part->gates.empty()) part->gates.push_back(part->netlistPart);
    return part->gates.front();
  }
  for (CNetlistPart* g : part->gates) {
    const char* value = g->FindAttribute("GATE");
    if (value && SameWord(gate, value)) return g;
  }
  // A gate met for the first time: a copy of the part with its own pins.
  const int runKind = m_noParasitics ? CNetlistPart::kSimulationRun : CNetlistPart::kSignalIntegrityRun;
  const CNetlistPartContext context{nullptr, DesignName(m_schematic)};
  CHierPath path;
  m_netlistParts.push_back(std::make_unique<CNetlistPart>(part->instance.get(), 1, m_view.c_str(), &path, "",
                                                          &m_pinNets, context, runKind, 0, nullptr));
  CNetlistPart* copy = m_netlistParts.back().get();
  copy->CopyFrom(*part->netlistPart);
  GiveAttribute(copy, "GATE", gate);
  GiveAttribute(copy, "REFDES", part->refdes + gate);
  part->gates.push_back(copy);
  return copy;
}

int CLayoutTranslation::ConnectDevicePins() {
  for (auto& device : m_devices) {
    const std::size_t dot = device->pinRef.find('.');
    const std::string refdes = device->pinRef.substr(0, dot);
    const std::string pinNumber = dot == std::string::npos ? std::string() : device->pinRef.substr(dot + 1);
    CLayoutPart* part = FindPart(refdes);
    if (!part) continue;
    if (part->unmodelled) {
      m_unmodelledPins.push_back(device.get());
      continue;
    }
    CLayoutModel* model = FindModel(part->partName.c_str(), 1);
    std::string gate, pinName = pinNumber;
    if (model && model->package && !model->packageType.empty()) {
      std::string foundGate, foundPin;
      if (model->package->FindPinByNumber(model->packageType.c_str(), nullptr, pinNumber.c_str(), &foundGate,
                                          &foundPin) == 0) {
        // A package of one gate leaves the part whole.
        if (GateCount(*model->package, foundGate) > 1) gate = foundGate;
        pinName = SymbolPinName(foundPin);
      }
    }
    CNetlistPart* netlistPart = GatePart(part, gate);
    std::string netName = device->netName;
    if (netName.empty()) netName = NodeName(device->node)->netName;
    if (netName.empty()) {
      char detail[kLineRoom];
      std::snprintf(detail, sizeof detail, "Part %s pin %s", refdes.c_str(), pinNumber.c_str());
      Report(kPinWithoutNetName, detail, 0);
      return -1;
    }
    if (netlistPart->HasAttribute(pinName.c_str())) GiveAttribute(netlistPart, pinName.c_str(), netName);
    CNetlistPin* member = FindMember(netlistPart, pinName, nullptr);
    if (member) ConnectToNet(&m_nets, member, netName);
  }
  return 0;
}

void CLayoutTranslation::TieOpenPins() {
  CNameMap pinMap;
  const std::string psm = WithExtension(m_layoutFile, ".psm");
  pinMap.Load(static_cast<const char*>(PathGetFileName(psm.c_str())),
              static_cast<const char*>(PathGetDriveDir(psm.c_str())));
  char node[32];
  for (auto& part : m_parts) {
    for (CNetlistPart* gatePart : part->gates) {
      for (auto& group : gatePart->pinGroups) {
        for (auto& member : group->members) {
          if (member->visited) continue;
          member->visited = true;
          const std::string ipin = "ipin(" + member->name + ")";
          if (gatePart->HasAttribute(ipin.c_str())) {
            if (const char* value = gatePart->FindAttribute(ipin.c_str())) ConnectToNet(&m_nets, member.get(), value);
            continue;
          }
          // The board knows the part, not its gates: the pin map and the
          // warnings name the part's own designator.
          const std::string pinText = part->refdes + '.' + member->name;
          std::string net;
          bool floating = false;
          std::string warned;
          switch (group->floatLetter) {
            case 'n': net = NextNodeName(node, sizeof node); break;
            case 'r':
              floating = true;
              warned = "part " + part->refdes + " pin number " + member->name;
              break;
            case 'e': {
              const char* mapped = pinMap.FindPattern(pinText.c_str());
              if (mapped && pinText != mapped) {
                net = mapped;
              } else {
                floating = true;
                warned = pinText;
              }
              break;
            }
            default: break;
          }
          if (floating) {
            net = NextNodeName(node, sizeof node);
            NetlistRunState().fixupPins.push_back(member.get());
            Report(kFixedFloatingPin, warned, 1);
          }
          if (!net.empty()) {
            ConnectToNet(&m_nets, member.get(), net);
          }
        }
      }
    }
  }
}
