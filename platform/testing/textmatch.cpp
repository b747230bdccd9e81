/*
 * Both scans compile the pattern on each call, and std::regex throws std::regex_error on a
 * malformed one.
 */
#include "platform/testing/textmatch.h"

#include <regex>

namespace kstv::testing {

namespace {

std::vector<std::string> Groups(const std::smatch& m) {
  std::vector<std::string> groups;
  for (size_t i = 0; i < m.size(); ++i) groups.push_back(m[i].str());
  return groups;
}

}  // namespace

std::vector<std::vector<std::string>> AllMatches(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  std::vector<std::vector<std::string>> matches;
  // The iterator refers to re and text without copying them, so both must outlive the loop.
  for (std::sregex_iterator it(text.begin(), text.end(), re), stop; it != stop; ++it) matches.push_back(Groups(*it));
  return matches;
}

std::vector<std::string> WholeMatch(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  std::smatch m;
  // A match has at least group [0], so an empty result always means no match.
  if (!std::regex_match(text, m, re)) return {};
  return Groups(m);
}

}  // namespace kstv::testing
