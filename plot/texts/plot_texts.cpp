// Error texts, range texts, axis value texts, unit letters, number trimming
// and the message buffer.
#include "plot/texts/plot_texts.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "common/engformat.h"
#include "platform/kernel/strings.h"
#include "plot/model/axis_ticks.h"
#include "plot/model/color_names.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"

namespace {

// Turns string-table numbers, axis values and typed ranges into short texts, and gathers report
// lines until one box shows them. Two file-wide buffers hold the state: one the last string-table
// text, the other the report. The range messages use the first as a printf format, so the strings'
// placeholders must match the arguments given here. The report grows at a moving position, and
// MessageBufferShow hands it to the host and starts it afresh.
constexpr int kErrorTextRoom = 1024;
char g_errorText[kErrorTextRoom];

struct MessageBuffer {
  char text[kMessageBufferSize] = {};
  int position = 0;  // where the next text goes; the text ends there
};
MessageBuffer g_messages;

// A range message with the whole text; the text is cut to what the
// message room holds.
void RangeMessage(unsigned id, const char* text, int count = -1) {
  char message[kRangeTextRoom + 200];
  // A negative count means the message takes the text alone; otherwise the string must have %d
  // before %s.
  if (count >= 0)
    std::snprintf(message, sizeof message, GetErrorText(id), count, text);
  else
    std::snprintf(message, sizeof message, GetErrorText(id), text);
  ShowMessage(message);
}

}  // namespace

const char* GetErrorText(unsigned id) {
  if (LoadString(nullptr, id, g_errorText, kErrorTextRoom) == 0)
    std::snprintf(g_errorText, kErrorTextRoom, "Error text not found. Error #=%d", static_cast<int>(id));
  return g_errorText;
}

// The checks run in order and the first failure gives the only message; unit is written only on
// success.
int ParseRangePair(const char* text, double* low, double* high, char* unit) {
  if (!text) text = "";
  // The split gets a writable copy, so the messages can still quote the text as typed. Each
  // parenthesis is tested on its own: "(1, 5" reads like "1, 5".
  std::string copy(text);
  if (!copy.empty() && copy.front() == '(') copy.front() = ' ';
  if (!copy.empty() && copy.back() == ')') copy.pop_back();
  char* fields[4];
  int count = SplitFields(",", copy.data(), fields, 4);
  // The range is read in a room of kRangeTextRoom characters: a longer
  // text is refused as a range that does not read.
  if (count != 2) {
    RangeMessage(kTextRangeCount, text, count);
    return 0;
  }
  if (std::strlen(text) >= static_cast<std::size_t>(kRangeTextRoom)) {
    RangeMessage(kTextRangeFirst, text);
    return 0;
  }
  char unitLow = ' ', unitHigh = ' ';
  if (!Host().ParseValueWithSuffix(fields[0], low, &unitLow)) {
    RangeMessage(kTextRangeFirst, text);
    return 0;
  }
  if (!Host().ParseValueWithSuffix(fields[1], high, &unitHigh)) {
    RangeMessage(kTextRangeSecond, text);
    return 0;
  }
  // Only equality is refused: "5, 1" passes with low 5 and high 1.
  if (*low == *high) {
    ShowMessage(GetErrorText(kTextRangeEqual));
    return 0;
  }
  *unit = unitLow == unitHigh ? unitLow : 'x';
  return 1;
}

// On a linear axis from -2 to 0.5 each value is scaled by 2, so the labels share one scale.
void AxisValueText(const PlotAxis& axis, double value, int precision, char* buffer) {
  double magnitude =
      axis.logScale == 1 ? std::fabs(value) : std::fmax(std::fabs(axis.worldStart), std::fabs(axis.worldEnd));
  FormatEngineering(value, magnitude, axis.unit, precision, buffer);
}

void AxisTickLabelText(const PlotAxis& axis, int tick, int precision, char* buffer) {
  AxisValueText(axis, AxisTickValue(axis, tick), precision, buffer);
}

// The first letter decides before whole names are compared; an empty name falls through to 'x'.
char VariableUnitLetter(const char* name) {
  if (!name) return 'x';
  char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (first == 'V') return 'V';
  if (first == 'I') return 'A';
  if (strncasecmp(name, "PD(", 3) == 0) return 'W';
  if (strcasecmp(name, "Time") == 0) return 's';
  if (strcasecmp(name, "Frequency") == 0) return 'H';
  return 'x';
}

int TrimNumberZeros(char* text) {
  std::size_t len = std::strlen(text);
  if (len > static_cast<std::size_t>(kTrimTextRoom)) return -1;
  std::size_t i = 0;
  while (text[i] == ' ') ++i;
  if (text[i] == '-' || text[i] == '+') ++i;
  while (std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // Without a point nothing is trimmed: "100" stays and answers 3.
  if (text[i] != '.') return static_cast<int>(i);
  std::size_t point = i++;
  while (std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t end = i;  // the digits end here; the rest is kept
  // For "1.2500e3" the digits end at 6 and keep drops to 4, so "e3" moves there and the answer is
  // 4. For "3.000" keep reaches the place after the point, and the point goes too.
  std::size_t keep = end;
  while (keep > point + 1 && text[keep - 1] == '0') --keep;
  if (keep == point + 1) keep = point;
  std::memmove(text + keep, text + end, len - end + 1);
  return static_cast<int>(keep);
}

int MessageBufferVPrintf(const char* format, va_list args) {
  MessageBuffer& b = g_messages;
  // One character stays reserved for the terminator: at position 500 the room is 11.
  int room = kMessageBufferSize - 1 - b.position;
  if (room <= 0) {
    b.text[0] = '+';
    b.text[1] = ' ';
    return 0;
  }
  int produced = std::vsnprintf(b.text + b.position, static_cast<std::size_t>(room) + 1, format, args);
  if (produced < 0) return 0;
  // An exact fit is not marked; the next append finds no room and marks it. The mark overwrites
  // the report's first two characters, and a cut text still answers its full length.
  if (produced > room) {
    // Cut: the report is marked as incomplete at once.
    b.position = kMessageBufferSize - 1;
    b.text[0] = '+';
    b.text[1] = ' ';
  } else {
    b.position += produced;
  }
  return produced;
}

int MessageBufferPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = MessageBufferVPrintf(format, args);
  va_end(args);
  return n;
}

int MessageBufferShow() {
  int answer = Host().MessageBoxInfo("Zovad", g_messages.text, nullptr);
  // Emptied only after the box returns, because the box is given the buffer itself.
  g_messages.position = 0;
  g_messages.text[0] = '\0';
  return answer;
}

const char* MessageBufferText() { return g_messages.text; }
