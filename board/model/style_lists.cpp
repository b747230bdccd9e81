// The trace, graphic and text style lists and their blocks of the
// "*Environment" record.
#include "board/model/style_lists.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "board/geometry/angles.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_messages.h"
#include "board/model/selection_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/textops.h"

CStringSetting g_defaultPadstack("DEFAULTPADSTACK", "none", nullptr, 1);

namespace {

// What a non-positive trace or graphic width or clearance is stored as.
constexpr double kLeastWidth = 0.001;
// The line width of a text style line that gives none.
constexpr double kDefaultTextLineWidth = 0.01;
// The most words an entry line carries after its keyword.
constexpr int kMostWords = 6;

std::string CutName(const std::string& text) {
  return text.size() > static_cast<std::size_t>(kStyleNameLength) ? text.substr(0, kStyleNameLength) : text;
}

double AtLeastLeast(double value) { return value <= 0.0 ? kLeastWidth : value; }
double NotNegative(double value) { return value < 0.0 ? 0.0 : value; }

// The words of line after its first, at most kMostWords of them.
std::vector<std::string> WordsAfterKeyword(const char* line, int size, int position) {
  std::vector<std::string> words;
  std::string word(static_cast<std::size_t>(size), '\0');
  while (static_cast<int>(words.size()) < kMostWords && GetToken(word.data(), size, line, &position) > 0)
    words.emplace_back(word.c_str());
  return words;
}

}  // namespace

// --- the entries

const char* const GraphicStyle::kBlockKeyword = "@graphicStyles";
const char* const GraphicStyle::kKeyword = "graphicStyle";
const char* const GraphicStyle::kCurrentKeyword = "currentGraphicStyle";
const int GraphicStyle::kSyntaxMessage = BOARD_MSG_GRAPHIC_STYLES_SYNTAX;

GraphicStyle::GraphicStyle(const std::string& styleName, double lineWidth) : name(CutName(styleName)) {
  SetWidth(lineWidth);
}

void GraphicStyle::SetWidth(double value) { width = AtLeastLeast(value); }

bool GraphicStyle::Parse(const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  name = CutName(words[0]);
  SetWidth(std::atof(words[1].c_str()));
  return true;
}

int GraphicStyle::Write(CManagedFile* file, const char* keyword) const {
  return file->Printf("%s %s %g\n", keyword, name.c_str(), width);
}

bool GraphicStyle::operator==(const GraphicStyle& other) const { return name == other.name && width == other.width; }

const char* const TraceStyle::kBlockKeyword = "@traceStyles";
const char* const TraceStyle::kKeyword = "traceStyle";
const char* const TraceStyle::kCurrentKeyword = "currentTraceStyle";
const int TraceStyle::kSyntaxMessage = BOARD_MSG_TRACE_STYLES_SYNTAX;

TraceStyle::TraceStyle() { SetViaPadstack(g_defaultPadstack.m_value); }

TraceStyle::TraceStyle(const std::string& styleName, double traceWidth, double traceClearance,
                       const std::string& padstack)
    : name(CutName(styleName)) {
  SetWidth(traceWidth);
  SetClearance(traceClearance);
  SetViaPadstack(padstack);
}

void TraceStyle::SetWidth(double value) { width = AtLeastLeast(value); }
void TraceStyle::SetClearance(double value) { clearance = AtLeastLeast(value); }
void TraceStyle::SetViaPadstack(const std::string& padstack) { viaPadstack = CutName(padstack); }

bool TraceStyle::Parse(const std::vector<std::string>& words) {
  if (words.size() < 4) return false;
  name = CutName(words[0]);
  SetWidth(std::atof(words[1].c_str()));
  SetClearance(std::atof(words[2].c_str()));
  SetViaPadstack(words[3]);
  return true;
}

int TraceStyle::Write(CManagedFile* file, const char* keyword) const {
  return file->Printf("%s %s %g %g %s\n", keyword, name.c_str(), width, clearance, viaPadstack.c_str());
}

bool TraceStyle::operator==(const TraceStyle& other) const {
  return name == other.name && viaPadstack == other.viaPadstack && width == other.width &&
         clearance == other.clearance;
}

const char* const TextStyle::kBlockKeyword = "@textStyles";
const char* const TextStyle::kKeyword = "textStyle";
const char* const TextStyle::kCurrentKeyword = "currentTextStyle";
const int TextStyle::kSyntaxMessage = BOARD_MSG_TEXT_STYLES_SYNTAX;

// An angle that is no number ("nan", "inf" in a file) cannot be brought
// into one turn; it is taken as 0.
void TextStyle::SetAngle(double degrees) { angle = std::isfinite(degrees) ? NormalizeAngle(degrees) : 0.0; }
void TextStyle::SetHeight(double value) { height = NotNegative(value); }
void TextStyle::SetWidth(double value) { width = NotNegative(value); }
void TextStyle::SetLineWidth(double value) { lineWidth = NotNegative(value); }

void TextStyle::SetJustificationAsRead(std::int32_t value) {
  justification = (value >= 0 && value <= 8 && value != 3) ? value : 3;
}

bool TextStyle::Parse(const std::vector<std::string>& words) {
  if (words.size() < 5) return false;
  name = CutName(words[0]);
  SetHeight(std::atof(words[1].c_str()));
  SetWidth(std::atof(words[2].c_str()));
  SetAngle(std::atof(words[3].c_str()));
  SetJustificationAsRead(std::atoi(words[4].c_str()));
  SetLineWidth(words.size() > 5 ? std::atof(words[5].c_str()) : kDefaultTextLineWidth);
  return true;
}

int TextStyle::Write(CManagedFile* file, const char* keyword) const {
  return file->Printf("%s %s %g %g %g %d %g\n", keyword, name.c_str(), height, width, angle,
                      static_cast<int>(justification), lineWidth);
}

bool TextStyle::operator==(const TextStyle& other) const {
  return name == other.name && justification == other.justification && angle == other.angle &&
         height == other.height && width == other.width && lineWidth == other.lineWidth;
}

// --- the list

template <typename Style>
Style* PCBStyleList<Style>::First() {
  m_walk = 0;
  return m_entries.empty() ? nullptr : m_entries[0];
}

template <typename Style>
Style* PCBStyleList<Style>::Next() {
  if (m_walk >= m_entries.size()) return nullptr;
  ++m_walk;
  return m_walk < m_entries.size() ? m_entries[m_walk] : nullptr;
}

template <typename Style>
Style* PCBStyleList<Style>::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_entries[static_cast<std::size_t>(index)];
}

template <typename Style>
int PCBStyleList<Style>::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->name == name) return static_cast<int>(i);
  return -1;
}

template <typename Style>
void PCBStyleList<Style>::Append(Style* entry) {
  if (entry != nullptr) m_entries.push_back(entry);
}

template <typename Style>
void PCBStyleList<Style>::DeleteAll() {
  for (Style* entry : m_entries) delete entry;
  m_entries.clear();
  m_current = nullptr;
  m_walk = 0;
}

template <typename Style>
void PCBStyleList<Style>::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  Style* entry = m_entries[static_cast<std::size_t>(index)];
  m_entries.erase(m_entries.begin() + index);
  if (m_current == entry) m_current = nullptr;
  m_walk = 0;
  delete entry;
}

template <typename Style>
void PCBStyleList<Style>::Sort(Compare compare) {
  auto order = [compare](const Style* a, const Style* b) {
    if (compare != nullptr) return compare(a, b);
    return std::strcmp(a->name.c_str(), b->name.c_str());
  };
  const int count = Count();
  for (int gap = count / 2; gap > 0; gap /= 2)
    for (int i = gap; i < count; ++i)
      for (int j = i - gap; j >= 0 && order(m_entries[static_cast<std::size_t>(j)],
                                            m_entries[static_cast<std::size_t>(j + gap)]) > 0;
           j -= gap)
        std::swap(m_entries[static_cast<std::size_t>(j)], m_entries[static_cast<std::size_t>(j + gap)]);
}

template <typename Style>
void PCBStyleList<Style>::CopyTo(PCBStyleList& other) const {
  for (const Style* entry : m_entries) other.Append(new Style(*entry));
}

template <typename Style>
int PCBStyleList<Style>::Differs(const PCBStyleList& other) const {
  if (Count() != other.Count()) return 1;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (!(*m_entries[i] == *other.m_entries[i])) return 1;
  return 0;
}

template <typename Style>
char* PCBStyleList<Style>::ReadBlock(PCBItemContext*, CManagedFile* file, char* line, int size, int* status,
                                     Style** current) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return nullptr;
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  int readCode = 0;
  if (GetToken(word.data(), size, line, &position) == 0) {
    code = BOARD_MSG_END_OF_LINE;
    BoardDiagReporter().ReportInContext(BOARD_MSG_END_OF_LINE, line);
    return file->ReadLine(line, size, &readCode);
  }
  char* at = file->ReadLine(line, size, &readCode);
  bool first = true;
  while (at != nullptr && readCode == 0) {
    position = 0;
    if (GetToken(word.data(), size, at, &position) == 0) {
      code = Style::kSyntaxMessage;
      BoardDiagReporter().ReportInContext(static_cast<UINT>(Style::kSyntaxMessage), at);
      at = file->ReadLine(line, size, &readCode);
      break;
    }
    const bool isCurrent = strcasecmp(word.c_str(), Style::kCurrentKeyword) == 0;
    if (!isCurrent && strcasecmp(word.c_str(), Style::kKeyword) != 0) break;
    try {
      auto entry = std::make_unique<Style>();
      if (!entry->Parse(WordsAfterKeyword(at, size, position))) {
        code = Style::kSyntaxMessage;
        BoardDiagReporter().ReportInContext(static_cast<UINT>(Style::kSyntaxMessage), at);
        at = file->ReadLine(line, size, &readCode);
        break;
      }
      if (first) DeleteAll();
      first = false;
      m_entries.push_back(entry.get());
      Style* taken = entry.release();
      if (isCurrent) m_current = taken;
    } catch (const std::bad_alloc&) {
      code = BOARD_MSG_OUT_OF_MEMORY;
      BoardDiagReporter().ReportInContext(BOARD_MSG_OUT_OF_MEMORY, at);
      break;
    }
    at = file->ReadLine(line, size, &readCode);
  }
  if (readCode != 0) {
    code = BOARD_MSG_READ_ERROR;
    BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, Style::kBlockKeyword);
  }
  if (current != nullptr) *current = m_current;
  return at;
}

template <typename Style>
int PCBStyleList<Style>::WriteBlock(PCBItemContext*, CManagedFile* file, const Style* current) const {
  if (file == nullptr) return 1;
  int code = file->Printf("%s\n", Style::kBlockKeyword);
  for (std::size_t i = 0; code == 0 && i < m_entries.size(); ++i)
    code = m_entries[i]->Write(file, m_entries[i] == current ? Style::kCurrentKeyword : Style::kKeyword);
  return code;
}

template class PCBStyleList<GraphicStyle>;
template class PCBStyleList<TraceStyle>;
template class PCBStyleList<TextStyle>;

// --- names and the style and layer boxes' enumerations

void SquashBlanks(char* text) {
  if (text == nullptr) return;
  CString squashed(text);
  CStringCollapseSpaces(squashed);
  // Never longer than the text it came from.
  std::strcpy(text, squashed.c_str());
}

namespace {

constexpr UINT kInvalidText = BOARD_TEXT_INVALID;
const char* const kStyleKindNames[] = {"trace", "lineArc", "text", "padstack"};
const UINT kStyleKindTexts[] = {27014, 27015, 27016, 27017};
const PCBEnumTable kStyleKindTable = {1, 4, kStyleKindNames, kStyleKindTexts, kInvalidText};
const char* const kLayerChoiceNames[] = {"current", "layerPairs"};
const UINT kLayerChoiceTexts[] = {27018, 27019};
const PCBEnumTable kLayerChoiceTable = {1, 2, kLayerChoiceNames, kLayerChoiceTexts, kInvalidText};

}  // namespace

PCBStyleKind::PCBStyleKind(std::int32_t value) : PCBEnumValue(kStyleKindTable, value) {}
PCBLayerChoice::PCBLayerChoice(std::int32_t value) : PCBEnumValue(kLayerChoiceTable, value) {}
