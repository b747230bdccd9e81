// Netlist nets: names, merging, node names, alias and fixup lines.
#include "schematic/netlist/netlist_net.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/containers.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/netlist/netlist_run_state.h"

CStringSetting g_largeResistor("LargeResistor", "{1/GMIN}", nullptr, 1);

namespace {

// Both the message id and the return code of the naming functions; being non-zero, it can share an
// int result with the file writes.
constexpr int kNameConflict = 2485;
constexpr char kTiedHighName[] = "$D_HI";
constexpr char kTiedLowName[] = "$D_LO";
constexpr char kNoName[] = "???";
constexpr char kLogicPrefix[] = "X$UPL.";
constexpr int kPackedLineLimit = 79;

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Case is ignored, so "CLK" and "clk" count as one name.
bool Holds(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (Same(n, name)) return true;
  return false;
}

// Names without a period go to the front (unless the first name is a
// generated '$' name), so that the plainest name is found first.
void StoreByRule(std::vector<std::string>* names, const char* name) {
  // Adding "U1.CLK", "CLK" and "RST" in turn gives RST, CLK, U1.CLK: a later plain name goes
  // before an earlier one. Once a '$' name is first it stays first, as later names then go to the
  // back.
  const bool front = !std::strchr(name, '.') && (names->empty() || names->front()[0] != '$');
  if (front)
    names->insert(names->begin(), name);
  else
    names->push_back(name);
}

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// A writer's format with its arguments into a text (the formats are the
// writers' own constants).
std::string Format(const char* format, ...) {
  if (!format) return std::string();
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // The first pass only measures. It uses up args, so the second pass needs the copy.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    // One extra character gives vsnprintf room for its terminating null, which the second resize
    // removes again.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return out;
}

bool EndsWithLineBreak(const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  return n > 0 && text[n - 1] == '\n';
}

}  // namespace

// Only the first '/' becomes the '.' separator; periods of the text turn into '_' so that they
// cannot be taken for it. "U1/A.B/C" gives "X_U1.A_B/C".
std::string FpgaInternalName(const std::string& text) {
  std::string out = "X_";
  bool slashSeen = false;
  for (char c : text) {
    if (c == '.') out += '_';
    else if (c == '/' && !slashSeen) {
      out += '.';
      slashSeen = true;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// A name already in the reported set is not warned about again, but the callers still return
// kNameConflict for it.
void ReportConflict(const char* name, const CNodeNameSets& sets) {
  if (sets.reported && !sets.reported->Check(name, 1)) return;
  NetlistMessages().Warn(kNameConflict, NetlistText(kNameConflict, {name}).c_str(), -1, -1, -1, nullptr, nullptr);
}

// A missing set counts as empty, so no conflict is found against it.
bool InSet(CNameSet* set, const char* name) { return set && !set->Check(name, 0); }
void AddToSet(CNameSet* set, const char* name) {
  if (set) set->Check(name, 1);
}

// Names the net with candidate (or its own choice) and keeps the sets: a
// used candidate counts up the net number; 2485 when the name meets a name
// of the other kind.
int NameNet(CNetlistNet* net, const char* pattern, const CNodeNameSets& sets) {
  CNetlistRunState& state = NetlistRunState();
  // The number is only tried here and counted when the candidate is taken. With the counter at 4,
  // a net that has its own name leaves it at 4, and the next net is offered 5 again, so no numbers
  // are lost.
  const std::string candidate = FormatNodePattern(pattern, state.netCounter + 1);
  bool used = false;
  const std::string chosen = net->ChooseNodeName(candidate.c_str(), &used);
  bool conflict;
  if (used) {
    ++state.netCounter;
    AddToSet(sets.automatic, chosen.c_str());
    conflict = InSet(sets.user, chosen.c_str());
  } else {
    // Also reached by nets that were named before this call; their names are entered as user
    // names.
    AddToSet(sets.user, chosen.c_str());
    conflict = InSet(sets.automatic, chosen.c_str());
  }
  if (!conflict) return 0;
  ReportConflict(chosen.c_str(), sets);
  return kNameConflict;
}

// The sort key of a programmable-logic net: its device pins and polarity.
std::string LogicSortKey(const CNetlistNet& net) {
  // Pins "P3" and "P5" with POLARITY "LOW" give "P3,P5,LOW". A net with neither has an empty key
  // and sorts first.
  std::string key;
  for (std::size_t i = 0; i < net.devicePinTexts.size(); ++i) {
    if (i) key += ',';
    key += net.devicePinTexts[i];
  }
  const char* polarity = net.attributes ? FindByName(*net.attributes, "POLARITY") : nullptr;
  if (polarity) {
    if (!key.empty()) key += ',';
    key += polarity;
  }
  return key;
}

}  // namespace

// ---- connections ----

void CNetlistConnection::NoteOrder(long key, long value) {
  if (!net) return;
  // The lowest non-negative key wins, together with its value; a negative orderKey means none yet.
  // With 40 stored, 12 replaces it, while another 40 leaves the first value in place.
  if (net->orderKey < 0 || (key >= 0 && key < net->orderKey)) {
    net->orderKey = static_cast<std::int32_t>(key);
    net->orderValue = static_cast<std::int32_t>(value);
  }
}

void CNetlistConnection::JoinConnection(CNetlistConnection* other, long key, long value) {
  NoteOrder(key, value);
  // Absorb points the moved links at this net, so a link held by the other net now leads here too.
  // Connections already on the same net are left as they are.
  if (other && net) net->Absorb(other->net);
}

void CNetlistConnection::JoinNet(CNetlistNet* other, long key, long value) {
  NoteOrder(key, value);
  if (net) net->Absorb(other);
}

// The tie flags come before any chosen name, so a tied net shows the same name wherever it is
// connected.
std::string CNetlistConnection::NetName() const {
  if (!net) return kNoName;
  if (net->flags & CNetlistNet::kTiedHigh) return kTiedHighName;
  if (net->flags & CNetlistNet::kTiedLow) return kTiedLowName;
  return net->nodeName.empty() ? std::string(kNoName) : net->nodeName;
}

std::string CNetlistConnection::FallbackName() const {
  if (!net) return kNoName;
  if (net->HasAnyName()) return net->nodeName.empty() ? std::string(kNoName) : net->nodeName;
  CString pathText;
  net->path.Format(&pathText);
  char tail[48];
  std::snprintf(tail, sizeof tail, "$N_%04ld-%d", static_cast<long>(net->orderKey), static_cast<int>(net->orderValue));
  return std::string(static_cast<const char*>(pathText)) + tail;
}

// The list is created on first use, so a null attributes means that none were asked for.
CNameValueList* CNetlistConnection::Attributes() {
  if (!attributes) attributes = std::make_unique<CNameValueList>();
  return attributes.get();
}

void CNetlistConnection::CopyAttributes(const CNameValueList& list) {
  for (const CNameValue& a : list) {
    bool held = false;
    // Calling Attributes() here also creates the list that the push_back below relies on. Only an
    // equal name with an equal value is a duplicate; the same name with another value is kept as a
    // second entry.
    for (const CNameValue& own : *Attributes())
      held = held || (strcasecmp(own.name.c_str(), a.name.c_str()) == 0 && own.value == a.value);
    if (!held) attributes->push_back(a);
  }
}

// ---- names ----

int CNetlistNet::AddName(const char* name) {
  if (!name || std::strchr(name, ':')) return 1;
  if (strcasecmp(name, kTiedHighName) == 0) {
    flags |= kTiedHigh;
    return 1;
  }
  if (strcasecmp(name, kTiedLowName) == 0) {
    flags |= kTiedLow;
    return 1;
  }
  if (Holds(primaryNames, name)) return 0;
  StoreByRule(&primaryNames, name);
  return 1;
}

int CNetlistNet::AddLabelName(const char* name) {
  if (!name || std::strchr(name, ':')) return 1;
  // A name already held as a primary name is not stored a second time as a label.
  if (Holds(primaryNames, name) || Holds(labelNames, name)) return 0;
  StoreByRule(&labelNames, name);
  return 1;
}

bool CNetlistNet::HasName(const char* name) const { return name && Holds(primaryNames, name); }
bool CNetlistNet::HasLabelName(const char* name) const { return name && Holds(labelNames, name); }

// The net owns the connection and the pin only points to it. A null member gives a connection
// without a pin.
CNetlistConnection* CNetlistNet::AddPin(CNetlistPin* member) {
  pinLinks.push_back(std::make_unique<CNetlistConnection>(this, member));
  CNetlistConnection* c = pinLinks.back().get();
  if (member) member->connection = c;
  return c;
}

void CNetlistNet::DropConnection(CNetlistConnection* connection) {
  for (auto at = pinLinks.begin(); at != pinLinks.end(); ++at)
    if (at->get() == connection) {
      // Erasing destroys the connection, so the caller's pointer is dead afterwards, and the loop
      // must end because its iterator is no longer valid.
      pinLinks.erase(at);
      return;
    }
}

void CNetlistNet::Absorb(CNetlistNet* other) {
  if (!other || other == this) return;
  // Going through AddName and AddLabelName drops duplicates and keeps the plain-names-first order.
  for (const std::string& n : other->primaryNames) AddName(n.c_str());
  for (const std::string& n : other->labelNames) AddLabelName(n.c_str());
  for (CNetlistPartPinEntry& e : other->partPins) partPins.push_back(e);
  for (auto& link : other->pinLinks) {
    // The connection objects themselves are moved, not copied, so pointers held by pins stay
    // valid; only their net has to be changed.
    link->net = this;
    pinLinks.push_back(std::move(link));
  }
  // Just these three flags carry over; the other net's remaining flags are not taken.
  flags |= other->flags & (kTiedHigh | kTiedLow | kFloatingPin);
  // A net that has no order key gives none away.
  if (other->orderKey >= 0 && (orderKey < 0 || other->orderKey < orderKey)) {
    orderKey = other->orderKey;
    orderValue = other->orderValue;
  }
  // The other net is emptied but not destroyed, so pointers to it stay usable until Purge removes
  // it.
  other->flags |= kMerged;
  other->primaryNames.clear();
  other->labelNames.clear();
  other->partPins.clear();
  other->pinLinks.clear();
  flags |= kAbsorbed;
}

const std::string& CNetlistNet::ChooseNodeName(const char* candidate, bool* usedCandidate) {
  if (usedCandidate) *usedCandidate = false;
  // A name once chosen is final: later calls return it, ignore the candidate and report it as not
  // used.
  if (!nodeName.empty()) return nodeName;
  auto takeCandidate = [&]() -> const std::string& {
    nodeName = candidate ? candidate : "";
    if (usedCandidate) *usedCandidate = true;
    return nodeName;
  };
  if (!HasAnyName()) return takeCandidate();
  // An exact "0" beats the net's own name and every other name.
  for (const std::string& n : primaryNames)
    if (n == "0") return nodeName = "0";
  if ((flags & kOwnName) && !ownName.empty() && ownName.find(':') == std::string::npos) return nodeName = ownName;
  auto plain = [](const std::string& n) { return n.find(':') == std::string::npos; };
  if (flags & kFpgaPin) {
    // The name with the fewest hierarchy separators; a label name only when
    // it has strictly fewer than the best primary name.
    auto least = [&](const std::vector<std::string>& names) -> const std::string* {
      const std::string* best = nullptr;
      for (const std::string& n : names)
        if (plain(n) && (!best || CountPathSeparators(n.c_str()) < CountPathSeparators(best->c_str()))) best = &n;
      return best;
    };
    const std::string* primary = least(primaryNames);
    const std::string* label = least(labelNames);
    // A primary name with 2 separators loses to a label with 1; at 1 each the primary name is
    // taken.
    if (primary && label)
      return nodeName = CountPathSeparators(label->c_str()) < CountPathSeparators(primary->c_str()) ? *label : *primary;
    if (primary || label) return nodeName = primary ? *primary : *label;
    return takeCandidate();
  }
  for (const std::string& n : primaryNames)
    if (plain(n)) return nodeName = n;
  for (const std::string& n : labelNames)
    if (plain(n)) return nodeName = n;
  // Reached when the names present all contain ':', which no node name taken from them may have.
  return takeCandidate();
}

// With a logic pin, one simulated or FPGA pin is enough; without one, both kinds are needed. An
// FPGA pin alone gives 1 - 1 = 0, so the net stays inside, while a logic and an FPGA pin give 1
// and it leaves.
bool CNetlistNet::LeavesDevice() const {
  if (flags & kOwnName) return true;
  int count = ((flags & kSimulatedPin) ? 1 : 0) + ((flags & kFpgaPin) ? 1 : 0);
  if (!(flags & kLogicPin)) count -= 1;
  return count > 0;
}

// A repeated reference and pin, compared without case, is ignored, and the entry keeps the part
// given first.
void CNetlistNet::AddPartPinEntry(const char* reference, const char* pin, CNetlistPart* part) {
  const char* r = reference ? reference : "";
  const char* p = pin ? pin : "";
  for (const CNetlistPartPinEntry& e : partPins)
    if (Same(e.reference, r) && Same(e.pin, p)) return;
  partPins.push_back({r, p, part});
}

// The order of the tests decides the code: any pin of the other kind gives 3 whatever else is
// there, and ties count only beside exactly one output. So a tied net without outputs gives 1 or
// 2, not 6, and 0 means a single output with none of the rest.
int CNetlistNet::DriverCode() const {
  if (pinKinds[kOtherKind]) return 3;
  const int outputs = pinKinds[kOutputKind];
  const bool bidirectional = pinKinds[kBidirectionalKind] != 0;
  if (outputs == 0) return bidirectional ? 2 : 1;
  if (outputs > 1) return 4;
  if (bidirectional) return 5;
  if (flags & (kTiedHigh | kTiedLow)) return 6;
  return 0;
}

CNameValueList* CNetlistNet::Attributes() {
  if (!attributes) attributes = std::make_unique<CNameValueList>();
  return attributes.get();
}

const char* CNetlistNet::FindAttribute(const char* name) const {
  return attributes ? FindByName(*attributes, name) : nullptr;
}

// Duplicates are not checked, and FindAttribute answers the first, so a second value for a name
// stays hidden from it.
void CNetlistNet::AddAttribute(const char* name, const char* value) { Attributes()->emplace_back(name, value); }

// ---- output ----

int CNetlistNet::WriteAliasLines(CManagedFile* file, CAliasTable* table, bool flatNames) const {
  if (!IsLive() || !HasAnyName()) return 0;
  std::string node;
  if (flags & kTiedHigh) node = kTiedHighName;
  else if (flags & kTiedLow) node = kTiedLowName;
  else node = nodeName.empty() ? std::string(kNoName) : nodeName;
  // Periods become '_' in the plain form only; FpgaInternalName needs the unchanged node because
  // it treats periods and slashes itself.
  const std::string nodeText = Replaced(node, '.', '_');
  const bool inside = !LeavesDevice() && !(flags & kOwnName);
  // For a net inside the device, node "A.B" becomes "X$UPL.A_B" with a logic pin; with an FPGA
  // pin, "A.B/C" becomes "X_A_B.C" unless flat names are wanted.
  std::string right = nodeText;
  if ((flags & kLogicPin) && !(flags & (kTiedHigh | kTiedLow)) && inside)
    right = kLogicPrefix + nodeText;
  else if ((flags & kFpgaPin) && inside && !flatNames)
    right = FpgaInternalName(node);
  int result = 0;
  auto line = [&](const std::string& name) {
    if (name == "0" || name.compare(0, 3, "$$P") == 0) return;
    const std::string text = "_    _(" + name + "=" + right + ")\n";
    // The first write error is kept and stops further writes, while the table still receives the
    // remaining lines. Passing the text through "%s" keeps a '%' in a name from being read as a
    // format.
    if (file && result == 0) result = file->Printf("%s", text.c_str());
    if (table) table->AddLines(text.c_str());
  };
  for (const std::string& n : primaryNames) line(n);
  for (const std::string& n : labelNames) line(n);
  return result;
}

int CNetlistNet::WriteFixupLine(CManagedFile* file, int* counter) const {
  // The counter is raised before use, and even without a file: 7 becomes 8 and gives "R__UC0008".
  // Without a counter the number is 1.
  const int number = counter ? ++*counter : 1;
  std::string node;
  for (char c : nodeName.empty() ? std::string(kNoName) : nodeName) {
    // Brackets are dropped and periods replaced, so "BUS[3].Q" is written as "BUS3_Q".
    if (c == '[' || c == ']') continue;
    node += c == '.' ? '_' : c;
  }
  return file ? file->Printf("R__UC%04d    %s  0  %s\n", number, node.c_str(), g_largeResistor.m_value) : 0;
}

int CNetlistNet::WriteEntries(CManagedFile* file, const char* headFormat, const char* headText,
                              const char* entryFormat, const char* attributeFormat) const {
  if (!file) return 0;
  int result = file->Printf("%s", Format(headFormat, headText ? headText : "").c_str());
  auto write = [&](const std::string& text) {
    if (result == 0) result = file->Printf("%s", text.c_str());
  };
  if (attributeFormat) {
    if (!attributes)
      write(attributeFormat);
    else
      for (const CNameValue& a : *attributes) write(Format(attributeFormat, a.name.c_str(), a.value.c_str()));
  }
  // The entry format chooses the layout: with a closing line break each entry is written by
  // itself, otherwise entries are packed into shared lines.
  if (EndsWithLineBreak(entryFormat)) {
    for (const CNetlistPartPinEntry& e : partPins) write(Format(entryFormat, e.reference.c_str(), e.pin.c_str()));
    return result;
  }
  std::string line;
  for (const CNetlistPartPinEntry& e : partPins) {
    const std::string cell = Format("%-11s ", Format(entryFormat, e.reference.c_str(), e.pin.c_str()).c_str());
    // Cells are at least 12 characters wide, so six of them fill 72 and a seventh would make 84,
    // past the limit. The test for an empty line lets an overlong cell stand alone without a blank
    // line before it.
    if (!line.empty() && line.size() + cell.size() > static_cast<std::size_t>(kPackedLineLimit)) {
      write(line + "\n");
      line.clear();
    }
    line += cell;
  }
  if (!line.empty()) write(line + "\n");
  return result;
}

// Each entry gets a fresh automatic name of its own; the net's nodeName is neither used nor
// changed. A name conflict does not stop the output.
int CNetlistNet::WriteEntriesWithNodes(CManagedFile* file, const char* nodeFormat, const char* entryFormat,
                                       const char* trailer, const char* pattern, const CNodeNameSets& sets) const {
  int result = 0;
  for (const CNetlistPartPinEntry& e : partPins) {
    char name[256];
    const int named = NewAutomaticName(name, sizeof name, pattern, sets);
    if (result == 0) result = named;
    std::string text = Format(nodeFormat, name) + Format(entryFormat, e.reference.c_str(), e.pin.c_str());
    // The break is added only when the entry format holds none, so the trailer starts on a new
    // line in the usual case.
    if (!entryFormat || !std::strchr(entryFormat, '\n')) text += '\n';
    if (trailer) text += trailer;
    if (file) {
      const int written = file->Printf("%s", text.c_str());
      // A write error replaces a name conflict as the result, but not an earlier write error.
      if (written && (result == 0 || result == kNameConflict)) result = written;
    }
  }
  return result;
}

// ---- the net list ----

CNetlistNet* CNetlistNetList::Append() {
  nets.push_back(std::make_unique<CNetlistNet>());
  return nets.back().get();
}

// The answer is an index, which holds only until Purge removes a net before it.
std::size_t CNetlistNetList::AppendMarkerNet() {
  Append()->flags |= CNetlistNet::kSkipped;
  return nets.size() - 1;
}

// Searches from *at onwards, or from the start when at is null, and leaves *at on the net found,
// or at the list size when there is none.
CNetlistNet* CNetlistNetList::FirstLive(std::size_t* at) const {
  for (std::size_t i = at ? *at : 0; i < nets.size(); ++i) {
    if (nets[i]->IsLive()) {
      if (at) *at = i;
      return nets[i].get();
    }
  }
  if (at) *at = nets.size();
  return nullptr;
}

// Continues a walk begun with FirstLive, so at must not be null and must hold the index that call
// left.
CNetlistNet* CNetlistNetList::NextLive(std::size_t* at) const {
  std::size_t next = *at + 1;
  CNetlistNet* net = FirstLive(&next);
  *at = next;
  return net;
}

int CNetlistNetList::LiveCount() const {
  int count = 0;
  for (const auto& n : nets) count += n->IsLive() ? 1 : 0;
  return count;
}

// Destroys the merged nets, so no pointer to one may be in use any more. The others keep their
// order but may change index.
void CNetlistNetList::Purge() {
  nets.erase(std::remove_if(nets.begin(), nets.end(),
                            [](const std::unique_ptr<CNetlistNet>& n) { return (n->flags & CNetlistNet::kMerged) != 0; }),
             nets.end());
}

// Looks at primary names only; a net that has the name just as a label is not found, and a new net
// is added.
CNetlistNet* FindOrAddNet(CNetlistNetList* nets, const char* name) {
  if (!nets || !name) return nullptr;
  for (const auto& n : nets->nets)
    if (n->IsLive() && n->HasName(name)) return n.get();
  CNetlistNet* net = nets->Append();
  net->AddName(name);
  return net;
}

CNetlistNet* FindNetByName(const CNetlistNetList* nets, const char* path, const char* name) {
  if (!nets || !name) return nullptr;
  const char* prefix = path ? path : "";
  const std::size_t prefixLength = std::strlen(prefix);
  const std::size_t total = prefixLength + std::strlen(name);
  auto matches = [&](const std::string& n) {
    // Compares with path and name joined, without building that text: "U1." and "CLK" match
    // "u1.clk". The length test comes first so that the offset into n stays within it.
    return n.size() == total && strncasecmp(n.c_str(), prefix, prefixLength) == 0 &&
           strcasecmp(n.c_str() + prefixLength, name) == 0;
  };
  // The search goes net by net, so a label of an earlier net is found before a primary name of a
  // later one.
  for (const auto& net : nets->nets) {
    if (!net->IsLive()) continue;
    for (const std::string& n : net->primaryNames)
      if (matches(n)) return net.get();
    for (const std::string& n : net->labelNames)
      if (matches(n)) return net.get();
  }
  return nullptr;
}

// ---- node names ----

std::string FormatNodePattern(const char* pattern, long number) {
  std::string out;
  bool placed = false;
  for (const char* p = pattern ? pattern : ""; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    // %[flags][width][.precision][length]conversion, widths of at most two
    // digits so that the text stays short.
    const char* q = p + 1;
    std::string spec = "%";
    while (*q && std::strchr("-+ #0", *q)) spec += *q++;
    for (int digits = 0; *q >= '0' && *q <= '9'; ++q)
      if (++digits <= 2) spec += *q;
    if (*q == '.') {
      spec += *q++;
      for (int digits = 0; *q >= '0' && *q <= '9'; ++q)
        if (++digits <= 2) spec += *q;
    }
    while (*q == 'l' || *q == 'h') ++q;
    if (!placed && *q && std::strchr("diuxXo", *q)) {
      // The pattern's own length letters were skipped; the number is a long, so the conversion
      // must always say 'l'.
      spec += 'l';
      spec += *q;
      char text[160];
      if (*q == 'd' || *q == 'i')
        std::snprintf(text, sizeof text, spec.c_str(), number);
      else
        std::snprintf(text, sizeof text, spec.c_str(), static_cast<unsigned long>(number));
      out += text;
      placed = true;
      p = q;
    } else {
      // Only the '%' is consumed, and the characters after it are copied as ordinary text by the
      // next rounds.
      out += '%';
    }
  }
  return out;
}

int AssignNodeNames(CNetlistNetList* nets, const char* pattern, const char* logicPattern,
                    const CNodeNameSets& sets) {
  if (!nets) return 0;
  CNetlistRunState& state = NetlistRunState();
  int result = 0;

  // Logic nets are named first, from their own pattern and counter; otherwise the general pass
  // below would give them names of the general pattern.
  std::vector<CNetlistNet*> logicNets;
  for (const auto& n : nets->nets)
    if (n->IsLive() && (n->flags & CNetlistNet::kLogicPin)) logicNets.push_back(n.get());
  std::vector<std::string> keys;
  std::vector<std::size_t> order(logicNets.size());
  for (std::size_t i = 0; i < logicNets.size(); ++i) {
    keys.push_back(LogicSortKey(*logicNets[i]));
    order[i] = i;
  }
  // Sorting indexes leaves the keys aligned with their nets, and the stable sort keeps list order
  // for equal keys, so the same input is numbered the same way.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return strcasecmp(keys[a].c_str(), keys[b].c_str()) < 0; });
  for (std::size_t i : order) {
    CNetlistNet* net = logicNets[i];
    const bool inside = !net->LeavesDevice() && !(net->flags & CNetlistNet::kOwnName);
    bool used = false;
    if (inside && (net->flags & CNetlistNet::kTiedHigh)) {
      // Tied nets inside the device share one fixed candidate, so the logic counter is not
      // advanced for them.
      net->ChooseNodeName("NPL_HI", &used);
    } else if (inside && (net->flags & CNetlistNet::kTiedLow)) {
      net->ChooseNodeName("NPL_LO", &used);
    } else {
      net->ChooseNodeName(FormatNodePattern(logicPattern, state.logicNetCounter + 1).c_str(), &used);
      if (used) ++state.logicNetCounter;
    }
  }

  // Logic nets pass through here as well; they already have a name, so NameNet only enters it in
  // the sets and checks it. A conflict is remembered, and the remaining nets are still named.
  for (const auto& n : nets->nets) {
    if (!n->IsLive()) continue;
    if (NameNet(n.get(), pattern, sets)) result = kNameConflict;
  }
  return result;
}

int NewAutomaticName(char* buffer, int size, const char* pattern, const CNodeNameSets& sets) {
  CNetlistRunState& state = NetlistRunState();
  // Unlike NameNet this uses up a number on every call.
  const std::string name = FormatNodePattern(pattern, ++state.netCounter);
  if (buffer && size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%s", name.c_str());
  // The set receives the full name even when the caller's buffer cut it short. On a conflict the
  // name is still delivered, and only the return value tells.
  AddToSet(sets.automatic, name.c_str());
  if (!InSet(sets.user, name.c_str())) return 0;
  ReportConflict(name.c_str(), sets);
  return kNameConflict;
}
