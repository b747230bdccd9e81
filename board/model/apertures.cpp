// The design's aperture definitions: normalising, matching, the
// "*aperture" line and the RS-274X definition statements; the photoplot
// reader's definition records.
#include "board/model/apertures.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"

namespace {

// A line of only blanks and tabs (or nothing) ends an import.
bool OnlySeparators(const char* line) {
  for (const char* p = line; *p != '\0'; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  return true;
}

// A line that filled the buffer lost its end to the next read: that end
// is dropped, so a long line is cut rather than read as two.
void DropRestOfLine(CManagedFile* file) {
  for (;;) {
    const int c = file->ReadChar();
    if (c == '\n' || c < 0 || c > 255) return;
  }
}

// As above for a line read with its line end cut off.
void DropRestOfLongLine(CManagedFile* file, const char* line, int size) {
  // With a buffer of 1024 bytes the text counts as cut once it is 1023 characters long, since the
  // terminator takes the last byte. A shorter line ended by itself, and reading on would eat the
  // line after it.
  if (line != nullptr && static_cast<int>(std::strlen(line)) >= size - 1) DropRestOfLine(file);
}

// Compares the first token as a whole, without regard to case: the lengths must agree too, so
// "*apertures" and "*aper" are both refused for "*aperture".
bool FirstTokenIs(const char* line, const char* word) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  const std::size_t n = std::strcspn(p, " \t");
  return n == std::strlen(word) && strncasecmp(p, word, n) == 0;
}

const char* const kUsageNames[] = {"flashed", "drawn", "both"};
const UINT kUsageTexts[] = {26453, 26454, 26455};
constexpr UINT kInvalidText = 26452;
const PCBEnumTable kUsageTable = {PCB_APERTURE_FLASHED, 3, kUsageNames, kUsageTexts, kInvalidText};

constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr double kMillimetresPerInch = 25.4;

bool Near(double a, double b) { return std::fabs(a - b) < PCBAperture::kTolerance; }

// A number as the statements write it: "%g", or "%.5f" where "%g" would
// use an exponent.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  // "%g" turns 0.00001 into "1e-05" and 1234567 into "1.23457e+06"; the second form gives
  // "0.00001" and "1234567.00000".
  if (std::strchr(text, 'e') != nullptr || std::strchr(text, 'E') != nullptr)
    std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// The next blank-separated token of line from *at, or false at its end.
bool NextToken(const char** at, std::string* token) {
  const char* p = *at;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (*p == '\0') {
    *at = p;
    return false;
  }
  const char* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  token->assign(start, static_cast<std::size_t>(p - start));
  *at = p;
  return true;
}

}  // namespace

ApertureUsageName::ApertureUsageName(std::int32_t value) : PCBEnumValue(kUsageTable, value) {}

// --- the aperture

PCBAperture::PCBAperture() = default;

// The codes are validated before Normalize because the shape decides there how the sizes and the
// angle are treated.
PCBAperture::PCBAperture(std::int32_t dCode, int usage, int shape, double height, double width, double angle)
    : m_dCode(dCode), m_usage(usage), m_shape(shape), m_height(height), m_width(width), m_angle(angle) {
  m_usage.Validate();
  m_shape.Validate();
  Normalize();
}

void PCBAperture::GetSizes(double* height, double* width, double* angle) const {
  if (height != nullptr) *height = m_height;
  if (width != nullptr) *width = m_width;
  if (angle != nullptr) *angle = m_angle;
}

// Brings equal apertures to one form, so that Matches can compare field by field. Rectangular,
// height 1, width 2 at 270 degrees: fmod leaves 90, so the angle becomes 0 and the sizes height 2,
// width 1. At -30 degrees fmod leaves -30, adding 180 gives 150, and the last case ends at 60 with
// the sizes exchanged.
void PCBAperture::Normalize() {
  const bool equalSides = Near(m_height, m_width);
  switch (m_shape.Get()) {
    case PCB_PAD_ROUND:
    case PCB_PAD_OVAL: m_shape.Set(equalSides ? PCB_PAD_ROUND : PCB_PAD_OVAL); break;
    case PCB_PAD_SQUARE:
    case PCB_PAD_RECTANGULAR: m_shape.Set(equalSides ? PCB_PAD_SQUARE : PCB_PAD_RECTANGULAR); break;
    default: break;
  }
  const int shape = m_shape.Get();
  if (shape == PCB_PAD_OVAL || shape == PCB_PAD_SQUARE || shape == PCB_PAD_RECTANGULAR) {
    m_angle = std::fmod(m_angle, 180.0);
    if (m_angle < 0.0) m_angle += 180.0;
    // Adding 180 to a tiny negative angle gives nearly 180, which is no turn at all for these
    // shapes, so the sizes stay. Without this test the case for angles above 90 would exchange
    // them and leave nearly 90.
    if (Near(m_angle, 180.0)) {
      m_angle = 0.0;
    } else if (Near(m_angle, 90.0)) {
      m_angle = 0.0;
      std::swap(m_height, m_width);
    } else if (m_angle > 90.0) {
      m_angle -= 90.0;
      std::swap(m_height, m_width);
    }
  }
  if (shape == PCB_PAD_ROUND) m_angle = 0.0;
}

void PCBAperture::Turn(double degrees) {
  m_angle += degrees;
  Normalize();
}

int PCBAperture::Matches(const PCBAperture& wanted) const {
  const int usage = GetUsage();
  const int wantedUsage = wanted.GetUsage();
  if (usage != wantedUsage && usage != PCB_APERTURE_BOTH && wantedUsage != PCB_APERTURE_BOTH) return 0;
  if (GetShape() != wanted.GetShape()) return 0;
  if (!Near(m_height, wanted.m_height) || !Near(m_width, wanted.m_width)) return 0;
  if (Near(m_angle, wanted.m_angle) || GetShape() == PCB_PAD_ROUND) return 1;
  // Normalised angles lie below 90, but ReadRecord keeps the angle as read: a square read at 90
  // degrees still matches one at 0, since a quarter turn maps a square onto itself.
  if (GetShape() == PCB_PAD_SQUARE && (Near(m_angle, wanted.m_angle + 90.0) || Near(m_angle, wanted.m_angle - 90.0)))
    return 1;
  return 0;
}

char* PCBAperture::ReadRecord(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  const char* at = line != nullptr ? line : "";
  std::string token;
  // Once set, missing blocks the steps after it, so a short line leaves the later fields at the
  // values they had.
  int missing = 0;
  // The keyword, then each value in its turn.
  if (!NextToken(&at, &token)) missing = 1;
  if (!missing && NextToken(&at, &token)) m_usage.SetFromName(token.c_str());
  else missing = 1;
  if (!missing && NextToken(&at, &token)) m_shape.SetFromName(token.c_str());
  else missing = 1;
  // The line gives width before height, the other way round from the constructor. A token that is
  // no number becomes 0 and does not count as missing.
  double* const values[] = {&m_width, &m_height, &m_angle};
  for (double* value : values) {
    if (missing) break;
    if (NextToken(&at, &token)) *value = std::strtod(token.c_str(), nullptr);
    else missing = 1;
  }
  if (!missing && NextToken(&at, &token)) m_dCode = static_cast<std::int32_t>(std::strtol(token.c_str(), nullptr, 10));
  else missing = 1;
  if (missing && status != nullptr) *status = BOARD_MSG_APERTURE_END_OF_LINE;
  if (file == nullptr || line == nullptr) return nullptr;
  // line is both the source of the tokens and the buffer for the next line, so this read has to
  // come last.
  return file->ReadLine(line, size);
}

// The values go out in the order in which ReadRecord takes them, so the two have to change
// together.
int PCBAperture::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("%s %s %s %g %g %g %d\n", "*aperture", m_usage.Name(), m_shape.Name(), m_width, m_height,
                      m_angle, static_cast<int>(m_dCode)) != 0
             ? 1
             : 0;
}

std::string PCBAperture::DefinitionText(int rotate, int metric) const {
  PCBAperture turned(*this);
  if (rotate) turned.Turn(90.0);
  const double unit = metric ? kMillimetresPerInch : 1.0;
  const double width = turned.m_width * unit;
  const double height = turned.m_height * unit;
  const double angle = turned.m_angle;
  const int n = static_cast<int>(m_dCode);
  const std::string code = std::to_string(n);
  // For D code 12 this is "%ADD12AP12*%". It gives the macro AP12 to the D code and so follows the
  // macro's own statement in the text.
  const std::string apply = "%ADD" + code + "AP" + code + "*%\n";
  switch (turned.GetShape()) {
    case PCB_PAD_ROUND: return "%ADD" + code + "C," + Number(width) + "*%\n";
    case PCB_PAD_OVAL: {
      if (Near(angle, 0.0)) return "%ADD" + code + "O," + Number(width) + "X" + Number(height) + "*%\n";
      // A line with round ends along the longer side, turned about the
      // centre.
      const double d = std::min(width, height);
      // Width 3, height 1 at 30 degrees: d is 1 and x1 is 1, turned to (0.866, 0.5) and mirrored
      // for the other end. The line of length 2 and the two round ends of radius 0.5 add up to the
      // full width of 3.
      double x1 = 0.0;
      double y1 = 0.0;
      if (height < width) x1 = (width - height) / 2.0;
      else y1 = (height - width) / 2.0;
      const double c = std::cos(angle * kDegrees);
      const double s = std::sin(angle * kDegrees);
      const double rx1 = x1 * c - y1 * s;
      const double ry1 = x1 * s + y1 * c;
      const double rx2 = -rx1;
      const double ry2 = -ry1;
      // Primitive 20 is a line with square ends, so a circle, primitive 1, is put on both to round
      // them. The line's own rotation is 0.0 because its ends are already turned.
      return "%AMAP" + code + "*\n" + "20,1," + Number(d) + "," + Number(rx1) + "," + Number(ry1) + "," + Number(rx2) +
             "," + Number(ry2) + ",0.0*\n" + "1,1," + Number(d) + "," + Number(rx1) + "," + Number(ry1) + "*\n" +
             "1,1," + Number(d) + "," + Number(rx2) + "," + Number(ry2) + "*\n%\n" + apply;
    }
    case PCB_PAD_SQUARE:
    case PCB_PAD_RECTANGULAR:
      if (Near(angle, 0.0)) return "%ADD" + code + "R," + Number(width) + "X" + Number(height) + "*%\n";
      return "%AMAP" + code + "*\n" + "21,1," + Number(width) + "," + Number(height) + ",0.0,0.0," + Number(angle) +
             "*\n%\n" + apply;
    default: return std::string();
  }
}

int PCBAperture::WriteDefinition(CManagedFile* file, int rotate, int metric) const {
  if (file == nullptr) return 1;
  const std::string text = DefinitionText(rotate, metric);
  if (text.empty()) return 0;
  // The text goes through "%s" because its own percent signs would otherwise be read as format
  // directives.
  return file->Printf("%s", text.c_str()) != 0 ? 1 : 0;
}

// --- the definition list

PCBAperture* PCBApertureList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_apertures[static_cast<std::size_t>(index)].get();
}

void PCBApertureList::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_apertures.erase(m_apertures.begin() + index);
}

void PCBApertureList::Append(PCBAperture* aperture) {
  if (aperture != nullptr) m_apertures.emplace_back(aperture);
}

int PCBApertureList::InsertSorted(PCBAperture* aperture) {
  if (aperture == nullptr || aperture->GetDCode() == 0 || FindByDCode(aperture->GetDCode()) != nullptr) return 0;
  // With 10, 12 and 20 in the list, 15 goes before 20. The place is right as long as the list is
  // in order; after Append, SortByDCode has to come first.
  auto place = std::find_if(m_apertures.begin(), m_apertures.end(),
                            [&](const std::unique_ptr<PCBAperture>& each) { return each->GetDCode() > aperture->GetDCode(); });
  m_apertures.emplace(place, aperture);
  return 1;
}

PCBAperture* PCBApertureList::FindByDCode(std::int32_t dCode) const {
  for (const auto& each : m_apertures)
    if (each->GetDCode() == dCode) return each.get();
  return nullptr;
}

int PCBApertureList::FindMatch(PCBAperture* wanted) const {
  if (wanted == nullptr) return 0;
  for (const auto& each : m_apertures) {
    if (each->Matches(*wanted)) {
      wanted->SetDCode(each->GetDCode());
      return 1;
    }
  }
  return 0;
}

void PCBApertureList::CopyFrom(const PCBApertureList& other) {
  if (&other == this) return;
  for (const auto& each : other.m_apertures) {
    auto copy = std::make_unique<PCBAperture>(*each);
    copy->Normalize();
    // On 1 the list owns the copy and the unique_ptr lets go of it; on 0 the unique_ptr deletes
    // it. Definitions already here win over those of other with the same D code.
    if (InsertSorted(copy.get())) copy.release();
  }
}

void PCBApertureList::SortByDCode() {
  std::stable_sort(m_apertures.begin(), m_apertures.end(),
                   [](const std::unique_ptr<PCBAperture>& a, const std::unique_ptr<PCBAperture>& b) {
                     return a->GetDCode() < b->GetDCode();
                   });
}

// --- the photoplot reader's definitions

PhotoplotApertureDef::PhotoplotApertureDef(const char* name, std::int32_t dCode) : m_dCode(dCode) { SetName(name); }

PhotoplotApertureDef::PhotoplotApertureDef(const PhotoplotApertureDef& other) { *this = other; }

PhotoplotApertureDef& PhotoplotApertureDef::operator=(const PhotoplotApertureDef& other) {
  if (&other == this) return *this;
  std::memcpy(m_name, other.m_name, sizeof m_name);
  m_dCode = other.m_dCode;
  // The copies are gathered aside and moved in together, so m_primitives keeps its old content
  // until the last Copy is done.
  std::vector<std::unique_ptr<PhotoplotPrimitive>> copies;
  copies.reserve(other.m_primitives.size());
  for (const auto& each : other.m_primitives) copies.push_back(each->Copy());
  m_primitives = std::move(copies);
  return *this;
}

void PhotoplotApertureDef::SetName(const char* name) {
  // Clearing the whole array keeps the last byte 0: strncpy copies at most 99 characters and adds
  // no terminator to a longer name.
  std::memset(m_name, 0, sizeof m_name);
  if (name != nullptr) std::strncpy(m_name, name, kNameSize - 1);
}

void PhotoplotApertureDef::AddPrimitive(std::unique_ptr<PhotoplotPrimitive> primitive) {
  if (primitive != nullptr) m_primitives.push_back(std::move(primitive));
}

const PhotoplotPrimitive* PhotoplotApertureDef::GetPrimitive(int index) const {
  if (index < 0 || index >= GetPrimitiveCount()) return nullptr;
  return m_primitives[static_cast<std::size_t>(index)].get();
}

void PhotoplotApertureDefList::Append(std::unique_ptr<PhotoplotApertureDef> def) {
  if (def != nullptr) m_defs.push_back(std::move(def));
}

PhotoplotApertureDef* PhotoplotApertureDefList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_defs[static_cast<std::size_t>(index)].get();
}

PhotoplotApertureDef* PhotoplotApertureDefList::FindByName(const char* name, int fromCursor) {
  // Repeated calls with fromCursor walk through the matches: among "A", "b", "a" a search for "a"
  // finds index 0, then 2, then null, and the next call starts at the head again.
  const int from = fromCursor && m_cursor >= 0 ? m_cursor + 1 : 0;
  m_cursor = -1;
  if (name == nullptr) return nullptr;
  for (int i = from; i < GetCount(); ++i) {
    if (strcasecmp(m_defs[static_cast<std::size_t>(i)]->GetName(), name) == 0) {
      m_cursor = i;
      return m_defs[static_cast<std::size_t>(i)].get();
    }
  }
  return nullptr;
}

PhotoplotApertureDef* PhotoplotApertureDefList::FindByDCode(std::int32_t dCode, int fromCursor) {
  // FindByName and this search share one cursor, so a mixed sequence goes on from whatever either
  // found last.
  const int from = fromCursor && m_cursor >= 0 ? m_cursor + 1 : 0;
  m_cursor = -1;
  for (int i = from; i < GetCount(); ++i) {
    if (m_defs[static_cast<std::size_t>(i)]->GetDCode() == dCode) {
      m_cursor = i;
      return m_defs[static_cast<std::size_t>(i)].get();
    }
  }
  return nullptr;
}

void PhotoplotApertureDefList::DeleteAll() {
  m_defs.clear();
  m_cursor = -1;
}

int PCBApertureList::Import(const char* path) {
  CManagedFile file(CPathName(path != nullptr ? path : ""), "rt");
  if (file.m_state == MF_STATE_FAILED) return FILE_ERR_CANNOT_OPEN;
  char line[kImportLineSize] = "";
  char* at = file.ReadLineCut(line, sizeof line, nullptr, true);
  while (at != nullptr && !OnlySeparators(line)) {
    // A line of another kind is replaced here by the next one; after a record the next line comes
    // from ReadRecord, so the loop must not read again.
    if (!FirstTokenIs(line, "*aperture")) {
      at = file.ReadLineCut(line, sizeof line, nullptr, true);
      continue;
    }
    auto aperture = std::make_unique<PCBAperture>();
    int status = 0;
    at = aperture->ReadRecord(nullptr, &file, line, sizeof line, &status);
    if (status != 0) break;
    // Of two records with the same D code the first stays, and one the list held before the import
    // stays over both.
    if (InsertSorted(aperture.get())) aperture.release();
    if (at != nullptr) DropRestOfLongLine(&file, line, sizeof line);
  }
  file.Close();
  return 0;
}
