// The DXF group reader.
#include "board/output/dxf_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/model/board_diag_reporter.h"
#include "common/managedfile.h"

namespace {

// A group-0 keyword and its kind, in the order they are tried: the first
// whose keyword begins the value wins.
const struct {
  const char* keyword;
  int kind;
} kEntityNames[] = {
    {"SECTION", DXF_SECTION}, {"ENDSEC", DXF_ENDSEC},       {"TABLE", DXF_TABLE},     {"STYLE", DXF_STYLE},
    {"ENDTAB", DXF_ENDTAB},   {"ARC", DXF_ARC},             {"CIRCLE", DXF_CIRCLE},   {"LINE", DXF_LINE},
    {"POLYLINE", DXF_POLYLINE}, {"VERTEX", DXF_VERTEX},     {"SEQEND", DXF_SEQEND},   {"BLOCK", DXF_BLOCK},
    {"ENDBLK", DXF_ENDBLK},   {"TEXT", DXF_TEXT},           {"INSERT", DXF_INSERT},   {"EOF", DXF_EOF},
    {"POINT", DXF_POINT},     {"TRACE", DXF_TRACE},         {"SOLID", DXF_SOLID},     {"SHAPE", DXF_SHAPE},
    {"ATTDEF", DXF_ATTDEF},   {"ATTRIB", DXF_ATTRIB},       {"3DFACE", DXF_3DFACE},   {"VIEWPORT", DXF_VIEWPORT},
    {"DIMENSION", DXF_DIMENSION},
};

bool StartsWith(const std::string& text, const char* keyword) {
  return text.compare(0, std::strlen(keyword), keyword) == 0;
}

void CutTrailingSpace(std::string* text) {
  std::size_t end = text->size();
  while (end > 0 && std::strchr(" \t\r\n\v\f", (*text)[end - 1]) != nullptr) --end;
  text->resize(end);
}

// A decimal integer at the start of the text (as a scanf of "%d" takes
// it: blanks before it, anything after it) into *out; false without
// digits or for a value outside int.
bool ParseInteger(const std::string& text, int* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

// A finite real at the start of the text (as a scanf of "%lf" takes it:
// what follows the number is not looked at); "nan" and "inf" are refused,
// as nothing on the board could stand at such a place.
bool ParseReal(const std::string& text, double* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

}  // namespace

int DxfFileSource::Refill() {
  if (m_ended || m_file == nullptr) return -1;
  std::size_t got = 0;
  const int code = m_file->Read(m_buffer, 1, sizeof m_buffer, &got);
  if (code != 0) m_error = code;
  if (got == 0) {
    m_ended = true;
    return -1;
  }
  m_have = got;
  m_at = 1;
  return static_cast<unsigned char>(m_buffer[0]);
}

DxfReader::DxfReader(DxfSource* source) : m_source(source) {}

bool DxfReader::ReadLine(std::string* out, int room) {
  out->clear();
  if (m_source == nullptr) return false;
  int c = m_source->Get();
  if (c < 0) return false;
  const std::size_t keep = room > 1 ? static_cast<std::size_t>(room - 1) : 0;
  while (c >= 0 && c != '\n') {
    if (out->size() < keep) out->push_back(static_cast<char>(c));
    c = m_source->Get();
  }
  if (!out->empty() && out->back() == '\r') out->pop_back();
  return true;
}

int DxfReader::NextGroup() {
  if (m_pushedBack) {
    m_pushedBack = false;
    return m_kind;
  }
  m_text.clear();
  m_real = 0.0;
  m_integer = 0;
  if (m_kind == DXF_EOF) return m_kind;
  if (!ReadLine(&m_codeLine, kCodeSize)) {
    // The end of the bytes where a group should begin: a read error says
    // which; either way the file lacked its EOF group.
    if (m_source != nullptr && m_source->Error() != 0) DxfReportError(static_cast<unsigned>(m_source->Error()));
    m_code = -1;
    return EndWithoutEof();
  }
  int code = 0;
  if (!ParseInteger(m_codeLine, &code)) {
    m_code = -1;
    m_kind = DXF_SYNTAX_ERROR;
    DxfReportError(DXF_MSG_CODE_EXPECTED);
    return m_kind;
  }
  m_code = code;
  if (!ReadLine(&m_text, kValueSize)) return EndWithoutEof();
  Classify();
  return m_kind;
}

int DxfReader::EndWithoutEof() {
  m_invalid = true;
  DxfReportError(DXF_MSG_INVALID_FILE);
  m_kind = DXF_EOF;
  return m_kind;
}

void DxfReader::Classify() {
  m_kind = DXF_NONE;
  auto real = [this](int kind) {
    if (ParseReal(m_text, &m_real)) {
      m_kind = kind;
    } else {
      m_real = 0.0;
      m_kind = DXF_SYNTAX_ERROR;
      DxfReportError(DXF_MSG_REAL_EXPECTED, m_text.c_str());
    }
  };
  auto integer = [this](int kind) {
    if (ParseInteger(m_text, &m_integer)) {
      m_kind = kind;
    } else {
      m_integer = 0;
      m_kind = DXF_SYNTAX_ERROR;
      DxfReportError(DXF_MSG_INTEGER_EXPECTED);
    }
  };
  auto name = [this](int kind) {
    CutTrailingSpace(&m_text);
    m_kind = kind;
  };
  switch (m_code) {
    case 0:
      for (const auto& entry : kEntityNames)
        if (StartsWith(m_text, entry.keyword)) {
          m_kind = entry.kind;
          return;
        }
      return;
    case 1: name(DXF_TEXT_VALUE); return;
    case 2: name(DXF_NAME); return;
    case 7: name(DXF_STYLE_NAME); return;
    case 8: name(DXF_LAYER_NAME); return;
    case 9:
      if (StartsWith(m_text, "$ANGBASE")) m_kind = DXF_ANGBASE;
      else if (StartsWith(m_text, "$ANGDIR")) m_kind = DXF_ANGDIR;
      return;
    case 10: real(DXF_X1); return;
    case 20: real(DXF_Y1); return;
    case 30: real(DXF_Z1); return;
    case 11: real(DXF_X2); return;
    case 21: real(DXF_Y2); return;
    case 31: real(DXF_Z2); return;
    case 40: real(DXF_REAL40); return;
    case 41: real(DXF_REAL41); return;
    case 42: real(DXF_REAL42); return;
    case 44: real(DXF_REAL44); return;
    case 45: real(DXF_REAL45); return;
    case 50: real(DXF_ANGLE1); return;
    case 51: real(DXF_ANGLE2); return;
    case 70: integer(DXF_INT70); return;
    case 71: integer(DXF_INT71); return;
    case 72: integer(DXF_INT72); return;
    case 73: integer(DXF_INT73); return;
    case 230: real(DXF_EXTRUSION_Z); return;
    default:
      // A code the import does not use: its value means nothing here.
      m_text.clear();
      return;
  }
}

void DxfReportError(unsigned id, const char* detail) { BoardDiagReporter().ReportError(id, detail); }
void DxfReportWarning(unsigned id, const char* detail) { BoardDiagReporter().ReportWarning(id, detail); }
void DxfReportInfo(unsigned id, const char* detail) { BoardDiagReporter().ReportInfo(id, detail); }
