// Reading a photoplot file back as board graphics: the draws and flashes of
// an RS-274X file (format, units, aperture definitions and aperture macros
// in its parameter blocks) or of an RS-274D file (read with the board's own
// photoplot format and aperture table) become lines, arcs, oblongs and
// rectangles on one layer of a design. What cannot be honoured is told to
// the board's diagnostic reporter and reading goes on; a bad format
// statement or incremental coordinates end it early, and what was made
// before stays.
//
// The reader takes its bytes from a byte source: a window of bytes that the
// source refills, so that reading a byte is no call while the window lasts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PCBAperture;
class PCBApertureList;
class PCBCanvas;
class PCBDesign;
class PCBGraphicItem;
class PCBLayer;
class FileCache;

// The reader's messages (photoplot_reader.kres; 805 "Cannot open file: " is
// the library files').
enum PhotoplotReaderMessage : unsigned {
  PHOTOPLOT_MSG_CANNOT_OPEN = 805,
  PHOTOPLOT_MSG_AD_DETAIL = 10659,
  PHOTOPLOT_MSG_MACRO_PROBLEM = 10660,
  PHOTOPLOT_MSG_END_OF_FILE = 10661,
  PHOTOPLOT_MSG_CHARACTER = 10662,
  PHOTOPLOT_MSG_COMMAND = 10663,
  PHOTOPLOT_MSG_INCREMENTAL = 10664,
  PHOTOPLOT_MSG_ABORTED = 10665,
  PHOTOPLOT_MSG_POLYGON = 10666,
  PHOTOPLOT_MSG_M_CODE = 10667,
  PHOTOPLOT_MSG_TOO_MANY_DIGITS = 10668,
  PHOTOPLOT_MSG_EXTRA_POINT = 10669,
  PHOTOPLOT_MSG_NO_APERTURE_FOR_D = 10670,
  PHOTOPLOT_MSG_D_CODE = 10671,
  PHOTOPLOT_MSG_G_CODE = 10672,
  PHOTOPLOT_MSG_NOTHING_SELECTED = 10673,
  PHOTOPLOT_MSG_SHAPE = 10674,
  PHOTOPLOT_MSG_DRAW_WITH_MACRO = 10680,
  PHOTOPLOT_MSG_PRIMITIVE_TYPE = 10681,
  PHOTOPLOT_MSG_EXPOSURE = 10682,
  PHOTOPLOT_MSG_PRIMITIVE_SYNTAX = 10683,
  PHOTOPLOT_MSG_AS_CIRCLE = 10684,
  PHOTOPLOT_MSG_NO_MACRO = 10685,
  PHOTOPLOT_MSG_IC_END = 10697,
  PHOTOPLOT_MSG_IC_INVALID = 10698,
  PHOTOPLOT_MSG_MO_END = 10709,
  PHOTOPLOT_MSG_MO_INVALID = 10710,
  PHOTOPLOT_MSG_FS_END = 10729,
  PHOTOPLOT_MSG_FS_ZEROS = 10730,
  PHOTOPLOT_MSG_FS_INCREMENTAL = 10731,
  PHOTOPLOT_MSG_FS_NOTATION = 10732,
  PHOTOPLOT_MSG_FS_DIGITS = 10733,
  PHOTOPLOT_MSG_FS_AXES = 10734,
  PHOTOPLOT_MSG_AD_NO_D = 10735,
  PHOTOPLOT_MSG_AD_BAD_D = 10736,
  PHOTOPLOT_MSG_AD_END = 10737,
  PHOTOPLOT_MSG_AD_NOT_STANDARD = 10738,
  PHOTOPLOT_MSG_AD_DIAMETER = 10739,
  PHOTOPLOT_MSG_AD_HOLE = 10740,
  PHOTOPLOT_MSG_AD_WIDTH = 10741,
  PHOTOPLOT_MSG_AD_HEIGHT = 10742,
  PHOTOPLOT_MSG_AM_END = 10743,
};

// A window of bytes, refilled by the source when it is used up.
class PhotoplotByteSource {
 public:
  virtual ~PhotoplotByteSource() = default;
  // The next byte (0 .. 255), or -1 at the end.
  int Next() {
    if (m_at < m_end) return *m_at++;
    if (!Refill() || m_at >= m_end) return -1;
    return *m_at++;
  }

 protected:
  // Points the window at the next bytes: false at the end.
  virtual bool Refill() = 0;
  const unsigned char* m_at = nullptr;
  const unsigned char* m_end = nullptr;
};

// Bytes held in memory (not owned; they outlive the source).
class PhotoplotMemorySource : public PhotoplotByteSource {
 public:
  PhotoplotMemorySource(const void* data, std::size_t size) {
    m_at = static_cast<const unsigned char*>(data);
    m_end = m_at + size;
  }

 protected:
  bool Refill() override { return false; }
};

// The bytes of a file open in a paged read cache, a page at a time.
class PhotoplotCacheSource : public PhotoplotByteSource {
 public:
  explicit PhotoplotCacheSource(FileCache* cache) : m_cache(cache) {}

 protected:
  bool Refill() override;

 private:
  FileCache* m_cache;
  std::vector<unsigned char> m_page;
};

// An aperture macro of the file: its name (99 characters at most, compared
// without regard to case), the D code an aperture definition gave it (0
// while none has) and its items, relative to the flash point.
struct ApertureMacro {
  static constexpr int kNameSize = 100;
  ApertureMacro();
  ~ApertureMacro();
  ApertureMacro(const ApertureMacro&) = delete;
  ApertureMacro& operator=(const ApertureMacro&) = delete;
  // A copy of the name and of every item, with dCode.
  std::unique_ptr<ApertureMacro> CopyWith(std::int32_t dCode) const;

  char name[kNameSize] = {};
  std::int32_t dCode = 0;
  std::vector<std::unique_ptr<PCBGraphicItem>> items;
};

class PhotoplotReader {
 public:
  // Reads into design's items on target, each stamped through canvas with
  // the edit level of the step the caller began. The number format, the
  // zero omission and the units start from the design's photoplot
  // settings, the apertures from a copy of its aperture table (which the
  // file's definitions change, never the design's).
  PhotoplotReader(PCBDesign* design, PCBLayer* target, PCBCanvas* canvas);
  ~PhotoplotReader();
  PhotoplotReader(const PhotoplotReader&) = delete;
  PhotoplotReader& operator=(const PhotoplotReader&) = delete;

  // Reads the source to its end, or until a bad format statement or
  // incremental coordinates stop it.
  void Read(PhotoplotByteSource* source);

  // The items made, and 1 when reading stopped before the end.
  int GetItemCount() const { return m_itemCount; }
  int Stopped() const { return m_stop ? 1 : 0; }
  // The state the tests look at.
  int GetZeroOmission() const { return m_zeroOmission; }
  int GetIntegerDigits() const { return m_integerDigits; }
  int GetDecimalDigits() const { return m_decimalDigits; }
  int IsMetric() const { return m_metric ? 1 : 0; }
  const std::vector<std::unique_ptr<ApertureMacro>>& GetMacros() const { return m_macros; }
  const PCBApertureList& GetApertures() const { return *m_apertures; }

 private:
  // --- bytes
  int Get();
  void Unget(int c) { m_pending = c; }
  int Peek() {
    const int c = Get();
    Unget(c);
    return c;
  }
  void SkipWhite();
  // Up to the next '*' (consumed) or '%' (left), or the end.
  void SkipCommand();

  // --- numbers
  // A coordinate in inches by the number format; plain: with the
  // explicit-decimal format and 96 characters at most (aperture sizes,
  // macro values).
  double ReadCoordinate(bool plain);
  double ReadPlain();
  std::int32_t ReadInteger();

  // --- the main loop's codes and blocks
  void DCode(std::int32_t code);
  void GCode(std::int32_t code);
  void MCode(std::int32_t code);
  void EndOfBlock();
  void Draw();
  void DrawArc(double width);
  void Flash();
  void Enter(PCBGraphicItem* item);

  // --- parameter blocks
  void ParameterBlock();
  void FormatStatement();
  // The two letters of a units or input code, upper case; false (the end
  // left to the caller) when the command or the file ends first.
  bool TwoLetters(int* a, int* b);
  void Units();
  void InputCode();
  void ApertureDefinition();
  void DefineStandard(std::int32_t dCode, int letter);
  void DefineFromMacro(std::int32_t dCode, std::string name);
  void MacroDefinition();
  // One primitive of macro (its number already read; count its place for
  // the messages); an item for the macro, or a message.
  void Primitive(ApertureMacro* macro, int number, int count);
  bool Comma();
  void Abort(unsigned id);

  void Warn(unsigned id, const std::string& detail);
  void Error(unsigned id, const std::string& detail);

  PCBDesign* m_design;
  PCBLayer* m_target;
  PCBCanvas* m_canvas;
  PhotoplotByteSource* m_source = nullptr;
  int m_pending = -2;  // -2: none

  double m_x = 0.0;
  double m_y = 0.0;
  double m_prevX = 0.0;
  double m_prevY = 0.0;
  double m_i = 0.0;
  double m_j = 0.0;
  bool m_coordinateSeen = false;
  int m_dMode = 0;          // 0 none, 1 draw, 2 move, 3 flash
  int m_interpolation = 1;  // 1 linear, 2 clockwise, 3 counter-clockwise
  bool m_singleQuadrant = false;
  int m_zeroOmission = 2;   // 0 explicit point, 2 leading, 3 trailing
  int m_integerDigits = 2;
  int m_decimalDigits = 4;
  bool m_metric = false;
  std::unique_ptr<PCBApertureList> m_apertures;
  std::vector<std::unique_ptr<ApertureMacro>> m_macros;
  const PCBAperture* m_selectedAperture = nullptr;
  const ApertureMacro* m_selectedMacro = nullptr;
  std::int32_t m_selectedCode = 0;
  std::array<std::uint8_t, 1000> m_warned{};
  bool m_stop = false;
  int m_itemCount = 0;
};
