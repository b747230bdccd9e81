// Regular-expression scans of texts (listings, program output) for tests.
// Compiled once here, so that test files that scan a text do not each
// instantiate the regular-expression machinery.
#pragma once

#include <string>
#include <vector>

namespace kstv::testing {

// Every match of an ECMAScript pattern in text, left to right, each as its
// groups: [0] the whole match, [1]... the groups ("" where a group took no
// part).
std::vector<std::vector<std::string>> AllMatches(const std::string& text, const std::string& pattern);

// The groups of pattern when it matches the whole of text, else an empty
// vector.
std::vector<std::string> WholeMatch(const std::string& text, const std::string& pattern);

}  // namespace kstv::testing
