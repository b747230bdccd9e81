// The named colours, the colour definition table and the field splitter.
#include "plot/model/color_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/named_colors.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"

namespace {

// Keeps a fixed-capacity table of named colours that callers refer to by slot number, and splits
// text lines into fields. Text becomes a colour through TranslateColor, which tries the known
// names and then three integers. Add appends colours, while Change moves a caller from one slot to
// another and reuses slots whose use count has dropped to 0. Slots never move, so a number stays
// valid as an index, though its colour may be replaced once nobody uses it.
constexpr char kTooManyColors[] = "Too many colors defined.";
constexpr char kCannotTranslate[] = "Cannot translate color: '%s'\nLeaving as %s";

// Red sits in the lowest byte: 1, 2, 3 gives 1 + 512 + 196608 = 197121.
PlotRgb Rgb(int r, int g, int b) {
  return static_cast<PlotRgb>(r) + 256u * static_cast<PlotRgb>(g) + 65536u * static_cast<PlotRgb>(b);
}

int Clamp255(long v) { return static_cast<int>(std::clamp(v, 0L, 255L)); }

// The colour of text (a name or three integers) and the name a slot takes
// for it (written into nameBuf when made of numbers); false when the text
// is neither.
bool TranslateColor(const char* text, PlotRgb* value, const char** name, char* nameBuf, std::size_t bufSize) {
  if (!text) return false;
  if (LookupNamedColor(text, value, name)) return true;
  // Three integers; components outside 0..255 are held at the nearer limit
  // so that they cannot spill into the neighbouring component.
  const char* p = text;
  long parts[3];
  for (long& part : parts) {
    char* end = nullptr;
    part = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
  }
  int r = Clamp255(parts[0]), g = Clamp255(parts[1]), b = Clamp255(parts[2]);
  *value = Rgb(r, g, b);
  // The name is rebuilt from the clamped numbers, so "300 -5 20" is stored as "255 0 20" and
  // different spellings of one colour share a name. It lives in the caller's buffer and must be
  // copied to be kept.
  std::snprintf(nameBuf, bufSize, "%d %d %d", r, g, b);
  *name = nameBuf;
  return true;
}

void Warn(const char* text) { Host().MessageBoxWarning(text, nullptr); }

}  // namespace

bool LookupNamedColor(const char* text, PlotRgb* value, const char** tableName) {
  int r = 0, g = 0, b = 0;
  if (!LookupSuiteColor(text, &r, &g, &b, tableName)) return false;
  if (value) *value = Rgb(r, g, b);
  return true;
}

ColorTable::ColorTable(int cap) : capacity(cap), count(0) {
  names = static_cast<char**>(std::calloc(static_cast<std::size_t>(cap), sizeof(char*)));
  values = static_cast<PlotRgb*>(std::calloc(static_cast<std::size_t>(cap), sizeof(PlotRgb)));
  uses = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(cap), sizeof(std::int32_t)));
  // Zero capacity makes Add and Change refuse every new colour, so the missing arrays are not
  // touched.
  if (!names || !values || !uses) capacity = 0;
}

ColorTable::~ColorTable() {
  for (int i = 0; names && i < count; ++i) std::free(names[i]);
  std::free(names);
  std::free(values);
  std::free(uses);
}

const char* ColorTable::Name(int slot) const {
  return slot >= 0 && slot < count && names[slot] ? names[slot] : "";
}

PlotRgb ColorTable::Value(int slot) const { return slot >= 0 && slot < count ? values[slot] : 0; }

int ColorTable::Add(const char* text) {
  PlotRgb value = 0;
  const char* name = nullptr;
  char numbers[40];
  if (!TranslateColor(text, &value, &name, numbers, sizeof numbers)) return 0;
  // Known names are looked up before the capacity check, so a full table still finds them.
  for (int i = 0; i < count; ++i)
    if (names[i] && strcasecmp(names[i], name) == 0) return i;
  if (count >= capacity) {
    Warn(kTooManyColors);
    return 0;
  }
  char* copy = PlotStrDup(name);
  if (!copy) return 0;
  names[count] = copy;
  values[count] = value;
  uses[count] = 1;
  return count++;
}

int ColorTable::Release(int slot) {
  if (slot < 0 || slot >= count) return 1;
  if (--uses[slot] <= 0) {
    uses[slot] = 0;
    // Only the name goes; count stays, because lowering it would invalidate higher slot numbers
    // held by callers.
    std::free(names[slot]);
    names[slot] = nullptr;
  }
  return 1;
}

int ColorTable::Change(int* slot, const char* text, PlotRgb value) {
  int current = *slot;
  bool inTable = current >= 0 && current < count;
  int target = -1;
  // A value that differs from the current slot's is searched by value, otherwise the text decides.
  // Since 0 means that no value was given, black has to be asked for by text.
  if (value != 0 && (!inTable || value != values[current])) {
    for (int i = 0; i < count && target < 0; ++i)
      if (names[i] && values[i] == value) target = i;
  } else if (text) {
    if (inTable && names[current] && strcasecmp(names[current], text) == 0) {
      target = current;
    } else {
      for (int i = 0; i < count && target < 0; ++i)
        if (names[i] && strcasecmp(names[i], text) == 0) target = i;
    }
  }
  // The caller's use is given up before a slot is chosen, so that a slot it alone used can be
  // overwritten in place. The failure paths that leave the caller on its colour must add the use
  // back.
  if (inTable) --uses[current];
  if (target >= 0) {
    *slot = target;
    ++uses[target];
    return 1;
  }

  // A colour given only by its value is written as its three numbers.
  char valueText[40];
  if (!text && value != 0) {
    std::snprintf(valueText, sizeof valueText, "%u %u %u", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    text = valueText;
  }
  // The slot comes first: a full table refuses any text, colour or not.
  int chosen = -1;
  if (inTable && uses[current] <= 0) chosen = current;
  for (int i = 0; chosen < 0 && i < count; ++i)
    if (uses[i] <= 0) chosen = i;
  const bool grows = chosen < 0 && count < capacity;
  if (grows) chosen = count;
  // With no slot to be had the caller is moved to slot 0, and its use is counted there.
  if (chosen < 0) {
    Warn(kTooManyColors);
    *slot = 0;
    if (count > 0) ++uses[0];
    return 0;
  }
  PlotRgb newValue = 0;
  const char* newName = nullptr;
  char numbers[40];
  if (!TranslateColor(text, &newValue, &newName, numbers, sizeof numbers)) {
    // Nothing is written anywhere: the caller stays on its colour, and
    // learns that the text was refused.
    char message[600];
    std::snprintf(message, sizeof message, kCannotTranslate, text ? text : "", Name(current));
    Warn(message);
    if (inTable) ++uses[current];
    return 0;
  }
  char* copy = PlotStrDup(newName);
  if (!copy) {
    if (inTable) ++uses[current];
    return 0;
  }
  // The table grows only after the text was translated and its name copied, so a failure leaves no
  // half-filled slot.
  if (grows) ++count;
  std::free(names[chosen]);
  names[chosen] = copy;
  values[chosen] = newValue;
  uses[chosen] = std::max(uses[chosen], 0) + 1;
  *slot = chosen;
  return 1;
}

// Cuts text in place and stores pointers into it, so text must be writable and outlive fields.
// Blanks separate fields, and blanks around a delimiter belong to it: "a , b" has two fields,
// while "a,,b c" with a comma delimiter gives "a", "", "b" and "c".
int SplitFields(const char* delimiters, char* text, char** fields, int maxFields) {
  enum State { kInField, kAfterBlank, kAfterDelimiter };
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  int count = 0;
  auto record = [&](char* field) {
    // Fields that do not fit are still counted, so a result of maxFields or more tells the caller
    // that some were dropped. The last entry is kept for the closing null.
    if (count < maxFields - 1) fields[count] = field;
    ++count;
  };
  if (!text) text = const_cast<char*>("");
  // Trim the ends.
  while (isBlank(*text)) ++text;
  std::size_t len = std::strlen(text);
  while (len > 0 && isBlank(text[len - 1])) text[--len] = '\0';

  State state = kAfterDelimiter;
  for (char* p = text; *p; ++p) {
    if (isBlank(*p)) {
      if (state == kInField) {
        *p = '\0';
        state = kAfterBlank;
      }
    } else if (delimiters && std::strchr(delimiters, *p)) {
      if (state == kAfterDelimiter) record(p);
      *p = '\0';
      state = kAfterDelimiter;
    } else if (state != kInField) {
      record(p);
      state = kInField;
    }
  }
  // A delimiter at the end opens one more, empty field, so "a," counts 2; empty text counts 1.
  if (state != kInField) record(text + len);
  if (maxFields > 0) fields[std::min(count, maxFields - 1)] = nullptr;
  return count;
}
