// The manufacturing output settings, their "*CAM" record, their ini keys
// and their summaries.
#include "board/model/cam_settings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/board_settings.h"
#include "board/model/comment_line.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/kernel/strings.h"

namespace {

// Holds the manufacturing output settings and moves them between the ini settings, the board
// file's "*CAM" record and readable comment summaries. A new object starts from the ini settings;
// ReadRecord loads them again and then lets the record's lines override them. The four groups
// (drill, drill symbols, photoplot, print) share one flags word, so code that loads a group first
// clears that group's bits and leaves the others alone. Saving to the ini changes the setting
// objects in memory and marks them; the file is written by a later registry save.
const char* const kZeroNames[] = {"none", "leading", "trailing"};
const UINT kZeroTexts[] = {PCB_CAM_TEXT_ZEROS_NONE, PCB_CAM_TEXT_ZEROS_LEADING, PCB_CAM_TEXT_ZEROS_TRAILING};
// Both arrays are indexed by the value minus 1: PCB_ZEROS_LEADING is 2 and stands at index 1.
// PCB_ZEROS_DECIMAL_POINT (4) has no entry.
const PCBEnumTable kZeroTable = {1, 3, kZeroNames, kZeroTexts, PCB_CAM_TEXT_INVALID};

const char* const kFormatNames[] = {"RS274D", "RS274X"};
const UINT kFormatTexts[] = {PCB_CAM_TEXT_RS274D, PCB_CAM_TEXT_RS274X};
const PCBEnumTable kFormatTable = {1, 2, kFormatNames, kFormatTexts, PCB_CAM_TEXT_INVALID};

// Masks of the flags each group owns. A new flag belongs in its mask as well as in its letter
// table, or an old bit would survive a load that should turn it off.
constexpr std::uint32_t kNcBits = PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X | PCB_CAM_NC_REGENERATE;
constexpr std::uint32_t kPhotoplotBits = PCB_CAM_PP_G54 | PCB_CAM_PP_G04 | PCB_CAM_PP_G75 | PCB_CAM_PP_METRIC;
constexpr std::uint32_t kPrintBits = PCB_CAM_PRN_BW | PCB_CAM_PRN_FIT;

// The digits the writers fall back on.
constexpr std::int32_t kDefaultIntegerDigits = 2;
constexpr std::int32_t kDefaultDecimalDigits = 4;
constexpr std::int32_t kMostDigits = 5;

// A token of a record line; longer words are cut, which no valid word is.
constexpr int kWordRoom = 128;

std::uint32_t Bit(int on, std::uint32_t bit) { return on != 0 ? bit : 0; }

// The letters of a flag token: each letter found sets its bit.
struct FlagLetter {
  char letter;
  std::uint32_t bit;
};
template <std::size_t N>
std::uint32_t BitsOf(const char* token, const FlagLetter (&letters)[N]) {
  // Position does not matter: "m-r" and "rm" both set metric and regenerate. Dashes and unknown
  // letters are ignored, and case counts, unlike in the record's keywords. Bits are only added, so
  // callers clear the group first.
  std::uint32_t bits = 0;
  for (const char* c = token; *c != '\0'; ++c)
    for (const FlagLetter& l : letters)
      if (*c == l.letter) bits |= l.bit;
  return bits;
}

// Each flag as its letter or a dash, in the order given.
template <std::size_t N>
std::string LettersOf(std::uint32_t flags, const FlagLetter (&letters)[N]) {
  // The result has one character per table row, so it is never an empty word that would shift the
  // fields after it. Metric and regenerate without sort give "m-r".
  std::string text;
  for (const FlagLetter& l : letters) text += (flags & l.bit) != 0 ? l.letter : '-';
  return text;
}

const FlagLetter kNcLetters[] = {{'m', PCB_CAM_NC_METRIC}, {'x', PCB_CAM_NC_SORT_X}, {'r', PCB_CAM_NC_REGENERATE}};
// Used for reading only. c, t and d are alternatives that WriteRecord reduces to one letter, so
// this table is not run through LettersOf.
const FlagLetter kSymbolLetters[] = {{'c', PCB_CAM_SYMBOL_C},
                                 {'t', PCB_CAM_SYMBOL_T},
                                 {'d', PCB_CAM_SYMBOL_D},
                                 {'r', PCB_CAM_SYMBOL_R},
                                 {'+', PCB_CAM_SYMBOL_PLUS}};
const FlagLetter kPhotoplotLetters[] = {
    {'m', PCB_CAM_PP_METRIC}, {'5', PCB_CAM_PP_G54}, {'c', PCB_CAM_PP_G04}, {'3', PCB_CAM_PP_G75}};
const FlagLetter kPrintLetters[] = {{'b', PCB_CAM_PRN_BW}, {'f', PCB_CAM_PRN_FIT}};

// Both digit counts in 1..5; else, when forced, 2 and 4.
int ValidateDigits(std::int32_t* integer, std::int32_t* decimal, int force) {
  // The two counts are judged as a pair: 6 and 3 become 2 and 4 when forced, although the 3 was
  // valid.
  const bool valid = *integer >= 1 && *integer <= kMostDigits && *decimal >= 1 && *decimal <= kMostDigits;
  if (!valid && force != 0) {
    *integer = kDefaultIntegerDigits;
    *decimal = kDefaultDecimalDigits;
  }
  // Tells how the counts were before any replacement, so a forced call that repaired them still
  // answers 0.
  return valid ? 1 : 0;
}

// The words of a line after its keyword.
class LineWords {
 public:
  // Reads the keyword and drops it, so the first Next answers the first word after it. Only the
  // pointer is kept: the line buffer must not be refilled while the object is in use.
  explicit LineWords(const char* line) : m_line(line) {
    char word[kWordRoom];
    GetToken(word, sizeof word, m_line, &m_position);
  }
  // The next word; false when the line has no more.
  bool Next(std::string* word) {
    char text[kWordRoom];
    if (GetToken(text, sizeof text, m_line, &m_position) == 0) return false;
    *word = text;
    return true;
  }
  // The next word as a whole number, left as it was when there is none.
  void NextInt(std::int32_t* value) {
    std::string word;
    // A word that is no number counts as 0, which the digit check then refuses.
    if (Next(&word)) *value = static_cast<std::int32_t>(std::atol(word.c_str()));
  }
  // The next word as an enumeration keyword, left as it was when there is
  // none.
  void NextKeyword(PCBEnumValue* value) {
    std::string word;
    if (Next(&word)) value->SetFromName(word.c_str());
  }
  const char* Line() const { return m_line; }
  int Position() const { return m_position; }

 private:
  const char* m_line;
  int m_position = 0;
};

// The string-table text of id.
std::string Text(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// "Numeric Format:  2.4 (XX.XXXX)".
std::string NumericFormat(std::int32_t integer, std::int32_t decimal) {
  char text[256] = "";
  // The format comes from the string table and has to take two ints, the integer count first. The
  // temporary string lives until the call has returned.
  std::snprintf(text, sizeof text, Text(PCB_CAM_TEXT_NUMERIC_FORMAT).c_str(), static_cast<int>(integer),
                static_cast<int>(decimal));
  // Neither count may be negative here, since the cast would turn it into a huge length; the
  // summaries force both into 1..5 beforehand.
  return std::string(text) + " (" + std::string(static_cast<std::size_t>(integer), 'X') + "." +
         std::string(static_cast<std::size_t>(decimal), 'X') + ")";
}

// A text with one "%s" filled with the label of id.
std::string Labelled(UINT format, UINT label) {
  char text[256] = "";
  std::snprintf(text, sizeof text, Text(format).c_str(), Text(label).c_str());
  return text;
}

// The summary's lines: the heading at indent, the others three further
// in, then an empty comment line.
int WriteSummary(CManagedFile* file, int indent, const char* prefix, const char* suffix,
                 const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (int rc = WriteCommentLine(file, lines[i].c_str(), i == 0 ? indent : indent + 3, prefix, suffix)) return rc;
  return WriteCommentLine(file, nullptr, indent, prefix, suffix);
}

// An ini key takes value, marked when it changes.
template <class Setting, class Value>
void Store(Setting& setting, Value value) {
  if (setting.m_value != value) {
    setting.m_value = value;
    setting.m_changed = 1;
  }
}

}  // namespace

PCBZeroSuppressionValue::PCBZeroSuppressionValue(std::int32_t value) : PCBEnumValue(kZeroTable, value) {}

PCBPhotoplotFormatValue::PCBPhotoplotFormatValue(std::int32_t value) : PCBEnumValue(kFormatTable, value) {}

std::unique_ptr<TextStyle> NewCamSymbolStyle() {
  auto style = std::make_unique<TextStyle>();
  style->name = kCamSymbolStyleName;
  style->justification = 6;
  style->height = 0.05;
  style->width = 0.001;
  style->angle = 0.0;
  style->lineWidth = 0.01;
  return style;
}

// The symbol flags have no ini setting and get their defaults here. They are set before the
// loaders run, which keep the bits outside their own group.
PCBCamSettings::PCBCamSettings(std::int32_t ownerIn)
    : symbolStyle(NewCamSymbolStyle()),
      flags(PCB_CAM_SYMBOL_C | PCB_CAM_SYMBOL_R | PCB_CAM_SYMBOL_PLUS),
      owner(ownerIn) {
  LoadNcFromIni();
  LoadPhotoplotFromIni();
  LoadPrintFromIni();
}

// The style is owned, so it is duplicated rather than shared; a null style stays null. A new
// member has to be added here, in the assignment and in the comparison.
PCBCamSettings::PCBCamSettings(const PCBCamSettings& other)
    : ncZeroSuppression(other.ncZeroSuppression),
      ncIntegerDigits(other.ncIntegerDigits),
      ncDecimalDigits(other.ncDecimalDigits),
      symbolStyle(other.symbolStyle != nullptr ? std::make_unique<TextStyle>(*other.symbolStyle) : nullptr),
      symbolSize(other.symbolSize),
      photoplotFormat(other.photoplotFormat),
      photoplotZeroSuppression(other.photoplotZeroSuppression),
      photoplotIntegerDigits(other.photoplotIntegerDigits),
      photoplotDecimalDigits(other.photoplotDecimalDigits),
      flags(other.flags),
      owner(other.owner) {}

PCBCamSettings& PCBCamSettings::operator=(const PCBCamSettings& other) {
  if (this == &other) return *this;
  // The copy is made first: if duplicating the style throws, this object is still unchanged. After
  // that the new style is only moved in.
  PCBCamSettings copy(other);
  ncZeroSuppression = copy.ncZeroSuppression;
  ncIntegerDigits = copy.ncIntegerDigits;
  ncDecimalDigits = copy.ncDecimalDigits;
  symbolStyle = std::move(copy.symbolStyle);
  symbolSize = copy.symbolSize;
  photoplotFormat = copy.photoplotFormat;
  photoplotZeroSuppression = copy.photoplotZeroSuppression;
  photoplotIntegerDigits = copy.photoplotIntegerDigits;
  photoplotDecimalDigits = copy.photoplotDecimalDigits;
  flags = copy.flags;
  owner = copy.owner;
  return *this;
}

PCBCamSettings::~PCBCamSettings() = default;

bool PCBCamSettings::operator==(const PCBCamSettings& other) const {
  // Two styles are compared by content. If either is null, the pointers are compared instead,
  // which is true only when both are null.
  const bool sameStyle = symbolStyle == nullptr || other.symbolStyle == nullptr
                             ? symbolStyle == other.symbolStyle
                             : *symbolStyle == *other.symbolStyle;
  return sameStyle && ncZeroSuppression.Get() == other.ncZeroSuppression.Get() &&
         ncIntegerDigits == other.ncIntegerDigits && ncDecimalDigits == other.ncDecimalDigits &&
         symbolSize == other.symbolSize && photoplotFormat.Get() == other.photoplotFormat.Get() &&
         photoplotZeroSuppression.Get() == other.photoplotZeroSuppression.Get() &&
         photoplotIntegerDigits == other.photoplotIntegerDigits &&
         photoplotDecimalDigits == other.photoplotDecimalDigits && flags == other.flags && owner == other.owner;
}

// ---- the ini keys

void PCBCamSettings::LoadNcFromIni() {
  ncZeroSuppression.Set(g_ncdZeroSuppression.m_value);
  ncZeroSuppression.Validate();
  // Taken over unchecked. Numbers out of range stay in the object until ValidateNcDigits is called
  // with force.
  ncIntegerDigits = g_ncdIntegerDigits.m_value;
  ncDecimalDigits = g_ncdDecimalDigits.m_value;
  // Clearing first lets a setting that is off remove a bit set earlier; symbol, photoplot and
  // print bits pass through.
  flags = (flags & ~kNcBits) | Bit(g_ncdMetricUnits.m_value, PCB_CAM_NC_METRIC) |
          Bit(g_ncdSortX.m_value, PCB_CAM_NC_SORT_X) | Bit(g_ncdRegenerateJobs.m_value, PCB_CAM_NC_REGENERATE);
}

void PCBCamSettings::LoadPhotoplotFromIni() {
  photoplotFormat.Set(g_ppFormat.m_value);
  photoplotFormat.Validate();
  photoplotZeroSuppression.Set(g_ppZeroSuppression.m_value);
  photoplotZeroSuppression.Validate();
  photoplotIntegerDigits = g_ppIntegerDigits.m_value;
  photoplotDecimalDigits = g_ppDecimalDigits.m_value;
  // The files are always written with full-circle arcs.
  flags = (flags & ~kPhotoplotBits) | Bit(g_ppUseG54.m_value, PCB_CAM_PP_G54) |
          Bit(g_ppUseG04.m_value, PCB_CAM_PP_G04) | PCB_CAM_PP_G75 | Bit(g_ppMetricUnits.m_value, PCB_CAM_PP_METRIC);
}

void PCBCamSettings::LoadPrintFromIni() {
  flags = (flags & ~kPrintBits) | Bit(g_prnPrintBW.m_value, PCB_CAM_PRN_BW) |
          Bit(g_prnViewFit.m_value, PCB_CAM_PRN_FIT);
}

void PCBCamSettings::SaveNcToIni() const {
  Store(g_ncdZeroSuppression, static_cast<int>(ncZeroSuppression.Get()));
  Store(g_ncdIntegerDigits, ncIntegerDigits);
  Store(g_ncdDecimalDigits, ncDecimalDigits);
  Store(g_ncdMetricUnits, (flags & PCB_CAM_NC_METRIC) != 0 ? 1 : 0);
  Store(g_ncdSortX, (flags & PCB_CAM_NC_SORT_X) != 0 ? 1 : 0);
  Store(g_ncdRegenerateJobs, (flags & PCB_CAM_NC_REGENERATE) != 0 ? 1 : 0);
}

void PCBCamSettings::SavePhotoplotToIni() const {
  Store(g_ppFormat, static_cast<int>(photoplotFormat.Get()));
  Store(g_ppZeroSuppression, static_cast<int>(photoplotZeroSuppression.Get()));
  Store(g_ppIntegerDigits, photoplotIntegerDigits);
  Store(g_ppDecimalDigits, photoplotDecimalDigits);
  Store(g_ppUseG54, (flags & PCB_CAM_PP_G54) != 0 ? 1 : 0);
  Store(g_ppUseG04, (flags & PCB_CAM_PP_G04) != 0 ? 1 : 0);
  Store(g_ppUseG75, 1);
  Store(g_ppMetricUnits, (flags & PCB_CAM_PP_METRIC) != 0 ? 1 : 0);
}

void PCBCamSettings::SavePrintToIni() const {
  Store(g_prnPrintBW, (flags & PCB_CAM_PRN_BW) != 0 ? 1 : 0);
  Store(g_prnViewFit, (flags & PCB_CAM_PRN_FIT) != 0 ? 1 : 0);
}

int PCBCamSettings::ValidateNcDigits(int force) { return ValidateDigits(&ncIntegerDigits, &ncDecimalDigits, force); }

int PCBCamSettings::ValidatePhotoplotDigits(int force) {
  return ValidateDigits(&photoplotIntegerDigits, &photoplotDecimalDigits, force);
}

// Copying, comparing and writing all allow for the null style this leaves; WriteRecord then omits
// the textStyle line.
void PCBCamSettings::DeleteSymbolStyle() { symbolStyle.reset(); }

// ---- the record

char* PCBCamSettings::ReadRecord(CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  // What the record leaves out keeps the ini's value.
  LoadNcFromIni();
  LoadPhotoplotFromIni();
  // The symbol flags, size and style are outside these loads: without an NCDsymbol or textStyle
  // line they keep what the object held.
  LoadPrintFromIni();

  int readCode = 0;
  char* at = line;
  // Whether the line before was NCD or NCDsymbol: only then may the
  // symbols' text style follow.
  bool styleMayFollow = false;
  bool head = true;
  while (at != nullptr) {
    char keyword[kWordRoom];
    int position = 0;
    // A line without a word ends the record with an error. The following line is read first, so
    // the caller continues behind the blank one.
    if (GetToken(keyword, sizeof keyword, at, &position) == 0) {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FILE_END_OF_LINE, at);
      code = BOARD_MSG_FILE_END_OF_LINE;
      at = file->ReadLine(line, size, &readCode);
      break;
    }
    LineWords words(at);
    std::string word;
    bool ncLine = false;
    if (head) {
      head = false;
    } else if (strcasecmp(keyword, "NCD") == 0) {
      // Cleared even when no flag word follows, so a bare NCD turns all three flags off but keeps
      // valid digits and the zero suppression.
      flags &= ~kNcBits;
      if (words.Next(&word)) flags |= BitsOf(word.c_str(), kNcLetters);
      words.NextInt(&ncIntegerDigits);
      words.NextInt(&ncDecimalDigits);
      ValidateNcDigits(1);
      words.NextKeyword(&ncZeroSuppression);
      ncLine = true;
    } else if (strcasecmp(keyword, "NCDsymbol") == 0) {
      flags &= ~kCamSymbolBits;
      if (words.Next(&word)) flags |= BitsOf(word.c_str(), kSymbolLetters);
      symbolSize = words.Next(&word) ? std::atof(word.c_str()) : 0.0;
      // Covers a missing, zero or negative size, and also a NaN, for which a plain test for <= 0.0
      // would be false.
      if (!(symbolSize > 0.0)) symbolSize = 1.0;
      ncLine = true;
    } else if (styleMayFollow && strcasecmp(keyword, "textStyle") == 0) {
      std::vector<std::string> fields;
      while (words.Next(&word)) fields.push_back(word);
      // Parse works on a copy that begins with the current values, so a refused line cannot leave
      // the style half changed.
      TextStyle read = symbolStyle != nullptr ? *symbolStyle : *NewCamSymbolStyle();
      // A line too short for a style leaves the style as it was.
      if (read.Parse(fields)) symbolStyle = std::make_unique<TextStyle>(read);
    } else if (strcasecmp(keyword, "PP") == 0) {
      // G75 goes on whether or not the word holds a 3, as in the ini load.
      flags = (flags & ~(PCB_CAM_PP_G54 | PCB_CAM_PP_G04 | PCB_CAM_PP_METRIC)) | PCB_CAM_PP_G75;
      if (words.Next(&word)) flags |= BitsOf(word.c_str(), kPhotoplotLetters);
      words.NextKeyword(&photoplotFormat);
      words.NextInt(&photoplotIntegerDigits);
      words.NextInt(&photoplotDecimalDigits);
      ValidatePhotoplotDigits(1);
      words.NextKeyword(&photoplotZeroSuppression);
    } else if (strcasecmp(keyword, "PRN") == 0) {
      flags &= ~kPrintBits;
      if (words.Next(&word)) flags |= BitsOf(word.c_str(), kPrintLetters);
    } else {
      // The next record's line.
      return at;
    }
    // A textStyle line clears this again, so a second one in a row is taken as the next record's
    // line and ends the reading.
    styleMayFollow = ncLine;
    at = file->ReadLine(line, size, &readCode);
  }
  if (readCode != 0 && code == 0) code = readCode;
  return at;
}

// Answers 0, or 1 for a null file or at the first failed write. The order of words in each line
// must match the order ReadRecord takes them in.
int PCBCamSettings::WriteRecord(CManagedFile* file) const {
  if (file == nullptr) return 1;
  const std::string nc = LettersOf(flags, kNcLetters);
  if (file->Printf("%s\n%s %s %d %d %s\n", "*CAM", "NCD", nc.c_str(), static_cast<int>(ncIntegerDigits),
                   static_cast<int>(ncDecimalDigits), ncZeroSuppression.Name()) != 0)
    return 1;
  // One letter stands for the symbol kind: c wins over d, and t is also written when none of the
  // three is set. The flags a new object starts with give "cr+".
  const char* style = (flags & PCB_CAM_SYMBOL_C) != 0 ? "c" : (flags & PCB_CAM_SYMBOL_D) != 0 ? "d" : "t";
  const std::string symbol = std::string(style) + ((flags & PCB_CAM_SYMBOL_R) != 0 ? "r" : "-") +
                             ((flags & PCB_CAM_SYMBOL_PLUS) != 0 ? "+" : "-");
  if (file->Printf("%s %s %g\n", "NCDsymbol", symbol.c_str(), symbolSize) != 0) return 1;
  // Has to follow the NCDsymbol line directly, because the reader accepts a style only after NCD
  // or NCDsymbol.
  if (symbolStyle != nullptr && symbolStyle->Write(file, TextStyle::kKeyword) != 0) return 1;
  const std::string pp = LettersOf(flags, kPhotoplotLetters);
  if (file->Printf("%s %s %s %d %d %s\n", "PP", pp.c_str(), photoplotFormat.Name(),
                   static_cast<int>(photoplotIntegerDigits), static_cast<int>(photoplotDecimalDigits),
                   photoplotZeroSuppression.Name()) != 0)
    return 1;
  const std::string prn = LettersOf(flags, kPrintLetters);
  if (file->Printf("%s %s\n", "PRN", prn.c_str()) != 0) return 1;
  return 0;
}

// ---- the summaries

int PCBCamSettings::WritePhotoplotSummary(CManagedFile* file, int indent, const char* prefix,
                                          const char* suffix) const {
  // The check repairs these copies, so the summary shows 2.4 for counts out of range while the
  // settings stay as they are.
  std::int32_t integer = photoplotIntegerDigits, decimal = photoplotDecimalDigits;
  ValidateDigits(&integer, &decimal, 1);
  const std::vector<std::string> lines = {
      Text(PCB_CAM_TEXT_PHOTOPLOT_SETTINGS),
      Labelled(PCB_CAM_TEXT_FORMAT, photoplotFormat.TextId()),
      NumericFormat(integer, decimal),
      Text(PCB_CAM_TEXT_ABSOLUTE),
      Text((flags & PCB_CAM_PP_METRIC) != 0 ? PCB_CAM_TEXT_METRIC : PCB_CAM_TEXT_ENGLISH),
      Labelled(PCB_CAM_TEXT_ZERO_SUPPRESSION, photoplotZeroSuppression.TextId()),
      Text(PCB_CAM_TEXT_G75),
      Text((flags & PCB_CAM_PP_G54) != 0 ? PCB_CAM_TEXT_G54 : PCB_CAM_TEXT_NO_G54),
  };
  return WriteSummary(file, indent, prefix, suffix, lines);
}

int PCBCamSettings::WriteNcSummary(CManagedFile* file, int indent, const char* prefix, const char* suffix) const {
  // As in the photoplot summary, bad counts are replaced for display only: 0 and 4 are shown as
  // 2.4.
  std::int32_t integer = ncIntegerDigits, decimal = ncDecimalDigits;
  ValidateDigits(&integer, &decimal, 1);
  const std::vector<std::string> lines = {
      Text(PCB_CAM_TEXT_NCD_SETTINGS),
      NumericFormat(integer, decimal),
      Text((flags & PCB_CAM_NC_METRIC) != 0 ? PCB_CAM_TEXT_METRIC : PCB_CAM_TEXT_ENGLISH),
      Labelled(PCB_CAM_TEXT_ZERO_SUPPRESSION, ncZeroSuppression.TextId()),
      Text((flags & PCB_CAM_NC_SORT_X) != 0 ? PCB_CAM_TEXT_SORT_X : PCB_CAM_TEXT_SORT_Y),
  };
  return WriteSummary(file, indent, prefix, suffix, lines);
}
