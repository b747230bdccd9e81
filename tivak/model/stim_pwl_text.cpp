// The written form of a PWL stimulus and its reader. The reader takes back
// what the writer writes (and the same items spread over lines differently):
// parameter lines "+ NAME = text", points "( t, v )" with a "+" before a
// relative time, "Repeat For n" / "Repeat Forever" ... "EndRepeat" and
// "File name". A "+" at the start of a line continues the statement, ";"
// starts a comment.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/file_cache.h"
#include "plot/texts/plot_texts.h"
#include "tivak/model/eval_param.h"
#include "tivak/model/stim_pwl.h"
#include "tivak/model/stim_statement.h"

namespace {

void indent(std::string& out, int level) {
  if (level < 1) return;
  out += '+';
  out.append(static_cast<std::size_t>(3 * level), ' ');
}

// "%g", or more digits where "%g" would round the number: a saved library
// reads back the points it held.
std::string number(double v) {
  char buf[64];
  for (const char* format : {"%g", "%.15g", "%.17g"}) {
    std::snprintf(buf, sizeof buf, format, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

struct Lexer {
  const char* p;
  const char* end;
  int line;
  bool lineStart = true;

  // Skips blanks, separators, comments and the continuation marks; the
  // next significant character, or 0 at the end.
  char peek() {
    while (p < end) {
      char c = *p;
      if (c == '\n') {
        ++line;
        lineStart = true;
        ++p;
      } else if (c == '\r') {
        if (p + 1 < end && p[1] == '\n') {
          ++p;
          continue;
        }
        ++line;
        lineStart = true;
        ++p;
      } else if (c == ' ' || c == '\t' || c == ',' || c == '=') {
        ++p;
      } else if (c == ';') {
        while (p < end && *p != '\n' && *p != '\r') ++p;
      } else if (c == '+' && lineStart) {
        lineStart = false;
        ++p;
      } else if (c == '*' && lineStart) {
        // A comment line may stand between a line and its continuation.
        while (p < end && *p != '\n' && *p != '\r') ++p;
      } else {
        lineStart = false;
        return c;
      }
    }
    return 0;
  }

  // A word or number: characters up to a separator, a parenthesis or a
  // line end. A brace expression is one item, blanks included.
  std::string item() {
    peek();
    std::string out;
    if (p < end && *p == '{') {
      int depth = 0;
      while (p < end && *p != '\n' && *p != '\r') {
        if (*p == '{') ++depth;
        if (*p == '}') --depth;
        out += *p++;
        if (depth == 0) break;
      }
      return out;
    }
    while (p < end) {
      char c = *p;
      if (c == ' ' || c == '\t' || c == ',' || c == '=' || c == '(' || c == ')' || c == ';' ||
          c == '\n' || c == '\r')
        break;
      out += c;
      ++p;
    }
    return out;
  }
};

bool plainNumber(const std::string& text, double* v) {
  if (text.empty()) return false;
  char* stop = nullptr;
  errno = 0;
  double x = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return false;
  if (!std::isfinite(x)) return false;
  *v = x;
  return true;
}

}  // namespace

void stimPWL::writeList(std::string& out, const pwlElement* list, int level) {
  for (const pwlElement* e = list; e; e = e->next) {
    switch (e->type) {
      case kPwlPoints:
        for (int i = 0; i < e->pointCount; ++i) {
          if (!e->live(i)) continue;
          const pwlPoint& p = e->points[i];
          indent(out, level);
          out += "( ";
          if (p.pointFlags & kPwlPointRelative) out += '+';
          out += number(p.time);
          out += ", ";
          out += (p.pointFlags & kPwlPointText) ? p.valueText : number(p.value);
          out += " )\n";
        }
        break;
      case kPwlFile:
        indent(out, level);
        out += "File " + e->fileName + "\n";
        break;
      case kPwlRepeat:
        indent(out, level);
        out += e->count < 0 ? std::string("Repeat Forever\n") : "Repeat For " + std::to_string(e->count) + "\n";
        writeList(out, e->body, level + 1);
        indent(out, level);
        out += "EndRepeat\n";
        break;
      case kPwlEnd:
        break;
      default:
        internalError("invalid element type in output subtree");
        break;
    }
  }
}

std::string stimPWL::statementText() {
  std::string out = ".STIMULUS " + name + " PWL\n";
  for (int i = 0; i < count && i < 2; ++i) {
    const char* text = paramText(i);
    if (!text || !*text) continue;
    out += "+ ";
    out += paramName(i);
    out += " = ";
    out += text;
    out += "\n";
  }
  if (hasInitial) {
    indent(out, 1);
    out += "( 0, ";
    out += hasInitialText ? initialText : number(initialValue);
    out += " )\n";
  }
  writeList(out, elements, 1);
  return out;
}

int stimPWL::write(FileCache& out) {
  int width = out.m_lineWidth;
  out.m_lineWidth = 0;
  int r = 0;
  if (out.m_column != 0) r = out.WriteText("\n", 0);
  if (r == 0) r = out.WriteText(statementText().c_str(), 0);
  out.m_lineWidth = width;
  return r;
}

void stimPWL::readError(int line, unsigned what, const char* found,
                        const std::function<void(const std::string&, int)>& report) {
  if (!showStimMessages) return;
  char text[800];
  if (found) {
    // A long run of junk is named by its start.
    const std::string item(found, std::min<std::size_t>(std::strlen(found), 60));
    const std::string format = GetErrorText(PWL_MSG_SYNTAX_FOUND);
    std::snprintf(text, sizeof text, format.c_str(), nameText(), item.c_str(), static_cast<long>(line));
  } else {
    // The texts come one at a time from the same buffer.
    const std::string detail = GetErrorText(what);
    const std::string format = GetErrorText(PWL_MSG_SYNTAX_AT);
    std::snprintf(text, sizeof text, format.c_str(), nameText(), detail.c_str(), static_cast<long>(line));
  }
  if (report) {
    report(text, line);
  } else {
    stimShowText(text);
  }
}

int stimPWL::readBody(const char* text, std::size_t length, int firstLine,
                      const std::function<void(const std::string&, int)>& report) {
  Lexer lx{text, text + length, firstLine};
  // The lists being filled: the top level, then one per open repeat.
  struct Open {
    pwlElement* owner;  // none at the top level
    pwlElement* head = nullptr;
    pwlElement* tail = nullptr;
    int line = 0;
  };
  std::vector<Open> open;
  open.push_back({nullptr});
  bool sawInitial = false;
  bool anyItem = false;
  double newInitial = 0;
  std::string newInitialText;
  bool newInitialIsText = false;
  std::optional<std::string> factorTexts[2];
  bool factorGiven[2] = {false, false};

  // Either a detail text (what) or the item found where it does not fit.
  auto failWith = [&](int line, unsigned what, const char* found) {
    readError(line, what, found, report);
    for (Open& o : open) deleteSubtree(o.head, nameText());
    // The bodies of open repeats hang from their owners, already freed.
    return -1;
  };
  auto link = [&](pwlElement* e) {
    Open& o = open.back();
    if (o.tail) {
      o.tail->next = e;
      e->prev = o.tail;
    } else {
      o.head = e;
      e->prev = nullptr;
    }
    o.tail = e;
  };
  auto closeList = [&](Open& o) -> pwlElement* {
    pwlElement* end = new pwlElement;
    end->type = kPwlEnd;
    end->owner = o.owner;
    if (o.tail) {
      o.tail->next = end;
      end->prev = o.tail;
    } else {
      o.head = end;
    }
    o.tail = end;
    return end;
  };

  auto fail = [&](int line, const std::string& found) { return failWith(line, 0, found.c_str()); };
  auto failAt = [&](int line, unsigned what) { return failWith(line, what, nullptr); };
  for (;;) {
    char c = lx.peek();
    if (c == 0) break;
    int line = lx.line;
    if (c == '(') {
      ++lx.p;
      bool relative = false;
      if (lx.peek() == '+') {
        relative = true;
        ++lx.p;
      }
      std::string t = lx.item();
      std::string v = lx.item();
      double tv = 0;
      if (t.empty()) return failAt(line, PWL_TEXT_BAD_NUMBER);
      if (!plainNumber(t, &tv)) return fail(line, t);
      double vv = 0;
      bool isText = false;
      if (v.empty()) return failAt(line, PWL_TEXT_BAD_NUMBER);
      if (!plainNumber(v, &vv)) {
        // An expression is a whole brace pair on one line.
        if (v.front() != '{' || v.back() != '}') return fail(line, v);
        isText = true;
      }
      if (lx.peek() != ')') return failAt(line, PWL_TEXT_UNBALANCED);
      ++lx.p;
      // The first point at time 0 of the top level is the initial point.
      if (!anyItem && open.size() == 1 && !relative && tv == 0) {
        sawInitial = true;
        anyItem = true;
        newInitial = isText ? 0 : vv;
        newInitialIsText = isText;
        newInitialText = isText ? v : std::string();
        continue;
      }
      anyItem = true;
      Open& o = open.back();
      pwlElement* block = o.tail;
      if (!block || block->type != kPwlPoints || block->pointCount >= kPwlBlockSlots) {
        block = new pwlElement;
        block->type = kPwlPoints;
        block->stamp = 0;
        link(block);
      }
      pwlPoint& p = block->points[block->pointCount++];
      p.time = tv;
      p.value = vv;
      p.pointFlags = relative ? kPwlPointRelative : 0;
      if (isText) {
        p.pointFlags |= kPwlPointText;
        p.valueText = v;
      }
      continue;
    }
    if (c == ')') return failAt(line, PWL_TEXT_UNBALANCED);
    std::string word = lx.item();
    if (word.empty()) return fail(line, std::string(1, c));
    const char* w = word.c_str();
    if (!strcasecmp(w, "TIME_SCALE_FACTOR") || !strcasecmp(w, "VALUE_SCALE_FACTOR")) {
      int i = (w[0] == 'T' || w[0] == 't') ? 0 : 1;
      std::string value = lx.item();
      if (value.empty() || (value.front() == '{' && value.back() != '}'))
        return fail(line, word);
      factorTexts[i] = value;
      factorGiven[i] = true;
      continue;
    }
    anyItem = true;
    if (!strcasecmp(w, "Repeat")) {
      std::string how = lx.item();
      long n = -1;
      if (!strcasecmp(how.c_str(), "For")) {
        std::string digits = lx.item();
        char* stop = nullptr;
        errno = 0;
        n = digits.empty() ? -1 : std::strtol(digits.c_str(), &stop, 10);
        if (digits.empty()) return failAt(line, PWL_TEXT_MISSING_COUNT);
        if (*stop || errno || n < 0 || n > 2147483647L) return fail(line, digits);
      } else if (how.empty()) {
        return failAt(line, PWL_TEXT_MISSING_COUNT);
      } else if (strcasecmp(how.c_str(), "Forever")) {
        return fail(line, how);
      }
      // The list walks recurse once per level.
      if (static_cast<int>(open.size()) > kStimMaxRepeatDepth) return failAt(line, PWL_TEXT_TOO_DEEP);
      pwlElement* r = new pwlElement;
      r->type = kPwlRepeat;
      r->count = static_cast<std::int32_t>(n);
      link(r);
      open.push_back({r, nullptr, nullptr, line});
      continue;
    }
    if (!strcasecmp(w, "EndRepeat")) {
      if (open.size() == 1) return fail(line, word);
      Open body = open.back();
      open.pop_back();
      pwlElement* end = closeList(body);
      body.owner->body = body.head;
      body.head->prev = body.owner;
      body.owner->bodyEnd = end;
      continue;
    }
    if (!strcasecmp(w, "File")) {
      std::string file = lx.item();
      if (file.empty()) return fail(line, word);
      pwlElement* f = new pwlElement;
      f->type = kPwlFile;
      f->fileName = file;
      link(f);
      Open body{f};
      pwlElement* end = closeList(body);
      f->body = end;
      end->prev = f;
      f->bodyEnd = end;
      continue;
    }
    return fail(line, word);
  }
  if (open.size() > 1) return failAt(open.back().line, PWL_TEXT_MISSING_ENDREPEAT);

  // Accepted: the list replaces the stimulus's own.
  closeList(open.back());
  deleteSubtree(elements, nameText());
  elements = open.back().head;
  lastElement = open.back().tail;
  cursorElement = nullptr;
  for (int i = 0; i < 2; ++i) {
    if (factorGiven[i]) setParamText(i, factorTexts[i]);
  }
  hasInitial = 1;
  initialValue = newInitial;
  hasInitialText = newInitialIsText;
  initialText = newInitialText;
  if (newInitialIsText) {
    std::int16_t state = 0;
    double v = 0;
    if (EvalParamRef(newInitialText.c_str(), &v, &state)) initialValue = v;
  }
  (void)sawInitial;
  clearRange();
  return 0;
}
