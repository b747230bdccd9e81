// The fuzz entry of the board program's command-line parser.
#include "board/app/tests/command_line_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/app/pcb_app.h"

namespace command_line_fuzz {

bool IsFlag(const std::string& word) { return !word.empty() && (word[0] == '-' || word[0] == '/'); }

// The ini file the words name, walked word by word as a reader of the
// option's description would.
std::string ExpectedIni(const std::vector<std::string>& words) {
  std::string ini;
  for (const std::string& word : words) {
    const std::string bare = IsFlag(word) ? word.substr(1) : word;
    if (ini == "i")
      ini = bare;  // the path a lone -i waited for
    else if (IsFlag(word) && !bare.empty() && bare[0] == 'i')
      ini = bare.size() > 1 ? bare.substr(1) : "i";
  }
  return ini == "i" ? std::string() : ini;
}

int CheckOne(const std::vector<std::string>& words) {
  PCBCommandLineInfo info;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    info.ParseParam(IsFlag(w) ? w.c_str() + 1 : w.c_str(), IsFlag(w) ? TRUE : FALSE,
                    i + 1 == words.size() ? TRUE : FALSE);
  }
  if (info.IniFile() != ExpectedIni(words)) return 1;
  const std::string file = info.m_strFileName.c_str();
  if (file.empty()) return 0;
  for (const std::string& w : words)
    if (w == file) return 0;
  return 1;
}

}  // namespace command_line_fuzz

int CommandLineFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    // An argument of a command line: no NUL in it.
    std::string word = bytes.substr(at, end - at);
    words.push_back(word.substr(0, std::strlen(word.c_str())));
    at = end + 1;
  }
  return command_line_fuzz::CheckOne(words);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (CommandLineFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
