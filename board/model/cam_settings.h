// The manufacturing output settings every design carries: the drill file's
// number format, the drill drawing's symbol style, the photoplot file's
// format and the two print options. They are the board file's "*CAM"
// record; a new design, and every value a board file leaves out, takes
// the board editor's ini keys of the outputs (board_settings.h). The
// photoplot and drill writers read them; the format dialogs edit them and
// may store them back into the ini keys. The summaries are the comment
// lines that head photoplot files and job logs.
#pragma once

#include <cstdint>
#include <memory>

#include "board/model/enum_value.h"
#include "board/model/style_lists.h"

class CManagedFile;

// The texts of the settings (cam_settings.kres; "Invalid" is the layers'
// 26452).
enum PCBCamText : unsigned {
  PCB_CAM_TEXT_RS274D = 26400,             // "RS-274-D"
  PCB_CAM_TEXT_RS274X = 26401,             // "RS-274-X"
  PCB_CAM_TEXT_ZEROS_NONE = 26403,         // "None"
  PCB_CAM_TEXT_ZEROS_LEADING = 26404,      // "Leading"
  PCB_CAM_TEXT_ZEROS_TRAILING = 26405,     // "Trailing"
  PCB_CAM_TEXT_G75 = 26414,                // "360 Circular Interpolation (G75)"
  PCB_CAM_TEXT_ABSOLUTE = 26415,           // "Absolute positioning"
  PCB_CAM_TEXT_ENGLISH = 26416,            // "English Units"
  PCB_CAM_TEXT_G54 = 26417,                // "Insert G54 before aperture changes"
  PCB_CAM_TEXT_METRIC = 26418,             // "Metric Units"
  PCB_CAM_TEXT_NO_G54 = 26419,             // "No G54 before aperture changes"
  PCB_CAM_TEXT_NUMERIC_FORMAT = 26420,     // "Numeric Format:  %i.%i"
  PCB_CAM_TEXT_PHOTOPLOT_SETTINGS = 26421, // "Photoplot settings:"
  PCB_CAM_TEXT_ZERO_SUPPRESSION = 26422,   // "Zero Supression:  %s"
  PCB_CAM_TEXT_FORMAT = 26423,             // "Format:  %s"
  PCB_CAM_TEXT_NCD_SETTINGS = 26438,       // "NCD settings:"
  PCB_CAM_TEXT_SORT_X = 26439,             // "Sort output by X then Y"
  PCB_CAM_TEXT_SORT_Y = 26440,             // "Sort output by Y then X"
  PCB_CAM_TEXT_INVALID = 26452,            // "Invalid"
};

// The zero suppression of drill and photoplot numbers as the record and
// the dialogs know it: "none" 1, "leading" 2, "trailing" 3. The ini key's
// fourth value (decimal points) is no value here: it is 0, invalid.
class PCBZeroSuppressionValue : public PCBEnumValue {
 public:
  explicit PCBZeroSuppressionValue(std::int32_t value = 0);
};

// The photoplot format: "RS274D" 1, "RS274X" 2.
class PCBPhotoplotFormatValue : public PCBEnumValue {
 public:
  explicit PCBPhotoplotFormatValue(std::int32_t value = 0);
};

// The flag word's bits; the letters are those of the record.
enum PCBCamFlag : std::uint32_t {
  PCB_CAM_NC_METRIC = 0x1,        // m in NCD (NCDmetricUnits)
  PCB_CAM_NC_SORT_X = 0x2,        // x in NCD (NCDsortX)
  PCB_CAM_NC_REGENERATE = 0x4,    // r in NCD (NCDregenerateJobs)
  PCB_CAM_SYMBOL_C = 0x8,         // symbol style c
  PCB_CAM_SYMBOL_T = 0x10,        // symbol style t
  PCB_CAM_SYMBOL_D = 0x20,        // symbol style d
  PCB_CAM_SYMBOL_R = 0x40,        // symbol option r
  PCB_CAM_SYMBOL_PLUS = 0x80,     // symbol option +
  PCB_CAM_PP_G54 = 0x100,         // 5 in PP (PPuseG54)
  PCB_CAM_PP_G04 = 0x200,         // c in PP (PPuseG04)
  PCB_CAM_PP_G75 = 0x400,         // 3 in PP (PPuseG75; always set)
  PCB_CAM_PP_METRIC = 0x800,      // m in PP (PPmetricUnits)
  PCB_CAM_PRN_BW = 0x1000,        // b in PRN (PRNprintBW)
  PCB_CAM_PRN_FIT = 0x2000,       // f in PRN (PRNviewFit)
};
// The drill symbol dialog's bits; the drill drawing reads none of them.
constexpr std::uint32_t kCamSymbolBits = 0xF8;

// The name of the drill symbols' text style.
inline constexpr const char kCamSymbolStyleName[] = "NCDsymbol";

class PCBCamSettings {
 public:
  // The symbol size 1, the symbol style c with r and +, the symbols' text
  // style; every other value from the ini keys.
  explicit PCBCamSettings(std::int32_t owner = 0);
  PCBCamSettings(const PCBCamSettings& other);
  PCBCamSettings& operator=(const PCBCamSettings& other);
  ~PCBCamSettings();
  // Every value the same, the symbols' text style included (both without
  // one, or both with equal ones).
  bool operator==(const PCBCamSettings& other) const;

  // Copy the ini keys into the settings. A zero suppression outside 1..3
  // and a format outside 1..2 become 0; the photoplot's G75 bit is always
  // set.
  void LoadNcFromIni();
  void LoadPhotoplotFromIni();
  void LoadPrintFromIni();
  // Store the settings into the ini keys, marking each key whose value
  // changes (the program's exit writes the marked ones); PPuseG75 is
  // always stored as on.
  void SaveNcToIni() const;
  void SavePhotoplotToIni() const;
  void SavePrintToIni() const;

  // The digits are valid when both lie in 1..5; when they are not and
  // force is set they become 2 and 4. Answer whether they were valid.
  int ValidateNcDigits(int force);
  int ValidatePhotoplotDigits(int force);

  // Drops the symbols' text style (the record then has no "textStyle"
  // line until one is read).
  void DeleteSymbolStyle();

  // Reads the record from its "*CAM" line: the ini values first, then
  // each of the record's lines. Answers the first line that is not the
  // record's (null at the end of the file or after a read error). *status:
  // 0; 10258 when a line holds no word (reported; the line after it is
  // answered); or the file's read error.
  char* ReadRecord(CManagedFile* file, char* line, int size, int* status);
  // The record's lines: 0, or 1 when a line fails to be written (the
  // lines after it are not written).
  int WriteRecord(CManagedFile* file) const;

  // The settings as comment lines (WriteCommentLine): the heading at
  // indent, the others three further in, then an empty comment line.
  // Digits out of range are told as 2 and 4, as the writers use them.
  // 0, or the first failing write's code.
  int WritePhotoplotSummary(CManagedFile* file, int indent, const char* prefix, const char* suffix) const;
  int WriteNcSummary(CManagedFile* file, int indent, const char* prefix, const char* suffix) const;

  PCBZeroSuppressionValue ncZeroSuppression;
  std::int32_t ncIntegerDigits = 2;
  std::int32_t ncDecimalDigits = 4;
  // Owned; null once deleted.
  std::unique_ptr<TextStyle> symbolStyle;
  // The drill drawing's mark relative to the hole diameter.
  double symbolSize = 1.0;
  PCBPhotoplotFormatValue photoplotFormat;
  PCBZeroSuppressionValue photoplotZeroSuppression;
  std::int32_t photoplotIntegerDigits = 2;
  std::int32_t photoplotDecimalDigits = 4;
  std::uint32_t flags = 0;
  std::int32_t owner = 0;
};

// The drill symbols' text style as a new settings object makes it:
// justification 6, height 0.05, line width 0.001, angle 0, last size 0.01.
std::unique_ptr<TextStyle> NewCamSymbolStyle();
