// The DXF import's group reader: a drawing-interchange file in its ASCII
// form is a run of groups, each a code line (an integer) and a value line.
// DxfReader turns one group at a time into a typed token (a kind, the
// code, and the value as text, real or integer), and can hand the same
// group back once more (PushBack), so that the reader of one object can
// leave the first group of the next object to whoever reads that.
//
// The reader takes its bytes from a DxfSource: a file for the import, a
// memory block for tests, fuzzing and the benchmark. Lines are read
// bounded: a code line keeps its first 255 characters and a value line its
// first kValueSize - 1, the rest of either is passed over.
#pragma once

#include <cstddef>
#include <string>

class CManagedFile;

// The texts of the DXF import (dxf.kres; 805 and 51 are the suite's).
enum PCBDxfImportMessage : unsigned {
  DXF_MSG_CANNOT_OPEN = 805,                // "Cannot open file: "
  DXF_MSG_OUT_OF_MEMORY = 51,               // "Out of memory"
  DXF_MSG_REAL_EXPECTED = 10332,            // "DXF file readin: floating point number expected"
  DXF_MSG_INTEGER_EXPECTED = 10333,         // "DXF file readin: integer expected"
  DXF_MSG_CODE_EXPECTED = 10334,            // "DXF file readin: integer group code expected"
  DXF_MSG_EOF_IN_SECTION = 10335,           // "... end of file (EOF) group encountered inside section "
  DXF_MSG_CODE_50_EXPECTED = 10336,         // "DXF file readin: group code 50 expected"
  DXF_MSG_CODE_70_EXPECTED = 10337,         // "DXF file readin: group code 70 expected"
  DXF_MSG_EOF_EXPECTED = 10338,             // "DXF file readin: group code 0, value EOF expected"
  DXF_MSG_UNSUPPORTED_ENTITY = 10339,       // "Ignoring unsupported entity type in DXF file: "
  DXF_MSG_EXTRUSION = 10340,                // "... extrusion direction not identical to world z axis"
  DXF_MSG_ARC_RADIUS = 10341,               // "DXF file readin: arc ignored - arc with radius <= 0"
  DXF_MSG_DIFFERENT_Z = 10342,              // "... contains points with different z values"
  DXF_MSG_VARYING_WIDTH = 10343,            // "... start and end widths averaged"
  DXF_MSG_SMALL_BULGE = 10344,              // "... polyline arc with small bulge approximated as line"
  DXF_MSG_OBLIQUE_TEXT = 10345,             // "... oblique text not supported. Oblique angle ingored."
  DXF_MSG_X_SCALED_TEXT = 10346,            // "... text with varying X scale not supported. ..."
  DXF_MSG_VERTICAL_TEXT = 10347,            // "... vertical text not supported. Text rotated 90 ..."
  DXF_MSG_ENDSEC_IN_SECTION = 10348,        // "... end of section (ENDSEC) group encountered inside section "
  DXF_MSG_TABLE_IN_TABLE = 10349,           // "... beginning of table (TABLE) group encountered inside ..."
  DXF_MSG_UNEQUAL_SCALES = 10350,           // "... different X and Y scale factors not supported. ..."
  DXF_MSG_UNKNOWN_BLOCK = 10351,            // "... INSERT entity referenced an unknown block "
  DXF_MSG_EXTERNAL_REFERENCE = 10352,       // "... BLOCK entity has an external reference. ..."
  DXF_MSG_RECURSIVE_INSERT = 10353,         // "DXF file readin: Recursive INSERT entity; ..."
  DXF_MSG_INVALID_FILE = 10355,             // "DXF input: Invalid DXF file."
};

// The token kinds (internal numbers).
enum DxfKind : int {
  DXF_NONE = 0,
  DXF_SYNTAX_ERROR = 1,
  DXF_SECTION = 2,
  DXF_ENDSEC = 3,
  DXF_TABLE = 4,
  DXF_STYLE = 5,
  DXF_ENDTAB = 6,
  DXF_ANGBASE = 7,
  DXF_ANGDIR = 8,
  DXF_ARC = 9,
  DXF_CIRCLE = 10,
  DXF_LINE = 11,
  DXF_POLYLINE = 12,
  DXF_TEXT = 13,
  DXF_BLOCK = 14,
  DXF_ENDBLK = 15,
  DXF_INSERT = 16,
  DXF_DIMENSION = 17,
  DXF_POINT = 18,
  DXF_TRACE = 19,
  DXF_SOLID = 20,
  DXF_SHAPE = 21,
  DXF_ATTDEF = 22,
  DXF_ATTRIB = 23,
  DXF_3DFACE = 24,
  DXF_VIEWPORT = 25,
  DXF_NAME = 26,         // group 2
  DXF_TEXT_VALUE = 27,   // group 1
  DXF_STYLE_NAME = 28,   // group 7
  DXF_LAYER_NAME = 29,   // group 8
  DXF_ANGLE1 = 30,       // group 50
  DXF_ANGLE2 = 31,       // group 51
  DXF_INT70 = 32,
  DXF_INT71 = 33,
  DXF_INT72 = 34,
  DXF_INT73 = 35,
  DXF_VERTEX = 36,
  DXF_SEQEND = 37,
  DXF_REAL40 = 38,
  DXF_REAL41 = 39,
  DXF_REAL42 = 40,
  DXF_REAL44 = 41,
  DXF_REAL45 = 42,
  DXF_X1 = 43,  // group 10
  DXF_Y1 = 44,  // group 20
  DXF_Z1 = 45,  // group 30
  DXF_X2 = 46,  // group 11
  DXF_Y2 = 47,  // group 21
  DXF_Z2 = 48,  // group 31
  DXF_EXTRUSION_Z = 49,  // group 230
  DXF_EOF = 50,
};

// Where the reader's bytes come from.
class DxfSource {
 public:
  virtual ~DxfSource() = default;
  // The next byte (0..255), or -1 at the end or on a read error.
  virtual int Get() = 0;
  // 0, or the file code of the read error that ended the bytes.
  virtual int Error() const { return 0; }
};

// The bytes of a memory block (not owned, outliving the source).
class DxfMemorySource : public DxfSource {
 public:
  DxfMemorySource(const char* data, std::size_t size) : m_data(data), m_size(size) {}
  int Get() override { return m_at < m_size ? static_cast<unsigned char>(m_data[m_at++]) : -1; }

 private:
  const char* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// The bytes of an open managed file (not owned), read in blocks.
class DxfFileSource : public DxfSource {
 public:
  explicit DxfFileSource(CManagedFile* file) : m_file(file) {}
  int Get() override {
    if (m_at < m_have) return static_cast<unsigned char>(m_buffer[m_at++]);
    return Refill();
  }
  int Error() const override { return m_error; }

 private:
  int Refill();
  CManagedFile* m_file;
  char m_buffer[65536];
  std::size_t m_have = 0;
  std::size_t m_at = 0;
  int m_error = 0;
  bool m_ended = false;
};

class DxfReader {
 public:
  // The room of a code line and of a value line (terminator included).
  static constexpr int kCodeSize = 256;
  static constexpr int kValueSize = 2050;

  // Kind 0, code -1, empty value, nothing pushed back.
  explicit DxfReader(DxfSource* source);

  // The next group's kind (the same group again once after PushBack). At
  // the end of the file, or a file that ends between a code and its value
  // (10355, and the invalid-file mark set), every further call answers
  // DXF_EOF.
  int NextGroup();
  // The next NextGroup gives the current group again.
  void PushBack() { m_pushedBack = true; }

  int Kind() const { return m_kind; }
  int Code() const { return m_code; }
  const std::string& Text() const { return m_text; }
  double Real() const { return m_real; }
  int Integer() const { return m_integer; }
  // Set once the file ended between a code line and its value line: the
  // import shows 10355 in a box too (the reader has no window).
  bool FileWasInvalid() const { return m_invalid; }

 private:
  // One line into out, at most room - 1 characters kept, the line end
  // ("\n", "\r\n") cut: false at the end of the bytes with nothing read.
  bool ReadLine(std::string* out, int room);
  void Classify();
  // The end of a file without its EOF group: 10355, the mark set, EOF.
  int EndWithoutEof();

  DxfSource* m_source;
  int m_kind = DXF_NONE;
  int m_code = -1;
  std::string m_text;
  std::string m_codeLine;
  double m_real = 0.0;
  int m_integer = 0;
  bool m_pushedBack = false;
  bool m_invalid = false;
};

// The import's messages go to the board's diagnostic reporter: the text of
// id, then a blank and detail when given.
void DxfReportError(unsigned id, const char* detail = nullptr);
void DxfReportWarning(unsigned id, const char* detail = nullptr);
void DxfReportInfo(unsigned id, const char* detail = nullptr);
