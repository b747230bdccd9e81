// The route file reader: the file is read character by character; the text
// gathered before an opening parenthesis is a record head, the text before a
// closing one an element. A net of the board that the file names loses its
// wires and vias and takes exactly the file's, in one edit step for the
// whole read; what the file holds beyond that (its header, libraries,
// nets the board lacks) is passed over, each fault reported and the rest
// read.
#include "board/autorouter/route_file.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/board_settings.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_pin_table.h"
#include "board/model/net_rules.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "board/model/item_texts.h"

namespace {

// The token buffer's first room; it doubles whenever it fills.
constexpr std::size_t kTokenRoom = 1024;
// The autorouter's units per inch when the setting gives none.
constexpr int kDefaultResolution = 1000000;
// A via named "<padstack>_$$_<first layer>_$$_<last layer>" spans two layers.
constexpr const char* kLayerMarker = "_$$_";

bool HeadIs(const std::string& head, const char* word) {
  return strncasecmp(head.c_str(), word, std::strlen(word)) == 0;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// A character of the file, or -1 at its end or on a read error.
int NextChar(CManagedFile* file) {
  const int c = file->ReadChar();
  return c == EOF || c < 0 || c > 255 ? -1 : c;
}

// Reads past a comment to the end of its line: false when the file ended
// first.
bool SkipComment(CManagedFile* file) {
  int c;
  do c = NextChar(file);
  while (c != '\n' && c != -1);
  return c == '\n';
}

PCBNet* NetOf(CPtrDListNode* node) { return dynamic_cast<PCBNet*>(static_cast<PCBItem*>(node->data)); }

}  // namespace

RouteFileReader::RouteFileReader(PCBDesign* design, PCBCanvas* canvas, int resolution)
    : m_design(design),
      m_canvas(canvas),
      m_resolution(resolution > 0 ? resolution : kDefaultResolution) {
  m_token.reserve(kTokenRoom);
}

RouteFileReader::~RouteFileReader() = default;

void RouteFileReader::GrowTokenBuffer() { m_token.reserve(m_token.capacity() * 2); }

void RouteFileReader::Gather(char c) {
  if (m_token.size() + 1 >= m_token.capacity()) GrowTokenBuffer();
  if (c == '\n' || c == '\r' || c == ' ') {
    m_token += ' ';
  } else if (static_cast<unsigned char>(c) < 128) {
    m_token += c;
  }
}

void RouteFileReader::Fail(unsigned message, const std::string& text) {
  BoardDiagReporter().ReportError(message, text.c_str());
  m_error = static_cast<int>(message);
}

bool RouteFileReader::Inches(const std::string& token, double* inches) const {
  // A coordinate must be a number the board can hold: text, "nan" or "inf"
  // in its place would put copper nowhere.
  char* end = nullptr;
  const double value = std::strtod(token.c_str(), &end);
  if (end == token.c_str() || *end != '\0' || !std::isfinite(value)) return false;
  *inches = value / m_resolution;
  return true;
}

PCBLayer* RouteFileReader::FindLayer(const std::string& name) const {
  PCBLayerTable* layers = m_design->GetLayerTable();
  if (layers == nullptr) return nullptr;
  if (PCBLayer* exact = layers->FindByName(name.c_str(), 0)) return exact;
  return layers->FindByName(name.c_str(), 1);
}

int RouteFileReader::Read(CManagedFile* file, int* error) {
  m_design->FillExportLists(&m_export);
  // The nets by name, case ignored; the first of a name answers, as a walk
  // of the list would.
  for (CPtrDListNode* n = m_export.List(PCBItemQuery::kMatches).GetHead(); n != nullptr; n = n->next)
    if (PCBNet* net = NetOf(n); net != nullptr && net->GetNameText() != nullptr)
      m_netsByName.emplace(Folded(net->GetNameText()), net);
  for (;;) {
    const int c = NextChar(file);
    if (c == -1) break;
    if (c == '#') {
      if (!SkipComment(file)) break;
      if (!m_skip) Gather('\n');
      continue;
    }
    if (c == '(') {
      if (m_depth > 0) ++m_depth;
      if (m_skip) {
        m_skip = false;
      } else {
        std::string head = m_token;
        head.erase(0, head.find_first_not_of(' '));
        m_token.clear();
        if (m_depth == -1) {
          if (PCBNet* version = ReadRouteRecord(head, file)) {
            (void)version;
            m_depth = 2;
          }
        } else {
          ReadRouteElement(m_version.get(), head);
        }
      }
      m_token.clear();
      continue;
    }
    if (c == ')') {
      if (m_depth > 0 && --m_depth == 0) {
        FinishNet();
      } else if (!m_skip) {
        std::string element = m_token;
        element.erase(0, element.find_first_not_of(' '));
        ReadRouteElement(m_version.get(), element);
      }
      m_token.clear();
      m_skip = true;
      continue;
    }
    if (!m_skip) Gather(static_cast<char>(c));
  }

  // The read is one undoable step, whatever it changed.
  EnsureStep();
  ApplyTestPoints();
  ReadRouteElement(m_version.get(), "wire");
  // A net the file left open is not put on the board.
  m_version.reset();
  m_token = std::string();
  m_design->GetNetRules().useMfgMinimum = 0;
  if (error != nullptr) *error = m_error;
  return 0;
}

PCBNet* RouteFileReader::ReadRouteRecord(const std::string& head, CManagedFile* file) {
  if (HeadIs(head, "network_out")) return nullptr;
  if (HeadIs(head, "net ")) {
    const std::vector<std::string> words = Words(head);
    if (words.size() < 2) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return nullptr;
    }
    const auto found = m_netsByName.find(Folded(words[1]));
    PCBNet* board = found != m_netsByName.end() ? found->second : nullptr;
    // A net the board lacks is passed over; its wires come as stray ones.
    if (board == nullptr) return nullptr;
    m_version.reset(board->NewRoutedVersion());
    if (m_version == nullptr) return nullptr;
    m_boardNet = board;
    m_wireGroup.clear();
    m_via = nullptr;
    return m_version.get();
  }
  if (HeadIs(head, "wire") || HeadIs(head, "path") || HeadIs(head, "connect")) {
    Fail(BOARD_MSG_ROUTE_SYNTAX, head);
    return nullptr;
  }
  if (HeadIs(head, "test_points")) ReadTestPoints(file);
  return nullptr;
}

double RouteFileReader::NetClearance(PCBNet* net) {
  const PCBNetRules& rules = m_design->GetNetRules();
  PCBItemContext* ctx = m_design->GetBindingContext();
  const std::string text = AttributeValueOf(net, ctx, PCBKey::NET_CLEARANCE);
  double clearance = !text.empty() ? UnitsOf(ctx)->ParseLength(text.c_str()) : rules.defaultClearance;
  if (rules.useMfgMinimum && rules.mfgClearance > clearance) clearance = rules.mfgClearance;
  return clearance;
}

void RouteFileReader::ReadRouteElement(PCBNet* version, const std::string& head) {
  if (version == nullptr) return;
  if (HeadIs(head, "network_out")) {
    Fail(BOARD_MSG_ROUTE_SYNTAX, head);
    m_wireGroup.clear();
    m_via = nullptr;
    return;
  }
  if (HeadIs(head, "net ")) return;
  if (HeadIs(head, "wire")) {
    m_wireGroup.clear();
    m_via = nullptr;
    return;
  }
  const bool path = HeadIs(head, "path");
  const bool via = HeadIs(head, "via");
  const bool type = HeadIs(head, "type");
  if (HeadIs(head, "connect") || HeadIs(head, "terminal") || HeadIs(head, "attr")) return;
  if (!path && !via && !type) {
    m_via = nullptr;
    return;
  }
  const std::vector<std::string> words = Words(head);
  if (path) {
    m_wireGroup.clear();
    const double clearance = NetClearance(version);
    if (words.size() < 5) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return;
    }
    PCBLayer* layer = FindLayer(words[1]);
    if (layer == nullptr) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return;
    }
    double width = 0.0;
    double x = 0.0;
    double y = 0.0;
    if (!Inches(words[2], &width) || !Inches(words[3], &x) || !Inches(words[4], &y)) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return;
    }
    std::size_t i = 5;
    for (; i + 1 < words.size(); i += 2) {
      double nx = 0.0;
      double ny = 0.0;
      if (!Inches(words[i], &nx) || !Inches(words[i + 1], &ny)) break;
      auto* segment = new PCBSegment(x, y, nx, ny, width, clearance, layer);
      version->AddSegment(segment);
      m_wireGroup.push_back(segment);
      x = nx;
      y = ny;
    }
    if (i < words.size()) Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
    return;
  }
  if (via) {
    m_wireGroup.clear();
    m_via = nullptr;
    if (words.size() < 4) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return;
    }
    std::string padstack = words[1];
    PCBLayerTable* layers = m_design->GetLayerTable();
    PCBLayer* start = layers != nullptr ? layers->GetTop() : nullptr;
    PCBLayer* end = layers != nullptr ? layers->GetBottom() : nullptr;
    const std::size_t first = padstack.find(kLayerMarker);
    const std::size_t second =
        first == std::string::npos ? std::string::npos : padstack.find(kLayerMarker, first + std::strlen(kLayerMarker));
    if (second != std::string::npos) {
      const std::size_t marker = std::strlen(kLayerMarker);
      start = FindLayer(padstack.substr(first + marker, second - first - marker));
      end = FindLayer(padstack.substr(second + marker));
      padstack.resize(first);
    }
    double x = 0.0;
    double y = 0.0;
    if (!Inches(words[2], &x) || !Inches(words[3], &y)) {
      Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
      return;
    }
    const std::int32_t id = m_design->PadstackIdByName(padstack.c_str());
    auto* made = new PCBVia(x, y, id, start, end, m_design->NewItemId());
    version->AddVia(made);
    m_via = made;
    return;
  }
  // type: "protect" fixes the wire group's segments, or with no group the
  // current via.
  if (words.size() < 2) {
    Fail(BOARD_MSG_ROUTE_END_OF_LINE, head);
    return;
  }
  if (strcasecmp(words[1].c_str(), "protect") != 0) return;
  if (m_wireGroup.empty()) {
    if (m_via != nullptr) *m_via->GetFlagWord() |= PCB_FIXED;
    return;
  }
  for (PCBSegment* segment : m_wireGroup) segment->state |= PCB_FIXED;
  m_wireGroup.clear();
}

void RouteFileReader::EnsureStep() {
  if (m_stepBegun) return;
  m_stepBegun = true;
  if (m_canvas != nullptr) {
    m_canvas->DiscardNewerSteps();
    m_canvas->BeginEditStep();
  } else {
    m_design->DiscardNewerSteps();
    m_design->BeginEditStep();
  }
}

void RouteFileReader::Replace(PCBItem* old, PCBItem* version) {
  EnsureStep();
  if (m_canvas != nullptr)
    m_canvas->StampItem(version);
  else
    m_design->StampItem(version);
  old->SetFlagged();
  m_design->AddToHistory(version);
  if (m_canvas != nullptr) {
    m_canvas->EraseItem(old);
    m_canvas->DrawItem(version);
  }
}

void RouteFileReader::FinishNet() {
  if (m_boardNet != nullptr && m_version != nullptr) {
    PCBNet* version = m_version.release();
    Replace(m_boardNet, version);
    PCBItemContext ctx = *m_design->GetBindingContext();
    if (m_canvas != nullptr) ctx.canvas = m_canvas;
    version->Reconnect(&ctx, 0);
    m_newNets.push_back(version);
  } else {
    Fail(BOARD_MSG_ROUTE_SYNTAX, "net");
  }
  m_version.reset();
  m_boardNet = nullptr;
  m_depth = -1;
  m_skip = true;
}

void RouteFileReader::ReadTestPoints(CManagedFile* file) {
  int depth = 1;
  int deepest = 1;
  std::string text;
  for (;;) {
    const int c = NextChar(file);
    if (c == -1) return;
    if (c == '#') {
      if (!SkipComment(file)) return;
      text += ' ';
      continue;
    }
    if (c == '(') {
      ++depth;
      if (depth > deepest) deepest = depth;
      text += ' ';
      continue;
    }
    if (c == ')') {
      --depth;
      text += ' ';
      if (depth == 0) {
        TakeTestPoint(text, deepest - 1);
        text.clear();
        deepest = 0;
      } else if (depth < 0) {
        // The list's own closing parenthesis, as the main loop would have
        // taken it.
        m_skip = true;
        return;
      }
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      text += ' ';
    } else if (c < 128) {
      text += static_cast<char>(c);
    }
  }
}

void RouteFileReader::TakeTestPoint(const std::string& text, int nested) {
  const std::vector<std::string> t = Words(text);
  // t[0] is T1.
  auto is = [&](std::size_t i, const char* word) { return t.size() > i && strcasecmp(t[i].c_str(), word) == 0; };
  if (!is(0, "point") || t.size() < 3) return;
  std::string net;
  std::string side;
  if (nested == 1 && is(4, "net") && t.size() > 5) {
    net = t[5];
    side = t[3];
  } else if (nested == 2 && t.size() == 6 && is(3, "net")) {
    net = t[4];
    side = StringTableText(BOARD_TEXT_TESTPOINT_BOTH, 64);
  } else if (nested == 2 && is(6, "net") && t.size() > 7) {
    net = t[7];
    side = t[3];
  } else if (nested == 2 && is(4, "net") && t.size() > 5) {
    net = t[5];
    side = t[3];
  } else {
    return;
  }
  if (strcasecmp(side.c_str(), "front") == 0) side = StringTableText(BOARD_TEXT_TESTPOINT_TOP, 64);
  else if (strcasecmp(side.c_str(), "back") == 0) side = StringTableText(BOARD_TEXT_TESTPOINT_BOTTOM, 64);
  PCBTestPointRecord record;
  if (!Inches(t[1], &record.x) || !Inches(t[2], &record.y)) {
    Fail(BOARD_MSG_ROUTE_END_OF_LINE, text);
    return;
  }
  record.net = net;
  record.side = side;
  m_testPoints.push_back(record);
}

void RouteFileReader::ApplyTestPoints() {
  if (m_testPoints.empty()) return;
  // The read's own versions take their records in place.
  for (PCBNet* net : m_newNets) net->ApplyTestPoints(&m_testPoints);
  m_design->FillExportLists(&m_export);
  std::vector<std::pair<PCBItem*, PCBItem*>> versions;
  for (CPtrDListNode* n = m_export.List(PCBItemQuery::kMatches).GetHead(); n != nullptr; n = n->next) {
    PCBNet* net = NetOf(n);
    PCBItem* version = nullptr;
    if (net != nullptr && net->DiffTestPoints(&m_testPoints, 1, &version) == 1 && version != nullptr)
      versions.emplace_back(net, version);
  }
  for (CPtrDListNode* n = m_export.List(PCBItemQuery::kFirstScratch).GetHead(); n != nullptr; n = n->next) {
    auto* component = dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(n->data));
    PCBComponent* version = nullptr;
    if (component != nullptr) component->ApplyTestpointList(m_testPoints, &version);
    if (version != nullptr) versions.emplace_back(component, version);
  }
  for (const auto& [old, version] : versions) Replace(old, version);
}

int PCBDesign::ReadRouteFile(PCBCanvas* canvas, CManagedFile* file, int* error) {
  if (error != nullptr) *error = 0;
  if (file == nullptr) return 0;
  // Each routed net gathers its pins from one table, not a walk of the
  // board (a file of every net would grow with the square of the board).
  std::unique_ptr<PCBNetPinTable> pins;
  if (m_readNetPins == nullptr) {
    pins = std::make_unique<PCBNetPinTable>(this, true);
    m_readNetPins = pins.get();
  }
  RouteFileReader reader(this, canvas, g_qdtResolution.m_value);
  const int answer = reader.Read(file, error);
  if (pins != nullptr) m_readNetPins = nullptr;
  return answer;
}
