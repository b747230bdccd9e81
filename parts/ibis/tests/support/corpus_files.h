// The IBIS tests' corpus files (parts/ibis/tests/corpus) and whole-file
// reads.
#pragma once

#include <string>

namespace ibis_test_support {

// The bytes of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);
// The path of a corpus file in the source tree.
std::string Corpus(const std::string& name);

}  // namespace ibis_test_support
