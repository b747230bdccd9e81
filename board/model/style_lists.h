// The three named style lists of a board's settings: trace styles (width,
// clearance and via padstack of new traces), graphic styles (width of
// lines and arcs) and text styles (size, angle, justification and line
// width of texts). Each list owns its entries in order and names its
// current one; each is written in the "*Environment" block as its own
// block ("@traceStyles", "@graphicStyles", "@textStyles").
//
// The three lists are one template over their entry kind: the kind gives
// its keywords, its message number, how it parses and writes its line and
// when two entries are equal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/model/enum_value.h"
#include "common/settings.h"

class CManagedFile;
class PCBItemContext;

// DEFAULTPADSTACK: the via padstack of a new trace style ("none").
extern CStringSetting g_defaultPadstack;

// Names are at most this many characters (longer ones are cut).
constexpr int kStyleNameLength = 99;

struct GraphicStyle {
  static const char* const kBlockKeyword;
  static const char* const kKeyword;
  static const char* const kCurrentKeyword;
  static const int kSyntaxMessage;

  GraphicStyle() = default;
  GraphicStyle(const std::string& styleName, double lineWidth);

  std::string name;
  double width = 0.001;  // inches

  // A width of 0 or less is stored as 0.001.
  void SetWidth(double value);
  // The words after the keyword: false when one is missing.
  bool Parse(const std::vector<std::string>& words);
  int Write(CManagedFile* file, const char* keyword) const;
  bool operator==(const GraphicStyle& other) const;
};

struct TraceStyle {
  static const char* const kBlockKeyword;
  static const char* const kKeyword;
  static const char* const kCurrentKeyword;
  static const int kSyntaxMessage;

  // The via padstack from DEFAULTPADSTACK.
  TraceStyle();
  TraceStyle(const std::string& styleName, double traceWidth, double traceClearance, const std::string& padstack);

  std::string name;
  std::string viaPadstack;   // at most 99 characters
  double width = 0.001;      // inches
  double clearance = 0.001;  // inches

  // 0 or less is stored as 0.001.
  void SetWidth(double value);
  void SetClearance(double value);
  void SetViaPadstack(const std::string& padstack);
  bool Parse(const std::vector<std::string>& words);
  int Write(CManagedFile* file, const char* keyword) const;
  bool operator==(const TraceStyle& other) const;
};

struct TextStyle {
  static const char* const kBlockKeyword;
  static const char* const kKeyword;
  static const char* const kCurrentKeyword;
  static const int kSyntaxMessage;

  std::string name;
  std::int32_t justification = 4;  // 0..8
  double angle = 0.0;              // degrees, 0 <= angle < 360
  double height = 0.06;            // inches
  double width = 0.008;            // inches
  double lineWidth = 0.01;         // inches

  // Kept in 0 <= angle < 360.
  void SetAngle(double degrees);
  // Negative sizes are stored as 0.
  void SetHeight(double value);
  void SetWidth(double value);
  void SetLineWidth(double value);
  // 0, 1, 2, 4, 5, 6, 7 and 8 stand as read; any other value becomes 3.
  void SetJustificationAsRead(std::int32_t value);
  bool Parse(const std::vector<std::string>& words);
  int Write(CManagedFile* file, const char* keyword) const;
  bool operator==(const TextStyle& other) const;
};

template <typename Style>
class PCBStyleList {
 public:
  using Compare = int (*)(const Style* a, const Style* b);

  PCBStyleList() = default;
  ~PCBStyleList() { DeleteAll(); }
  PCBStyleList(const PCBStyleList&) = delete;
  PCBStyleList& operator=(const PCBStyleList&) = delete;

  // Walks: First moves to the first entry, Next to the following one; both
  // answer it, null past the end.
  Style* First();
  Style* Next();
  // The entry at index, null outside the list.
  Style* At(int index) const;
  // The position of the first entry named exactly name; -1 when none.
  int IndexOf(const char* name) const;
  // Appends entry; the list owns it from now on.
  void Append(Style* entry);
  int Count() const { return static_cast<int>(m_entries.size()); }
  // Deletes every entry; no entry is current afterwards.
  void DeleteAll();
  // Deletes the entry at index (nothing outside the list); when it was
  // current no entry is current afterwards.
  void Remove(int index);

  // The current entry (one of the list's, or null).
  Style* GetCurrent() const { return m_current; }
  void SetCurrent(Style* entry) { m_current = entry; }

  // Ascending by name in byte order (or by compare): a Shell sort whose
  // gap starts at half the count and halves down to 1; entries that
  // compare equal are never swapped.
  void Sort(Compare compare = nullptr);
  // Appends a copy of every entry to other.
  void CopyTo(PCBStyleList& other) const;
  // 1 when the lists differ in count, order or any value.
  int Differs(const PCBStyleList& other) const;

  // Reads the block from its keyword line: every good entry line after it
  // (the first one empties the list); a "current" entry becomes current,
  // given out in *current too. Answers the first line not taken; *status 0
  // or the message number.
  char* ReadBlock(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status, Style** current);
  // The block line and one line per entry, current's with the "current"
  // keyword: 0 or the file's error code.
  int WriteBlock(PCBItemContext* ctx, CManagedFile* file, const Style* current) const;

 private:
  std::vector<Style*> m_entries;
  Style* m_current = nullptr;
  std::size_t m_walk = 0;
};

using GraphicStyleList = PCBStyleList<GraphicStyle>;
using TraceStyleList = PCBStyleList<TraceStyle>;
using TextStyleList = PCBStyleList<TextStyle>;

// Replaces each run of white space by one blank and drops leading and
// trailing blanks, in place (style names).
void SquashBlanks(char* text);

// The style kinds of the style box: 1 "trace", 2 "lineArc", 3 "text",
// 4 "padstack".
enum PCBStyleKindValue : std::int32_t {
  PCB_STYLE_TRACE = 1,
  PCB_STYLE_LINE_ARC = 2,
  PCB_STYLE_TEXT = 3,
  PCB_STYLE_PADSTACK = 4,
};
class PCBStyleKind : public PCBEnumValue {
 public:
  explicit PCBStyleKind(std::int32_t value = PCB_STYLE_TRACE);
};

// What the layer box lists: 1 "current" (layers), 2 "layerPairs".
enum PCBLayerChoiceValue : std::int32_t {
  PCB_LAYER_CHOICE_CURRENT = 1,
  PCB_LAYER_CHOICE_PAIRS = 2,
};
class PCBLayerChoice : public PCBEnumValue {
 public:
  explicit PCBLayerChoice(std::int32_t value = PCB_LAYER_CHOICE_CURRENT);
};

extern template class PCBStyleList<GraphicStyle>;
extern template class PCBStyleList<TraceStyle>;
extern template class PCBStyleList<TextStyle>;
