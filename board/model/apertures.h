// The design's aperture definitions: each names an aperture of the
// photoplotter by its D code, with what it is used for, its shape and its
// sizes (inches, degrees counter-clockwise). The board file carries each as
// one "*aperture" line; a photoplot file defines each with an RS-274X
// statement.
//
// Also here: the record in which the photoplot reader keeps the aperture
// definitions it reads back from a file (PhotoplotApertureDef), with its
// list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/enum_value.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_item.h"

class CManagedFile;

// What an aperture is used for.
enum PCBApertureUsageValue : std::int32_t {
  PCB_APERTURE_FLASHED = 1,
  PCB_APERTURE_DRAWN = 2,
  PCB_APERTURE_BOTH = 3,
};

// The usage as an enumerated value: file names "flashed", "drawn", "both";
// display texts "Flashed", "Drawn", "Both" ("Invalid" outside 1..3).
class ApertureUsageName : public PCBEnumValue {
 public:
  explicit ApertureUsageName(std::int32_t value = PCB_APERTURE_FLASHED);
};

// An aperture's shape is named as a pad's: 1 "round", 2 "oval", 3 "square",
// 4 "rectangular" (PCBPadShapeKindValue).
using ApertureShapeName = PCBPadShapeKind;

// The messages of the "*aperture" reader (the texts are the board
// reader's, layers.kres).
enum PCBApertureMessage : int {
  BOARD_MSG_APERTURE_END_OF_LINE = 10258,  // "Unexpected end of line during file readin"
};

class PCBAperture : public PCBItem {
 public:
  // Sizes and angles closer than this are equal.
  static constexpr double kTolerance = 0.000001;

  // A usage outside 1 (flashed) .. 3 (both) and a shape outside 1 (round)
  // .. 4 (rectangular) are stored as 0; then normalised (Normalize).
  PCBAperture(std::int32_t dCode, int usage, int shape, double height, double width, double angle);
  // Everything 0: what the "*aperture" reader fills.
  PCBAperture();
  PCBAperture(const PCBAperture& other) = default;
  PCBAperture& operator=(const PCBAperture& other) = default;
  ~PCBAperture() override = default;

  std::int32_t GetDCode() const { return m_dCode; }
  void SetDCode(std::int32_t dCode) { m_dCode = dCode; }
  int GetUsage() const { return m_usage.Get(); }
  int GetShape() const { return m_shape.Get(); }
  // Copies out height, width and angle (each when given).
  void GetSizes(double* height, double* width, double* angle) const;
  double GetHeight() const { return m_height; }
  double GetWidth() const { return m_width; }
  double GetAngle() const { return m_angle; }

  // Round or oval by whether height and width are equal, square or
  // rectangular the same way (other shapes stay); then the angle into
  // [0, 90): a turn by 90 degrees becomes exchanged sizes; a round
  // aperture has angle 0. The shape is not decided again after an
  // exchange.
  void Normalize();
  // Adds degrees to the angle and normalises.
  void Turn(double degrees);
  // 1 when this definition serves wanted: the usages equal (both on either
  // side serves anything), the shapes equal, height and width equal, and
  // the angles equal, or any angles for a round one, or for a square one
  // this angle equal to the wanted angle plus or minus 90.
  int Matches(const PCBAperture& wanted) const;

  // The "*aperture" line: the keyword, the usage and shape keywords, width,
  // height and angle, the D code. Each value is stored once its token is
  // read, without normalising; a missing token gives *status 10258 (the
  // values before it stay). Answers the next line of the file in every
  // case.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  // Writes that line: 0, or 1 when the write failed.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;

  // The RS-274X statements that define the aperture, each line with its
  // line end: with rotate the aperture is turned by 90 degrees first, with
  // metric its sizes (never its angles) are written in millimetres. An
  // oval or a square or rectangle at an angle is defined by a macro named
  // AP and the D code. Empty for a shape outside 1..4: no statement could
  // define it, and no usage can ask for it.
  std::string DefinitionText(int rotate, int metric) const;
  // Writes DefinitionText to file: 0 when written (or nothing to write),
  // non-zero when a write failed.
  int WriteDefinition(CManagedFile* file, int rotate, int metric) const;

 private:
  std::int32_t m_dCode = 0;
  ApertureUsageName m_usage{0};
  ApertureShapeName m_shape{0};
  double m_height = 0.0;
  double m_width = 0.0;
  double m_angle = 0.0;
};

// The definitions in list order (in ascending D code order once every
// definition came through InsertSorted); the list owns them.
class PCBApertureList {
 public:
  PCBApertureList() = default;
  PCBApertureList(const PCBApertureList&) = delete;
  PCBApertureList& operator=(const PCBApertureList&) = delete;

  int GetCount() const { return static_cast<int>(m_apertures.size()); }
  // The definition at index (from the head), null outside the list.
  PCBAperture* GetAt(int index) const;
  // Takes aperture (owned from now on) at the end; a null one is ignored.
  void Append(PCBAperture* aperture);
  // Takes aperture (owned from now on) before the first definition with a
  // greater D code, or at the end: 1. Refuses (0, the caller keeps it) a
  // null aperture, D code 0 and a D code the list holds already.
  int InsertSorted(PCBAperture* aperture);
  // The definition with D code dCode, or null.
  PCBAperture* FindByDCode(std::int32_t dCode) const;
  // The first definition from the head that Matches wanted: its D code is
  // copied into wanted, 1. 0 (wanted untouched) when none matches.
  int FindMatch(PCBAperture* wanted) const;
  // A normalised copy of each of other's definitions inserted sorted; the
  // copies InsertSorted refuses are dropped.
  void CopyFrom(const PCBApertureList& other);
  // Ascending D code order (equal D codes keep their order).
  void SortByDCode();
  void DeleteAll() { m_apertures.clear(); }
  // Deletes the definition at index; nothing outside the list.
  void RemoveAt(int index);
  // Reads the "*aperture" records of a definition file (path in either
  // form) into the list through InsertSorted, dropping what it refuses.
  // Lines of other kinds are passed over; a line of only blanks, the end
  // of the file or a record cut short ends the reading, and what was read
  // before stays. Lines are cut at kImportLineSize - 1 characters.
  // 0, or FILE_ERR_CANNOT_OPEN when the file cannot be opened.
  int Import(const char* path);

  static constexpr int kImportLineSize = 1024;

 private:
  std::vector<std::unique_ptr<PCBAperture>> m_apertures;
};

// One primitive of an aperture definition read back from a photoplot file
// (the reader's kinds derive from it); a definition copies its primitives
// one by one through Copy.
class PhotoplotPrimitive {
 public:
  virtual ~PhotoplotPrimitive() = default;
  virtual std::unique_ptr<PhotoplotPrimitive> Copy() const = 0;
};

// An aperture definition as the photoplot reader keeps it: its name (99
// characters at most), its D code and its primitives (owned).
class PhotoplotApertureDef {
 public:
  static constexpr int kNameSize = 100;

  PhotoplotApertureDef() = default;
  // name cut to 99 characters (null: empty).
  PhotoplotApertureDef(const char* name, std::int32_t dCode);
  // The name, the D code and a copy of every primitive.
  PhotoplotApertureDef(const PhotoplotApertureDef& other);
  PhotoplotApertureDef& operator=(const PhotoplotApertureDef& other);

  const char* GetName() const { return m_name; }
  void SetName(const char* name);
  std::int32_t GetDCode() const { return m_dCode; }
  void SetDCode(std::int32_t dCode) { m_dCode = dCode; }
  // Takes primitive (owned from now on); a null one is ignored.
  void AddPrimitive(std::unique_ptr<PhotoplotPrimitive> primitive);
  int GetPrimitiveCount() const { return static_cast<int>(m_primitives.size()); }
  const PhotoplotPrimitive* GetPrimitive(int index) const;

 private:
  char m_name[kNameSize] = {};
  std::int32_t m_dCode = 0;
  std::vector<std::unique_ptr<PhotoplotPrimitive>> m_primitives;
};

// The definitions a photoplot file gave, in the order read, with a cursor:
// the definition the last search found.
class PhotoplotApertureDefList {
 public:
  PhotoplotApertureDefList() = default;
  PhotoplotApertureDefList(const PhotoplotApertureDefList&) = delete;
  PhotoplotApertureDefList& operator=(const PhotoplotApertureDefList&) = delete;

  // Takes def (owned from now on) at the end; a null one is ignored.
  void Append(std::unique_ptr<PhotoplotApertureDef> def);
  int GetCount() const { return static_cast<int>(m_defs.size()); }
  PhotoplotApertureDef* GetAt(int index) const;
  // The first definition whose name equals name without regard to case,
  // searched from the head, or with fromCursor from the one after the
  // cursor (from the head when there is no cursor); it becomes the cursor.
  // Null (the cursor dropped) when none.
  PhotoplotApertureDef* FindByName(const char* name, int fromCursor);
  // The same by D code.
  PhotoplotApertureDef* FindByDCode(std::int32_t dCode, int fromCursor);
  // Every definition deleted, the cursor dropped.
  void DeleteAll();

 private:
  std::vector<std::unique_ptr<PhotoplotApertureDef>> m_defs;
  // Index of the cursor's definition; -1: none.
  int m_cursor = -1;
};
