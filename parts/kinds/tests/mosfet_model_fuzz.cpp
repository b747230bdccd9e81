// The fuzz entry of a power MOSFET part's stored-text reader: whatever the
// bytes, the reading ends and what was read writes back the same.
#include "parts/kinds/tests/mosfet_model_fuzz.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/mosfet.h"
#include "parts/model/model_text.h"

int MosfetModelFuzzOne(const std::uint8_t* data, std::size_t size) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    std::string text(reinterpret_cast<const char*>(data), size);
    // Cut at the first NUL, as a C text would be.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    mosfet first("M1");
    if (first.readModel(text.c_str()) != nullptr) return 1;
    const std::string one = first.writeModel(nullptr);
    mosfet second("M2");
    if (second.readModel(one.c_str()) != nullptr) return 1;
    const std::string two = second.writeModel(nullptr);
    setModelTextClock(nullptr);
    // Bytes whose device line names a kind outside the .MODEL kinds leave
    // the model statement out of the first writing, and the fresh part that
    // reads it back keeps its own kind: those two cannot agree.
    const bool whole = one.find("\n.MODEL ") != std::string::npos;
    return !whole || one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (MosfetModelFuzzOne(data, size) != 0) abort();
    return 0;
}
#endif
