/*
 * Reads a layout netlist's text into components and nets, joins the two by refdes and supplies the
 * comparisons for setting one netlist against another. Load opens the file (a PADS one is first
 * translated into a temporary), reads the header, then the records, and links last. One line read
 * ahead in m_line passes through these steps: each starts on it and leaves there the first line it
 * did not use. While being read, pins get texts only; Link sets their component pointers, fills
 * the components' net lists and sorts again, because pins then compare by more than their texts.
 */
#include "board/changeorders/layout_netlist.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "board/model/netlist_loading.h"
#include "board/model/pads_translation.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "common/tokenizer.h"
#include "platform/kernel/files.h"

namespace {

// The only attributes a NetlistComponent keeps from its record, all marked kSpecial. The
// constructor passes their number as a literal 2, so a name added here needs that number raised
// too.
const char* const kComparedAttributes[] = {"value", "tolerance"};

// Case never counts in a netlist's texts. Whatever looks texts up another way has to fold case as
// well, as the key in Link does.
int CompareText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

// A prefix test: the line's word may go on after keyword, so "*net" also accepts "*nets".
bool BeginsWith(const char* line, const char* keyword) {
  return strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsField(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\n'; }

// The first field of line (up to a blank, tab or line end).
std::string FirstField(const char* line) {
  // A line that starts with a blank gives an empty field, so keywords are recognised only at the
  // very start of a line.
  const char* end = line;
  while (!EndsField(*end)) ++end;
  return std::string(line, end);
}

// A stamp after keyword, read as "%ld" would, held to 32 bits rather than
// wrapped: a stamp past 2038 stays the latest stamp there is.
std::int32_t ReadStamp(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The constructor of CManagedFile answers no code, so a failed open shows only in the state and
// access it leaves.
bool Usable(const CManagedFile& file) {
  return file.m_state != MF_STATE_FAILED && file.m_state != MF_STATE_CLOSED &&
         file.m_access != MF_ACCESS_OPEN_FAILED;
}

}  // namespace

// Unlike the other text tests here this one heeds case: "NET_12" is automatic, "net_12" is not.
// Null is not automatic.
bool IsAutomaticNetName(const char* name) {
  return name && (std::strncmp(name, "NN_", 3) == 0 || std::strncmp(name, "NET_", 4) == 0);
}

// ---------------------------------------------------------------------------
// ComponentDescription

ComponentDescription::ComponentDescription(const char* const* specialNames, int count)
    : m_specialNames(specialNames), m_specialCount(count) {}

// Null is kept as an empty text in all three setters, so the comparisons never meet a null.
void ComponentDescription::SetType(const char* type) { m_type = type ? type : ""; }
void ComponentDescription::SetFootprint(const char* footprint) { m_footprint = footprint ? footprint : ""; }
void ComponentDescription::SetRefdes(const char* refdes) { m_refdes = refdes ? refdes : ""; }

void ComponentDescription::Set(const char* type, const char* footprint, const char* refdes) {
  SetType(type);
  SetFootprint(footprint);
  SetRefdes(refdes);
}

// Names are not checked for repeats: a second entry of the same name is kept, but FindAttribute
// answers the first.
void ComponentDescription::AddAttribute(const char* name, const char* value) {
  m_attributes.push_back({name ? name : "", value ? value : "", 0});
}

// The answer points into the vector, so it holds only until the next AddAttribute.
const ComponentDescription::Attribute* ComponentDescription::FindAttribute(const char* name) const {
  for (const Attribute& attribute : m_attributes)
    if (strcasecmp(attribute.name.c_str(), name) == 0) return &attribute;
  return nullptr;
}

// With no special names this is false for every name; Read tests the count separately, so an empty
// list there means that every attribute is kept.
bool ComponentDescription::IsSpecialName(const char* name) const {
  for (int i = 0; i < m_specialCount; ++i)
    if (strcasecmp(m_specialNames[i], name) == 0) return true;
  return false;
}

// line comes in holding the "*component" record and goes out holding the first line that is not
// part of it, which the caller must handle next. Null means that no further line could be read,
// with the reader's code in *result.
char* ComponentDescription::Read(CManagedFile* file, char* line, int size, int* result) {
  *result = 0;
  // "*component type footprint refdes", further fields ignored.
  std::vector<std::string> fields;
  for (const char* p = line; *p;) {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (!*p) break;
    const char* start = p;
    while (!EndsField(*p)) ++p;
    fields.emplace_back(start, p);
  }
  // The keyword counts as a field: "*component RES R0805 R12" has exactly the four needed.
  if (fields.size() < 4) {
    *result = kNetlistShortRecord;
    return line;
  }
  Set(fields[1].c_str(), fields[2].c_str(), fields[3].c_str());
  // Attribute lines after "@pinAttributes" belong to pins; they are still parsed but no longer
  // entered, or a pin's "value" would pass for the component's.
  bool pinAttributesSeen = false;
  char* current = nullptr;
  for (;;) {
    int code = 0;
    current = file->ReadLine(line, size, &code);
    if (!current) {
      *result = code;
      break;
    }
    const std::string first = FirstField(line);
    if (strcasecmp(first.c_str(), "@attribute") == 0) {
      const char* p = line + first.size();
      while (IsBlank(*p)) ++p;
      const char* nameEnd = p;
      while (*nameEnd && !IsBlank(*nameEnd) && *nameEnd != '=') ++nameEnd;
      if (nameEnd == p) {
        *result = kNetlistShortRecord;
        return line;
      }
      const std::string name(p, nameEnd);
      // Exactly one separator is passed, a blank or "=": "@attribute value=10k" gives "value" and
      // "10k". A name with nothing after it gets an empty value.
      const char* value = *nameEnd ? nameEnd + 1 : nameEnd;
      if (!pinAttributesSeen && (m_specialCount == 0 || IsSpecialName(name.c_str())))
        AddAttribute(name.c_str(), value);
    } else if (strcasecmp(first.c_str(), "display") == 0) {
      continue;
    } else if (strcasecmp(first.c_str(), "@pinAttributes") == 0) {
      pinAttributesSeen = true;
    } else {
      break;
    }
  }
  // Marked once the whole record is in; CompareOtherAttributes leaves the marked ones out of its
  // count.
  for (Attribute& attribute : m_attributes)
    if (IsSpecialName(attribute.name.c_str())) attribute.flags |= kSpecial;
  return current;
}

// ---------------------------------------------------------------------------
// NetlistPin

NetlistPin::NetlistPin(std::string refdes, std::string pinName)
    : m_refdes(std::move(refdes)), m_pinName(std::move(pinName)) {}

// Null takes the replacement back, while an empty text is kept as a replacement. The same goes for
// the pin name.
void NetlistPin::SetReplacementRefdes(const char* refdes) {
  if (refdes)
    m_newRefdes = refdes;
  else
    m_newRefdes.reset();
}

void NetlistPin::SetReplacementPinName(const char* pinName) {
  if (pinName)
    m_newPinName = pinName;
  else
    m_newPinName.reset();
}

// With both components known, what the part is counts before where it sits: pins of equal parts
// stand together and refdes decides last. If either component is missing, only pin name and refdes
// count. Pin names compare as text, so "10" comes before "2".
int NetlistPin::Compare(const NetlistPin& other) const {
  if (component && other.component) {
    if (int c = CompareText(component->GetType(), other.component->GetType())) return c;
    if (int c = CompareText(component->GetFootprint(), other.component->GetFootprint())) return c;
    if (int c = component->CompareValue(*other.component)) return c;
    if (int c = component->CompareTolerance(*other.component)) return c;
  }
  if (int c = CompareText(GetPinName(), other.GetPinName())) return c;
  return CompareText(GetRefdes(), other.GetRefdes());
}

// ---------------------------------------------------------------------------
// NetlistNet

NetlistNet::NetlistNet(std::string netName) : name(std::move(netName)) {}

// Keeps pins sorted and free of duplicates; false means an equal pin was there already and the one
// handed in is destroyed. The search relies on the present order, so SortPins must follow any
// change to what Compare looks at.
bool NetlistNet::InsertPin(std::unique_ptr<NetlistPin> pin) {
  auto at = std::lower_bound(pins.begin(), pins.end(), pin,
                             [](const std::unique_ptr<NetlistPin>& a, const std::unique_ptr<NetlistPin>& b) {
                               return a->Compare(*b) < 0;
                             });
  // lower_bound gives the first pin not less than the new one, so a duplicate can only be at this
  // place.
  if (at != pins.end() && (*at)->Compare(*pin) == 0) return false;
  pins.insert(at, std::move(pin));
  return true;
}

void NetlistNet::SortPins() {
  std::stable_sort(pins.begin(), pins.end(),
                   [](const std::unique_ptr<NetlistPin>& a, const std::unique_ptr<NetlistPin>& b) {
                     return a->Compare(*b) < 0;
                   });
}

// Follows the same convention as ComponentDescription::Read: starts on the "*net" line and leaves
// the first line after the pins in line.
char* NetlistNet::Read(CManagedFile* file, char* line, int size, int* result) {
  *result = 0;
  const std::string keyword = FirstField(line);
  // ReadRecords picks the line by prefix only; here the whole field must match, so "*nets" is
  // refused.
  if (strcasecmp(keyword.c_str(), "*net") != 0) {
    *result = kNetlistNoNetKeyword;
    return line;
  }
  const char* p = line + keyword.size();
  while (IsBlank(*p)) ++p;
  const char* nameEnd = p;
  while (!EndsField(*nameEnd)) ++nameEnd;
  if (nameEnd == p) {
    *result = kNetlistUnexpectedEnd;
    return line;
  }
  name.assign(p, nameEnd);
  // Whatever follows the name on its line is passed over: the pins start
  // on the next line.
  int code = 0;
  char* current = file->ReadLine(line, size, &code);
  // Net attributes are not compared: the board and the schematic keep
  // different ones.
  while (current && strcasecmp(FirstField(line).c_str(), "@attribute") == 0) current = file->ReadLine(line, size, &code);
  // Each pin line begins with "+ ". The first line without it ends the net and is left for the
  // caller.
  while (current && line[0] == '+' && line[1] == ' ') {
    // The pins of a line are gathered first and inserted only when the whole line has parsed, so a
    // malformed line adds none of its pins.
    std::vector<std::unique_ptr<NetlistPin>> linePins;
    const char* q = line + 2;
    for (;;) {
      while (IsBlank(*q)) ++q;
      const char* refEnd = q;
      while (*refEnd && *refEnd != '.' && !IsBlank(*refEnd)) ++refEnd;
      if (refEnd == q) {
        *result = kNetlistUnexpectedEnd;
        return line;
      }
      // The first "." divides the field: "J1.A.2" is pin "A.2" of J1. Without a "." the pin name
      // is empty and the line is refused.
      const char* pinStart = *refEnd == '.' ? refEnd + 1 : refEnd;
      const char* pinEnd = pinStart;
      while (*pinEnd && !IsBlank(*pinEnd)) ++pinEnd;
      if (pinEnd == pinStart) {
        *result = kNetlistUnexpectedEnd;
        return line;
      }
      try {
        linePins.push_back(std::make_unique<NetlistPin>(std::string(q, refEnd), std::string(pinStart, pinEnd)));
      } catch (const std::bad_alloc&) {
        *result = kNetlistOutOfMemory;
        return line;
      }
      if (!*pinEnd) break;
      q = pinEnd;
    }
    for (auto& pin : linePins) InsertPin(std::move(pin));
    current = file->ReadLine(line, size, &code);
  }
  *result = code;
  return current;
}

// The net with more pins sorts first: 5 pins against 3 gives 3 - 5 = -2. Only nets of equal size
// are compared pin by pin, by position, which needs both lists sorted.
int NetlistNet::ComparePins(const NetlistNet& other) const {
  if (PinCount() != other.PinCount()) return other.PinCount() - PinCount();
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (int c = pins[i]->Compare(*other.pins[i])) return c;
  return 0;
}

// Pins decide before the name, so nets with equal pins and different names end up next to each
// other. Attributes are compared by position here.
int NetlistNet::Compare(const NetlistNet& other) const {
  if (int c = ComparePins(other)) return c;
  if (int c = CompareText(name, other.name)) return c;
  if (attributes.size() != other.attributes.size())
    return static_cast<int>(attributes.size()) - static_cast<int>(other.attributes.size());
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (int c = CompareText(attributes[i].first, other.attributes[i].first)) return c;
    if (int c = CompareText(attributes[i].second, other.attributes[i].second)) return c;
  }
  return 0;
}

// Independent of the attributes' order, unlike Compare: each one is looked up by its key on the
// other side.
bool NetlistNet::AttributesDiffer(const NetlistNet& other) const {
  if (attributes.size() != other.attributes.size()) return true;
  for (const auto& [key, value] : attributes) {
    const std::string* theirs = other.FindAttribute(key);
    if (!theirs || CompareText(*theirs, value) != 0) return true;
  }
  return false;
}

// Counts pins that agree in part, pin name and refdes. Pins without a component are left out, and
// none in common gives -1, not 0.
int NetlistNet::PinsInCommon(const NetlistNet& other) const {
  std::vector<const NetlistPin*> rest;
  rest.reserve(other.pins.size());
  for (const auto& pin : other.pins) rest.push_back(pin.get());
  int count = 0;
  for (const auto& pin : pins) {
    if (!pin->component) continue;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i]->component && rest[i]->Compare(*pin) == 0) {
        ++count;
        // A pin found is used up, so each pin of other can be counted only once.
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  return count ? count : -1;
}

// Uses the texts as the file gave them, for example "R1.1,U2.3". Pins lacking either text are left
// out; with none left the result is empty.
std::string NetlistNet::PinListText() const {
  std::string text;
  for (const auto& pin : pins) {
    if (pin->GetFileRefdes().empty() || pin->GetFilePinName().empty()) continue;
    text += pin->GetFileRefdes();
    text += '.';
    text += pin->GetFilePinName();
    text += ',';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// Goes by the components' partners, not by refdes, so a pin is found even when its component is
// named differently in the two netlists. The partners must be set beforehand: a pin whose
// component has none corresponds to nothing.
NetlistPin* NetlistNet::FindCorrespondingPin(const NetlistPin& pin) const {
  for (const auto& mine : pins) {
    if (pin.component) {
      if (!pin.component->partner || mine->component != pin.component->partner) continue;
    } else if (mine->component || CompareText(mine->GetFileRefdes(), pin.GetFileRefdes()) != 0) {
      // A pin of no component of its netlist corresponds by its texts.
      continue;
    }
    if (CompareText(mine->GetPinName(), pin.GetPinName()) == 0) return mine.get();
  }
  return nullptr;
}

bool NetlistNet::HoldsPin(const NetlistPin& pin) const {
  for (const auto& mine : pins)
    if (mine->Compare(pin) == 0) return true;
  return false;
}

const std::string* NetlistNet::FindAttribute(const std::string& key) const {
  for (const auto& attribute : attributes)
    if (CompareText(attribute.first, key) == 0) return &attribute.second;
  return nullptr;
}

// Clears what a match left on the net and on its pins; the name, the pins and the attributes read
// from the file stay.
void NetlistNet::ResetMatch() {
  previousName.reset();
  flags = 0;
  partner = nullptr;
  score = 0;
  for (auto& pin : pins) {
    pin->SetReplacementRefdes(nullptr);
    pin->SetReplacementPinName(nullptr);
  }
}

// ---------------------------------------------------------------------------
// NetlistComponent

NetlistComponent::NetlistComponent() : description(kComparedAttributes, 2) {}

NetlistComponent::~NetlistComponent() = default;

const std::string* NetlistComponent::GetAttribute(const char* name) const {
  const ComponentDescription::Attribute* attribute = description.FindAttribute(name);
  return attribute ? &attribute->value : nullptr;
}

int NetlistComponent::CompareFootprint(const NetlistComponent& other) const {
  return CompareText(GetFootprint(), other.GetFootprint());
}

int NetlistComponent::CompareRefdes(const NetlistComponent& other) const {
  return CompareText(GetRefdes(), other.GetRefdes());
}

// A missing attribute sorts before a present one, even an empty one; two missing ones are equal.
int NetlistComponent::CompareAttribute(const NetlistComponent& other, const char* name) const {
  const std::string* mine = GetAttribute(name);
  const std::string* theirs = other.GetAttribute(name);
  if (!mine && !theirs) return 0;
  if (!theirs) return 1;
  if (!mine) return -1;
  return CompareText(*mine, *theirs);
}

// Counts first, then looks each attribute up by name, so the order in the lists does not matter.
int NetlistComponent::CompareOtherAttributes(const NetlistComponent& other) const {
  auto countOthers = [](const ComponentDescription& d) {
    int n = 0;
    for (const auto& a : d.GetAttributes())
      if (!(a.flags & ComponentDescription::kSpecial)) ++n;
    return n;
  };
  const int mine = countOthers(description);
  const int theirs = countOthers(other.description);
  if (mine != theirs) return mine > theirs ? 1 : -1;
  for (const auto& a : description.GetAttributes()) {
    if (a.flags & ComponentDescription::kSpecial) continue;
    const ComponentDescription::Attribute* found = other.description.FindAttribute(a.name.c_str());
    if (!found || CompareText(found->value, a.value) != 0) return 1;
  }
  return 0;
}

// Looks at the pins of the nets, not at their names, so a renamed net makes no difference. When
// the shared length agrees, the component with fewer nets comes first.
int NetlistComponent::CompareNets(const NetlistComponent& other) const {
  const std::size_t n = std::min(nets.size(), other.nets.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int c = nets[i]->ComparePins(*other.nets[i])) return c;
  return static_cast<int>(nets.size()) - static_cast<int>(other.nets.size());
}

int NetlistComponent::Compare(const NetlistComponent& other) const {
  if (int c = CompareText(GetType(), other.GetType())) return c;
  if (int c = CompareRefdes(other)) return c;
  if (int c = CompareFootprint(other)) return c;
  if (int c = CompareValue(other)) return c;
  if (int c = CompareTolerance(other)) return c;
  if (int c = CompareNets(other)) return c;
  return CompareOtherAttributes(other);
}

void NetlistComponent::SetPartnerFootprint(const char* footprint) {
  if (footprint)
    partnerFootprint = footprint;
  else
    partnerFootprint.reset();
}

void NetlistComponent::SetPartnerRefdes(const char* refdes) {
  if (refdes)
    partnerRefdes = refdes;
  else
    partnerRefdes.reset();
}

// The nets are shared with other components, hence the test for this one. Only pins whose refdes
// still agrees with the component's are changed; TakeBackReplacements resets all of the
// component's pins without that test.
void NetlistComponent::ReplacePinRefdes(const char* refdes) {
  for (NetlistNet* net : nets)
    for (auto& pin : net->pins)
      if (pin->component == this && CompareText(pin->GetRefdes(), GetRefdes()) == 0) pin->SetReplacementRefdes(refdes);
}

void NetlistComponent::TakeBackReplacements() {
  for (NetlistNet* net : nets)
    for (auto& pin : net->pins)
      if (pin->component == this) pin->SetReplacementRefdes(nullptr);
}

// Adds up the whole size of each listed net, pins of other components included.
int NetlistComponent::PinTotal() const {
  int total = 0;
  for (const NetlistNet* net : nets) total += net->PinCount();
  return total;
}

void NetlistComponent::ResetMatch() {
  partnerFootprint.reset();
  partnerRefdes.reset();
  // Only the low six bits are cleared; higher flags outlive the match: 0x47 becomes 0x40.
  flags &= ~static_cast<std::uint32_t>(0x3f);
}

// ---------------------------------------------------------------------------
// LayoutNetlist

LayoutNetlist::LayoutNetlist() = default;

LayoutNetlist::~LayoutNetlist() { CloseFile(); }

void LayoutNetlist::Clear() {
  // The components' net lists point into the nets: both go together.
  components.Clear();
  nets.Clear();
}

// Does nothing when no file is open, so it can be called on every way out.
void LayoutNetlist::CloseFile() {
  if (!m_file) return;
  m_file->Close();
  m_file.reset();
}

// Needs an open file. The previous line is overwritten, so anything still wanted from it must be
// copied first.
char* LayoutNetlist::NextLine(int* code) { return m_file->ReadLine(m_line, sizeof m_line, code); }

// On 0 the first line, that of the translation if one was made, is in m_line, ready for
// ReadHeader.
int LayoutNetlist::Open(const char* path, bool translate) {
  if (!path || !*path) return 1;
  m_fileName = path;
  m_file = std::make_unique<CManagedFile>(CPathName(path), "r");
  if (!Usable(*m_file)) {
    m_file.reset();
    MsgBoxWarningId(kNetlistCannotOpen, path);
    return 1;
  }
  int code = 0;
  if (!NextLine(&code)) {
    // An empty first line tells ReadHeader that there was nothing to read, which it answers with 1
    // even when the reader's code was 0.
    m_line[0] = '\0';
    return code;
  }
  if (!translate || strncasecmp(m_line, "*PADS", 5) != 0) return 0;

  // The translation goes to a temporary named like the netlist without its
  // folder and extension, created exclusively so that no file already
  // there (nor one put there in between) is written.
  std::string base = path;
  // For "nets/board.asc" base becomes "board", and folder, further down, "nets". A path without a
  // separator gives an empty folder.
  const std::size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  if (base.size() > 99) base.resize(99);
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  CManagedFile* temp = nullptr;
  if (OpenTempFile("w+t", &temp, nullptr, base.empty() ? nullptr : base.c_str(), nullptr, nullptr) != 0 || !temp) {
    MsgBoxWarningId(kNetlistCannotOpenTemp, base.c_str());
    CloseFile();
    return kNetlistCannotOpenTemp;
  }
  std::unique_ptr<CManagedFile> translation(temp);
  // Taken now because the path is needed after the file is closed, to remove it.
  const std::string tempPath = static_cast<const char*>(translation->m_path.GetFullPath());
  std::string folder = path;
  folder.resize(slash == std::string::npos ? 0 : slash);
  int rc = 0;
  {
    // The block ends the translator before CloseFile destroys the file it was given.
    PadsNetlistTranslator translator(m_file.get(), translation.get(), folder.c_str());
    rc = translator.Translate();
  }
  CloseFile();
  // A translation that stopped part way holds a truncated netlist: it is
  // never read.
  if (rc == 0) rc = translation->Seek(0, SEEK_SET);
  if (rc != 0) {
    translation->Close();
    translation.reset();
    kremove(tempPath.c_str());
    return rc;
  }
  // From here on the records come from the translation; m_tempPath makes Load remove it after
  // reading.
  m_file = std::move(translation);
  m_tempPath = tempPath;
  if (!NextLine(&code)) {
    m_line[0] = '\0';
    return code;
  }
  return 0;
}

// Leaves m_line on the first line past the header, where ReadRecords begins. Both stamps are
// optional, but the second is looked for only after the first.
int LayoutNetlist::ReadHeader() {
  if (!m_line[0]) return 1;
  if (m_line[0] == '*') {
    if (!BeginsWith(m_line, "*Trazelon Netlist")) {
      if (strncasecmp(m_line, "*PAD", 4) == 0) {
        KStat status;
        // Reached with a PADS file when it was opened without translation, as ReadTimestamps does:
        // the file's modification time serves as its stamp, 0 if it cannot be had. The answer is 1
        // all the same, since there is no header to read.
        m_netlistStamp = kstat(m_fileName.c_str(), &status) == 0 ? ReadStamp(std::to_string(status.mtime).c_str()) : 0;
      }
      return 1;
    }
  }
  int code = 0;
  if (!NextLine(&code)) return code ? code : 1;
  static const char kNetlistStamp[] = "*timestamp: netlist";
  if (!BeginsWith(m_line, kNetlistStamp)) return 0;
  // The number is read from just past the keyword; strtoll skips the blanks before it and gives 0
  // when there is none.
  m_netlistStamp = ReadStamp(m_line + sizeof kNetlistStamp - 1);
  if (!NextLine(&code)) return code ? code : 1;
  // The back-annotation stamp's keyword is matched as written, case and
  // all, unlike the netlist stamp's.
  static const char kBackStamp[] = "*timestamp: last backannotation";
  if (std::strncmp(m_line, kBackStamp, sizeof kBackStamp - 1) != 0) return 0;
  m_backAnnotationStamp = ReadStamp(m_line + sizeof kBackStamp - 1);
  if (!NextLine(&code)) return code ? code : 1;
  return 0;
}

// The record readers already fetch the line after their record, so only the other two branches
// call NextLine; a further call after a record would lose a line.
int LayoutNetlist::ReadRecords(const char* path, std::vector<std::string>* libraries) {
  char* line = m_line;
  int code = 0;
  while (line) {
    if (BeginsWith(line, "*localLib")) {
      CTokenizer fields(line, " \t", 1, "\"");
      if (fields.GetCount() >= 2 && libraries) {
        const std::string written = static_cast<const char*>(fields.GetTokenText(1));
        // A pair of quotes with nothing between them names no library.
        const std::string name = written.empty() ? written : NetlistLocalLibraryPath(written, path);
        // Each library is listed once, in the order of first mention; names are compared exactly,
        // case included.
        if (!name.empty() && std::find(libraries->begin(), libraries->end(), name) == libraries->end()) libraries->push_back(name);
      }
      line = NextLine(&code);
    } else if (BeginsWith(line, "*component")) {
      auto component = std::make_unique<NetlistComponent>();
      line = component->description.Read(m_file.get(), m_line, sizeof m_line, &code);
      // A record that failed is dropped with its object, and reading ends there; the records
      // before it stay.
      if (code) return code;
      components.Insert(std::move(component));
    } else if (BeginsWith(line, "*net")) {
      auto net = std::make_unique<NetlistNet>();
      line = net->Read(m_file.get(), m_line, sizeof m_line, &code);
      if (code) return code;
      nets.Insert(std::move(net));
    } else {
      line = NextLine(&code);
    }
  }
  return code;
}

// Run once per load: it appends to the components' net lists without emptying them.
void LayoutNetlist::Link() {
  std::unordered_map<std::string, NetlistComponent*> byRefdes;
  auto key = [](const std::string& refdes) {
    std::string k = refdes;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  };
  // emplace keeps the first entry, so of two components with the same refdes the pins go to the
  // one met first.
  for (const auto& component : components) byRefdes.emplace(key(component->GetRefdes()), component.get());
  for (const auto& net : nets) {
    for (auto& pin : net->pins) {
      auto found = byRefdes.find(key(pin->GetFileRefdes()));
      pin->component = found == byRefdes.end() ? nullptr : found->second;
      // Entered once per pin: a component with two pins on a net has that net in its list twice.
      if (pin->component) pin->component->nets.push_back(net.get());
    }
  }
  // Pins now sort by their components' types and footprints first: the
  // lists are put in that order, which the comparison relies on.
  for (const auto& net : nets) net->SortPins();
  // Has to follow the sorting of the pins, because nets and components are compared through their
  // pin lists by position.
  nets.Resort();
  components.Resort();
}

int LayoutNetlist::Load(const char* path, std::vector<std::string>* libraries) {
  CloseFile();
  // A netlist holds one file: what an earlier load read goes first.
  Clear();
  m_netlistStamp = m_backAnnotationStamp = 0;
  int rc = Open(path, true);
  if (rc == 0) rc = ReadHeader();
  if (rc == 0) {
    rc = ReadRecords(path, libraries);
    // Linked even when reading stopped on an error, so the records taken until then are joined up
    // too.
    Link();
  }
  CloseFile();
  // Done after CloseFile and whatever the result, since m_tempPath may be set even when a later
  // step failed.
  if (!m_tempPath.empty()) {
    kremove(m_tempPath.c_str());
    m_tempPath.clear();
  }
  return rc;
}

// Reads the header only: components and nets stay as they were, and with no translation no
// temporary is made.
int LayoutNetlist::ReadTimestamps(const char* path) {
  CloseFile();
  int rc = Open(path, false);
  if (rc == 0) rc = ReadHeader();
  CloseFile();
  return rc;
}
