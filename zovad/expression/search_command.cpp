// Reading and running search commands (see the header).
#include "zovad/expression/search_command.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "zovad/data/value_parse.h"
#include "zovad/expression/search_functions.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Reads a search text token by token and runs it against one trace. SearchCommandRunOver strips
// the blanks and hands the text to a SearchRun, whose Run loop stores settings tokens in settings_
// and sends function tokens to the scans. A found point becomes the current point, from which
// later functions and relative values are measured. A Search token resets the settings but keeps
// that point. The first function that finds nothing ends the run, and the caller's point is
// overwritten only when the result is found.
constexpr double kNoValue = 1e31;
constexpr double kKnownLimit = 9e30;  // a current value at most this is known
// CountOf lowers larger counts to these limits instead of refusing them, so "#5000#" works as
// 1000.
constexpr int kMaxConsecutive = 1000;
constexpr int kMaxRepeat = 10000;

// The order matters: Run takes the kinds before Level as settings and the rest as functions to
// run. A new settings kind has to go before Level.
enum class TokenKind { Search, Direction, Consecutive, Range, Start, Repeat, Level, Slope, Peak, Trough, Max, Min, XValue, Point };

struct Token {
  TokenKind kind;
  std::string text;  // a group's contents, a function's argument, a direction's text
  std::size_t end;   // the position after the token
};

struct FunctionKeyword {
  const char* keyword;
  TokenKind kind;
  // Whether a "(" directly after the keyword opens its argument. The argument may be left out; the
  // token's text is then empty.
  bool argument;
};

// The function keywords in the order they are tried.
constexpr FunctionKeyword kFunctions[] = {
    {"LEvel", TokenKind::Level, true}, {"SLope", TokenKind::Slope, true},   {"PEak", TokenKind::Peak, false},
    {"TRough", TokenKind::Trough, false}, {"MAx", TokenKind::Max, false},   {"MIn", TokenKind::Min, false},
    {"XValue", TokenKind::XValue, true}, {"POint", TokenKind::Point, false}, {"Search", TokenKind::Search, false},
};

// The end of a parenthesis group opened at open (nesting), or npos.
std::size_t GroupClose(const std::string& s, std::size_t open) {
  // Both callers pass the position of a "(", so depth is 1 after the first character and only the
  // matching ")" brings it back to 0. In "(1,(2))" that is the last character.
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// The next "/" at or after from outside parentheses, or npos.
std::size_t SlashClose(const std::string& s, std::size_t from) {
  // A slash within parentheses belongs to the value, so "/(a/b)/" yields "(a/b)". A ")" with no
  // opening one is passed over and does not make depth negative.
  int depth = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && depth > 0) --depth;
    if (s[i] == '/' && depth == 0) return i;
  }
  return std::string::npos;
}

// A group from p whose contents end at close (exclusive) and whose token
// ends after close; false when it is not closed.
bool Group(const std::string& s, std::size_t p, std::size_t close, TokenKind kind, Token* token) {
  // Callers pass the result of their search for the closing character unchecked, so the unclosed
  // case is caught here for them.
  if (close == std::string::npos) return false;
  *token = {kind, s.substr(p + 1, close - p - 1), close + 1};
  return true;
}

// SearchTokenRead calls this only for "#", "(", "/" or a digit, so what is left after the three
// tests is a repeat count such as "3:". The text before the colon is not checked here; CountOf
// judges it later.
bool GroupToken(const std::string& s, std::size_t p, Token* token) {
  const char c = s[p];
  if (c == '#') return Group(s, p, s.find('#', p + 1), TokenKind::Consecutive, token);
  if (c == '(') return Group(s, p, GroupClose(s, p), TokenKind::Range, token);
  if (c == '/') return Group(s, p, SlashClose(s, p + 1), TokenKind::Start, token);
  const std::size_t colon = s.find(':', p);
  if (colon == std::string::npos) return false;
  *token = {TokenKind::Repeat, s.substr(p, colon - p), colon + 1};
  return true;
}

// The first keyword of the table that matches wins. For "le(50%)" the match length is 2, the
// character after it is "(", and the token's text becomes "50%".
bool FunctionToken(const std::string& s, std::size_t p, Token* token) {
  for (const FunctionKeyword& f : kFunctions) {
    const int length = KeywordAbbrevMatch(s.c_str() + p, f.keyword);
    if (length == 0) continue;
    const std::size_t after = p + static_cast<std::size_t>(length);
    *token = {f.kind, "", after};
    // A "(" after a function without argument is not consumed here; the next read takes it as a
    // range group.
    if (!f.argument || after >= s.size() || s[after] != '(') return true;
    return Group(s, after, GroupClose(s, after), f.kind, token);
  }
  return false;
}

// Reads the token at p; false when the text there is not a token.
bool SearchTokenRead(const std::string& s, std::size_t p, bool beforeFirstSearch, Token* token) {
  bool read = false;
  const char* at = s.c_str() + p;
  int length = 0;
  // Until a Search has been read, "s" must mean Search, so it is tried before everything else.
  // Afterwards Search comes last in kFunctions: in "ssl" the first "s" is the Search and "sl" is
  // read as slope.
  if (beforeFirstSearch && (length = KeywordAbbrevMatch(at, "Search")) > 0) {
    *token = {TokenKind::Search, "", p + static_cast<std::size_t>(length)};
    read = true;
  } else if ((length = std::max(KeywordAbbrevMatch(at, "Forward"), KeywordAbbrevMatch(at, "Backward"))) > 0) {
    *token = {TokenKind::Direction, s.substr(p, static_cast<std::size_t>(length)), p + static_cast<std::size_t>(length)};
    read = true;
  } else if (s[p] == '#' || s[p] == '(' || s[p] == '/' || std::isdigit(static_cast<unsigned char>(s[p]))) {
    read = GroupToken(s, p, token);
  } else {
    read = FunctionToken(s, p, token);
  }
  // The length limit covers the whole token with its delimiters, so 134 characters still pass and
  // 135 do not.
  return read && token->end - p < kSearchTokenRoom;
}

// Positive or Negative written out or abbreviated; either otherwise.
int SenseOf(const std::string& text) {
  // The whole text has to match: "pos" matches 3 of 3 characters and is positive, "posx" matches 3
  // of 4 and falls back to either. The n > 0 test is needed because an empty text matches 0
  // characters, which would equal n.
  const int n = static_cast<int>(text.size());
  if (n > 0 && KeywordAbbrevMatch(text.c_str(), "Positive") == n) return kSensePositive;
  if (n > 0 && KeywordAbbrevMatch(text.c_str(), "Negative") == n) return kSenseNegative;
  return kSenseEither;
}

// The buffer is large enough for a format with one %s and no other conversion: the two characters
// of the %s leave room, and the argument's length is added in full.
std::string Formatted(const char* format, const std::string& argument) {
  std::vector<char> buffer(std::string(format).size() + argument.size() + 1);
  std::snprintf(buffer.data(), buffer.size(), format, argument.c_str());
  return buffer.data();
}

enum class StartMode { First, Last, XValue, Current };

// The settings of one command.
struct Settings {
  // 1 or -1; it is added directly to point indices, so no other value will do.
  int direction = 1;
  StartMode mode = StartMode::Current;
  double startX = 0;
  int consecutive = 1;
  // Starts as the window built by Defaults. Range groups can only narrow it.
  SearchWindow window{};
  int repeat = 1;
};

// The state of one run of SearchCommandRun.
class SearchRun {
 public:
  SearchRun(std::string* text, const SearchTrace& trace, const SearchExtent& extent, const SearchRequest& request,
            double x, double y)
      : text_(text), trace_(trace), extent_(extent), request_(request), currentX_(x), currentY_(y),
        start_(request.startIndex) {}

  int Run(int* consumed);
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  int Index() const { return index_; }

 private:
  Settings Defaults() const;
  int SyntaxError(std::size_t bad, int* consumed);
  // Applies a settings token; false when the operation must return at once.
  bool Apply(const Token& token);
  void ApplyRange(const std::string& fields);
  // Reads a count of #n# or n:; 0 when it is below 1 or no number.
  int CountOf(const std::string& text, int most) const;
  int StartPoint() const;
  // Runs the function token with its repetitions; 1 found.
  int RunFunction(const Token& token);
  int RunOnce(const Token& token, const SearchScan& scan, SearchFound* found) const;
  double Value(const std::string& text, bool isX, int startPoint) const;

  std::string* text_;
  const SearchTrace trace_;
  const SearchExtent extent_;
  // Held by reference, so the caller's request has to outlive the run.
  const SearchRequest& request_;
  double currentX_, currentY_;
  // The current point's index, negative while there is none. It moves on only after a function has
  // completed all its repetitions.
  int start_;
  int index_ = 0;
  std::size_t commandStart_ = 0;  // where the current command (or the text) starts
  Settings settings_;
  // The outcome so far. It is returned as it stands when a settings token stops the run, so an
  // earlier found point still counts.
  int result_ = kSearchNotFound;
};

Settings SearchRun::Defaults() const {
  Settings s;
  // Without a current point there is nothing to continue from, so the search begins at the first
  // point of the window.
  s.mode = start_ < 0 ? StartMode::First : StartMode::Current;
  double lo = extent_.xmin, hi = extent_.xmax;
  // The request's bounds may come in either order and are cut to the trace: 5 and 2 on an extent
  // of 0 to 10 give the window 2 to 5. The y side is the full extent.
  if (request_.windowLow != 0 || request_.windowHigh != 0) {
    lo = std::max(lo, std::min(request_.windowLow, request_.windowHigh));
    hi = std::min(hi, std::max(request_.windowLow, request_.windowHigh));
  }
  s.window = {lo, hi, extent_.ymin, extent_.ymax};
  return s;
}

// Cuts the caller's text itself and quotes it from the current command's start. For "spx;q" the
// bad place is 1, the text becomes "spx", the message quotes "spx" and consumed is 3.
int SearchRun::SyntaxError(std::size_t bad, int* consumed) {
  std::string& s = *text_;
  std::size_t cut = s.find_first_of("!;", bad);
  if (cut == std::string::npos) cut = s.size();
  s.resize(cut);
  ShowMessage(Formatted(GetErrorText(kTextSearchInvalid), s.substr(commandStart_, cut - commandStart_)).c_str());
  *consumed = static_cast<int>(cut);
  return kSearchSyntaxError;
}

int SearchRun::CountOf(const std::string& text, int most) const {
  double value = 0;
  char unit = ' ';
  // Written as a negated comparison so that a NaN is refused as well.
  if (!ParseValueWithSuffix(text.c_str(), &value, &unit) || !(value >= 1)) return 0;
  // Comparing with most before the cast keeps the conversion within the range of int. A fraction
  // is dropped, so 2.7 counts as 2.
  return value >= most ? most : static_cast<int>(value);
}

// The fields are x low, x high, y low and y high; those left off the end keep kNoValue and leave
// their border alone. On an x extent of 0 to 20, "(10%,50%)" sets x to 2 and 10.
void SearchRun::ApplyRange(const std::string& fields) {
  double v[4] = {kNoValue, kNoValue, kNoValue, kNoValue};
  std::size_t from = 0;
  for (int k = 0; k < 4 && from <= fields.size(); ++k) {
    std::size_t comma = fields.find(',', from);
    if (comma == std::string::npos) comma = fields.size();
    const bool isX = k < 2;
    // No current value is offered here, so a field starting with ".+" or ".-" is handed to the
    // goal's expressions instead of being taken relative to the current point.
    v[k] = SearchValueParse(fields.substr(from, comma - from), isX ? extent_.xmin : extent_.ymin,
                            isX ? extent_.xmax : extent_.ymax, false, 0, request_.goal);
    from = comma + 1;
  }
  auto given = [](double value) { return value <= kKnownLimit; };
  for (int k = 0; k < 4; k += 2) {
    // Only a pair with both ends given can be put in order; an open end has no value to compare.
    if (given(v[k]) && given(v[k + 1]) && v[k] > v[k + 1]) std::swap(v[k], v[k + 1]);
  }
  SearchWindow& w = settings_.window;
  if (given(v[0])) w.xlo = std::max(w.xlo, v[0]);
  if (given(v[1])) w.xhi = std::min(w.xhi, v[1]);
  if (given(v[2])) w.ylo = std::max(w.ylo, v[2]);
  if (given(v[3])) w.yhi = std::min(w.yhi, v[3]);
}

bool SearchRun::Apply(const Token& token) {
  switch (token.kind) {
    case TokenKind::Search:
      // start_ and the current point are not part of the settings, so a second command goes on
      // from where the first one ended.
      settings_ = Defaults();
      break;
    case TokenKind::Direction:
      if (token.text[0] == 'B' || token.text[0] == 'b') settings_.direction = -1;
      break;
    case TokenKind::Start: {
      const std::string& v = token.text;
      if (v == "^" || v == "B" || v == "b") {
        settings_.mode = StartMode::First;
      } else if (v == "$" || v == "E" || v == "e") {
        settings_.mode = StartMode::Last;
      } else {
        settings_.mode = StartMode::XValue;
        settings_.startX = SearchValueParse(v, extent_.xmin, extent_.xmax, false, 0, request_.goal);
      }
      break;
    }
    case TokenKind::Consecutive: {
      const int n = CountOf(token.text, kMaxConsecutive);
      // A bad consecutive count ends the whole run, while a bad repeat count below only shows its
      // message and leaves the previous count in force.
      if (n == 0) {
        ShowMessage(GetErrorText(kTextSearchConsecutive));
        return false;
      }
      settings_.consecutive = n;
      break;
    }
    case TokenKind::Repeat: {
      const int n = CountOf(token.text, kMaxRepeat);
      if (n == 0) ShowMessage(GetErrorText(kTextSearchRepeat));
      else settings_.repeat = n;
      break;
    }
    case TokenKind::Range:
      ApplyRange(token.text);
      break;
    default:
      assert(false && "function tokens are run, not applied");
  }
  return true;
}

// Needs at least one point, which RunFunction checks first; with none the clamp at the end would
// get an upper bound below its lower one.
int SearchRun::StartPoint() const {
  const SearchTrace& t = trace_;
  const SearchWindow& w = settings_.window;
  // Only x is compared with the window here. The y borders are left to the scans.
  auto inX = [&](int i) { return t.Present(i) && t.x[i] >= w.xlo && t.x[i] <= w.xhi; };
  switch (settings_.mode) {
    case StartMode::First:
      for (int i = 0; i < t.n; ++i)
        if (inX(i)) return i;
      return t.n - 1;
    case StartMode::Last:
      for (int i = t.n - 1; i >= 0; --i)
        if (inX(i)) return i;
      return 0;
    case StartMode::XValue: {
      // Looks for the segment that holds the value, on rising or falling x. The segments are half
      // open, so with x = 0, 1, 2 a start of 1 gives index 1, not 0. If no segment holds it the
      // last point is taken, and a missing point is left backwards.
      const double s = settings_.startX;
      int i = 0;
      while (i < t.n - 1 && !((t.x[i] <= s && s < t.x[i + 1]) || (s <= t.x[i] && t.x[i + 1] < s))) ++i;
      if (i >= t.n - 1) i = t.n - 1;
      while (i > 0 && !t.Present(i)) --i;
      return i;
    }
    case StartMode::Current:
      break;
  }
  // Begins one step past the current point so that it is not offered again. The clamp handles a
  // step off the end: from the last point forwards it stays on the last point.
  int i = start_ + settings_.direction;
  while (t.Inside(i) && !t.Present(i)) i += settings_.direction;
  return std::clamp(i, 0, t.n - 1);
}

double SearchRun::Value(const std::string& text, bool isX, int startPoint) const {
  double current = isX ? currentX_ : currentY_;
  const TraceValueBlock values = isX ? TraceValueBlock(trace_.x) : trace_.y;
  // When the current point is unknown, the point where the scan starts takes its place, so a
  // relative value such as ".+2" can still be worked out.
  if (current > kKnownLimit && trace_.Present(startPoint)) current = values[startPoint];
  const bool hasCurrent = current <= kKnownLimit;
  return isX ? SearchValueParse(text, extent_.xmin, extent_.xmax, hasCurrent, current, request_.goal)
             : SearchValueParse(text, extent_.ymin, extent_.ymax, hasCurrent, current, request_.goal);
}

int SearchRun::RunOnce(const Token& token, const SearchScan& scan, SearchFound* found) const {
  const SearchTrace& t = trace_;
  const SearchWindow& w = settings_.window;
  switch (token.kind) {
    case TokenKind::Level: {
      // "50%,p" splits into the level "50%" and the positive sense. Without a comma, substr up to
      // npos takes the whole text and either sense will do.
      const std::size_t comma = token.text.find(',');
      const std::string level = token.text.substr(0, comma);
      const int sense = comma == std::string::npos ? kSenseEither : SenseOf(token.text.substr(comma + 1));
      return SearchLevel(t, w, scan, Value(level, false, scan.start), sense, currentX_, currentY_, found);
    }
    case TokenKind::Slope:
      return SearchSlope(t, w, scan, SenseOf(token.text), found);
    case TokenKind::Peak:
    case TokenKind::Trough:
      return SearchPeak(t, w, scan, token.kind == TokenKind::Peak, found);
    case TokenKind::Max:
    case TokenKind::Min:
      // Direction, start and consecutive count play no part here: the extreme is taken over the
      // whole window.
      return SearchExtreme(t, w, token.kind == TokenKind::Max, found);
    case TokenKind::XValue:
      return SearchXValue(t, Value(token.text, true, scan.start), found);
    case TokenKind::Point:
      return SearchPoint(t, scan, currentX_, found);
    default:
      return 0;
  }
}

int SearchRun::RunFunction(const Token& token) {
  if (trace_.n < 1) return 0;
  // A maximum or minimum does not depend on the start, so repeating it would only give the same
  // point again.
  const bool once = token.kind == TokenKind::Max || token.kind == TokenKind::Min;
  const int runs = once ? 1 : settings_.repeat;
  const int dir = settings_.direction;
  SearchScan scan{StartPoint(), dir, settings_.consecutive, settings_.mode == StartMode::Current};
  SearchFound found{};
  for (int r = 0; r < runs; ++r) {
    if (r > 0) {
      // The next run starts one step on from the point just found.
      int next = found.index + dir;
      // Running off the trace here ends the repetitions but still counts as found, with the last
      // point reached. A repetition that does run and finds nothing makes the whole function fail.
      if (!trace_.Inside(next)) break;
      while (trace_.Inside(next) && !trace_.Present(next)) next += dir;
      scan = {std::clamp(next, 0, trace_.n - 1), dir, settings_.consecutive, true};
    }
    if (!RunOnce(token, scan, &found)) return 0;
    // Updated inside the loop because the next repetition measures relative values, and compares
    // level crossings, against the point just found.
    currentX_ = found.x;
    currentY_ = found.y;
    index_ = found.index;
  }
  // With an index of 0 or more here, the Defaults of the next Search token choose
  // StartMode::Current.
  start_ = index_;
  return 1;
}

int SearchRun::Run(int* consumed) {
  const std::string& s = *text_;
  bool seenSearch = false, pending = false;
  std::size_t p = 0;
  settings_ = Defaults();
  while (p < s.size() && s[p] != '!') {
    Token token;
    if (!SearchTokenRead(s, p, !seenSearch, &token)) return SyntaxError(p, consumed);
    const std::size_t at = p;
    p = token.end;
    // Text before the first Search still has to consist of valid tokens; one that cannot be read
    // has already led to the syntax error above.
    if (!seenSearch && token.kind != TokenKind::Search) continue;  // read and ignored
    if (token.kind == TokenKind::Search) {
      seenSearch = pending = true;
      commandStart_ = at;
    }
    if (token.kind < TokenKind::Level) {
      if (Apply(token)) continue;
      *consumed = static_cast<int>(p);
      return result_;
    }
    pending = false;
    if (!RunFunction(token)) {
      *consumed = static_cast<int>(p);
      return result_ = kSearchNotFound;
    }
    result_ = kSearchFound;
  }
  // Reached at the end of the text or at a "!". A text without a Search, or whose last Search is
  // not followed by a function, is an error even though its tokens could be read.
  if (!seenSearch || pending) return SyntaxError(p, consumed);
  *consumed = static_cast<int>(p);
  return result_;
}

}  // namespace

SearchExtent SearchExtentOf(const double* x, const TraceValueBlock& y, int n) {
  // If no value is present the low end stays above the high end, which makes an empty window.
  SearchExtent e{1e30, -1e30, 1e30, -1e30};
  for (int i = 0; i < n; ++i) {
    if (x[i] < kNoValue) {
      e.xmin = std::min(e.xmin, x[i]);
      e.xmax = std::max(e.xmax, x[i]);
    }
    if (y[i] < kNoValue) {
      e.ymin = std::min(e.ymin, y[i]);
      e.ymax = std::max(e.ymax, y[i]);
    }
  }
  return e;
}

int SearchCommandRun(std::string* text, const double* x, const TraceValueBlock& y, int n, const SearchRequest& request,
                     double* foundX, double* foundY, int* index, int* consumed) {
  return SearchCommandRunOver(text, x, y, n, SearchExtentOf(x, y, n), request, foundX, foundY, index, consumed);
}

int SearchCommandRunOver(std::string* text, const double* x, const TraceValueBlock& y, int n, const SearchExtent& extent,
                         const SearchRequest& request, double* foundX, double* foundY, int* index, int* consumed) {
  // Has to come before the run, since token positions, the cut after an error and consumed all
  // refer to the stripped text.
  StripBlanksOutsideQuotes(text);
  SearchRun run(text, SearchTrace{x, y, n}, extent, request, *foundX, *foundY);
  int read = 0;
  const int result = run.Run(&read);
  *consumed = read;
  if (result == kSearchFound) {
    *foundX = run.CurrentX();
    *foundY = run.CurrentY();
    *index = run.Index();
  }
  return result;
}

// Letters are compared without regard to case up to the first difference. For "lev(5" and "LEvel"
// three letters match, including both capitals, so the result is 3; "lx" misses the E and gives 0.
int KeywordAbbrevMatch(const char* text, const char* keyword) {
  int matched = 0, capitals = 0, capitalsMatched = 0;
  for (const char* k = keyword; *k; ++k) capitals += std::isupper(static_cast<unsigned char>(*k)) ? 1 : 0;
  for (; keyword[matched] && text[matched]; ++matched) {
    const unsigned char a = static_cast<unsigned char>(text[matched]);
    const unsigned char b = static_cast<unsigned char>(keyword[matched]);
    if (std::tolower(a) != std::tolower(b)) break;
    if (std::isupper(b)) ++capitalsMatched;
  }
  return capitalsMatched == capitals ? matched : 0;
}

namespace {

double Expression(const std::string& text, const SearchExpressionContext* goal) {
  double value = kNoValue;
  // Without a goal, or with one that has no variables, a text that is not a number has no value.
  if (goal && goal->VariableCount() >= 1 && goal->Evaluate(text.c_str(), &value)) return value;
  return kNoValue;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::string(prefix).size();
  return text.size() >= n && StrEqualNoCaseNull(text.c_str(), prefix, static_cast<int>(n));
}

}  // namespace

// Prefixes are taken off first, then the number is read, then its unit is applied. With lo 0, hi
// 10 and a current value of 3, "50%" gives 5 and ".+2" gives 5 as well.
double SearchValueParse(const std::string& text, double lo, double hi, bool hasCurrent, double current,
                        const SearchExpressionContext* goal) {
  if (text.size() >= kSearchValueRoom) return kNoValue;
  std::string v = text;
  bool relative = false, extent = false;
  if (v.size() >= 2 && v[0] == '.' && (v[1] == '+' || v[1] == '-')) {
    if (!hasCurrent) return Expression(v, goal);
    relative = true;
    // Only the dot goes; the sign stays and becomes the sign of the number. The three letters of
    // "max" or "min" are removed below in the same way.
    v.erase(0, 1);
  } else if (StartsWithNoCase(v, "max-") || StartsWithNoCase(v, "min+")) {
    extent = true;
    v.erase(0, 3);
  }
  const std::size_t cut = v.find_first_of("%dD");
  const char kind = cut == std::string::npos ? 0 : v[cut];
  const std::string number = v.substr(0, cut);
  double p = 0;
  char unit = ' ';
  if (!ParseValueWithSuffix(number.c_str(), &p, &unit)) return Expression(number, goal);
  if (kind == '%') {
    // The two ends are returned as they are, so rounding in the formula below cannot move them off
    // the extent.
    if (number == "0") return lo;
    if (number == "100") return hi;
    return lo + p * (hi - lo) * 0.01;
  }
  if (kind == 'd' || kind == 'D') {
    // Decibels as an amplitude ratio, 20 to a factor of ten. With hi = 10, "-20d" gives f = 0.1
    // and the value 1; positive decibels are measured from lo instead.
    const double f = std::pow(10.0, p * 0.05);
    if (relative) return f * current;
    return p <= 0 ? f * hi : f * lo;
  }
  if (relative) return current + p;
  if (extent) return p <= 0 ? hi + p : lo + p;
  return p;
}
