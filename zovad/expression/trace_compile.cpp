// Compiling trace expressions (see the header). The rules are tried in a
// fixed order and the first that succeeds wins; a failed try gives back the
// constants it added. Every text a compile looks at is a piece of one
// working text (or of a text a rule made, kept for the compile's length),
// and the pieces that failed are remembered, so that the splits at every
// "+", "-", "*" and "/" stay polynomial in the text's length.
#include "zovad/expression/trace_compile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <string_view>
#include <utility>

#include "plot/model/plot_records.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/section_list.h"
#include "zovad/data/value_parse.h"
#include "zovad/context/viewer_context.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/expression/text_helpers.h"

namespace {

constexpr char kNoSectionSuppliesAll[] = "Invalid Expression.\nNo selected section can supply all the required nodes.";

// Set by SectionGroupsAlign when groups share no section. It stays until TakeStoredCompileError
// takes it, and a later such failure overwrites it.
std::string g_storedError;

using Code = std::vector<std::int32_t>;

// The compiled form of a part of the expression. The code is postfix: the operands' words come
// first, then the operation's word, so pieces combine by appending. A unit of ' ' means no unit,
// 'x' one that has no letter; real is false while the value may still be complex.
struct Piece {
  Code code;
  char unit = ' ';
  bool real = true;
};

bool IsDigitChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsVariableLetter(char c) {
  const char u = Upper(c);
  return u == 'V' || u == 'I' || u == 'B' || u == 'H';
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// "(" counted up and ")" down never goes below 0 and ends at 0.
bool Balanced(std::string_view t) {
  int depth = 0;
  for (char c : t) {
    if (c == '(') ++depth;
    // Refusing a negative depth matters once outer parentheses are taken off: "(a)+(b)" would
    // leave "a)+(b", whose counts agree although it is no expression.
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

// A side without a unit takes the other's, so V plus a plain number stays V; two different units
// give 'x'.
char AddUnit(char a, char b) {
  if (a == b) return a;
  if (a == ' ') return b;
  if (b == ' ') return a;
  return 'x';
}

// Only volts times amperes has a letter of its own. V times V gives 'x', and a plain number leaves
// the other unit as it is.
char MultiplyUnit(char a, char b) {
  if (a == ' ') return b;
  if (b == ' ') return a;
  if ((a == 'V' && b == 'A') || (a == 'A' && b == 'V')) return 'W';
  return 'x';
}

// Equal units cancel, W/V gives A and W/A gives V. A plain number divided by a unit falls through
// to 'x'.
char DivideUnit(char a, char b) {
  if (a == b) return ' ';
  if (b == ' ') return a;
  if (a == 'W' && b == 'V') return 'A';
  if (a == 'W' && b == 'A') return 'V';
  return 'x';
}

int SectionCount(const ExprEnvironment& env) { return env.document ? static_cast<int>(env.document->sections.size()) : 0; }

// The index is not checked: the document must be present and c must be a column of its table.
const AnalogVariable& Column(const ExprEnvironment& env, std::int32_t c) { return env.document->analogTable[c]; }

bool ColumnIsComplex(const ExprEnvironment& env, std::int32_t c) {
  const AnalogVariable& v = Column(env, c);
  return v.section >= 0 && v.section < SectionCount(env) && env.document->sections[v.section]->valueWidth == 2;
}

// Compares name with alias followed by suffix without joining them: alias "V(1)" and suffix "@2"
// match "v(1)@2". The sizes are compared first, so both substr calls stay inside name.
bool HasAlias(const AnalogVariable& v, std::string_view name, std::string_view suffix) {
  if (!v.names) return false;
  for (const std::string& alias : *v.names)
    if (alias.size() + suffix.size() == name.size() && EqualNoCase(alias, name.substr(0, alias.size())) &&
        EqualNoCase(suffix, name.substr(alias.size())))
      return true;
  return false;
}

// The section group of the columns, one per section (a later column of a
// section already taken is passed over); a single column stays a group.
void GroupCode(const ExprEnvironment& env, const std::vector<std::int32_t>& columns, Code* code) {
  std::vector<std::int32_t> kept;
  std::set<int> sections;
  for (std::int32_t c : columns)
    if (sections.insert(Column(env, c).section).second) kept.push_back(c);
  // The layout is the group word, the number of columns, then the columns. GroupPositions,
  // VariableLookup and SectionGroupsAlign all rely on it.
  code->push_back(kOpSectionGroup);
  code->push_back(static_cast<std::int32_t>(kept.size()));
  code->insert(code->end(), kept.begin(), kept.end());
}

bool ReadCount(std::string_view t, long* value) {
  // At most six digits are taken, which keeps the value well inside a long; a sign or an empty
  // text is refused.
  if (t.empty() || t.size() > 6) return false;
  for (char c : t)
    if (!IsDigitChar(c)) return false;
  *value = std::strtol(std::string(t).c_str(), nullptr, 10);
  return true;
}

// name@fk or name@n@fk: 1 matched (code filled), 0 no reference, -1 refused.
int FileReferenceLookup(const ExprEnvironment& env, std::string_view name, Code* code) {
  std::size_t at = std::string_view::npos;
  // The loop runs on after a hit, so the last "@f" with a digit behind it is the file part, and
  // everything behind it must be digits.
  for (std::size_t i = 0; i + 2 < name.size(); ++i)
    if (name[i] == '@' && (name[i + 1] == 'f' || name[i + 1] == 'F') && IsDigitChar(name[i + 2])) at = i;
  if (at == std::string_view::npos) return 0;
  long file = 0, nth = -1;
  if (!ReadCount(name.substr(at + 2), &file)) return -1;
  const std::string_view head = name.substr(0, at);
  const std::size_t firstAt = head.find('@');
  const std::string_view base = head.substr(0, firstAt);
  // In V(1)@2@f1 the head is "V(1)@2", so nth becomes 2 and the second column named V(1) from the
  // first file is taken. nth counts from 1, and 0 is refused.
  if (firstAt != std::string_view::npos && (!ReadCount(head.substr(firstAt + 1), &nth) || nth < 1)) return -1;
  const auto& files = env.document->dataFiles;
  if (file < 1 || file > static_cast<long>(files.size())) return -1;
  std::vector<std::int32_t> matches;
  const auto& table = env.document->analogTable;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int s = table[i].section;
    if (s < 0 || s >= SectionCount(env) || env.document->sections[s]->entry != files[file - 1]) continue;
    if (HasAlias(table[i], base, "")) matches.push_back(static_cast<std::int32_t>(i));
  }
  if (matches.empty()) return -1;
  if (nth > 0) {
    if (nth > static_cast<long>(matches.size())) return -1;
    code->push_back(matches[nth - 1]);
  } else {
    // Without a number every match in the file is wanted, so even a single matching column is
    // written as a group.
    GroupCode(env, matches, code);
  }
  return 1;
}

// The section groups of code: position of each -33.
std::vector<std::size_t> GroupPositions(const Code& code) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < code.size() && code[i] != kCodeEnd; ++i) {
    // The word behind these two is an operand. It is stepped over so that its value is not taken
    // for an operation.
    if (code[i] == kOpConstant || code[i] == kOpTemporary) {
      ++i;
    } else if (code[i] == kOpSectionGroup) {
      at.push_back(i);
      // Skips the count and the columns, and the loop's own step passes the group word. A group of
      // two columns at 0 moves i to 3 and then to 4, the first word behind it.
      i += 1 + static_cast<std::size_t>(code[i + 1]);
    }
  }
  return at;
}

// A recursive compiler for one text. Expr guards each piece with the failure records, the nesting
// limit and the give-back of constants, while Try holds the order of the rules; the rules call
// Expr again for their parts. Constants go straight into the caller's vector and the code refers
// to them by index, so a rule that fails after adding some has to cut the vector back.
class Compiler {
 public:
  Compiler(const ExprEnvironment& env, std::vector<double>* constants, CompileFailureMemo* memo)
      : env_(env), constants_(constants), memo_(memo) {}

  bool Expr(std::string_view text, Piece* out);

 private:
  // kFailed lets the next rule try the text. kInvalid means the rule recognised the text but
  // refuses it, which ends the piece without trying the rest.
  enum class Rule { kFailed, kDone, kInvalid };

  bool Try(std::string_view text, Piece* out);
  bool AdditiveSplit(std::string_view text, Piece* out);
  bool MultiplicativeSplit(std::string_view text, Piece* out);
  bool Operands(std::string_view text, std::size_t at, TraceOp op, Piece* out, char* leftUnit, char* rightUnit);
  bool SuffixForm(std::string_view text, Piece* out);
  bool PrefixForm(std::string_view text, Piece* out);
  Rule FunctionCall(std::string_view text, Piece* out);
  Rule CallOf(const TraceFunction& f, std::string_view inner, Piece* out);
  bool Arguments(std::string_view inner, std::size_t count, std::vector<Piece>* args,
                 std::vector<std::string_view>* texts = nullptr);
  Rule GoalCall(std::string_view text, Piece* out);
  bool GoalCallCode(const GoalFunction& g, std::string_view inner, Piece* out);
  Rule MarkedPointAverage(std::string_view text, Piece* out);
  bool GoalName(std::string_view text, Piece* out);
  bool Number(std::string_view text, Piece* out);
  bool Variable(std::string_view name, Piece* out);
  bool Difference(std::string_view name, Piece* out);
  // Failures are remembered by address, so a made text must neither move nor be freed during the
  // compile. A deque keeps its elements in place when more are appended.
  std::string_view Keep(std::string text) { return made_.emplace_back(std::move(text)); }
  void Restore(std::size_t constants) { constants_->resize(constants); }

  const ExprEnvironment& env_;
  std::vector<double>* constants_;
  std::set<std::pair<const char*, std::size_t>> failed_;
  // Failed texts shared between compiles, or null. They are held by content, since addresses mean
  // nothing to another compile.
  CompileFailureMemo* memo_;
  std::deque<std::string> made_;
  int nesting_ = 0;
  int goalCallDepth_ = 0;  // inside the arguments of a goal-function call
  std::vector<GoalArgText> goalArgs_;

 public:
  std::vector<GoalArgText> TakeGoalArgs() { return std::move(goalArgs_); }

 private:
  bool nestingLimited_ = false;  // a failure may come from the depth it was reached at: not shared
};

bool Compiler::Expr(std::string_view text, Piece* out) {
  // A piece compiles differently inside a goal-function call (variables
  // are known there in performance mode): the two are remembered apart,
  // and performance texts share nothing with other compiles.
  const auto key = std::make_pair(text.data(), text.size() * 2 + (goalCallDepth_ > 0));
  // The doubled length leaves the lowest bit for the flag: a piece of 5 characters has the key 10
  // outside a goal-function call and 11 inside. An empty piece, such as the left side of a leading
  // operator, never compiles.
  if (text.empty() || failed_.count(key)) return false;
  if (nesting_ >= kMaxExprNesting) {
    nestingLimited_ = true;
    return false;
  }
  CompileFailureMemo* memo = env_.performance ? nullptr : memo_;
  // The memo's key is the text alone, so one memo may serve only compiles whose environments would
  // refuse the same texts.
  if (memo && memo->texts.count(std::string(text))) return false;
  const std::size_t constants = constants_->size(), goalArgs = goalArgs_.size();
  ++nesting_;
  const bool ok = Try(text, out);
  --nesting_;
  // Groups are aligned after every successful rule, so an operation never joins groups with
  // different sections. When no section is common, the piece fails although its rule succeeded.
  if (ok && SectionGroupsAlign(env_, &out->code) == 0) return true;
  Restore(constants);
  goalArgs_.resize(goalArgs);
  failed_.insert(key);
  // A piece refused for its depth might compile when reached less deep. Once the limit has been
  // hit, this compile adds nothing more to the shared memo.
  if (memo && !nestingLimited_) memo->texts.insert(std::string(text));
  return false;
}

bool Compiler::Try(std::string_view text, Piece* out) {
  if (!Balanced(text)) return false;
  // The loosest operators are split first, which gives the usual precedence: a+b*c is cut at "+",
  // and b*c is compiled as its right side. Parentheses are taken off only afterwards, because
  // "(a)+(b)" also begins with "(" and ends with ")".
  if (AdditiveSplit(text, out) || MultiplicativeSplit(text, out)) return true;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')' && Expr(text.substr(1, text.size() - 2), out))
    return true;
  if (!env_.goal && (SuffixForm(text, out) || PrefixForm(text, out))) return true;
  for (auto rule : {&Compiler::FunctionCall, &Compiler::GoalCall, &Compiler::MarkedPointAverage}) {
    const Rule r = (this->*rule)(text, out);
    // An invalid call answers false here, so it is not tried as a number, a signed text or a
    // variable.
    if (r != Rule::kFailed) return r == Rule::kDone;
  }
  if (Number(text, out)) return true;
  if (text[0] == '+') return Expr(text.substr(1), out);
  // Reached only when no split succeeded, so the sign covers the smallest operand: -a+b is cut at
  // "+" and becomes a, negate, b, add.
  if (text[0] == '-') {
    if (!Expr(text.substr(1), out)) return false;
    out->code.push_back(kOpNegate);
    return true;
  }
  return env_.goal ? GoalName(text, out) : Variable(text, out);
}

// Positions from the second-to-last character down to the second that lie
// outside parentheses, with the character there.
template <typename Visit>
bool ScanOutsideParentheses(std::string_view text, Visit visit) {
  // depth[i] is the nesting before character i. The extra element lets the loop write depth[i + 1]
  // for the last character.
  std::vector<int> depth(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i)
    depth[i + 1] = depth[i] + (text[i] == '(') - (text[i] == ')');
  // Going from right to left makes equal operators group to the left: a-b-c is cut at the second
  // "-" into a-b and c. Index 0 is never visited, so a leading sign is not an operator. The text
  // must not be empty, or size() - 1 would wrap; both callers demand three characters.
  for (std::size_t i = text.size() - 1; i-- > 1;)
    if (depth[i] == 0 && text[i] != '(' && visit(i)) return true;
  return false;
}

bool Compiler::AdditiveSplit(std::string_view text, Piece* out) {
  if (text.size() < 3) return false;
  return ScanOutsideParentheses(text, [&](std::size_t i) {
    const char c = text[i];
    if (c != '+' && c != '-') return false;
    // Keeps the sign of a number such as 1e-3 from being an operator: "e" stands before it with a
    // digit or "." in front, and a digit follows.
    const bool exponentSign = i >= 2 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                              (IsDigitChar(text[i - 2]) || text[i - 2] == '.') && i + 1 < text.size() &&
                              IsDigitChar(text[i + 1]);
    if (exponentSign) return false;
    char left = ' ', right = ' ';
    // When a side does not compile, the scan goes on to the next operator on the left instead of
    // failing the whole text.
    if (!Operands(text, i, c == '+' ? kOpAdd : kOpSubtract, out, &left, &right)) return false;
    out->unit = AddUnit(left, right);
    return true;
  });
}

bool Compiler::MultiplicativeSplit(std::string_view text, Piece* out) {
  if (text.size() < 3) return false;
  // "*" and "/" share one scan, so they have equal rank: a/b*c is cut at "*" and computes (a/b)*c.
  return ScanOutsideParentheses(text, [&](std::size_t i) {
    const char c = text[i];
    if (c != '*' && c != '/') return false;
    char left = ' ', right = ' ';
    if (!Operands(text, i, c == '*' ? kOpMultiply : kOpDivide, out, &left, &right)) return false;
    out->unit = c == '*' ? MultiplyUnit(left, right) : DivideUnit(left, right);
    return true;
  });
}

// The operands on both sides of text[at] compiled into out, followed by op;
// false (the constants they added dropped, out untouched) when either side
// does not compile. Their units are given back for the caller to combine.
bool Compiler::Operands(std::string_view text, std::size_t at, TraceOp op, Piece* out, char* leftUnit,
                        char* rightUnit) {
  const std::size_t constants = constants_->size();
  Piece left, right;
  // A failed Expr gives back only its own constants. Those of a left side that did compile are
  // dropped here when the right side fails.
  if (!Expr(text.substr(0, at), &left) || !Expr(text.substr(at + 1), &right)) {
    Restore(constants);
    return false;
  }
  out->code = std::move(left.code);
  out->code.insert(out->code.end(), right.code.begin(), right.code.end());
  out->code.push_back(op);
  // One complex operand is enough to make the result complex.
  out->real = left.real && right.real;
  *leftUnit = left.unit;
  *rightUnit = right.unit;
  return true;
}

// A variable ends with ")" or with the digit of a section or file suffix, as in V(1)@2. The text
// must not be empty.
bool EndsLikeVariable(std::string_view text) { return text.back() == ')' || IsDigitChar(text.back()); }

bool Compiler::SuffixForm(std::string_view text, Piece* out) {
  if (!env_.acData && !env_.fourierAxis) return false;
  const std::size_t open = text.find('(');
  if (!IsVariableLetter(text[0]) || open == std::string_view::npos || open == 1 || !EndsLikeVariable(text))
    return false;
  for (int s = 0; s < kTraceSuffixCount; ++s) {
    const TraceSuffix& suffix = kTraceSuffixes[s];
    const std::size_t n = std::char_traits<char>::length(suffix.letters);
    // At least one letter must remain in front of the suffix. With the suffix letters DB, VDB(1)
    // has its "(" at 3, the letters at 1 and 2 match, and V(1) is what gets looked up.
    if (open < n + 1 || !EqualNoCase(text.substr(open - n, n), suffix.letters)) continue;
    const std::string_view name = Keep(std::string(text.substr(0, open - n)) + std::string(text.substr(open)));
    const std::size_t constants = constants_->size();
    if (!Variable(name, out)) {
      Restore(constants);
      continue;
    }
    // On a Fourier axis without AC data the suffix letters are accepted but add no operation, so
    // the plain variable is the result.
    if (env_.acData) {
      out->code.push_back(suffix.code);
      if (suffix.unit != kUnitOfArgument) out->unit = suffix.unit;
      out->real = true;
    }
    return true;
  }
  return false;
}

bool Compiler::PrefixForm(std::string_view text, Piece* out) {
  if (text.size() < 3 || !IsVariableLetter(text[1]) || text.find('(') == std::string_view::npos ||
      !EndsLikeVariable(text))
    return false;
  for (int p = 0; p < kTracePrefixCount; ++p) {
    // The first entry with this letter decides: if the rest of the text does not compile, no
    // further entry is tried.
    if (Upper(text[0]) != kTracePrefixes[p].letter) continue;
    if (!Expr(text.substr(1), out)) return false;
    out->code.push_back(kTracePrefixes[p].code);
    out->unit = ' ';
    return true;
  }
  return false;
}

Compiler::Rule Compiler::FunctionCall(std::string_view text, Piece* out) {
  for (int i = 0; i < kTraceFunctionCount; ++i) {
    const TraceFunction& f = kTraceFunctions[i];
    const std::size_t n = std::char_traits<char>::length(f.name);
    // The "(" must follow the name directly, so a short name cannot take the call of a longer one
    // that begins with it. The size demands at least one character between the parentheses.
    if (text.size() < n + 3 || text[n] != '(' || text.back() != ')' || !EqualNoCase(text.substr(0, n), f.name))
      continue;
    return CallOf(f, text.substr(n + 1, text.size() - n - 2), out);
  }
  return Rule::kFailed;
}

// The arguments of a call: each but the last ends at the first comma at
// which the text before it compiles, the last runs to the end. False (the
// constants given back) when one is missing or does not compile.
bool Compiler::Arguments(std::string_view inner, std::size_t count, std::vector<Piece>* args,
                         std::vector<std::string_view>* texts) {
  const std::size_t constants = constants_->size();
  args->assign(count, Piece{});
  if (texts) texts->assign(count, std::string_view());
  std::size_t start = 0;
  for (std::size_t a = 0; a + 1 < count; ++a) {
    bool found = false;
    for (std::size_t comma = inner.find(',', start); comma != std::string_view::npos && !found;
         comma = inner.find(',', comma + 1)) {
      // Commas inside an argument are passed over because the text before them does not compile:
      // in "V(1,2),3" the piece "V(1" is unbalanced, so the first argument ends at the second
      // comma. An accepted argument is not reconsidered when a later one fails.
      if (Expr(inner.substr(start, comma - start), &(*args)[a])) {
        if (texts) (*texts)[a] = inner.substr(start, comma - start);
        start = comma + 1;
        found = true;
      }
    }
    if (!found) {
      Restore(constants);
      return false;
    }
  }
  if (count > 0 && !Expr(inner.substr(start), &args->back())) {
    Restore(constants);
    return false;
  }
  if (texts && count > 0) texts->back() = inner.substr(start);
  return true;
}

// Moves from operation to operation, over the operand words, so an index that happens to equal
// word is not counted.
bool HoldsWord(const Code& code, std::int32_t word) {
  for (std::size_t i = 0; i < code.size() && code[i] != kCodeEnd; i += 1 + CodeOperandWords(code.data(), i))
    if (code[i] == word) return true;
  return false;
}

Compiler::Rule Compiler::CallOf(const TraceFunction& f, std::string_view inner, Piece* out) {
  const std::size_t constants = constants_->size();
  std::vector<Piece> args;
  // For a function of one argument a failure leaves the text to the later rules, such as a goal
  // function's call. For other arities it ends the piece.
  if (!Arguments(inner, static_cast<std::size_t>(f.arity), &args)) {
    // Only a missing comma makes the call invalid; an argument that does
    // not compile lets a one-argument function's rule fail.
    return f.arity == 1 ? Rule::kFailed : Rule::kInvalid;
  }
  if (!f.goalArgument) {
    for (const Piece& arg : args) {
      if (!HoldsWord(arg.code, kOpGoalStart)) continue;
      const char* what = f.code == kOpDerivative ? "derivative" : f.code == kOpIntegral ? "integral" : f.name;
      std::string message = kGoalFunctionArgument;
      message.replace(message.find("%s"), 2, what);
      // Shown at once, while the compile is still running. The refused piece is then recorded as
      // failed, so trying it again does not repeat the message.
      ShowMessage(message.c_str());
      Restore(constants);
      return Rule::kInvalid;
    }
  }
  // The parameter of AVGX, ENVMAX and ENVMIN is read from the constant push
  // in front of the function word, so it must be a plain number.
  if (TakesParameter(f.code) && (args[1].code.size() != 2 || args[1].code[0] != kOpConstant)) {
    Restore(constants);
    return Rule::kInvalid;
  }
  out->code.clear();
  out->real = f.real;
  bool allReal = true, sameUnit = true;
  for (const Piece& arg : args) {
    out->code.insert(out->code.end(), arg.code.begin(), arg.code.end());
    allReal = allReal && arg.real;
    sameUnit = sameUnit && arg.unit == args[0].unit;
  }
  out->code.push_back(f.code);
  out->real = f.real || allReal;
  // A function without a unit of its own passes on the unit its arguments share, and 'x' when they
  // differ.
  out->unit = f.unit != kUnitOfArgument ? f.unit : (sameUnit ? args[0].unit : 'x');
  return Rule::kDone;
}

// A goal-function call (performance mode, trace expressions only, not
// inside another call): -42, each trace argument's code with -38 and its
// number, each named parameter's code (a plain number's -10 becoming -39),
// -37 and the goal function's id, then the goal function's own code.
Compiler::Rule Compiler::GoalCall(std::string_view text, Piece* out) {
  const ViewerContext* context = GoalContext();
  // Refusing a call at goalCallDepth_ above 0 is what keeps goal functions from being nested in
  // each other's arguments.
  if (!env_.performance || env_.goal || goalCallDepth_ > 0 || !context || text.back() != ')') return Rule::kFailed;
  for (const GoalFunction* g = context->goalHead; g; g = g->next) {
    const std::size_t n = g->name ? std::strlen(g->name) : 0;
    if (n == 0 || text.size() < n + 2 || text[n] != '(' || !EqualNoCase(text.substr(0, n), g->name)) continue;
    // Once a goal function's name matches, a call that does not compile is invalid, and the
    // remaining rules are not tried.
    return GoalCallCode(*g, text.substr(n + 1, text.size() - n - 2), out) ? Rule::kDone : Rule::kInvalid;
  }
  return Rule::kFailed;
}

bool Compiler::GoalCallCode(const GoalFunction& g, std::string_view inner, Piece* out) {
  if (!g.code || g.codeLength < 1) return false;
  const std::size_t constants = constants_->size(), goalArgs = goalArgs_.size();
  std::vector<Piece> args;
  std::vector<std::string_view> texts;
  // While this is raised, Variable accepts columns in performance mode and Expr uses its other set
  // of keys. It must come down again before the failure return below.
  ++goalCallDepth_;
  const bool ok = Arguments(inner, static_cast<std::size_t>(g.traceArgCount + g.namedArgCount), &args, &texts);
  --goalCallDepth_;
  if (!ok) return false;
  Code code{kOpGoalStart};
  for (int i = 0; i < g.traceArgCount; ++i) {
    Piece& arg = args[static_cast<std::size_t>(i)];
    // A goal function works on real values, so a complex trace argument is turned into its
    // magnitude first.
    if (env_.acData && !arg.real) arg.code.push_back(kOpMagnitude);
    std::int16_t db = 0;
    // The conversion is added only when the argument's code has none yet, so it is not applied
    // twice. db records that it was added here and not written by the user.
    if (g.forceDb[i] && !HoldsWord(arg.code, kOpDb)) {
      arg.code.push_back(kOpDb);
      db = 1;
    }
    code.insert(code.end(), arg.code.begin(), arg.code.end());
    ViewerContext* c = GoalContext();
    // The number comes from the context's running counter, not from the position in the call, so
    // two calls in one expression get different argument numbers.
    const std::int32_t number = c->goalArgCounter++;
    code.push_back(kOpGoalArgument);
    code.push_back(number);
    goalArgs_.push_back({std::string(texts[static_cast<std::size_t>(i)]), static_cast<std::int16_t>(number), db});
  }
  for (int i = g.traceArgCount; i < g.traceArgCount + g.namedArgCount; ++i) {
    Code& arg = args[static_cast<std::size_t>(i)].code;
    if (arg.size() >= 2 && arg[arg.size() - 2] == kOpConstant) arg[arg.size() - 2] = kOpGoalParameter;
    code.insert(code.end(), arg.begin(), arg.end());
  }
  code.push_back(kOpGoalCall);
  code.push_back(g.id);
  // The goal function's code numbers its constants from 0, and they are appended behind those
  // already present. With 3 constants in the vector its index 1 becomes 4. The offset must be read
  // after the arguments are compiled and before the constants are appended.
  const auto offset = static_cast<std::int32_t>(constants_->size());
  for (int i = 0; i < g.codeLength && g.code[i] != kCodeEnd; ++i) {
    code.push_back(g.code[i]);
    const int operands = CodeOperandWords(g.code, static_cast<std::size_t>(i));
    // Only the operand of a constant push is an index into that table; other operands are copied
    // unchanged.
    for (int k = 1; k <= operands; ++k) code.push_back(g.code[i + k] + (g.code[i] == kOpConstant ? offset : 0));
    i += operands;
  }
  for (int k = 0; k < g.constantCount; ++k) constants_->push_back(g.constants[k]);
  // The inserted body counts towards the evaluation stack, so the depth is tested on the joined
  // code, and on refusal both constants and argument records are given back.
  if (CodeStackDepth(code) > kEvalStackSize) {
    Restore(constants);
    goalArgs_.resize(goalArgs);
    return false;
  }
  out->code = std::move(code);
  out->unit = 'x';
  out->real = true;
  return true;
}

bool StartsWithX(std::string_view t) { return !t.empty() && (t[0] == 'x' || t[0] == 'X'); }

// MPAVG(xa, xb) or MPAVG(xa, xb, f) inside a goal function's expression:
// -41, -40 ia, -40 ib, -10 f (f 1 when absent).
Compiler::Rule Compiler::MarkedPointAverage(std::string_view text, Piece* out) {
  if (!env_.goal || text.size() < 8 || !EqualNoCase(text.substr(0, 6), "MPAVG(") || text.back() != ')')
    return Rule::kFailed;
  const std::string_view inner = text.substr(6, text.size() - 7);
  std::vector<std::string_view> parts;
  // Splits at every comma without trying to compile the parts, since they can only be names and a
  // plain number.
  for (std::size_t start = 0;;) {
    const std::size_t comma = inner.find(',', start);
    parts.push_back(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3 || !StartsWithX(parts[0]) || !StartsWithX(parts[1])) return Rule::kInvalid;
  double fraction = 1;
  if (parts.size() == 3) {
    const std::string f(parts[2]);
    char* end = nullptr;
    fraction = std::strtod(f.c_str(), &end);
    // The third part must be a number to its last character, so "0.5k" is invalid.
    if (f.empty() || *end != '\0') return Rule::kInvalid;
  }
  const int a = GoalVariableOf(env_.goal, std::string(parts[0]).c_str());
  const int b = GoalVariableOf(env_.goal, std::string(parts[1]).c_str());
  if (a < 0 || b < 0) return Rule::kInvalid;
  // The constant's index is the vector's size before the push below; pushing first would make it
  // point one too far.
  out->code = {kOpMarkedPointAverage, kOpGoalVariable, a, kOpGoalVariable, b, kOpConstant,
               static_cast<std::int32_t>(constants_->size())};
  constants_->push_back(fraction);
  out->unit = 'x';
  out->real = true;
  return Rule::kDone;
}

// Inside a goal function's expression: a marked point's x or y (x or y,
// any case, followed only by digits) or a named parameter, as a variable
// of the goal function.
bool Compiler::GoalName(std::string_view text, Piece* out) {
  // A lone "x" or "y" counts as marked too, since there is no further character to fail the digit
  // test. GoalVariableOf still has to accept the name.
  bool marked = Upper(text[0]) == 'X' || Upper(text[0]) == 'Y';
  for (char c : text.substr(1)) marked = marked && IsDigitChar(c);
  bool named = false;
  for (int i = 0; i < env_.goal->namedArgCount && !named; ++i)
    named = env_.goal->namedArgs[i].name && EqualNoCase(text, env_.goal->namedArgs[i].name);
  if (!marked && !named) return false;
  const int index = GoalVariableOf(env_.goal, std::string(text).c_str());
  if (index < 0) return false;
  out->code = {kOpGoalVariable, index};
  out->unit = 'x';
  out->real = true;
  return true;
}

bool Compiler::Number(std::string_view text, Piece* out) {
  double value = 0;
  char unit = ' ';
  if (!ParseValueWithSuffix(std::string(text).c_str(), &value, &unit)) return false;
  // Each number gets an entry of its own, even when the same value is already there. That lets a
  // failed rule undo its constants by shortening the vector.
  out->code = {kOpConstant, static_cast<std::int32_t>(constants_->size())};
  constants_->push_back(value);
  out->unit = unit;
  out->real = true;
  return true;
}

// The characters a variable name may hold after its first letter.
bool NameCharacter(char c) {
  return IsLetter(c) || IsDigitChar(c) || std::string_view("\"$%()*+,-./:\\_@").find(c) != std::string_view::npos;
}

bool Compiler::Variable(std::string_view name, Piece* out) {
  // In performance mode a column is refused outside a goal function's arguments, unless the x data
  // hold one value per section.
  if (env_.performance && !env_.oneValuePerSection && goalCallDepth_ == 0) return false;
  if (!env_.document || !IsLetter(name[0])) return false;
  int opens = 0, commas = 0, ats = 0;
  for (char c : name.substr(1)) {
    if (!NameCharacter(c)) return false;
    opens += c == '(';
    commas += c == ',';
    ats += c == '@';
  }
  // Two "@" are allowed for the form name@n@fk, and one comma for V(a,b).
  if (opens > 1 || commas > 1 || ats > 2) return false;
  const std::string text(name);
  const bool several = SectionCount(env_) > 1;
  // With several sections a final digit may belong to a suffix such as "@2", so such a name is not
  // treated as plain.
  const bool plain = name.back() != ')' && (!several || !IsDigitChar(name.back()));
  if (plain || !IsVariableLetter(name[0])) {
    for (DataSection* section : env_.document->sections) {
      if (section && EqualNoCase(section->sweepName, name)) {
        // A sweep name compiles to the single word 0, the index of the first column in the table.
        out->code = {0};
        out->unit = VariableUnitLetter(text.c_str());
        out->real = true;
        return true;
      }
    }
    return VariableLookup(env_, text, &out->code, &out->unit, &out->real) == 1;
  }
  // The whole name is looked up first, because a column may itself be called V(a,b). Only when
  // there is none is it taken as a difference.
  if (commas == 1 && Upper(name[0]) == 'V' && !VariableLookup(env_, text, &out->code, &out->unit, &out->real))
    return Difference(name, out);
  if (VariableLookup(env_, text, &out->code, &out->unit, &out->real)) return true;
  // V(0) becomes the constant 0 in volts, but only after the lookup, so a column of that name goes
  // first.
  if (!EqualNoCase(name, "V(0)")) return false;
  out->code = {kOpConstant, static_cast<std::int32_t>(constants_->size())};
  constants_->push_back(0);
  out->unit = 'V';
  out->real = false;
  return true;
}

// V(a,b) as V(a) - V(b), each with the section suffix behind the ")".
bool Compiler::Difference(std::string_view name, Piece* out) {
  const std::size_t open = name.find('('), comma = name.find(','), close = name.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || !(open < comma && comma < close))
    return false;
  const std::string_view suffix = name.substr(close + 1);
  if (!suffix.empty() && suffix[0] != '@') return false;
  const std::string head(name.substr(0, open + 1));
  // For V(a,b)@2 this makes V(a)@2, and the second name becomes V(b)@2, so both sides come from
  // the same section. Neither name holds a comma any more, so Variable cannot come back here.
  const std::string_view first = Keep(head + std::string(name.substr(open + 1, comma - open - 1)) + ")" + std::string(suffix));
  const std::string second = head + std::string(name.substr(comma + 1, close - comma - 1)) + ")";
  const std::size_t constants = constants_->size();
  Piece a, b;
  bool ok = Variable(first, &a);
  // Compared before the suffix is added, so in V(a,0)@2 the second side is the constant 0 and no
  // V(0)@2 is looked up.
  if (ok && EqualNoCase(second, "V(0)")) {
    b.code = {kOpConstant, static_cast<std::int32_t>(constants_->size())};
    constants_->push_back(0);
    b.unit = 'V';
  } else {
    ok = ok && Variable(Keep(second + std::string(suffix)), &b);
  }
  if (!ok) {
    Restore(constants);
    return false;
  }
  out->code = std::move(a.code);
  out->code.insert(out->code.end(), b.code.begin(), b.code.end());
  out->code.push_back(kOpSubtract);
  out->unit = AddUnit(a.unit, b.unit);
  out->real = a.real && b.real;
  return true;
}

// In a run of blanks between a digit or "." and a following digit or ".",
// the last blank becomes a comma (2 3 -> 2,3).
void CommaBetweenNumbers(std::string* text) {
  auto numeric = [](char c) { return IsDigitChar(c) || c == '.'; };
  for (std::size_t i = 1; i < text->size(); ++i) {
    if ((*text)[i] != ' ' || !numeric((*text)[i - 1])) continue;
    std::size_t end = i;
    while (end < text->size() && (*text)[end] == ' ') ++end;
    // Only the last blank of the run changes: "2  3" becomes "2 ,3", and the later removal of
    // blanks leaves "2,3".
    if (end < text->size() && numeric((*text)[end])) (*text)[end - 1] = ',';
    i = end;
  }
}

}  // namespace

ExprEnvironment CurrentExprEnvironment(int performanceMode) {
  ExprEnvironment env;
  env.document = CurrentDocument();
  // The first section alone decides: the data count as AC when its analysis name begins with a
  // capital "A".
  if (env.document && !env.document->sections.empty() && env.document->sections[0])
    env.acData = !env.document->sections[0]->analysisName.empty() && env.document->sections[0]->analysisName[0] == 'A';
  const PlotWindowData* w = CurrentPlotData();
  const Plot* plot = w && w->currentPlot >= 0 && w->currentPlot < w->plotCount ? w->plots[w->currentPlot] : nullptr;
  const PlotAxis* xAxis = plot ? plot->xAxis : nullptr;
  env.fourierAxis = xAxis && xAxis->xMode == kXModeFourier;
  // Mode 2 forces performance, mode 0 follows the plot's x axis, and any other value turns it off.
  env.performance = performanceMode == 2 || (performanceMode == 0 && xAxis && xAxis->performance);
  const XAxisData* x = AxisXData(xAxis);
  env.oneValuePerSection = x && x->oneValuePerSection;
  return env;
}

int TraceExprCompile(const char* text, const ExprEnvironment& env, CompiledCode* out, CompileFailureMemo* memo) {
  std::string work = text ? text : "";
  // Must run before the blanks are removed, otherwise "2 3" would turn into the number 23.
  CommaBetweenNumbers(&work);
  StripBlanksOutsideQuotes(&work);
  out->constants.clear();
  Piece piece;
  // The compiler's pieces point into work, which therefore must not change or go away until the
  // compile is done.
  Compiler compiler(env, &out->constants, memo);
  if (!compiler.Expr(work, &piece) || CodeStackDepth(piece.code) > kEvalStackSize) {
    // On failure code, constants and goal arguments are emptied, while unit and real keep their
    // earlier values. A null or empty text also ends here.
    out->code.clear();
    out->constants.clear();
    out->goalArgs.clear();
    return 0;
  }
  out->goalArgs = compiler.TakeGoalArgs();
  // The magnitude is taken once, at the very end, so sums and products before it work on complex
  // values. out->real still tells that the expression itself was complex.
  if (!piece.real && env.acData && !env.fourierAxis) piece.code.push_back(kOpMagnitude);
  piece.code.push_back(kCodeEnd);
  out->code = std::move(piece.code);
  out->unit = piece.unit;
  out->real = piece.real;
  // The length includes the end word: a real variable in a single column gives 2, and a complex
  // one in AC data gives 3 with the magnitude.
  return static_cast<int>(out->code.size());
}

int VariableLookup(const ExprEnvironment& env, const std::string& name, std::vector<std::int32_t>* code, char* unit,
                   bool* real) {
  if (!env.document) return 0;
  Code found;
  const int reference = FileReferenceLookup(env, name, &found);
  // A malformed or unknown file reference ends the lookup; the name is not tried as an ordinary
  // alias.
  if (reference < 0) return 0;
  if (reference == 0) {
    const auto& table = env.document->analogTable;
    const bool several = SectionCount(env) >= 2;
    for (std::size_t i = 0; i < table.size() && found.empty(); ++i) {
      // Sections are numbered from 1 in names, so section index 1 has the suffix "@2". Column 0 of
      // a section goes without a suffix, so its plain name finds the first such column.
      const std::string suffix = several && table[i].column != 0 ? "@" + std::to_string(table[i].section + 1) : "";
      if (HasAlias(table[i], name, suffix)) found = {static_cast<std::int32_t>(i)};
    }
    // With V(1) in two sections, "V(1)@2" has already found its single column above, while "V(1)"
    // gets here and becomes a group of both columns.
    if (found.empty()) {
      std::vector<std::int32_t> matches;
      for (std::size_t i = 0; i < table.size(); ++i)
        if (HasAlias(table[i], name, "")) matches.push_back(static_cast<std::int32_t>(i));
      if (matches.empty()) return 0;
      GroupCode(env, matches, &found);
    }
  }
  // In a group the first column stands behind the group word and the count. It alone decides
  // whether the whole group counts as complex.
  const std::int32_t first = found[0] == kOpSectionGroup ? found[2] : found[0];
  *code = std::move(found);
  *unit = VariableUnitLetter(name.c_str());
  *real = !ColumnIsComplex(env, first);
  return 1;
}

// Cuts every group down to the sections that all groups have, so their columns pair up. Groups
// over sections 0, 1, 2 and 1, 2, 3 both keep 1 and 2. The answer is 0, or -1 with the stored
// error set.
int SectionGroupsAlign(const ExprEnvironment& env, std::vector<std::int32_t>* code) {
  const std::vector<std::size_t> groups = GroupPositions(*code);
  if (groups.size() < 2) return 0;
  std::vector<std::set<int>> sections;
  for (std::size_t at : groups) {
    std::set<int> s;
    for (std::int32_t k = 0; k < (*code)[at + 1]; ++k) s.insert(Column(env, (*code)[at + 2 + k]).section);
    sections.push_back(std::move(s));
  }
  Code aligned;
  std::size_t copied = 0;
  for (std::size_t at : groups) {
    aligned.insert(aligned.end(), code->begin() + static_cast<std::ptrdiff_t>(copied),
                   code->begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::int32_t> kept;
    for (std::int32_t k = 0; k < (*code)[at + 1]; ++k) {
      const std::int32_t c = (*code)[at + 2 + k];
      const int s = Column(env, c).section;
      if (std::all_of(sections.begin(), sections.end(), [s](const std::set<int>& g) { return g.count(s) > 0; }))
        kept.push_back(c);
    }
    // The new code is built apart from the old, so on this return the caller's code is unchanged.
    if (kept.empty()) {
      g_storedError = kNoSectionSuppliesAll;
      return -1;
    }
    aligned.push_back(kOpSectionGroup);
    aligned.push_back(static_cast<std::int32_t>(kept.size()));
    aligned.insert(aligned.end(), kept.begin(), kept.end());
    // Moves past the group word, the count and the old columns; what follows up to the next group
    // is copied unchanged.
    copied = at + 2 + static_cast<std::size_t>((*code)[at + 1]);
  }
  aligned.insert(aligned.end(), code->begin() + static_cast<std::ptrdiff_t>(copied), code->end());
  *code = std::move(aligned);
  return 0;
}

// Turns a quoted file name behind "@" into the number form that FileReferenceLookup reads: with
// two files, V(1)@"b.dat" becomes V(1)@f2 when b.dat is the second. The text is replaced only when
// every reference was resolved.
int DataFileRefsResolve(const ExprEnvironment& env, std::string* text) {
  std::string out;
  const std::size_t files = env.document ? env.document->dataFiles.size() : 0;
  for (std::size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] != '"' || i == 0 || (*text)[i - 1] != '@') {
      out += (*text)[i];
      continue;
    }
    const std::size_t close = text->find('"', i + 1);
    if (close == std::string::npos) {
      std::string message = kMismatchedQuotes;
      message.replace(message.find("%s"), 2, *text);
      ShowMessage(message.c_str());
      return 0;
    }
    const std::string name = text->substr(i + 1, close - i - 1);
    std::size_t number = 0;
    for (std::size_t k = 0; k < files && number == 0; ++k) {
      const std::string& path = env.document->dataFiles[k]->name;
      const std::size_t slash = path.find_last_of("/\\");
      const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
      // The name may be the full path or only the part behind the last slash; the first file that
      // fits wins.
      if (StrEqualNoCase(path.c_str(), name.c_str()) || StrEqualNoCase(base.c_str(), name.c_str())) number = k + 1;
    }
    // An unknown file name answers 0 without a message, unlike the missing quote above.
    if (number == 0) return 0;
    out.pop_back();  // the "@"
    // With a single file no reference is needed, so the "@" and the quoted name are simply
    // dropped.
    if (files > 1) out += "@f" + std::to_string(number);
    i = close;
  }
  *text = out;
  return 1;
}

std::string TakeStoredCompileError() {
  std::string error = std::move(g_storedError);
  // A moved-from string may hold anything, so it is cleared explicitly; a second call then returns
  // an empty text.
  g_storedError.clear();
  return error;
}
