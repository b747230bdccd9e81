// The fuzz entry of the request-word reader (see the header).
#include "inkvaret/tests/request_words_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "inkvaret/app/request_words.h"

namespace {
namespace request_words_fuzz {

// A request text holds at most 1000 bytes with its terminator.
constexpr std::size_t kMaxInput = 999;

std::string Written(const std::vector<EditorRequest>& requests) {
  std::string text;
  for (const EditorRequest& r : requests) {
    switch (r.kind) {
      case EditorRequest::kGoto:
        text += "GOTO " + std::to_string(r.line) + ":" + std::to_string(r.column) + " ";
        break;
      case EditorRequest::kFileOpen:
        text += "FILE OPEN \"" + r.path + "\" ";
        break;
      case EditorRequest::kFileSave:
        text += "file save ";
        break;
      case EditorRequest::kFilePromptSave:
        text += "File PromptSave ";
        break;
    }
  }
  return text;
}

bool Same(const EditorRequest& a, const EditorRequest& b) {
  return a.kind == b.kind && a.line == b.line && a.column == b.column && a.path == b.path;
}

}  // namespace request_words_fuzz
}  // namespace

int RequestWordsFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace request_words_fuzz;
  // The text as a receiver has it: cut to its room, ended at its first zero.
  std::string text(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
  text = text.c_str();
  std::vector<EditorRequest> first{EditorRequest{}};
  if (!ReadRequestWords(text.c_str(), &first)) return first.empty() ? 0 : 1;
  for (const EditorRequest& r : first)
    if (r.path.find('"') != std::string::npos || (r.kind == EditorRequest::kFileOpen && r.path.empty())) return 1;
  std::vector<EditorRequest> second;
  if (!ReadRequestWords(Written(first).c_str(), &second)) return 1;
  if (second.size() != first.size()) return 1;
  for (std::size_t i = 0; i < first.size(); ++i)
    if (!Same(first[i], second[i])) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (RequestWordsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
