// The line models of the routed board in the simulation netlist.
#include "schematic/signal_integrity/parasitic_models.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/design/schematic.h"
#include "common/name_map.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/netlist_output_file.h"
#include "schematic/objects/tool_output.h"
#include "schematic/signal_integrity/tline_file.h"

namespace {

constexpr int kErcErrors = 2402;       // "ERC:"
constexpr int kPinNotFound = 2967;     // "Warning: can't find pin \"%s.%s\""
constexpr int kInconsistentPin = 2968; // "Error: Inconsistent pin \"%s.%s\""
constexpr int kSignalNameRoom = 101;

// The reference the pin lookup matches a part by.
const char* PartReference(const CNetlistPart& part, bool byPinName) {
  const char* pkgref = byPinName ? nullptr : part.FindAttribute("PKGREF");
  return pkgref ? pkgref : part.FindAttribute("REFDES");
}

// A pin text "<reference>.<pin>" split at its last point; false without
// one.
bool SplitPinText(const std::string& text, std::string* reference, std::string* pin) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  *reference = text.substr(0, dot);
  *pin = text.substr(dot + 1);
  return true;
}

// Whether the signal is wanted by the selection: an entry whose first word
// is its name and whose flag is set.
bool Selected(const char* name, int count, const CTlineSelectEntry* selection) {
  if (!selection) return true;
  for (int i = 0; i < count; ++i) {
    const std::string& text = selection[i].text;
    std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) continue;
    const std::size_t to = text.find_first_of(" \t", from);
    const std::string word = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (strcasecmp(word.c_str(), name) == 0 && selection[i].selected) return true;
  }
  return false;
}

void ReportPin(int id, const std::string& reference, const std::string& pin) {
  NetlistMessages().ReportId(kErcErrors, NetlistText(id, {reference.c_str(), pin.c_str()}).c_str(), -1, -1, -1,
                             nullptr, nullptr, 0);
}

// Checks the board pins of the signal just read (every node text
// "<signal>^<reference>.<pin>" of its new segments and devices) against the
// schematic: each must exist, and all must lie on the first one's net. 0
// or 2402.
int CheckSignalPins(const CTlineFile& lines, std::size_t firstSegment, const CNetlistPartList& parts) {
  std::vector<std::string> texts;
  for (std::size_t i = firstSegment; i < lines.m_segments.size(); ++i) {
    texts.push_back(lines.m_segments[i]->nodeA);
    texts.push_back(lines.m_segments[i]->nodeB);
  }
  for (const auto& device : lines.m_signalDevices) texts.push_back(device->node);
  int result = 0;
  CNetlistNet* first = nullptr;
  std::vector<std::string> seen;
  for (const std::string& text : texts) {
    const std::size_t caret = text.find('^');
    if (caret == std::string::npos) continue;
    std::string reference, pin;
    if (!SplitPinText(text.substr(caret + 1), &reference, &pin)) continue;
    const std::string key = TlineKey(text);
    bool known = false;
    for (const std::string& s : seen) known = known || s == key;
    if (known) continue;
    seen.push_back(key);
    CNetlistPin* found = FindPartPin(reference.c_str(), pin.c_str(), parts, false);
    if (!found) {
      ReportPin(kPinNotFound, reference, pin);
      result = kErcErrors;
      continue;
    }
    CNetlistNet* net = found->connection ? found->connection->net : nullptr;
    if (!first) {
      first = net;
    } else if (net != first) {
      ReportPin(kInconsistentPin, reference, pin);
      result = kErcErrors;
    }
  }
  return result;
}

// Moves the pin onto the net of that name (made when there is none).
void MovePin(CNetlistPin* pin, CNetlistNetList* nets, const std::string& netName) {
  CNetlistNet* target = FindOrAddNet(nets, netName.c_str());
  if (target->nodeName.empty()) target->nodeName = netName;
  if (pin->connection && pin->connection->net == target) return;
  if (pin->connection && pin->connection->net) pin->connection->net->DropConnection(pin->connection);
  target->AddPin(pin);
}

}  // namespace

CNetlistPin* FindPartPin(const char* name, const char* pinId, const CNetlistPartList& parts, bool byPinName) {
  if (!name || !pinId) return nullptr;
  const bool hierarchical = std::strchr(name, '.') != nullptr;
  CNetlistPin* found = nullptr;
  for (const auto& part : parts) {
    const char* reference = PartReference(*part, byPinName);
    if (!reference) continue;
    const std::string full = hierarchical ? part->PathText() + reference : std::string(reference);
    if (strcasecmp(full.c_str(), name) != 0) continue;
    CNetlistPin* inPart = nullptr;
    for (const auto& group : part->pinGroups) {
      for (const auto& member : group->members) {
        const std::string& id = byPinName ? member->name : member->pinNumber;
        if (strcasecmp(id.c_str(), pinId) == 0) {
          inPart = member.get();
          break;
        }
      }
      if (inPart) break;
    }
    if (inPart) found = inPart;
  }
  return found;
}

int WriteParasiticModels(CSchematic* design, const CToolOutput* target, int selectionCount,
                         const CTlineSelectEntry* selection, CNetlistPartList* parts, CNetlistNetList* nets,
                         const char* lineFileText, const char* outputPath) {
  if (!design || !parts || !nets || !outputPath) return -1;
  char tlnPath[1024] = "";
  if (!design->MakePath(".tln", tlnPath, sizeof tlnPath)) return -1;
  CManagedFile out(CPathName(outputPath), "wt");

  std::string mapName = target && target->name ? target->name : "";
  for (char& c : mapName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  CNameMap netMap;
  const CPathName directory = PathGetDirPath(CPathName(tlnPath).GetFullPath());
  netMap.Load((mapName + ".xnt").c_str(), directory.IsEmpty() ? "" : static_cast<const char*>(directory.GetFullPath()));

  int error = 0;
  CTlineFile lines(tlnPath, lineFileText ? lineFileText : "", design->Top()->diagRecord, &error);
  if (error) return -1;

  int result = 0;
  char name[kSignalNameRoom];
  while (lines.NextSignal(name, sizeof name)) {
    if (!Selected(name, selectionCount, selection)) {
      lines.SkipSignal();
      continue;
    }
    const std::string netName = netMap.FindPattern(name);
    CNetlistNet* net = FindNetByName(nets, "", netName.c_str());
    if (net && (net->flags & CNetlistNet::kLinesDone)) {
      lines.SkipSignal();
      continue;
    }
    const std::size_t segmentsBefore = lines.m_segments.size();
    lines.ReadSignal(netName.c_str());
    if (lines.m_segments.size() > segmentsBefore && CheckSignalPins(lines, segmentsBefore, *parts)) result = kErcErrors;
    lines.CollectDevices();
    if (net) net->flags |= CNetlistNet::kLinesDone;
  }

  lines.ReadCouplings();
  lines.CombineCouplings(0);
  lines.MergeSegments();
  lines.CombineCouplings(1);
  lines.AssignNodeNames();
  lines.WriteLines(&out);
  lines.WriteVias(&out);
  lines.WriteDummyResistors(&out);

  // Every board pin found on the schematic now reaches the design through
  // its line model's node.
  for (const auto& node : lines.m_deviceNodes) {
    std::string reference, pin;
    if (!SplitPinText(node->pinRef, &reference, &pin)) continue;
    if (CNetlistPin* found = FindPartPin(reference.c_str(), pin.c_str(), *parts, false))
      MovePin(found, nets, node->netName);
  }
  // Models that did not reach the disk would end the netlist cut short.
  if (const int closed = out.Close()) {
    CNetlistOutputFile lost;
    lost.path = outputPath;
    lost.Note(closed);
    lost.ReportWriteFailure();
    if (result == 0) result = closed;
  }
  return result;
}

int AppendParasitics(CManagedFile* netlistFile, const char* path) {
  if (!netlistFile) return 0;
  int result = netlistFile->Printf("\n** Sendrik Parasitics **\n");
  if (!path || !PathIsFile(path)) return result;
  CManagedFile in(CPathName(path), "rt");
  if (in.m_state != MF_STATE_OPEN) return result;
  char buffer[4096];
  bool open = false;  // a piece of a line was written without its end
  auto take = [&result](int code) {
    if (code && !result) result = code;
  };
  while (in.ReadLine(buffer, sizeof buffer, nullptr, true)) {
    std::size_t length = std::strlen(buffer);
    const bool lineEnd = length > 0 && buffer[length - 1] == '\n';
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) buffer[--length] = '\0';
    // A line longer than the buffer comes in pieces: only its end gets the
    // line break.
    take(netlistFile->Printf(lineEnd ? "%s\n" : "%s", buffer));
    open = !lineEnd;
  }
  if (open) take(netlistFile->Printf("\n"));
  return result;
}
