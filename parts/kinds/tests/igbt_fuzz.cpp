#include "parts/kinds/tests/igbt_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "parts/kinds/igbt.h"
#include "parts/model/model_text.h"

int IgbtFuzzOne(const std::uint8_t* data, std::size_t size) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    bool good = true;
    igbt first("G1");
    good = first.readModel(text.c_str()) == nullptr && good;
    const std::string one = first.writeModel(nullptr);
    igbt second("G2");
    good = second.readModel(one.c_str()) == nullptr && good;
    const std::string two = second.writeModel(nullptr);
    setModelTextClock(nullptr);
    // A device line naming a kind outside the .MODEL kinds leaves the model
    // statement out of the first writing; the part reading it back keeps
    // its own kind, so those two cannot agree.
    if (one.find("\n.MODEL ") != std::string::npos) good = one == two && good;
    second.extract();
    for (int i = 0; i < second.paramCount; ++i) {
        const modelParam& p = second.params[i];
        // Bounds the text gave as no number are the reader's to refuse; the
        // extraction is held only to bounds it can compare with.
        if (p.fixed || !std::isfinite(p.lowerBound) || !std::isfinite(p.upperBound)) continue;
        good = !std::isnan(p.value) && p.value >= p.lowerBound && p.value <= p.upperBound && good;
    }
    return good ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (IgbtFuzzOne(data, size) != 0) abort();
    return 0;
}
#endif
