// Reading the request words other programs send: the words, their
// arguments, letter case, and the requests refused whole (an unclosed
// double quote, a number past 32 bits); then the fuzz corpus replayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inkvaret/app/request_words.h"
#include "inkvaret/tests/request_words_fuzz.h"
#include "platform/testing/fuzz_corpus.h"

namespace {
namespace app_request_words_test {

// A request in a short text form: "G12:1", "O<path>", "S", "P".
std::string Shown(const std::vector<EditorRequest>& requests) {
  std::string text;
  for (const EditorRequest& r : requests) {
    if (!text.empty()) text += " ";
    switch (r.kind) {
      case EditorRequest::kGoto:
        text += "G" + std::to_string(r.line) + ":" + std::to_string(r.column);
        break;
      case EditorRequest::kFileOpen:
        text += "O<" + r.path + ">";
        break;
      case EditorRequest::kFileSave:
        text += "S";
        break;
      case EditorRequest::kFilePromptSave:
        text += "P";
        break;
    }
  }
  return text;
}

// Expected values from the request language: GOTO's word read with
// "%u:%u" (one number: column 1; none: nothing), FILE OPEN's path from
// after the blank and the double quotes up to the next double quote, the
// other words skipped.
TEST(RequestWords, WordsAndTheirArguments) {
  const struct {
    const char* text;
    bool readable;
    const char* requests;
  } cases[] = {
      {"GOTO 12", true, "G12:1"},
      {"goto 12:5", true, "G12:5"},
      {"GOTO 0", true, "G0:1"},
      {"GOTO 99999", true, "G99999:1"},
      {"GOTO 3:500", true, "G3:500"},
      {"GOTO x", true, ""},            // no number: nothing, the word is used up
      {"GOTO x 7", true, ""},          // 7 is a word of its own, not GOTO's
      {"GOTO 12:y", true, "G12:1"},    // "%u:%u" gives one number
      {"GOTO +12:+3", true, "G12:3"},
      {"GOTO -12 GOTO 2", true, "G2:1"},  // a minus sign: no number
      {"GOTO", true, ""},
      {"file open \"C:\\work\\b.txt\" goto 7", true, "O<C:\\work\\b.txt> G7:1"},
      {"FILE OPEN \"C:\\my dir\\b.txt\"\r\nGOTO 7:2\r\n", true, "O<C:\\my dir\\b.txt> G7:2"},
      {"FILE\tOPEN \"\"\"a.txt\" GOTO 1", true, "O<a.txt> G1:1"},
      {"FILE OPEN C:\\plain.txt", true, "O<C:\\plain.txt>"},  // no quote: the rest of the text
      {"FILE OPEN", true, ""},
      {"FILE OPEN \"\"", true, ""},    // no path
      {"FILE SAVE", true, "S"},
      {"File PromptSave", true, "P"},
      {"FILE FROB GOTO 2", true, "G2:1"},  // the second word is used up
      {"FILE", true, ""},
      {"HELLO GOTO 4 WORLD FILE SAVE", true, "G4:1 S"},
      {"GOTO 4294967295:4294967295", true, "G4294967295:4294967295"},
      {"", true, ""},
      // Refused whole: nothing is done, not even the requests before.
      {"GOTO 5 FILE OPEN \"C:\\never closed", false, ""},
      {"GOTO 4294967296", false, ""},
      {"FILE SAVE GOTO 1:4294967296", false, ""},
      {"GOTO 99999999999999999999999", false, ""},
  };
  for (const auto& c : cases) {
    std::vector<EditorRequest> requests{EditorRequest{}};
    EXPECT_EQ(ReadRequestWords(c.text, &requests), c.readable) << c.text;
    EXPECT_EQ(Shown(requests), c.requests) << c.text;
  }
}

TEST(RequestWords, LineColumnForms) {
  const struct {
    const char* text;
    int got;
    UINT line, column;
  } cases[] = {
      {"12", 1, 12, 99}, {"12:7", 2, 12, 7}, {"12:", 1, 12, 99}, {":7", 0, 99, 99},
      {"x", 0, 99, 99},  {"", 0, 99, 99},    {"4294967296", -1, 99, 99}, {"1:4294967296", -1, 99, 99},
      // White space and a plus sign before a number, as sscanf's "%u:%u"
      // takes them (white space before ':' ends the first form); a minus
      // sign is no number here, where "%u" would wrap it past 4 billion.
      {"+12", 1, 12, 99}, {"12:+7", 2, 12, 7}, {" 12:\t7", 2, 12, 7}, {"12 :7", 1, 12, 99},
      {"+", 0, 99, 99},   {"-5", 0, 99, 99},   {"12:-7", 1, 12, 99},
  };
  for (const auto& c : cases) {
    UINT line = 99, column = 99;
    EXPECT_EQ(ReadLineColumn(c.text, &line, &column), c.got) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(column, c.column) << c.text;
  }
}

TEST(RequestWordsFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("inkvaret/tests/request_corpus", 8, RequestWordsFuzzOne);
}

}  // namespace app_request_words_test
}  // namespace
