// The search language of the viewer: a short text such as "sfpe" (search
// forward peak) or "sb#3#level(50%,p)" that locates one point on a trace.
// This module reads the text (keywords and their abbreviations, settings
// groups, values relative to the trace's extent or the current point) and
// runs its commands through the scans of search_functions.
#pragma once

#include <string>

#include "plot/model/plot_records.h"

// What a goal function offers its search values: a value text that is not
// a number is evaluated as an expression over the goal function's variables.
class SearchExpressionContext {
 public:
  virtual ~SearchExpressionContext() = default;
  virtual int VariableCount() const = 0;
  // 1 with the value of the expression text, 0 when it cannot be evaluated.
  virtual int Evaluate(const char* text, double* value) const = 0;
};

// The extent of the present values of X and of Y, each array judged on its
// own values (from 1e30 and -1e30).
struct SearchExtent {
  double xmin, xmax, ymin, ymax;
};
SearchExtent SearchExtentOf(const double* x, const TraceValueBlock& y, int n);

// The arguments of a search besides the text and the points.
struct SearchRequest {
  int startIndex = -1;        // the current point's index; negative when there is none
  double windowLow = 0;       // x window; both 0 when there is none
  double windowHigh = 0;
  const SearchExpressionContext* goal = nullptr;
};

// Results of SearchCommandRun.
constexpr int kSearchNotFound = 0;
constexpr int kSearchFound = 1;
constexpr int kSearchSyntaxError = 2;

// Runs the commands of text over X[0..n-1], Y[0..n-1]. Blanks outside
// double quotes are removed from the text first; on a syntax error it is
// cut at the next "!" or ";" after the bad place and "Invalid search
// command: %s" is shown. x, y: the current point in (1e31 when there is
// none), the found point out; index: the found point's index; consumed: the
// characters of the stripped text read, up to a "!" that ends the
// processing. 1 found, 0 not found, 2 syntax error.
int SearchCommandRun(std::string* text, const double* x, const TraceValueBlock& y, int n, const SearchRequest& request,
                     double* foundX, double* foundY, int* index, int* consumed);
// The same with the extent computed before, for a caller that searches the
// same points again and again.
int SearchCommandRunOver(std::string* text, const double* x, const TraceValueBlock& y, int n, const SearchExtent& extent,
                         const SearchRequest& request, double* foundX, double* foundY, int* index, int* consumed);

// The abbreviation rule: the keyword's capitals are its required letters.
// The number of characters of text that match keyword when all its
// capitals were matched, else 0.
int KeywordAbbrevMatch(const char* text, const char* keyword);

// A value text of the search language judged against the references lo
// and hi and, with hasCurrent, the current value c; 1e31 when it is no value.
double SearchValueParse(const std::string& text, double lo, double hi, bool hasCurrent, double current,
                        const SearchExpressionContext* goal);

// Token and value texts are held in rooms of these many characters: a
// longer token is not a token, a longer value no value.
constexpr std::size_t kSearchTokenRoom = 135;
constexpr std::size_t kSearchValueRoom = 123;
