// Reading the transmission-line file into the line model and preparing the
// model for netlisting: merged chains, unique couplings, coupling groups and
// node names. The algorithms keep the order of the lists as the writers
// rely on it; the lookups go through hash tables so that a board of tens of
// thousands of segments is prepared in linear time.
#include "schematic/signal_integrity/tline_file.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/numbers.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/signal_integrity/line_words.h"

namespace {

constexpr char kPinNameFile[] = "sendrik.pmp";
constexpr char kNodePrefix[] = "$$P";
constexpr int kLineBuffer = 4096;
constexpr std::size_t kReportedText = 200;

std::vector<std::string> Words(const std::string& line) { return LineWords(line.c_str(), " \t"); }

// A word that begins with keyword, letter case ignored.
bool StartsWith(const std::string& word, const char* keyword) {
  return strncasecmp(word.c_str(), keyword, std::strlen(keyword)) == 0;
}

// The value of a "NAME=value" word, taken by its position: from the
// character at offset (the name's length plus its separator), whatever the
// characters before it are. False when the word is too short for a value
// there.
bool ValueText(const std::string& word, std::size_t offset, std::string* value) {
  if (word.size() <= offset) return false;
  *value = word.substr(offset);
  return true;
}

// The number of a value word; false as ValueText, or when it holds no number.
bool NumberValue(const std::string& word, std::size_t offset, double* value) {
  std::string text;
  return ValueText(word, offset, &text) && ParseEngNumber(text.c_str(), value) == 0;
}

// Signal numbers are unique over the program's run.
int g_signalCounter = 0;

bool IsSignalHeader(const std::string& line) {
  return line.size() > 1 && line[0] == '*' && line.find_first_of(" \t") == std::string::npos;
}

// What a line of a signal body is, by its first word: the keywords are
// compared over their length, in this order.
enum class BodyLine { kNone, kSegment, kNamedSegment, kVia, kDevice };

BodyLine KindOf(const std::string& word) {
  if (StartsWith(word, "TLINE")) return BodyLine::kSegment;
  if (word[0] == 'T' || word[0] == 't') return BodyLine::kNamedSegment;
  if (StartsWith(word, "VIA")) return BodyLine::kVia;
  if (StartsWith(word, "DEVICE")) return BodyLine::kDevice;
  return BodyLine::kNone;
}

bool IsComment(const std::string& line) {
  return !line.empty() && line[0] == '*' && line.find_first_of(" \t") != std::string::npos;
}

}  // namespace

std::string TlineKey(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

CTlineFile::CTlineFile(const char* path, const char* lengthThreshold, CMessageViewerClient* design, int* error)
    : CManagedFile(CPathName(path ? path : ""), "rt"),
      m_lengthThreshold(lengthThreshold ? lengthThreshold : ""),
      m_design(design) {
  m_isOpen = m_state == MF_STATE_OPEN ? 1 : 0;
  if (error) *error = m_isOpen ? 0 : -1;
  double threshold = 0;
  m_threshold = ParseEngNumber(m_lengthThreshold.c_str(), &threshold) == 0 ? threshold : 0;
  LoadPinNames();
}

CTlineFile::~CTlineFile() = default;

void CTlineFile::LoadPinNames() {
  m_pinNames.clear();
  CManagedFile pairs(CPathName(kPinNameFile), "rt");
  if (pairs.m_state != MF_STATE_OPEN) return;
  char buffer[kLineBuffer];
  while (pairs.ReadLine(buffer, sizeof buffer)) {
    const std::vector<std::string> words = Words(buffer);
    // A later line for the same name wins.
    if (words.size() >= 2) m_pinNames[TlineKey(words[0])] = words[1];
  }
}

std::string CTlineFile::Translate(const std::string& word) const {
  if (m_pinNames.empty()) return word;
  const auto found = m_pinNames.find(TlineKey(word));
  return found == m_pinNames.end() ? word : found->second;
}

std::string CTlineFile::NodeText(const std::string& word) const {
  return m_currentSignal + '^' + Translate(word);
}

std::string CTlineFile::RefText(const std::string& word) const {
  return word == "0" ? std::string("0") : m_currentSignal + '^' + word;
}

bool CTlineFile::IsLong(double length) const { return length >= m_threshold; }

bool CTlineFile::ReadModelLine(std::string* line, long* start) {
  if (!m_isOpen) return false;
  for (;;) {
    long position = 0;
    if (Tell(&position) != 0) return false;
    std::string text;
    bool overlong = false;
    if (!ReadRawLine(this, kLineBuffer, &text, &overlong)) return false;
    ++m_line;
    // A line longer than the buffer is read to its end and skipped whole.
    if (overlong) {
      Report(text);
      continue;
    }
    const char first = text.empty() ? '\0' : text[0];
    if (first == '\n' || first == 26 || first == '#') continue;
    const std::size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos) text.resize(cut);
    if (text.empty()) continue;
    *line = std::move(text);
    *start = position;
    return true;
  }
}

void CTlineFile::Unread(long start) {
  --m_line;
  Seek(start, SEEK_SET);
}

void CTlineFile::Report(const std::string& line) {
  std::string detail = line.substr(0, kReportedText);
  SchDiagReporter().ReportAtFileLine(kTlineLineNotRead, detail.c_str(), m_design, m_path.GetFullPath(),
                                     static_cast<int>(m_line));
}

char* CTlineFile::NextSignal(char* buffer, int size) {
  if (buffer == nullptr || size < 1) return nullptr;
  std::string line;
  long start = 0;
  while (ReadModelLine(&line, &start)) {
    if (IsComment(line)) continue;
    // A lone '*' names no signal: a signal of no name would be looked up as
    // a net of no name and listed as a blank row. Its body is passed over,
    // and the signals and couplings after it are read as usual.
    if (line == "*") {
      Report(line);
      ReadBody(false);
      continue;
    }
    if (!IsSignalHeader(line)) {
      Unread(start);
      return nullptr;
    }
    m_currentSignal = line.substr(1);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", m_currentSignal.c_str());
    return buffer;
  }
  return nullptr;
}

int CTlineFile::SignalNumber(const std::string& name) {
  const auto [found, inserted] = m_signalIndex.emplace(TlineKey(name), m_signals.size());
  if (!inserted) return m_signals[found->second]->number;
  auto signal = std::make_unique<CTlineSignal>();
  signal->name = name;
  signal->number = ++g_signalCounter;
  m_signals.push_back(std::move(signal));
  return m_signals.back()->number;
}

void CTlineFile::ReadSignal(const char* netName) {
  m_currentSignal = netName ? netName : "";
  m_currentNumber = SignalNumber(m_currentSignal);
  ReadBody(true);
}

void CTlineFile::ReadBody(bool keep) {
  std::string line;
  long start = 0;
  while (ReadModelLine(&line, &start)) {
    if (IsComment(line)) continue;
    const std::vector<std::string> words = Words(line);
    const BodyLine kind = words.empty() || line[0] == '*' ? BodyLine::kNone : KindOf(words[0]);
    if (kind == BodyLine::kNone) {
      Unread(start);
      return;
    }
    if (!keep) continue;
    bool read = false;
    switch (kind) {
      case BodyLine::kSegment: read = ReadSegmentLine(words, false); break;
      case BodyLine::kNamedSegment: read = ReadSegmentLine(words, true); break;
      case BodyLine::kVia: read = ReadViaLine(words); break;
      case BodyLine::kDevice: read = ReadDeviceLine(words); break;
      case BodyLine::kNone: break;
    }
    if (!read) Report(line);
  }
}

bool CTlineFile::ReadSegmentLine(const std::vector<std::string>& words, bool named) {
  const std::size_t values = named ? 5 : 3;  // index of the length word
  if (words.size() < values + 5) return false;
  double length = 0, r = 0, l = 0, g = 0, c = 0;
  if (!NumberValue(words[values], 4, &length) || !NumberValue(words[values + 1], 2, &r) ||
      !NumberValue(words[values + 2], 2, &l) || !NumberValue(words[values + 3], 2, &g) ||
      !NumberValue(words[values + 4], 2, &c))
    return false;
  auto segment = std::make_unique<CTlineSegment>();
  segment->signal = m_currentNumber;
  if (named) {
    segment->name = words[0];
    segment->nodeA = NodeText(words[1]);
    segment->refA = RefText(words[2]);
    segment->nodeB = NodeText(words[3]);
    segment->refB = RefText(words[4]);
  } else {
    segment->nodeA = NodeText(words[1]);
    segment->refA = "0";
    segment->nodeB = NodeText(words[2]);
    segment->refB = "0";
  }
  segment->length = length;
  segment->resistance = r * length;
  segment->inductance = l * length;
  segment->conductance = g * length;
  segment->capacitance = c * length;
  segment->isLong = IsLong(length);
  m_segments.push_back(std::move(segment));
  return true;
}

bool CTlineFile::ReadViaLine(const std::vector<std::string>& words) {
  std::string text;
  if (words.size() < 3) return false;
  // A via whose value is no number, or that has no value at all, is passed
  // over.
  if (words[2].size() <= 2) return true;
  if (!ValueText(words[2], 2, &text)) return false;
  double capacitance = 0;
  if (ParseEngNumber(text.c_str(), &capacitance) != 0) return true;
  if (capacitance > 1e-10) capacitance *= 1e-12;  // given in picofarads
  auto via = std::make_unique<CTlineVia>();
  via->node = NodeText(words[1]);
  via->signal = m_currentNumber;
  via->capacitance = capacitance;
  m_vias.push_back(std::move(via));
  return true;
}

bool CTlineFile::ReadDeviceLine(const std::vector<std::string>& words) {
  std::string pinRef;
  if (words.size() < 3 || !ValueText(words[2], 5, &pinRef)) return false;
  auto device = std::make_unique<CTlineDevice>();
  device->node = NodeText(words[1]);
  device->pinRef = Translate(pinRef);
  m_signalDevices.push_back(std::move(device));
  return true;
}

// A skipped signal ends where a read one would: at the next header, or at
// the first line of the coupling block, which stays for ReadCouplings.
void CTlineFile::SkipSignal() { ReadBody(false); }

void CTlineFile::CollectDevices() {
  for (auto& device : m_signalDevices) m_devices.push_back(std::move(device));
  m_signalDevices.clear();
}

int CTlineFile::ReadCouplings() {
  std::unordered_map<std::string, CTlineSegment*> byName;
  for (const auto& segment : m_segments)
    if (!segment->name.empty()) byName.emplace(TlineKey(segment->name), segment.get());
  std::string line;
  long start = 0;
  while (ReadModelLine(&line, &start)) {
    if (line[0] != 'K' && line[0] != 'k') {
      Unread(start);
      return 1;
    }
    const std::vector<std::string> words = Words(line);
    double lm = 0, cm = 0;
    if (words.size() < 5 || !NumberValue(words[3], 3, &lm) || !NumberValue(words[4], 3, &cm)) {
      Report(line);
      continue;
    }
    const auto first = byName.find(TlineKey(words[1])), second = byName.find(TlineKey(words[2]));
    if (first == byName.end() || second == byName.end()) continue;  // names a segment not read
    auto coupling = std::make_unique<CTlineCoupling>();
    coupling->name = words[0];
    coupling->first = first->second;
    coupling->second = second->second;
    coupling->mutualInductance = lm * first->second->length;
    coupling->mutualCapacitance = cm * first->second->length;
    first->second->coupled = second->second->coupled = true;
    m_couplings.push_back(coupling.get());
    m_couplingStore.push_back(std::move(coupling));
  }
  return 0;
}

void CTlineFile::CombineCouplings(int pass) {
  // Of the couplings between one pair of segments (either order) the first
  // in list order is kept.
  struct PairHash {
    std::size_t operator()(const std::pair<const void*, const void*>& p) const {
      return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
  };
  std::unordered_map<std::pair<const void*, const void*>, CTlineCoupling*, PairHash> kept;
  for (CTlineCoupling* coupling : m_couplings) coupling->visited = false;
  for (CTlineCoupling* coupling : m_couplings) {
    if (coupling->dropped) continue;
    coupling->visited = true;
    const void* a = coupling->first;
    const void* b = coupling->second;
    if (std::less<const void*>()(b, a)) std::swap(a, b);
    const auto [found, inserted] = kept.emplace(std::make_pair(a, b), coupling);
    if (inserted) continue;
    if (pass == 1) {
      found->second->mutualInductance += coupling->mutualInductance;
      found->second->mutualCapacitance += coupling->mutualCapacitance;
    }
    coupling->dropped = true;
  }
  std::erase_if(m_couplings, [](const CTlineCoupling* c) { return c->dropped; });
  if (pass != 0) return;

  // Groups: each segment belongs to at most one group, so the group of a
  // segment is found through a table; a merged group is forwarded to the
  // one it went into.
  struct Group {
    std::vector<CTlineCoupling*> couplings;
    int into = -1;  // the group it was moved into
  };
  std::vector<Group> groups;
  std::unordered_map<const CTlineSegment*, int> groupOf;
  auto find = [&groups](int g) {
    while (groups[static_cast<std::size_t>(g)].into >= 0) g = groups[static_cast<std::size_t>(g)].into;
    return g;
  };
  auto lookup = [&](const CTlineSegment* segment) {
    const auto found = groupOf.find(segment);
    if (found == groupOf.end()) return -1;
    const int g = find(found->second);
    found->second = g;
    return g;
  };
  for (CTlineCoupling* coupling : m_couplings) {
    const int g1 = lookup(coupling->first), g2 = lookup(coupling->second);
    int g = g1 >= 0 ? g1 : g2;
    if (g < 0) {
      groups.emplace_back();
      g = static_cast<int>(groups.size()) - 1;
    } else if (g1 >= 0 && g2 >= 0 && g1 != g2) {
      auto& from = groups[static_cast<std::size_t>(g2)].couplings;
      auto& to = groups[static_cast<std::size_t>(g1)].couplings;
      to.insert(to.end(), from.begin(), from.end());
      from.clear();
      from.shrink_to_fit();
      groups[static_cast<std::size_t>(g2)].into = g1;
    }
    groups[static_cast<std::size_t>(g)].couplings.push_back(coupling);
    groupOf[coupling->first] = g;
    groupOf[coupling->second] = g;
  }
  m_couplingGroups.clear();
  for (Group& group : groups)
    if (group.into < 0) m_couplingGroups.push_back(std::move(group.couplings));
}

void CTlineFile::MergeSegments() {
  // Every node text gets a number once; what the merge asks of a node is
  // kept under its number: the segment ends on it, the segments and the
  // vias there. A node with more than two ends or a device pin's node (its
  // text holds a '.') is final.
  struct NodeInfo {
    int ends = 0;
    bool pin = false;
    std::vector<std::size_t> segments;
    std::vector<CTlineVia*> vias;
  };
  std::vector<NodeInfo> nodes;
  std::unordered_map<std::string, int> ids;
  ids.reserve(m_segments.size() * 2);
  auto idOf = [&nodes, &ids](const std::string& text) {
    std::string key = TlineKey(text);
    const bool pin = key.find('.') != std::string::npos;
    const auto [found, inserted] = ids.emplace(std::move(key), static_cast<int>(nodes.size()));
    if (inserted) {
      nodes.emplace_back();
      nodes.back().pin = pin;
    }
    return found->second;
  };
  std::vector<std::array<int, 2>> keys;  // the end nodes of each segment of the list
  keys.reserve(m_segments.size() * 2);
  for (std::size_t i = 0; i < m_segments.size(); ++i) {
    keys.push_back({idOf(m_segments[i]->nodeA), idOf(m_segments[i]->nodeB)});
    for (int key : keys.back()) {
      NodeInfo& node = nodes[static_cast<std::size_t>(key)];
      ++node.ends;
      if (node.segments.empty() || node.segments.back() != i) node.segments.push_back(i);
    }
  }
  for (const auto& via : m_vias) nodes[static_cast<std::size_t>(idOf(via->node))].vias.push_back(via.get());
  auto isFinal = [&nodes](int key) {
    const NodeInfo& node = nodes[static_cast<std::size_t>(key)];
    return node.ends > 2 || node.pin;
  };
  auto candidate = [this](std::size_t i) {
    const CTlineSegment& s = *m_segments[i];
    return !s.visited && !s.mergedAway && !s.isLong && !s.coupled;
  };

  bool mergedAny = true;
  while (mergedAny) {
    mergedAny = false;
    for (const auto& segment : m_segments) segment->visited = false;
    for (std::size_t h = 0; h < m_segments.size(); ++h) {
      if (!candidate(h)) continue;
      m_segments[h]->visited = true;
      for (int end = 0; end < 2; ++end) {
        const int shared = keys[h][static_cast<std::size_t>(end)];
        if (isFinal(shared)) continue;
        std::size_t t = 0;
        bool found = false;
        for (std::size_t i : nodes[static_cast<std::size_t>(shared)].segments)
          if (i != h && candidate(i)) {
            t = i;
            found = true;
            break;
          }
        if (!found) continue;
        CTlineSegment& a = *m_segments[h];
        CTlineSegment& b = *m_segments[t];
        b.visited = true;
        const std::size_t headEnd = end == 0 ? 1 : 0, tailEnd = keys[t][0] == shared ? 1 : 0;
        const std::string& headOther = headEnd == 1 ? a.nodeB : a.nodeA;
        const std::string& tailOther = tailEnd == 1 ? b.nodeB : b.nodeA;
        const std::array<int, 2> joinedKeys{keys[h][headEnd], keys[t][tailEnd]};
        // The vias of the shared node move to the head's other end.
        std::vector<CTlineVia*> moved = std::move(nodes[static_cast<std::size_t>(shared)].vias);
        nodes[static_cast<std::size_t>(shared)].vias.clear();
        std::vector<CTlineVia*>& target = nodes[static_cast<std::size_t>(joinedKeys[0])].vias;
        for (CTlineVia* via : moved) {
          via->node = headOther;
          target.push_back(via);
        }
        char name[32];
        std::snprintf(name, sizeof name, "T__P_%03ld", ++m_lineCount);
        auto joined = std::make_unique<CTlineSegment>();
        joined->name = name;
        joined->nodeA = headOther;
        joined->refA = "0";
        joined->nodeB = tailOther;
        joined->refB = "0";
        joined->length = a.length + b.length;
        joined->resistance = a.resistance + b.resistance;
        joined->inductance = a.inductance + b.inductance;
        joined->conductance = a.conductance + b.conductance;
        joined->capacitance = a.capacitance + b.capacitance;
        joined->merged = true;
        joined->signal = a.signal;
        joined->isLong = IsLong(joined->length);
        joined->visited = true;
        a.mergedAway = b.mergedAway = true;
        const std::size_t index = m_segments.size();
        nodes[static_cast<std::size_t>(joinedKeys[0])].segments.push_back(index);
        if (joinedKeys[1] != joinedKeys[0]) nodes[static_cast<std::size_t>(joinedKeys[1])].segments.push_back(index);
        m_segments.push_back(std::move(joined));
        keys.push_back(joinedKeys);
        mergedAny = true;
        break;  // the head is gone
      }
    }
  }
}

char* CTlineFile::NextNodeName(char* buffer, int size) {
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s%03ld", kNodePrefix, ++m_nodeCount);
  return buffer;
}

void CTlineFile::AssignNodeNames() {
  for (const auto& device : m_devices) {
    char name[32];
    NextNodeName(name, sizeof name);
    auto node = std::make_unique<CTlineNode>();
    node->node = device->node;
    node->pinRef = device->pinRef;
    node->netName = device->netName.empty() ? std::string(name) : device->netName;
    m_deviceIndex.emplace(TlineKey(node->node), m_deviceNodes.size());
    m_deviceNodes.push_back(std::move(node));
  }
}

CTlineNode* CTlineFile::NodeName(const std::string& text) {
  const std::string key = TlineKey(text);
  auto found = m_otherIndex.find(key);
  if (found != m_otherIndex.end()) {
    CTlineNode* node = m_otherNodes[found->second].get();
    ++node->useCount;
    return node;
  }
  found = m_deviceIndex.find(key);
  if (found != m_deviceIndex.end()) {
    CTlineNode* node = m_deviceNodes[found->second].get();
    ++node->useCount;
    return node;
  }
  char name[32];
  auto node = std::make_unique<CTlineNode>();
  node->node = text;
  node->netName = NextNodeName(name, sizeof name);
  m_otherIndex.emplace(key, m_otherNodes.size());
  m_otherNodes.push_back(std::move(node));
  return m_otherNodes.back().get();
}
