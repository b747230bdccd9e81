// The directory the library dialogs of Symbolize and Convert Block start
// in: the first entry of the library search path, split at ";" with double
// quotes honoured, ending in a backslash.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "schematic/app/app.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/objects/tests/support/app_shell.h"

namespace {
namespace library_choice_test {

TEST(FirstLibraryDirectory, FirstEntryWithABackslash) {
  CDrevnaApp app;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"C:\\LIB", "C:\\LIB\\"},
      {"C:\\LIB\\;D:\\OTHER", "C:\\LIB\\"},
      {"\"C:\\MY LIBS;OLD\";D:\\OTHER", "C:\\MY LIBS;OLD\\"},
      {"C:/lib/", "C:/lib/"},
  };
  for (const auto& [path, first] : cases) {
    app.GetContents()->librarySearchPath = path;
    EXPECT_EQ(FirstLibraryDirectory(), first) << path;
  }
}

}  // namespace library_choice_test
}  // namespace
