#include "tivak/model/stim_statement.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/util/engineering_text.h"
#include "tivak/model/radix_letters.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_options.h"
#include "tivak/model/stim_pwl.h"
#include "zovad/data/value_parse.h"

namespace {

constexpr unsigned kTextInternalError = 8048;
constexpr unsigned kTextWidthRange = 8049;
constexpr unsigned kTextBadFormat = 8051;
constexpr unsigned kTextInvalidTime = 8056;
constexpr unsigned kTextMissingEndRepeat = 8130;
constexpr unsigned kTextMissingCount = 8133;
constexpr unsigned kTextObsolete = 8145;
constexpr unsigned kTextRestOfLine = 8179;
constexpr unsigned kTextRestOfStatement = 8190;
constexpr unsigned kTextNonNumericStep = 8198;
constexpr unsigned kTextSyntaxFound = 8200;
constexpr unsigned kTextSyntaxAt = 8201;
constexpr unsigned kTextUnsupported = 8202;
constexpr unsigned kTextWidthMismatch = 8227;
constexpr unsigned kTextTooDeep = 8940;
constexpr unsigned kTextBadEntry = 8941;

// Separators, parentheses and commas: what the readers skip between items.
constexpr unsigned kSkipItems = kLexBlank | kLexParen;
// Characters a number run or a value is read to.
constexpr int kRunSize = 501;
constexpr int kTokenSize = 101;

bool equalNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The string-table text id, copied (the table hands out a shared buffer).
std::string textOf(unsigned id) {
  const char* t = stimText(id);
  return t ? t : "";
}

// ---------------------------------------------------------------- writing

// Writes text and keeps the first error.
class Out {
 public:
  explicit Out(FileCache& file) : file_(file) {}
  Out& operator<<(const char* text) {
    const int rc = file_.WriteText(text, 0);
    if (rc && !error_) error_ = rc;
    return *this;
  }
  Out& operator<<(const std::string& text) { return *this << text.c_str(); }
  int error() const { return error_ ? error_ : file_.m_error; }
  FileCache& file() { return file_; }

 private:
  FileCache& file_;
  int error_ = 0;
};

std::string indent(int level) {
  if (level < 1) return std::string();
  return "+" + std::string(static_cast<std::size_t>(3 * level), ' ');
}

// A transition's value: binary digits, or with smart bus formatting
// hexadecimal where every digit is exact, else the binary digits quoted.
std::string valueText(const busValue& value, bool smart) {
  std::string buffer(static_cast<std::size_t>(value.width()) + 10 < 100 ? 100 : value.width() + 10, '\0');
  if (smart) {
    bool exact = true;
    for (int i = 0; i < value.width(); ++i)
      if (value.get(i) == BIT_R || value.get(i) == BIT_F) exact = false;
    if (exact) {
      const int flags = value.format(buffer.data(), buffer.size(), RADIX_HEX);
      if ((flags & (FORMAT_CUT | FORMAT_MIXED)) == 0) return buffer.c_str();
    }
    value.format(buffer.data(), buffer.size(), RADIX_BIN);
    return "'" + std::string(buffer.c_str()) + "'B";
  }
  value.format(buffer.data(), buffer.size(), RADIX_BIN);
  return buffer.c_str();
}

class DigitalWriter {
 public:
  // A STIM or CLOCK header declares the format "1", so its values stay one
  // binary digit: a quoted 'R'B would read back through that format as X.
  DigitalWriter(stimDigital& stim, Out& out)
      : stim_(stim), out_(out), smart_(stimOptionSmartBus() && stim.kind == kStimBus) {}

  void block(const stimBlock& b, int level) {
    // Each block starts and ends a run of its own: an assignment is left
    // out only beside one of the same loop body.
    lastAssign_ = nullptr;
    accumulated_ = 0;
    for (stimElement* el = b.first ? b.first->next : nullptr; el && el != b.last; el = el->next) entry(*el, level);
    lastAssign_ = nullptr;
    accumulated_ = 0;
  }

 private:
  static const stimElement* nextEntry(const stimElement& el) {
    for (const stimElement* n = el.next; n; n = n->next)
      if (n->kind != EK_NONE && !n->isMarker()) return n;
    return nullptr;
  }

  void entry(stimElement& el, int level) {
    switch (el.kind) {
      case EK_ASSIGN:
      case EK_INCR:
      case EK_DECR: transition(static_cast<stimTransition&>(el), level); break;
      case EK_REPEAT: repeat(static_cast<stimRepeat&>(el), level); break;
      case EK_NONE:
      case EK_END:
      case EK_BEGIN: break;
      default: stimMessage(kTextInternalError, textOf(kTextBadEntry).c_str()); break;
    }
  }

  void transition(stimTransition& t, int level) {
    if (t.kind == EK_ASSIGN && lastAssign_ && t.value.equals(lastAssign_->value)) {
      const stimElement* n = nextEntry(t);
      if (n && n->isTransition()) {
        accumulated_ += t.delta;
        return;
      }
    }
    const bool absolute = (t.flags & STIM_FLAG_ABSOLUTE_TIME) != 0;
    // An absolute time is written as the time within its own block: the
    // reader times a loop body from 0, so the whole tree's time of an entry
    // inside a loop would move it on reading back.
    double time = absolute ? t.baseTime + t.delta : t.delta + accumulated_;
    accumulated_ = 0;
    char unit = 's';
    const double step = stim_.timestep;
    if ((t.flags & STIM_FLAG_IN_CYCLES) && step > 0 && std::fabs(step) * 1e12 >= 1e-8) {
      time /= step;
      unit = 'c';
    } else {
      t.flags = static_cast<std::uint8_t>(t.flags & ~STIM_FLAG_IN_CYCLES);
    }
    std::string line = indent(level);
    if (!absolute) line += "+";
    line += EngToText(time, unit, 13);
    line += " ";
    if (t.kind == EK_INCR) line += "INCR BY ";
    if (t.kind == EK_DECR) line += "DECR BY ";
    line += valueText(t.value, smart_);
    line += "\n";
    out_ << line;
    lastAssign_ = t.kind == EK_ASSIGN ? &t : nullptr;
  }

  void repeat(stimRepeat& r, int level) {
    lastAssign_ = nullptr;
    accumulated_ = 0;
    if (r.count == 0) return;
    if (r.count < 0) {
      out_ << indent(level) + "Repeat Forever\n";
    } else {
      // The whole count in digits: a count read from the file may pass the
      // range of a long, and a cast would write a negative number that no
      // longer reads back as a count.
      char line[400];
      std::snprintf(line, sizeof line, "Repeat For %.0f\n", std::trunc(r.count));
      out_ << indent(level) + line;
    }
    block(r, level + 1);
    out_ << indent(level) + "EndRepeat\n";
  }

  stimDigital& stim_;
  Out& out_;
  bool smart_;
  const stimTransition* lastAssign_ = nullptr;
  double accumulated_ = 0;
};

const char* radixName(int radix) {
  switch (radix) {
    case RADIX_HEX: return "Hex";
    case RADIX_DEC: return "Decimal";
    case RADIX_OCT: return "Octal";
    case RADIX_BIN: return "Binary";
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- reading

// The reader's position, to look ahead and come back.
struct Mark {
  std::int32_t position;
  std::int32_t line;
};
Mark markOf(const stimLibrary& r) { return {r.m_position, r.m_line}; }
void backTo(stimLibrary& r, const Mark& m) {
  r.m_position = m.position;
  r.m_line = m.line;
}

int peekChar(stimLibrary& r) {
  const Mark m = markOf(r);
  const int c = r.readChar();
  backTo(r, m);
  return c;
}

bool atStatementEnd(int c) { return c == '\n' || c < 0; }

// Reads on to the end of the current line, leaving its line end unread.
void skipLine(stimLibrary& r) {
  for (int c = peekChar(r); !atStatementEnd(c); c = peekChar(r)) r.readChar();
}

// Reads on to the end of the statement, leaving the line end that ends it
// unread (the library reads past it).
void skipRest(stimLibrary& r) {
  for (int c = r.skipBlanks(kSkipItems); !atStatementEnd(c); c = r.skipBlanks(kSkipItems)) r.readChar();
}

class DigitalReader {
 public:
  DigitalReader(stimLibrary& r, const char* name, bool report)
      : r_(r), report_(report), stim_(std::make_unique<stimDigital>(name, kStimStim, 1)) {}

  std::unique_ptr<stimDigital> read() {
    stim_->tree.clear();
    if (header()) {
      if (stim_->kind == kStimClock) {
        skipRest(r_);
        stim_->setWidth(1);
        stim_->buildClock();
      } else {
        if (stim_->width() > 1) stim_->kind = kStimBus;
        timestepLine();
        double previous = 0;
        list(stim_->tree, previous, 0);
      }
    }
    if (stim_->tree.first && stim_->tree.first->next == stim_->tree.last) stim_->tree.reset();
    return std::move(stim_);
  }

  bool lossy() const { return lossy_; }

 private:
  const char* name() const { return stim_->nameText(); }

  void show(const std::string& text) {
    // Every message says some text was passed over or read otherwise.
    lossy_ = true;
    if (report_ && showStimMessages) r_.readerWarning(text);
  }
  // "... '%s' ... '%s' ... line" texts with a second text appended.
  void say(unsigned id, const std::string& found, unsigned tail) {
    char message[1400];
    const std::string format = textOf(id);
    if (id == kTextSyntaxFound || id == kTextSyntaxAt)
      std::snprintf(message, sizeof message, format.c_str(), name(), found.c_str(), static_cast<long>(r_.m_line));
    else
      std::snprintf(message, sizeof message, format.c_str(), name(), found.c_str(), static_cast<int>(r_.m_line));
    show(std::string(message) + (tail ? textOf(tail) : std::string()));
  }

  std::string word() {
    std::string w;
    r_.readClass(w, 512, kLexWord);
    return w;
  }

  // Width, format array and the first line's directive; false when the
  // statement ended before them.
  bool header() {
    if (atStatementEnd(r_.skipBlanks(kSkipItems))) return false;
    std::string digits;
    for (int c = peekChar(r_); c >= '0' && c <= '9' && digits.size() < 4; c = peekChar(r_))
      digits += static_cast<char>(r_.readChar());
    int width = digits.empty() ? 0 : std::stoi(digits);
    if (width < 1 || width > kStimMaxWidth) {
      width = width < 1 ? 1 : kStimMaxWidth;
      char message[512];
      std::snprintf(message, sizeof message, textOf(kTextWidthRange).c_str(), name(), kStimMaxWidth, width);
      show(message);
    }
    if (atStatementEnd(r_.skipBlanks(kSkipItems))) return false;
    // Up to width characters of the array; any but 1, 3 and 4 (a leading 0
    // asks for radix notation) make it invalid.
    std::string format;
    for (int c = peekChar(r_); c > 0 && (stimCharClass(c) & kLexValue) && static_cast<int>(format.size()) < width;
         c = peekChar(r_))
      format += static_cast<char>(r_.readChar());
    const int bits = stimFormatBits(format.c_str());
    if (bits > 0) {
      stim_->setFormat(format);
      if (bits != width) {
        char message[1024];
        std::snprintf(message, sizeof message, textOf(kTextWidthMismatch).c_str(), name(), width, format.c_str(),
                      bits);
        show(message);
      }
    } else {
      stim_->setWidth(width);
      if (format.empty() || format[0] != '0') {
        char message[512];
        std::snprintf(message, sizeof message, textOf(kTextBadFormat).c_str(), name(), width, "");
        show(message);
      }
    }
    directive();
    return true;
  }

  // ";!" on the first line: CLOCK, CLOCKP with parameters, or a radix.
  void directive() {
    const Mark start = markOf(r_);
    int c = r_.readChar();
    while (!atStatementEnd(c) && c != ';') c = r_.readChar();
    bool radixGiven = false;
    if (c == ';' && peekChar(r_) == '!') {
      r_.readChar();
      while (peekChar(r_) == ' ' || peekChar(r_) == '\t') r_.readChar();
      std::string w;
      for (c = peekChar(r_); c > 0 && (stimCharClass(c) & kLexWord) && w.size() < 10; c = peekChar(r_))
        w += static_cast<char>(r_.readChar());
      if (equalNoCase(w, "CLOCKP") || equalNoCase(w, "CLOCK")) {
        stim_->clockVariant = equalNoCase(w, "CLOCK") ? kClockFrequencyForm : kClockPeriodForm;
        stim_->buildParams(kStimClock);
        clockParameters();
      } else if (!w.empty()) {
        const int radix = RadixFromLetter(w[0]);
        if (radix) {
          stim_->displayRadix = radix;
          stim_->kind = kStimBus;
          radixGiven = true;
        }
      }
    }
    if (stim_->width() > 1 && !radixGiven) stim_->displayRadix = stimOptionBusRadix();
    backTo(r_, start);
  }

  void clockParameters() {
    int stored = 0;
    for (;;) {
      int c = peekChar(r_);
      while (c == ' ' || c == '\t') {
        r_.readChar();
        c = peekChar(r_);
      }
      if (atStatementEnd(c) || stored >= stim_->count) return;
      std::string token;
      while (!atStatementEnd(c) && c != ' ' && c != '\t') {
        token += static_cast<char>(r_.readChar());
        c = peekChar(r_);
      }
      stim_->setParam(stored++, token.c_str());
    }
  }

  void timestepLine() {
    const int c = r_.skipBlanks(kSkipItems);
    if (c != 'T' && c != 't') return;
    const Mark before = markOf(r_);
    if (!equalNoCase(word(), "TIMESTEP")) {
      backTo(r_, before);
      return;
    }
    r_.skipBlanks(kLexBlank);
    std::string value;
    r_.readClass(value, kRunSize, kLexValue);
    stim_->setTimestep(value);
  }

  // Reads command lines into block until the statement or an "E" word ends
  // them; false when the rest of the statement was skipped.
  bool list(stimBlock& block, double& previous, int depth) {
    for (;;) {
      const int c = r_.skipBlanks(kSkipItems);
      if (atStatementEnd(c)) return true;
      if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
        transition(block, previous);
        continue;
      }
      switch (std::toupper(c)) {
        case 'F':
        case 'L': {
          const std::string w = word();
          const bool known = equalNoCase(w, std::toupper(c) == 'F' ? "File" : "LABEL");
          if (known) {
            say(std::toupper(c) == 'F' ? kTextUnsupported : kTextObsolete, w, kTextRestOfLine);
            skipLine(r_);
            continue;
          }
          say(kTextSyntaxFound, w, kTextRestOfStatement);
          skipRest(r_);
          return false;
        }
        case 'R':
          if (!repeat(block, previous, depth)) return false;
          continue;
        case 'E': return true;
        default:
          lossy_ = true;
          skipRest(r_);
          return false;
      }
    }
  }

  void transition(stimBlock& block, double& previous) {
    bool relative = false;
    if (peekChar(r_) == '+') {
      r_.readChar();
      relative = true;
    }
    std::string run;
    r_.readClass(run, kRunSize, kLexValue);
    double t = 0;
    char unit = ' ';
    bool ok = ParseValueWithSuffix(run.c_str(), &t, &unit) != 0;
    // A time at or past the one that stands for "never" (an overflowing
    // 1e999 reads as it) cannot be reached.
    if (ok && (!std::isfinite(t) || !isFiniteTime(std::fabs(t)))) ok = false;
    const bool cycles = unit == 'c' || unit == 'C';
    if (ok && cycles) {
      // An empty TIMESTEP text gives no step: the writer leaves it out, so a
      // time kept in cycles on it would not read back.
      if (stim_->timestepText && !stim_->timestepText->empty())
        t *= stim_->timestep;
      else
        ok = false;
    }
    if (ok && !relative) {
      if (nearlyEqual(t, previous)) {
        if (previous > 0 && !negligible(previous)) ok = false;
      } else if (t < previous) {
        ok = false;
      }
    }
    if (!ok) {
      say(kTextSyntaxAt, textOf(kTextInvalidTime), kTextRestOfLine);
      skipLine(r_);
      return;
    }
    const double delta = relative ? t : t - previous;
    std::string w = valueWord();
    ElementKind kind = EK_ASSIGN;
    if (equalNoCase(w, "GOTO")) {
      say(kTextObsolete, w, kTextRestOfLine);
      skipLine(r_);
      return;
    }
    if (equalNoCase(w, "INCR") || equalNoCase(w, "DECR")) {
      kind = equalNoCase(w, "INCR") ? EK_INCR : EK_DECR;
      const std::string by = valueWord();
      if (!equalNoCase(by, "BY")) {
        say(kTextSyntaxFound, by, kTextRestOfLine);
        skipLine(r_);
        return;
      }
      w = valueWord();
    }
    auto* entry = new stimTransition(stim_->width(), kind);
    entry->delta = delta;
    if (!relative) entry->flags = static_cast<std::uint8_t>(entry->flags | STIM_FLAG_ABSOLUTE_TIME);
    // Kept in cycles, so that a save writes the time as it was given.
    if (cycles) entry->flags = static_cast<std::uint8_t>(entry->flags | STIM_FLAG_IN_CYCLES);
    parseValue(w, entry->value);
    if (kind != EK_ASSIGN && !entry->value.isBinary()) {
      say(kTextNonNumericStep, w, 0);
      entry->kind = EK_ASSIGN;
    }
    block.insert(entry, nullptr);
    previous = entry->endTime();
  }

  std::string valueWord() {
    // The separators before it, but not the quote a binary text opens
    // with (the quote is a separator elsewhere).
    for (int c = r_.skipBlanks(0); c > 0 && c != '\'' && (stimCharClass(c) & kSkipItems); c = r_.skipBlanks(0))
      r_.readChar();
    std::string w;
    for (int c = peekChar(r_); c > 0 && (std::isalnum(c) || c == '\''); c = peekChar(r_)) {
      if (w.size() >= kRunSize) break;
      w += static_cast<char>(r_.readChar());
    }
    return w;
  }

  void parseValue(const std::string& w, busValue& value) {
    const char* format = stim_->formatArray();
    if (!format || !*format || format[0] == '0') {
      const char* start = w.c_str();
      int length = static_cast<int>(w.size());
      int radix = ParseRadixSuffix(w.c_str(), &start, &length);
      if (radix == 0) radix = RADIX_HEX;
      const char c = length == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(*start))) : '\0';
      // A lone state letter (or 0) sets every bit to it.
      if (c == 'X' || c == 'R' || c == 'Z' || c == '0' || (c == 'F' && radix != RADIX_HEX))
        value.parseCompact(&c, radix, &c + 1);
      else
        value.parse(start, radix, start + length);
      return;
    }
    value.parseWithFormat(w.c_str(), format);
  }

  bool repeat(stimBlock& block, double& previous, int depth) {
    const std::string w = word();
    if (!equalNoCase(w, "Repeat")) {
      say(kTextSyntaxFound, w, kTextRestOfStatement);
      skipRest(r_);
      return false;
    }
    if (depth >= kStimMaxRepeatDepth) {
      say(kTextSyntaxAt, textOf(kTextTooDeep), kTextRestOfStatement);
      skipRest(r_);
      return false;
    }
    r_.skipBlanks(kSkipItems);
    const std::string how = word();
    double count = 0;
    if (equalNoCase(how, "Forever")) {
      count = -1;
    } else if (equalNoCase(how, "For")) {
      r_.skipBlanks(kSkipItems);
      std::string digits;
      r_.readClass(digits, 32, kLexDigit);
      if (digits.empty()) {
        say(kTextSyntaxAt, textOf(kTextMissingCount), kTextRestOfStatement);
        skipRest(r_);
        return false;
      }
      count = std::stod(digits);
    } else {
      say(kTextSyntaxFound, how, kTextRestOfStatement);
      skipRest(r_);
      return false;
    }
    auto* loop = new stimRepeat(stim_->width(), count);
    double inner = 0;
    const bool whole = list(*loop, inner, depth + 1);
    block.insert(loop, nullptr);
    previous = loop->endTime();
    if (!whole) return false;
    r_.skipBlanks(kSkipItems);
    if (!equalNoCase(word(), "Endrepeat")) {
      say(kTextSyntaxAt, textOf(kTextMissingEndRepeat), kTextRestOfStatement);
      skipRest(r_);
      return false;
    }
    return true;
  }

  stimLibrary& r_;
  bool report_;
  bool lossy_ = false;
  std::unique_ptr<stimDigital> stim_;
};

}  // namespace

int stimWriteAnalog(stimAnalog& stim, FileCache& file) {
  const int savedWidth = file.m_lineWidth;
  file.m_lineWidth = 5000;
  Out out(file);
  if (file.m_column != 0) out << "\n";
  out << ".STIMULUS " << stim.name << " " << stimKindRow(stim.kind).keyword << "( ";
  for (int i = 0; i < stim.count; ++i) {
    const char* text = stim.paramText(i);
    if (!text || !*text) break;
    if (stim.paramStates[static_cast<std::size_t>(i)] <= 0 && !std::strchr(text, '{')) {
      double v = 0;
      char unit = ' ';
      if (ParseValueWithSuffix(text, &v, &unit)) {
        if (unit == 'h') unit = 'H';
        const std::string normal = EngToText(v, unit, 13);
        stim.setParam(i, normal.c_str());
        text = stim.paramText(i);
      }
    }
    const std::string param = text;
    if (file.m_column + static_cast<int>(param.size()) > 70) {
      // Over the blank that followed the previous parameter, so that no
      // line ends in one.
      file.m_position -= 1;
      out << "\n+ ";
    }
    out << param << " ";
  }
  out << ")\n";
  file.m_lineWidth = savedWidth;
  return out.error();
}

int stimWriteParam(const stimParam& stim, FileCache& file) {
  if (stim.name.empty() || stim.valueText.empty()) return 0;
  Out out(file);
  out << ".STIMULUS " << stim.name << " PARAM " << stim.valueText << "\n";
  return out.error();
}

int stimWriteDigital(stimDigital& stim, FileCache& file) {
  Out out(file);
  std::string head = ".STIMULUS " + stim.name + " STIM (";
  if (stim.kind == kStimBus) {
    head += std::to_string(stim.width()) + ", ";
    head += stimOptionSmartBus() ? std::string("0") : std::string(static_cast<std::size_t>(stim.width()), '1');
    head += ")";
    if (const char* radix = radixName(stim.displayRadix)) head += std::string(" ;! ") + radix;
  } else {
    head += "1, 1)";
    if (stim.kind == kStimClock) {
      head += stim.clockVariant == kClockFrequencyForm ? " ;! CLOCK" : " ;! CLOCKP";
      // An empty text is a missing one: written as a blank it would move
      // every later parameter one slot down on reading.
      for (int i = 0; i < stim.count; ++i) {
        const char* text = stim.paramText(i);
        if (!text || !*text) break;
        head += std::string(" ") + text;
      }
    }
  }
  out << head << "\n";
  if (stim.timestepText && !stim.timestepText->empty()) out << "+ TIMESTEP = " << *stim.timestepText << "\n";
  DigitalWriter writer(stim, out);
  writer.block(stim.tree, 1);
  return out.error();
}

std::unique_ptr<stimAnalog> stimReadAnalog(stimLibrary& reader, const char* name, int kind) {
  auto stim = std::make_unique<stimAnalog>(name, kind);
  for (int i = 0; i < stim->count;) {
    if (atStatementEnd(reader.skipBlanks(kSkipItems))) break;
    std::string token;
    if (reader.readToken(token, kTokenSize) <= 0) {
      // A character no item begins with (a double quote, a closing brace):
      // passed over so that reading goes on.
      reader.readChar();
      continue;
    }
    stim->setParamText(i++, token);
  }
  return stim;
}

std::unique_ptr<stimDigital> stimReadDigital(stimLibrary& reader, const char* name, bool report, bool* lossy) {
  DigitalReader digital(reader, name, report);
  std::unique_ptr<stimDigital> made = digital.read();
  if (lossy) *lossy = digital.lossy();
  return made;
}

int stimWriteStatement(stimBase& entry, FileCache& target) {
  switch (entry.kind) {
    case kStimExp:
    case kStimPulse:
    case kStimSffm:
    case kStimSin:
      if (auto* a = dynamic_cast<stimAnalog*>(&entry)) return stimWriteAnalog(*a, target);
      break;
    case kStimParamKind:
      if (auto* p = dynamic_cast<stimParam*>(&entry)) return stimWriteParam(*p, target);
      break;
    case kStimPwl:
      if (auto* w = dynamic_cast<stimPWL*>(&entry)) return w->write(target);
      break;
    case kStimClock:
    case kStimStim:
    case kStimBus:
      if (auto* d = dynamic_cast<stimDigital*>(&entry)) return stimWriteDigital(*d, target);
      break;
    default: break;
  }
  return 0;
}

std::vector<std::unique_ptr<stimBase>> stimReadStatement(stimLibrary& library, const char* name, int kind,
                                                         bool* lossy) {
  if (lossy) *lossy = false;
  std::vector<std::unique_ptr<stimBase>> made;
  switch (kind) {
    case kStimExp:
    case kStimPulse:
    case kStimSffm:
    case kStimSin: made.push_back(stimReadAnalog(library, name, kind)); break;
    case kStimPwl:
      if (auto w = stimReadPWL(library, name)) made.push_back(std::move(w));
      break;
    case kStimStim: made.push_back(stimReadDigital(library, name, true, lossy)); break;
    default: break;
  }
  return made;
}
