/*
 * Turns the text of a photoplot film into graphic items on one target layer of a design. Read
 * takes one character at a time from a byte source and hands each command letter to its handler;
 * coordinates, modes and the selected aperture are kept as state until a '*' ends the block, and
 * only then is a line, an arc or a flash made. Text between '%' signs goes to the parameter
 * handlers, which set the number format and units and define the apertures and macros that later D
 * codes select. Lengths are turned into inches as they are read, so a format or unit statement
 * affects only the numbers after it. Problems are reported and reading goes on, except where Abort
 * sets the stop flag that the reading loops test.
 */
#include "board/output/photoplot_reader.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>

#include "board/model/apertures.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/graphic_items.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "common/file_cache.h"
#include "platform/kernel/strings.h"

namespace {

// Inches per millimetre, 1 / 25.4, applied in ReadCoordinate to every number read while the film
// is metric.
constexpr double kInchesPerMillimetre = 0.03937007874015748;
// Digits and points of one number, at most.
constexpr int kNumberRoom = 96;
// MacroDefinition copies the name with its terminator, so ApertureMacro::name needs room for at
// least 100 bytes.
constexpr int kMacroNameRoom = 99;
constexpr int kMacroReferenceRoom = 98;
// In inches: a smaller diameter or width is refused, and a macro line whose ends differ by less
// along one axis counts as parallel to the other.
constexpr double kLeastSize = 1e-6;
// The width a macro aperture draws with.
constexpr double kMacroDrawWidth = 0.001;
// Must differ from -2, which m_pending uses for "nothing put back", because the end of input can
// be put back as well.
constexpr int kEnd = -1;

// Bits of the one-time warnings.
constexpr std::uint8_t kWarnedNoAperture = 0x1;
constexpr std::uint8_t kWarnedMacroDraw = 0x2;
// This and the next constant are slots in m_warned, not bits. The other slots are indexed by D
// code, and codes 1 and 3 are never selectable apertures, so these slots do not collide.
constexpr int kWarnedNothingSelected = 1;
constexpr int kWarnedShape = 3;

bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The range test comes first because isalpha is undefined for negative values other than EOF, and
// it keeps bytes above 127 from counting as letters.
bool IsLetter(int c) { return c >= 0 && c < 128 && std::isalpha(c) != 0; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string CodeText(char letter, std::int32_t code, bool twoDigits) {
  char text[32];
  std::snprintf(text, sizeof text, twoDigits ? "%c%02d" : "%c%d", letter, static_cast<int>(code));
  return text;
}

std::string Quoted(char quote, const std::string& text) { return std::string(1, quote) + text + quote; }

// Direction of the vector in degrees, at least 0 and below 360. The second correction matters for
// a tiny negative angle: -1e-20 + 360 rounds to exactly 360 and must become 0.
double Angle(double dx, double dy) {
  double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
  if (degrees < 0.0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

// The detail of a macro problem: the string-table format of id filled in.
template <typename... Values>
std::string MacroDetail(unsigned id, Values... values) {
  // The loaded text is itself the printf format, so the values passed must agree with its
  // placeholders in number, order and type; the compiler cannot check this.
  char format[256] = "";
  if (LoadString(nullptr, id, format, sizeof format) <= 0) return std::string();
  char text[512] = "";
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (Upper(static_cast<unsigned char>(*a)) != Upper(static_cast<unsigned char>(*b))) return false;
  // At least one name has ended here; they are equal only if both have, so a name never matches a
  // longer one that begins with it.
  return *a == *b;
}

}  // namespace

// Loads the next page, at most kDefaultPageSize bytes and shorter at the end of the cache. False
// means the end or a failed read, and the two are not told apart.
bool PhotoplotCacheSource::Refill() {
  if (m_cache == nullptr || m_cache->m_position < 0 || m_cache->m_position >= m_cache->m_length) return false;
  const std::int32_t left = m_cache->m_length - m_cache->m_position;
  const int size = left < FileCache::kDefaultPageSize ? static_cast<int>(left) : FileCache::kDefaultPageSize;
  m_page.resize(static_cast<std::size_t>(size));
  if (m_cache->Read(m_page.data(), size, 0) != 0) return false;
  // Taken only after the resize, which may move the buffer.
  m_at = m_page.data();
  m_end = m_at + size;
  return true;
}

ApertureMacro::ApertureMacro() = default;
ApertureMacro::~ApertureMacro() = default;

// Deep copy under another D code, so one macro can serve several codes. If an item cannot be
// duplicated it throws, and the partial copy is freed by its unique_ptr.
std::unique_ptr<ApertureMacro> ApertureMacro::CopyWith(std::int32_t code) const {
  auto copy = std::make_unique<ApertureMacro>();
  std::memcpy(copy->name, name, sizeof name);
  copy->dCode = code;
  for (const auto& item : items) {
    PCBItem* made = nullptr;
    if (item->DuplicateDetached(&made) != 0 || made == nullptr) throw std::bad_alloc();
    copy->items.emplace_back(static_cast<PCBGraphicItem*>(made));
  }
  return copy;
}

// The aperture table is copied entry by entry, so definitions in the film change the reader's list
// and not the design's. The CAM settings are only starting values that FS, MO, G70 and G71 can
// override. A null design leaves the list empty and the settings at their defaults.
PhotoplotReader::PhotoplotReader(PCBDesign* design, PCBLayer* target, PCBCanvas* canvas)
    : m_design(design), m_target(target), m_canvas(canvas), m_apertures(std::make_unique<PCBApertureList>()) {
  if (design == nullptr) return;
  if (const PCBApertureList* table = design->GetApertureList()) {
    for (int i = 0; i < table->GetCount(); ++i) m_apertures->Append(new PCBAperture(*table->GetAt(i)));
  }
  const PCBCamSettings& cam = design->GetCamSettings();
  const int zeros = cam.photoplotZeroSuppression.Get();
  // No omission reads as leading zeros omitted: the digits then stand in
  // full and come out the same either way.
  m_zeroOmission = zeros == 1 || zeros == 2 ? 2 : zeros == 3 ? 3 : 0;
  // The clamp keeps a stored digit count from being negative or exceeding the number buffer.
  m_integerDigits = std::clamp(static_cast<int>(cam.photoplotIntegerDigits), 0, kNumberRoom);
  m_decimalDigits = std::clamp(static_cast<int>(cam.photoplotDecimalDigits), 0, kNumberRoom);
  m_metric = (cam.flags & PCB_CAM_PP_METRIC) != 0;
}

PhotoplotReader::~PhotoplotReader() = default;

void PhotoplotReader::Warn(unsigned id, const std::string& detail) {
  BoardDiagReporter().ReportWarning(id, detail.c_str());
}

void PhotoplotReader::Error(unsigned id, const std::string& detail) {
  BoardDiagReporter().ReportError(id, detail.c_str());
}

// Only raises the flag: callers still have to return, and the loops in Read, ParameterBlock and
// MacroDefinition end at their next test of it.
void PhotoplotReader::Abort(unsigned id) {
  Error(id, "");
  BoardDiagReporter().ReportInfo(PHOTOPLOT_MSG_ABORTED, nullptr);
  m_stop = true;
}

// A line end of either form reads as one line feed; a byte 0xFF ends the
// input as its end does.
int PhotoplotReader::Get() {
  // A character put back is delivered before the source is asked again; -2 marks the slot empty.
  if (m_pending != -2) {
    const int c = m_pending;
    m_pending = -2;
    return c;
  }
  if (m_source == nullptr) return kEnd;
  int c = m_source->Next();
  if (c == 0xFF) c = kEnd;
  if (c == kEnd) {
    // Dropping the source makes the end permanent: each later call answers kEnd without reading
    // on.
    m_source = nullptr;
    return kEnd;
  }
  if (c == '\r') {
    const int next = m_source->Next();
    if (next != '\n') {
      if (next == kEnd || next == 0xFF)
        m_source = nullptr;
      else
        m_pending = next;
    }
    return '\n';
  }
  return c;
}

void PhotoplotReader::SkipWhite() {
  int c = Get();
  while (IsWhite(c)) c = Get();
  Unget(c);
}

// Passes over the rest of a command including its '*'. A '%' is put back instead, so that
// ParameterBlock still sees the end of its block.
void PhotoplotReader::SkipCommand() {
  for (int c = Get(); c != kEnd; c = Get()) {
    if (c == '*') return;
    if (c == '%') {
      Unget(c);
      return;
    }
  }
}

// Reads a signed number and returns inches. In the film's format the missing decimal point is
// worked out from the digit counts; plain numbers carry their own point and ignore the format. A
// number without digits gives 0.
double PhotoplotReader::ReadCoordinate(bool plain) {
  const int omission = plain ? 0 : m_zeroOmission;
  // The extra place is for the decimal point: a 2.4 format allows 7 characters, as in 01.5000.
  const int limit =
      plain ? kNumberRoom : std::max(1, std::min(kNumberRoom, m_integerDigits + m_decimalDigits + 1));
  bool negative = false;
  int c = Get();
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = Get();
  }
  char text[kNumberRoom + 1] = {};
  int length = 0;
  int digits = 0;
  bool point = false;
  for (; IsDigit(c) || c == '.'; c = Get()) {
    // With trailing zeros omitted the digits count from the left, so the point goes in after the
    // integer digits. In a 2.4 format 015 becomes 01.5.
    if (omission == 3 && !point && digits == m_integerDigits) {
      if (length >= limit) {
        Warn(PHOTOPLOT_MSG_TOO_MANY_DIGITS, text);
        while (IsDigit(c) || c == '.') c = Get();
        break;
      }
      text[length++] = '.';
      point = true;
      // A point written where the format puts it is the inserted one.
      if (c == '.') continue;
    }
    if (c == '.' && point) {
      Error(PHOTOPLOT_MSG_EXTRA_POINT, text);
      c = Get();
      break;
    }
    if (length >= limit) {
      Warn(PHOTOPLOT_MSG_TOO_MANY_DIGITS, text);
      while (IsDigit(c) || c == '.') c = Get();
      break;
    }
    text[length++] = static_cast<char>(c);
    if (c == '.')
      point = true;
    else
      ++digits;
  }
  Unget(c);
  text[length] = '\0';

  double value = 0.0;
  // A point in the text, written or inserted, settles the value whatever zeros are omitted.
  if (point || omission == 0) {
    value = std::strtod(text, nullptr);
  } else if (omission == 3) {
    // Too few digits to reach the point: the omitted zeros belong on the right, so in a 2.4 format
    // a lone 1 means 10.
    std::string whole(text);
    while (static_cast<int>(whole.size()) < m_integerDigits) whole += '0';
    value = std::strtod(whole.c_str(), nullptr);
  } else {
    // With leading zeros omitted the digits count from the right: in a 2.4 format 15000 / 10^4
    // gives 1.5.
    std::string whole(text);
    const std::size_t keep = static_cast<std::size_t>(m_integerDigits + m_decimalDigits);
    if (whole.size() > keep) whole.resize(keep);
    value = std::strtod(whole.c_str(), nullptr) / std::pow(10.0, m_decimalDigits);
  }
  if (m_metric) value *= kInchesPerMillimetre;
  return negative ? -value : value;
}

// For sizes in aperture and macro definitions, which do not follow the FS digit format. White
// space is passed over on both sides, so the caller sees the next separator directly.
double PhotoplotReader::ReadPlain() {
  SkipWhite();
  const double value = ReadCoordinate(true);
  SkipWhite();
  return value;
}

// Digits only; more than fit a 32-bit number saturate.
std::int32_t PhotoplotReader::ReadInteger() {
  SkipWhite();
  std::int64_t value = 0;
  int count = 0;
  int c = Get();
  std::string text;
  for (; IsDigit(c); c = Get()) {
    if (count == kNumberRoom) {
      Warn(PHOTOPLOT_MSG_TOO_MANY_DIGITS, text);
      while (IsDigit(c)) c = Get();
      break;
    }
    text += static_cast<char>(c);
    ++count;
    value = value * 10 + (c - '0');
    // Capping after each digit also keeps the 64-bit sum from overflowing, however many digits
    // follow. No digits at all gives 0.
    if (value > INT_MAX) value = INT_MAX;
  }
  Unget(c);
  SkipWhite();
  return static_cast<std::int32_t>(value);
}

// Only the source and the put-back character are reset here. Modes, position, apertures and the
// stop flag carry over from an earlier call.
void PhotoplotReader::Read(PhotoplotByteSource* source) {
  m_source = source;
  m_pending = -2;
  while (!m_stop) {
    const int c = Get();
    if (c == kEnd) break;
    switch (Upper(c)) {
      case '%': ParameterBlock(); break;
      case '*': EndOfBlock(); break;
      case 'D': DCode(ReadInteger()); break;
      case 'G': GCode(ReadInteger()); break;
      case 'M': MCode(ReadInteger()); break;
      // Coordinates are modal: a block that gives only Y keeps the X of the block before. The item
      // itself waits for the '*', since the operation code may follow the coordinates.
      case 'X': m_x = ReadCoordinate(false); m_coordinateSeen = true; break;
      case 'Y': m_y = ReadCoordinate(false); m_coordinateSeen = true; break;
      case 'I': m_i = ReadCoordinate(false); m_coordinateSeen = true; break;
      case 'J': m_j = ReadCoordinate(false); m_coordinateSeen = true; break;
      default:
        if (!IsWhite(c)) Warn(PHOTOPLOT_MSG_CHARACTER, Quoted('\'', std::string(1, static_cast<char>(c))));
        break;
    }
  }
  m_source = nullptr;
  m_pending = -2;
}

// --- codes and blocks ------------------------------------------------------

void PhotoplotReader::DCode(std::int32_t code) {
  if (code == 1) {
    m_dMode = 1;
  } else if (code == 2) {
    // A flash already asked for in this block is not turned into a move.
    if (m_dMode != 3) m_dMode = 2;
  } else if (code == 3) {
    // Holds for this block only; EndOfBlock sets the mode back to 2.
    m_dMode = 3;
  } else if (code == 0 || (code >= 10 && code <= 999)) {
    m_selectedMacro = nullptr;
    m_selectedAperture = nullptr;
    m_selectedCode = code;
    // Macros are searched first, so a macro bound to this code wins over an aperture with the same
    // code.
    for (const auto& macro : m_macros) {
      if (macro->dCode == code) {
        m_selectedMacro = macro.get();
        break;
      }
    }
    if (m_selectedMacro == nullptr) {
      m_selectedAperture = m_apertures->FindByDCode(code);
      // A code without a definition falls back on the aperture with D code 0, if the list has one;
      // the warning is given only when that is missing too.
      if (m_selectedAperture == nullptr) m_selectedAperture = m_apertures->FindByDCode(0);
    }
    if (m_selectedMacro == nullptr && m_selectedAperture == nullptr &&
        (m_warned[static_cast<std::size_t>(code)] & kWarnedNoAperture) == 0) {
      m_warned[static_cast<std::size_t>(code)] |= kWarnedNoAperture;
      Warn(PHOTOPLOT_MSG_NO_APERTURE_FOR_D, CodeText('D', code, true));
    }
    // Selecting an aperture ends drawing, so the film must give D01 again before coordinates draw.
    m_dMode = 2;
  } else {
    Warn(PHOTOPLOT_MSG_D_CODE, CodeText('D', code, true));
  }
}

void PhotoplotReader::GCode(std::int32_t code) {
  switch (code) {
    case 0:
      // G00 acts like D02 here, a move that leaves a flash asked for in the same block alone.
      if (m_dMode != 3) m_dMode = 2;
      break;
    case 1: m_interpolation = 1; break;
    case 2:
    case 20:
    case 21: m_interpolation = 2; break;
    case 3:
    case 30:
    case 31: m_interpolation = 3; break;
    case 4:
      // A comment runs to its '*', which ends no block.
      for (int c = Get(); c != kEnd && c != '*'; c = Get()) {
      }
      break;
    case 54:
    case 90: break;
    case 70: m_metric = false; break;
    case 71: m_metric = true; break;
    case 74: m_singleQuadrant = true; break;
    case 75: m_singleQuadrant = false; break;
    // Positions are kept as absolute values throughout, so an incremental film ends the reading.
    case 91: Abort(PHOTOPLOT_MSG_INCREMENTAL); break;
    default: Warn(PHOTOPLOT_MSG_G_CODE, CodeText('G', code, true)); break;
  }
}

void PhotoplotReader::MCode(std::int32_t code) {
  // Program stop codes do not end the reading; it goes on to the end of the source.
  if (code == 0 || code == 1 || code == 2 || code == 30) return;
  Warn(PHOTOPLOT_MSG_M_CODE, CodeText('M', code, true));
}

// Carries out the block. D01 draws only if the block held a coordinate, so D01* alone just sets
// the mode, while a flash needs no coordinate and uses the current point. Draw and Flash rely on
// the test here that an aperture or macro is selected.
void PhotoplotReader::EndOfBlock() {
  const bool carry = m_dMode == 3 || (m_dMode == 1 && m_coordinateSeen);
  const bool check = m_dMode == 0 && m_coordinateSeen;
  if (carry || check) {
    if (m_selectedAperture == nullptr && m_selectedMacro == nullptr) {
      if ((m_warned[kWarnedNothingSelected] & 0x1) == 0) {
        m_warned[kWarnedNothingSelected] |= 0x1;
        Warn(PHOTOPLOT_MSG_NOTHING_SELECTED, "");
      }
    } else if (carry) {
      if (m_dMode == 3)
        Flash();
      else
        Draw();
    }
  }
  // Moved on even when nothing was drawn, because this is how a D02 move sets the start of the
  // next draw.
  m_prevX = m_x;
  m_prevY = m_y;
  if (m_dMode == 3) m_dMode = 2;
  m_coordinateSeen = false;
}

// Takes ownership of item. It is stamped before it goes into the design's history; without a
// design it is deleted and not counted.
void PhotoplotReader::Enter(PCBGraphicItem* item) {
  if (item == nullptr) return;
  if (m_canvas != nullptr) m_canvas->StampItem(item);
  if (m_design != nullptr) {
    m_design->AddToHistory(item);
  } else {
    delete item;
    return;
  }
  ++m_itemCount;
}

void PhotoplotReader::Draw() {
  double width = 0.0;
  if (m_selectedMacro != nullptr) {
    // The warning is kept per D code, so each macro code used for drawing is reported once.
    const std::size_t code = static_cast<std::size_t>(m_selectedCode);
    if ((m_warned[code] & kWarnedMacroDraw) == 0) {
      m_warned[code] |= kWarnedMacroDraw;
      Warn(PHOTOPLOT_MSG_DRAW_WITH_MACRO, CodeText('D', m_selectedCode, false));
    }
    width = kMacroDrawWidth;
  } else {
    width = m_selectedAperture->GetWidth();
  }
  if (m_interpolation == 1) {
    Enter(new PCBGraphicLine(m_prevX, m_prevY, m_x, m_y, width, m_target));
    return;
  }
  DrawArc(width);
}

// The centre is the previous point plus the offsets. A single-quadrant arc
// states its offsets without signs, so there the signs are the pair that
// puts both ends at one distance from the centre, the arc spanning at most
// a quarter turn.
void PhotoplotReader::DrawArc(double width) {
  const bool clockwise = m_interpolation == 2;
  // This centre stands as it is in multi-quadrant mode; single-quadrant mode replaces it below.
  double cx = m_prevX + m_i;
  double cy = m_prevY + m_j;
  if (m_singleQuadrant) {
    const double ai = std::fabs(m_i);
    const double aj = std::fabs(m_j);
    double best = -1.0;
    bool bestFits = false;
    for (int si = -1; si <= 1; si += 2) {
      for (int sj = -1; sj <= 1; sj += 2) {
        const double x = m_prevX + si * ai;
        const double y = m_prevY + sj * aj;
        // Counterclockwise from (1,0) to (0,1) with I1 J0, the centre (0,0) gives radii 1 and 1
        // and a sweep of 90, while (2,0) gives 1 and 2.236 and a sweep of about 333, so (0,0) is
        // taken.
        const double r1 = std::hypot(m_prevX - x, m_prevY - y);
        const double r2 = std::hypot(m_x - x, m_y - y);
        const double from = Angle(m_prevX - x, m_prevY - y);
        const double to = Angle(m_x - x, m_y - y);
        double sweep = clockwise ? from - to : to - from;
        if (sweep < 0.0) sweep += 360.0;
        // The small margin lets an exact quarter turn pass despite rounding.
        const bool fits = sweep <= 90.0 + 1e-6;
        const double miss = std::fabs(r1 - r2);
        // A centre within a quarter turn beats one that is not, whatever their misses; between
        // equals the smaller radius difference decides. The first candidate is always taken, so cx
        // and cy are set in any case.
        if (best < 0.0 || (fits && !bestFits) || (fits == bestFits && miss < best - 1e-12)) {
          best = miss;
          bestFits = fits;
          cx = x;
          cy = y;
        }
      }
    }
  }
  double sx = m_prevX, sy = m_prevY, ex = m_x, ey = m_y;
  // The arc item is given its angles counterclockwise, so a clockwise arc has its ends exchanged.
  // From (0,1) clockwise to (1,0) about the origin it is stored as 0 to 90 degrees.
  if (clockwise) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  const double radius = std::hypot(sx - cx, sy - cy);
  Enter(new PCBGraphicArc(cx, cy, radius, Angle(sx - cx, sy - cy), Angle(ex - cx, ey - cy), width, m_target));
  m_i = 0.0;
  m_j = 0.0;
}

void PhotoplotReader::Flash() {
  if (m_selectedMacro != nullptr) {
    // The macro's items are placed relative to the flash point, so each flash moves fresh copies
    // and leaves the macro as it was. An item that cannot be copied is left out.
    for (const auto& item : m_selectedMacro->items) {
      PCBItem* copy = nullptr;
      if (item->DuplicateDetached(&copy) != 0 || copy == nullptr) continue;
      copy->Translate(m_x, m_y);
      Enter(static_cast<PCBGraphicItem*>(copy));
    }
    return;
  }
  const PCBAperture& aperture = *m_selectedAperture;
  switch (aperture.GetShape()) {
    case PCB_PAD_ROUND:
    case PCB_PAD_OVAL:
      Enter(new PCBGraphicOblong(m_x, m_y, aperture.GetWidth(), aperture.GetHeight(), aperture.GetAngle(), 1, 0.0,
                                 m_target));
      break;
    case PCB_PAD_SQUARE:
    case PCB_PAD_RECTANGULAR:
      Enter(new PCBGraphicRect(m_x, m_y, aperture.GetWidth(), aperture.GetHeight(), aperture.GetAngle(), 1, 0.0,
                               m_target));
      break;
    default:
      // Reported once per reader, not once per shape; later flashes with an unsupported shape are
      // passed over silently.
      if ((m_warned[kWarnedShape] & 0x1) == 0) {
        m_warned[kWarnedShape] |= 0x1;
        ApertureShapeName name(aperture.GetShape());
        Error(PHOTOPLOT_MSG_SHAPE, name.Name());
      }
      break;
  }
}

// --- parameter blocks ------------------------------------------------------

namespace {

// Two capital letters and a terminator, since the code is compared with strcmp after the film's
// letters have been raised to capitals.
struct IgnoredParameter {
  char code[3];
  unsigned id;
};

// The parameters read past with a warning, each with its text's id.
constexpr IgnoredParameter kIgnored[] = {
    {"AP", 10691}, {"AR", 10692}, {"AS", 10693}, {"AV", 10694}, {"BD", 10695}, {"DL", 10696}, {"ID", 10699},
    {"IF", 10700}, {"IJ", 10701}, {"IO", 10702}, {"IP", 10703}, {"IR", 10704}, {"KO", 10705}, {"LP", 10706},
    {"LS", 10707}, {"MI", 10708}, {"NF", 10711}, {"NS", 10712}, {"OF", 10713}, {"OP", 10714}, {"PE", 10715},
    {"PF", 10716}, {"PK", 10717}, {"PO", 10718}, {"RC", 10719}, {"RO", 10720}, {"SC", 10721}, {"SF", 10722},
    {"SM", 10723}, {"SR", 10724}, {"SS", 10725}, {"TR", 10726}, {"VL", 10727}, {"WI", 10728},
};

}  // namespace

// Handles commands until the closing '%'. Handlers put back a terminator they meet, so that the
// SkipCommand at the end of the loop drops only the rest of their own command.
void PhotoplotReader::ParameterBlock() {
  while (!m_stop) {
    SkipWhite();
    const int first = Get();
    if (first == kEnd) {
      Error(PHOTOPLOT_MSG_END_OF_FILE, "");
      return;
    }
    if (first == '%') return;
    if (first == '*') continue;
    if (!IsLetter(first)) {
      Warn(PHOTOPLOT_MSG_CHARACTER, Quoted('"', std::string(1, static_cast<char>(first))));
      continue;
    }
    const int second = Get();
    if (second == kEnd || second == '%') {
      Error(PHOTOPLOT_MSG_END_OF_FILE, "");
      return;
    }
    if (second == '*') {
      Warn(PHOTOPLOT_MSG_COMMAND, Quoted('"', std::string(1, static_cast<char>(first)) + '*'));
      continue;
    }
    const char code[3] = {static_cast<char>(Upper(first)), static_cast<char>(Upper(second)), '\0'};
    if (std::strcmp(code, "FS") == 0) {
      FormatStatement();
    } else if (std::strcmp(code, "MO") == 0) {
      Units();
    } else if (std::strcmp(code, "IC") == 0) {
      InputCode();
    } else if (std::strcmp(code, "AD") == 0) {
      ApertureDefinition();
    } else if (std::strcmp(code, "AM") == 0) {
      MacroDefinition();
      // A macro takes the rest of the block: MacroDefinition reads up to the closing '%' and
      // leaves it for this loop. Another parameter behind a macro in the same block would be read
      // as a primitive.
      continue;
    } else if (std::strcmp(code, "IN") != 0 && std::strcmp(code, "LN") != 0) {
      // IN and LN are accepted without effect, and their text is dropped by SkipCommand. Anything
      // else gets its own warning from the table or the general one.
      bool known = false;
      for (const IgnoredParameter& row : kIgnored) {
        if (std::strcmp(row.code, code) == 0) {
          Warn(row.id, "");
          known = true;
          break;
        }
      }
      if (!known) Warn(PHOTOPLOT_MSG_COMMAND, Quoted('"', std::string(1, first) + static_cast<char>(second)));
    }
    if (m_stop) return;
    SkipCommand();
  }
}

// Reads zero omission, notation and digit counts, as in LAX24Y24. The results stay in local
// variables until the end, so a statement that is cut short or refused leaves the earlier format
// in force.
void PhotoplotReader::FormatStatement() {
  int c = Upper(Get());
  if (c == kEnd || c == '*' || c == '%') {
    Unget(c);
    Warn(PHOTOPLOT_MSG_FS_END, "");
    return;
  }
  int omission = 0;
  if (c == 'L')
    omission = 2;
  else if (c == 'T')
    omission = 3;
  else if (c == 'D')
    omission = 0;
  else
    return Abort(PHOTOPLOT_MSG_FS_ZEROS);
  c = Upper(Get());
  if (c == kEnd || c == '*' || c == '%') {
    Unget(c);
    Warn(PHOTOPLOT_MSG_FS_END, "");
    return;
  }
  if (c == 'I') return Abort(PHOTOPLOT_MSG_FS_INCREMENTAL);
  if (c != 'A') return Abort(PHOTOPLOT_MSG_FS_NOTATION);
  int integer = -1;
  int decimal = -1;
  for (c = Upper(Get()); c != kEnd && c != '*' && c != '%'; c = Upper(Get())) {
    if (c == 'N' || c == 'G' || c == 'D' || c == 'M') {
      ReadInteger();
    } else if (c == 'X' || c == 'Y' || c == 'Z') {
      const int a = Get();
      int b = Get();
      // The two counts may be written with a point between them, X2.4 as well as X24.
      if (b == '.') b = Get();
      if (!IsDigit(a) || !IsDigit(b)) return Abort(PHOTOPLOT_MSG_FS_DIGITS);
      const int n = a - '0';
      const int m = b - '0';
      if (n < 1 || n > 5 || m < 1 || m > 5) return Abort(PHOTOPLOT_MSG_FS_DIGITS);
      // One digit format serves all axes, so the first axis sets it and the others have to agree.
      if (integer < 0) {
        integer = n;
        decimal = m;
      } else if (integer != n || decimal != m) {
        return Abort(PHOTOPLOT_MSG_FS_AXES);
      }
    }
  }
  Unget(c);
  m_zeroOmission = omission;
  // Without an axis entry only the zero omission changes and the digit counts stay.
  if (integer > 0) {
    m_integerDigits = integer;
    m_decimalDigits = decimal;
  }
}

// Reads a two-letter value. On false the terminator has been put back, and without that
// SkipCommand would swallow the next command too. If the first character already ends the command,
// b repeats it, so putting back b covers both cases.
bool PhotoplotReader::TwoLetters(int* a, int* b) {
  const auto ends = [](int c) { return c == kEnd || c == '*' || c == '%'; };
  *a = Upper(Get());
  *b = ends(*a) ? *a : Upper(Get());
  if (!ends(*a) && !ends(*b)) return true;
  Unget(*b);
  return false;
}

void PhotoplotReader::Units() {
  int a = 0, b = 0;
  if (!TwoLetters(&a, &b)) {
    Error(PHOTOPLOT_MSG_MO_END, "");
  } else if (a == 'I' && b == 'N') {
    m_metric = false;
  } else if (a == 'M' && b == 'M') {
    // Sizes already read are held in inches, so changing the unit leaves earlier apertures alone.
    m_metric = true;
  } else {
    Error(PHOTOPLOT_MSG_MO_INVALID, "");
  }
}

void PhotoplotReader::InputCode() {
  int a = 0, b = 0;
  if (!TwoLetters(&a, &b))
    Error(PHOTOPLOT_MSG_IC_END, "");
  else if (a != 'A' || b != 'S')
    Error(PHOTOPLOT_MSG_IC_INVALID, "");
}

// Reads what follows AD, for example D10C,0.05. Each early return leaves the code's earlier
// definition as it was.
void PhotoplotReader::ApertureDefinition() {
  int c = Get();
  if (c == kEnd || c == '*' || c == '%') {
    Unget(c);
    Warn(PHOTOPLOT_MSG_AD_END, "");
    return;
  }
  if (Upper(c) != 'D') {
    Unget(c);
    Warn(PHOTOPLOT_MSG_AD_NO_D, "");
    return;
  }
  const std::int32_t code = ReadInteger();
  // Codes 1 to 9 are refused because DCode does not take them as apertures; 0 is allowed as the
  // fallback definition.
  if (code != 0 && (code < 10 || code > 999)) {
    Warn(PHOTOPLOT_MSG_AD_BAD_D, "");
    return;
  }
  c = Get();
  if (c == kEnd || c == '*' || c == '%') {
    Unget(c);
    Warn(PHOTOPLOT_MSG_AD_END, "");
    return;
  }
  if (!IsLetter(c)) {
    Unget(c);
    Warn(PHOTOPLOT_MSG_AD_NOT_STANDARD, "");
    return;
  }
  const int letter = Upper(c);
  const int next = Get();
  // The comma tells a standard shape from a macro whose name begins with the same letter: C,0.05
  // is a circle, CROSS is a macro name.
  if (next == ',' && (letter == 'C' || letter == 'R' || letter == 'O' || letter == 'P')) {
    DefineStandard(code, letter);
    return;
  }
  std::string name(1, static_cast<char>(c));
  // Starts with the character already read after the first letter. Characters beyond the limit are
  // dropped but still consumed.
  for (c = next; c != kEnd && c != '*' && c != '%' && c != '\n' && c != ' '; c = Get())
    if (static_cast<int>(name.size()) < kMacroReferenceRoom) name += static_cast<char>(c);
  Unget(c);
  DefineFromMacro(code, name);
}

void PhotoplotReader::DefineStandard(std::int32_t code, int letter) {
  int shape = PCB_PAD_ROUND;
  double xSize = 0.0;
  double ySize = 0.0;
  // A polygon is taken as a round aperture of the given diameter, with a warning.
  if (letter == 'C' || letter == 'P') {
    if (letter == 'P') {
      char detail[64] = "";
      LoadString(nullptr, PHOTOPLOT_MSG_AD_DETAIL, detail, sizeof detail);
      Warn(PHOTOPLOT_MSG_POLYGON, detail);
    }
    xSize = ReadPlain();
    if (!(xSize > 0.0 && xSize >= kLeastSize)) {
      Warn(PHOTOPLOT_MSG_AD_DIAMETER, "");
      return;
    }
    ySize = xSize;
    // A polygon's vertices and rotation are passed over.
    if (letter == 'C' && Upper(Peek()) == 'X') Warn(PHOTOPLOT_MSG_AD_HOLE, "");
  } else {
    shape = letter == 'O' ? PCB_PAD_OVAL : PCB_PAD_RECTANGULAR;
    xSize = ReadPlain();
    if (!(xSize > 0.0 && xSize >= kLeastSize)) {
      Warn(PHOTOPLOT_MSG_AD_WIDTH, "");
      return;
    }
    // With one size given, the height equals the width; the same value is used when the second
    // size is not positive.
    ySize = xSize;
    if (Upper(Peek()) == 'X') {
      Get();
      ySize = ReadPlain();
      if (!(ySize > 0.0)) {
        Warn(PHOTOPLOT_MSG_AD_HEIGHT, "");
        ySize = xSize;
      }
      if (Upper(Peek()) == 'X') Warn(PHOTOPLOT_MSG_AD_HOLE, "");
    }
  }
  // The constructor takes height before width, the reverse of the order in the film: R,0.06X0.1 is
  // 0.06 wide and 0.1 high.
  PCBAperture made(code, PCB_APERTURE_BOTH, shape, ySize, xSize, 0.0);
  // An existing definition is overwritten in place, so m_selectedAperture stays valid if it points
  // there and takes on the new size.
  if (PCBAperture* old = m_apertures->FindByDCode(code)) {
    *old = made;
  } else {
    m_apertures->Append(new PCBAperture(made));
  }
}

void PhotoplotReader::DefineFromMacro(std::int32_t code, std::string name) {
  ApertureMacro* found = nullptr;
  for (const auto& macro : m_macros) {
    if (SameName(macro->name, name.c_str())) {
      found = macro.get();
      break;
    }
  }
  if (found == nullptr) {
    Warn(PHOTOPLOT_MSG_NO_MACRO, name);
    return;
  }
  // The first code to use a macro is given to the macro itself; further codes get copies, so both
  // codes remain selectable.
  if (found->dCode == 0) {
    found->dCode = code;
    return;
  }
  m_macros.push_back(found->CopyWith(code));
}

// Consumes a comma if one is next. Otherwise the character is put back, which lets callers test
// for an optional value without losing the '*' that ends the primitive.
bool PhotoplotReader::Comma() {
  int c = Get();
  while (c == ' ' || c == '\t') c = Get();
  if (c == ',') return true;
  Unget(c);
  return false;
}

// Reads the macro's name and its primitives up to the closing '%', which is put back for
// ParameterBlock. A faulty primitive is reported and left out while the others are kept.
void PhotoplotReader::MacroDefinition() {
  int c = Get();
  if (!IsLetter(c)) {
    Warn(PHOTOPLOT_MSG_AM_END, "");
    while (c != kEnd && c != '%') c = Get();
    Unget(c);
    return;
  }
  auto macro = std::make_unique<ApertureMacro>();
  std::string name;
  for (; c != kEnd && c != '*' && c != ' ' && c != '\n' && c != '%'; c = Get())
    if (static_cast<int>(name.size()) < kMacroNameRoom) name += static_cast<char>(c);
  std::memcpy(macro->name, name.c_str(), name.size() + 1);
  Unget(c);
  SkipCommand();
  int count = 0;
  while (!m_stop) {
    SkipWhite();
    c = Get();
    // The block that holds the macro tells of an end of the file.
    if (c == '%' || c == kEnd) {
      Unget(c);
      break;
    }
    if (c == '*') continue;
    // A lone 0 starts a comment. The look ahead keeps a number that merely begins with 0 from
    // being taken for one.
    if (c == '0' && !IsDigit(Peek())) {
      SkipCommand();
      continue;
    }
    // Comments are not counted, so the position given in messages is that among the real
    // primitives.
    ++count;
    if (!IsDigit(c)) {
      Unget(c);
      Error(PHOTOPLOT_MSG_MACRO_PROBLEM, MacroDetail(PHOTOPLOT_MSG_PRIMITIVE_SYNTAX, count, macro->name));
      SkipCommand();
      continue;
    }
    Unget(c);
    const std::int32_t number = ReadInteger();
    Primitive(macro.get(), number, count);
    SkipCommand();
  }
  // A macro that yielded no items is dropped, and an AD naming it then reports that there is no
  // such macro.
  if (!macro->items.empty()) m_macros.push_back(std::move(macro));
}

// Adds at most one item to the macro, placed relative to the macro's origin. Values are read in
// the film's order, and a missing comma or a size that is not positive leaves the macro unchanged.
void PhotoplotReader::Primitive(ApertureMacro* macro, int number, int count) {
  const auto syntax = [&]() {
    Error(PHOTOPLOT_MSG_MACRO_PROBLEM, MacroDetail(PHOTOPLOT_MSG_PRIMITIVE_SYNTAX, count, macro->name));
  };
  if (number != 1 && number != 2 && number != 5 && number != 6 && number != 7 && number != 20 && number != 21) {
    Error(PHOTOPLOT_MSG_MACRO_PROBLEM, MacroDetail(PHOTOPLOT_MSG_PRIMITIVE_TYPE, number, count, macro->name));
    return;
  }
  if (!Comma()) return syntax();
  const std::int32_t exposure = ReadInteger();
  if (exposure != 1) {
    Error(PHOTOPLOT_MSG_MACRO_PROBLEM,
          MacroDetail(PHOTOPLOT_MSG_EXPOSURE, static_cast<int>(exposure), count, macro->name));
    return;
  }
  double v[6] = {};
  int wanted = 0;
  switch (number) {
    case 1: {
      // Diameter, centre.
      for (wanted = 0; wanted < 3; ++wanted) {
        if (!Comma()) return syntax();
        v[wanted] = ReadPlain();
      }
      // In 1,1,0.05,0,0 the values after the exposure are the diameter, then the centre, so v[0]
      // serves as both width and height.
      if (!(v[0] > 0.0)) return syntax();
      macro->items.emplace_back(new PCBGraphicOblong(v[1], v[2], v[0], v[0], 0.0, 1, 0.0, m_target));
      return;
    }
    case 5:
    case 6:
    case 7: {
      if (number == 5) {
        // The vertex count is passed over.
        if (!Comma()) return syntax();
        ReadPlain();
      }
      for (wanted = 0; wanted < 3; ++wanted) {
        if (!Comma()) return syntax();
        v[wanted] = ReadPlain();
      }
      // These primitives are replaced by a filled circle of the outer diameter, with a warning
      // naming the primitive.
      if (!(v[2] > 0.0)) return syntax();
      Warn(PHOTOPLOT_MSG_MACRO_PROBLEM, MacroDetail(PHOTOPLOT_MSG_AS_CIRCLE, number, count, macro->name));
      macro->items.emplace_back(new PCBGraphicOblong(v[0], v[1], v[2], v[2], 0.0, 1, 0.0, m_target));
      return;
    }
    case 2:
    case 20: {
      // Width, start, end, then an optional rotation.
      for (wanted = 0; wanted < 5; ++wanted) {
        if (!Comma()) return syntax();
        v[wanted] = ReadPlain();
      }
      if (!(v[0] > 0.0)) return syntax();
      double rotation = 0.0;
      if (Comma()) rotation = ReadPlain();
      const double width = v[0];
      // The line becomes a rectangle about its midpoint. From (0,0) to (0.03,0.04) at width 0.01
      // it is centred on (0.015,0.02), 0.05 long and 0.01 high, and turned about 53.13 degrees.
      const double dx = v[3] - v[1];
      const double dy = v[4] - v[2];
      const double cx = (v[1] + v[3]) / 2.0;
      const double cy = (v[2] + v[4]) / 2.0;
      double w = 0.0, h = 0.0, angle = rotation;
      if (std::fabs(dy) < kLeastSize) {
        w = std::fabs(dx);
        h = width;
      } else if (std::fabs(dx) >= kLeastSize) {
        w = std::hypot(dx, dy);
        h = width;
        angle = std::atan2(dy, dx) * 180.0 / M_PI + rotation;
      } else {
        // A vertical line exchanges width and height instead of being turned by 90 degrees.
        w = width;
        h = std::fabs(dy);
      }
      macro->items.emplace_back(new PCBGraphicRect(cx, cy, w, h, angle, 1, 0.0, m_target));
      return;
    }
    case 21: {
      for (wanted = 0; wanted < 4; ++wanted) {
        if (!Comma()) return syntax();
        v[wanted] = ReadPlain();
      }
      // Both sides must be positive. The film gives width and height before the centre, while the
      // rectangle takes the centre first.
      if (!(v[0] > 0.0) || !(v[1] > 0.0)) return syntax();
      double rotation = 0.0;
      if (Comma()) rotation = ReadPlain();
      macro->items.emplace_back(new PCBGraphicRect(v[2], v[3], v[0], v[1], rotation, 1, 0.0, m_target));
      return;
    }
  }
}
