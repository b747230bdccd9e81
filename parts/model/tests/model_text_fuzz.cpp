// The fuzz entry of a part's stored-text reader (with the spec and trace
// blocks) and of kind detection.
#include "parts/model/tests/model_text_fuzz.h"

#include <cstdlib>
#include <string>

#include "parts/model/model_text.h"
#include "parts/model/tests/support/test_kind.h"

namespace model_text_fuzz {

std::time_t fixedClock() { return 1798797600; }

// The bytes as a text: cut at the first NUL, as a C text would be.
std::string TextOf(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace model_text_fuzz

int ModelTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  setModelTextClock(model_text_fuzz::fixedClock);
  std::string text = model_text_fuzz::TextOf(data, size);
  parts_test::testKind first("fuzz", kKindDiode, 1, true);
  if (first.readModel(text.c_str()) != nullptr) return 1;
  std::string one = first.writeModel(nullptr);
  // Only the .MODEL kinds' texts come whole from this writer (the
  // macromodels have their own).
  bool whole = first.kind >= kKindDiode && first.kind <= kKindIgbt;
  parts_test::testKind second("other", kKindDiode, 1, true);
  if (second.readModel(one.c_str()) != nullptr) return 1;
  std::string two = second.writeModel(nullptr);
  setModelTextClock(nullptr);
  return (!whole || one == two) ? 0 : 1;
}

int KindOfTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  std::string text = model_text_fuzz::TextOf(data, size);
  detectedKindOptions options;
  int kind = detectKindOfText(text.c_str(), &options);
  bool known = kind == -1 || kind == -2 || (kind >= 1 && kind <= 19 && kind != 10 && kind != 11);
  return known ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ModelTextFuzzOne(data, size) != 0) abort();
  if (KindOfTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
