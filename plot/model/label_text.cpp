// Writing and reading the label text form.
#include "plot/model/label_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "plot/model/labels.h"

namespace {

// What a kind's block holds after its start point.
bool HasEndPoint(int type) {
  // A text is missing here because its block has a TEXT line instead. ReadKindLines expects
  // END_POINT for each other kind it can be given, so the two must agree.
  return type == kLabelBox || type == kLabelLine || type == kLabelPolyline || type == kLabelArrow ||
         type == kLabelCircle || type == kLabelEllipse || type == kLabelCursorPoint || type == kLabelItemBox9;
}

const char* TypeName(int type) { return type == kLabelItemBox9 ? LabelKindName(kLabelBox) : LabelKindName(type); }

void AppendFormat(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string* out, const char* format, ...) {
  // Long enough for the number lines: two coordinates of 11 characters after START_POINT make 37
  // characters. Texts of unknown length are appended directly in LabelToText and do not pass
  // through this buffer.
  char line[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out->append(line);
}

// The lines of a text, LF or CRLF.
class Lines {
 public:
  explicit Lines(const char* at) : at_(at) {}
  // The next line without its end; false at the end of the text.
  bool Next(std::string* line) {
    if (!at_ || !*at_) return false;
    const char* end = std::strchr(at_, '\n');
    // A last line without a line end is still delivered. The position then moves to the
    // terminating zero, so the next call returns false.
    std::size_t n = end ? static_cast<std::size_t>(end - at_) : std::strlen(at_);
    line->assign(at_, n);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    at_ = end ? end + 1 : at_ + n;
    return true;
  }

 private:
  const char* at_;
};

// The rest of line after keyword (compared without regard to case), or
// null when the line does not begin with it.
const char* After(const std::string& line, const char* keyword) {
  const std::size_t n = std::strlen(keyword);
  if (line.size() < n || strncasecmp(line.c_str(), keyword, n) != 0) return nullptr;
  // Points into line's own buffer, so it is valid until line is changed or read into again.
  return line.c_str() + n;
}

bool ReadInt(const char** at, std::int32_t* value) {
  char* end;
  errno = 0;
  const long v = std::strtol(*at, &end, 10);
  // Rejects a missing number, one too large for long, and, where long has 64 bits, one that does
  // not fit 32 bits. On failure neither *at nor *value changes.
  if (end == *at || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(v);
  *at = end;
  return true;
}

// "KEYWORD x, y".
bool ReadPoint(const std::string& line, const char* keyword, std::int32_t* x, std::int32_t* y) {
  const char* at = After(line, keyword);
  if (!at || !ReadInt(&at, x)) return false;
  while (*at == ' ') ++at;
  // Spaces before the comma are skipped by the loop above and those after it by strtol, so "12 ,
  // 7" reads as 12 and 7. Whatever follows the second number is ignored.
  if (*at++ != ',') return false;
  return ReadInt(&at, y);
}

int TypeFromName(const char* name) {
  // Runs over the kinds that have a keyword. The point mark must stay out of this range: its name
  // is null, which strcasecmp cannot take.
  for (int type = kLabelText; type <= kLabelCursorPoint; ++type)
    if (strcasecmp(name, LabelKindName(type)) == 0) return type;
  return 0;
}

// The lines a kind adds after its start point.
bool ReadKindLines(Lines* lines, LabelItem* item) {
  std::string line;
  if (item->type == kLabelText) {
    // "TEXT " with nothing after it is accepted as an empty text; a missing line or another
    // keyword fails the block.
    const char* text = lines->Next(&line) ? After(line, "TEXT ") : nullptr;
    if (!text) return false;
    item->text.assign(text, std::min(std::strlen(text), kLabelItemTextLimit));
    return true;
  }
  if (!lines->Next(&line) || !ReadPoint(line, "END_POINT ", &item->endX, &item->endY)) return false;
  if (item->type == kLabelPolyline) {
    const char* at = lines->Next(&line) ? After(line, "ID ") : nullptr;
    return at && ReadInt(&at, &item->groupId);
  }
  if (item->type == kLabelEllipse) {
    const char* at = lines->Next(&line) ? After(line, "INCLINATION ") : nullptr;
    if (!at) return false;
    char* end;
    const double v = std::strtod(at, &end);
    // strtod also reads words such as "inf" and "nan", so the result must be finite as well as
    // present.
    if (end == at || !std::isfinite(v)) return false;
    item->inclination = v;
  }
  return true;
}

}  // namespace

void LabelToText(const LabelItem& item, std::string* out) {
  const char* name = TypeName(item.type);
  out->append("BEGIN LABEL\n");
  out->append("TYPE ").append(name ? name : "").append("\n");
  // The lines are read back by position, so their order here must match LabelFromText and
  // ReadKindLines: start point, then text or end point, then id or inclination.
  AppendFormat(out, "START_POINT %d, %d\n", item.startX, item.startY);
  if (item.type == kLabelText) out->append("TEXT ").append(item.text).append("\n");
  if (HasEndPoint(item.type)) AppendFormat(out, "END_POINT %d, %d\n", item.endX, item.endY);
  if (item.type == kLabelPolyline) AppendFormat(out, "ID %d\n", item.groupId);
  if (item.type == kLabelEllipse) AppendFormat(out, "INCLINATION %.15g\n", item.inclination);
  out->append("END LABEL\n");
}

int LabelFromText(const char* text, LabelItem* item) {
  *item = LabelItem();
  // TYPE is looked for at the start of a line, so at least one line must precede it. The BEGIN
  // LABEL line itself is not checked, and stepping over the line feed puts the reader on the TYPE
  // line.
  const char* type = text ? std::strstr(text, "\nTYPE ") : nullptr;
  if (!type) return 0;
  Lines lines(type + 1);
  std::string line;
  lines.Next(&line);
  item->type = TypeFromName(line.c_str() + 5);
  if (!lines.Next(&line) || !ReadPoint(line, "START_POINT ", &item->startX, &item->startY)) return 0;
  // Here type is 0, which tells an unknown kind from a malformed block of a known kind, where type
  // keeps its value.
  if (item->type == 0) return 0;
  return ReadKindLines(&lines, item) ? 1 : 0;
}
