// The output of the layout translation: the device lines of the board's
// gate parts with their alias entries, the buffer models that stand in for
// the pins of parts without a model (kinds from the alternate pin model
// file), and a resistor to ground for every floating pin.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/netlist/netlist_run_state.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/signal_integrity/layout_translation.h"
#include "schematic/signal_integrity/line_words.h"

namespace {

constexpr int kTextRoom = 4096;  // a template expansion
constexpr int kApmLineRoom = 1024;


// The buffer blocks of the pin kinds, in the order of their fill-ins
// (n name, p power, g ground, o node, m model).
struct PinModelRow {
  const char* kind;
  const char* text;
  const char* fill;
};
constexpr PinModelRow kPinModels[] = {
    {"I", "\nU_%s_S buf\n+%s %s\n+%s_STM %s\n+D0_GATE %s\n", "npgnom"},
    {"O", "\nU_%s_D buf\n+%s %s\n+%s %s_DEV\n+D0_GATE %s\n", "npgonm"},
    {"ITRI", "\nU_%s_S buf\n+%s %s\n+%s_STM %s_ENA %s\n+D0_GATE %s\n", "npgnnom"},
    {"OTRI", "\nU_%s_D buf\n+%s %s\n+%s %s_ENA %s_DEV\n+D0_GATE %s\n", "npgonnm"},
    {"B", "", ""},
};

// The text of a row filled in; the row's placeholders are all "%s".
std::string FillPinModel(const PinModelRow& row, const std::string& name, const std::string& node,
                         const CTechnologyRow& technology, bool input) {
  std::string out;
  const char* fill = row.fill;
  for (const char* p = row.text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && *fill) {
      switch (*fill++) {
        case 'n': out += name; break;
        case 'p': out += technology.powerNode; break;
        case 'g': out += technology.groundNode; break;
        case 'o': out += node; break;
        case 'm': out += input ? technology.inputModel : technology.outputModel; break;
        default: break;
      }
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

int CLayoutTranslation::WriteDevices(CManagedFile* out) {
  const std::string aliasPath = [&] {
    CString text(m_outputPath.c_str());
    PathChangeExt(text, m_noParasitics ? ".als" : ".pas");
    return std::string(static_cast<const char*>(text));
  }();
  CManagedFile alias(CPathName(aliasPath.c_str()), "wt");
  alias.Printf("\n.aliases\n");
  for (auto& part : m_parts) {
    for (CNetlistPart* gate : part->gates) {
      const char* templ = gate->FindAttribute("template");
      if (!templ) return -1;
      char expanded[kTextRoom];
      bool inQuotes = false;
      if (int code = gate->ExpandTemplate(templ, expanded, sizeof expanded, nullptr, &inQuotes)) return code;
      std::string device, entry;
      if (int code = gate->ResolvePins(expanded, &device, &entry, &m_netlistParts, &m_nets)) return code;
      WriteFoldedLine(out, device);
      WriteFoldedLine(&alias, entry);
    }
  }
  const int result = WriteAlternateModels(out);
  out->Printf("\n** Floating/unmodeled pin fixups **\n");
  int counter = 0;
  for (CNetlistPin* pin : NetlistRunState().fixupPins)
    if (pin->connection && pin->connection->net) pin->connection->net->WriteFixupLine(out, &counter);
  alias.Printf("\n.endaliases\n");
  alias.Close();
  return result;
}

int CLayoutTranslation::WriteAlternateModels(CManagedFile* out) {
  if (m_unmodelledPins.empty()) return 0;
  CString apmPath(m_layoutFile.c_str());
  PathChangeExt(apmPath, ".apm");
  if (!CheckFileAccess(apmPath, 4)) {
    Report(kNoAlternatePinModels, static_cast<const char*>(apmPath), 0);
    return kNoAlternatePinModels;
  }
  CManagedFile apm(CPathName(static_cast<const char*>(apmPath)), "rt");
  if (apm.m_state != MF_STATE_OPEN) {
    Report(kNoAlternatePinModels, static_cast<const char*>(apmPath), 0);
    return kNoAlternatePinModels;
  }
  out->Printf("\n**** Alternate Device Models ******\n");
  for (CTlineDevice* device : m_unmodelledPins) {
    const std::size_t dot = device->pinRef.find('.');
    const std::string refdes = device->pinRef.substr(0, dot);
    const std::string pinNumber = dot == std::string::npos ? std::string() : device->pinRef.substr(dot + 1);
    CLayoutPart* part = FindPart(refdes);
    if (!part || !part->unmodelled) continue;
    const std::string where = "Part " + refdes + " pin " + pinNumber;
    std::string kind;
    if (int code = FindPinKind(&apm, part->partName.c_str(), pinNumber.c_str(), &kind)) {
      Report(code, where, 0);
      continue;
    }
    if (kind.empty()) continue;  // the device block ended the file without the pin
    const PinModelRow* row = nullptr;
    for (const PinModelRow& r : kPinModels)
      if (SameWord(kind, r.kind)) row = &r;
    if (!row) {
      // A kind the buffers do not know gets no model, as the file asks for
      // something that cannot be built.
      Report(kInvalidApmFormat, where, 0);
      continue;
    }
    std::string node = device->netName;
    if (node.empty()) node = NodeName(device->node)->netName;
    if (node.empty()) continue;
    const std::string name = "U_" + refdes + "__PIN__" + pinNumber;
    const bool input = row->kind[0] == 'I';
    out->Printf("%s", FillPinModel(*row, name, node, *m_technology, input).c_str());
  }
  apm.Close();
  return 0;
}

int CLayoutTranslation::FindPinKind(CManagedFile* apm, const char* partName, const char* pinNumber,
                                    std::string* kind) {
  kind->clear();
  if (!apm || apm->Seek(0, SEEK_SET) != 0) return kNoModelForComponent;
  bool overlong = false;
  auto skipped = [](const std::string&, void* flag) { *static_cast<bool*>(flag) = true; };
  std::string line;
  bool inBlock = false;
  bool haveFamily = false;
  while (ReadTextLine(apm, kApmLineRoom, &line, skipped, &overlong)) {
    if (overlong) return kInvalidApmFormat;
    const std::vector<std::string> words = LineWords(line.c_str(), " \t");
    if (words.empty() || words[0][0] == '*') continue;
    if (SameWord(words[0], "DEVICE")) {
      if (words.size() < 2) return kInvalidApmFormat;
      if (inBlock) return kInvalidApmFormat;  // the block ended without the pin
      inBlock = SameWord(words[1], partName ? partName : "");
      continue;
    }
    if (!inBlock) continue;
    if (SameWord(words[0], "FAMILY")) {
      const CTechnologyRow* row = words.size() > 1 ? FindTechnologyRow(words[1].c_str()) : nullptr;
      if (!row) return kInvalidApmFormat;
      m_technology = row;
      haveFamily = true;
    } else if (SameWord(words[0], "PIN")) {
      if (!haveFamily || words.size() < 3) return kInvalidApmFormat;
      if (SameWord(words[1], pinNumber ? pinNumber : "")) {
        *kind = words[2];
        return 0;
      }
    }
  }
  if (overlong) return kInvalidApmFormat;
  // The part's block ran to the end of the file: without its FAMILY line
  // the block is as bad as one whose family is unknown.
  if (inBlock && !haveFamily) return kInvalidApmFormat;
  return inBlock ? 0 : kNoModelForComponent;
}
