/*
 * Builds paths under the source tree's corpus folder and reads whole files in binary mode, so line
 * ends reach the tests unchanged.
 */
#include "parts/ibis/tests/support/corpus_files.h"

#include <fstream>
#include <sstream>

#include "platform/testing/testdir.h"

namespace ibis_test_support {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Corpus(const std::string& name) {
  return kstv::testing::SourceDir() + "/parts/ibis/tests/corpus/" + name;
}

}  // namespace ibis_test_support
