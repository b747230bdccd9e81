#include "parts/kinds/tests/bjt_model_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "parts/kinds/bjt.h"
#include "parts/model/model_text.h"

namespace bjt_model_fuzz {

// Whatever the values read, the solvers end and the traces stay numbers.
bool tracesAreNumbers(const bjt& part) {
    std::vector<double> p(BJT_PARAM_COUNT);
    for (int i = 0; i < BJT_PARAM_COUNT; ++i) p[i] = part.params[i].value;
    std::vector<double> x, y(11);
    for (int k = 0; k < 11; ++k) x.push_back(part.polarity * 1e-4 * std::pow(10.0, 0.3 * k));
    for (int t = 0; t < BJT_CURVE_COUNT; ++t) {
        const specCurve& c = part.specs->curves[t];
        const double test = c.valueCount > 0 ? c.values[0].value : 0;
        bjtTraceValues(t, 300.15, p.data(), part.polarity, test, x.data(), y.data(), 11);
        for (double v : y)
            if (!(std::fabs(v) <= 1e30)) return false;
    }
    return true;
}

}  // namespace bjt_model_fuzz

int BjtModelFuzzOne(const std::uint8_t* data, std::size_t size) {
    setModelTextClock([]() -> std::time_t { return 1798797600; });
    std::string text(reinterpret_cast<const char*>(data), size);
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    bool good = true;
    bjt first("Q1");
    good = first.readModel(text.c_str()) == nullptr && good;
    good = bjt_model_fuzz::tracesAreNumbers(first) && good;
    const std::string one = first.writeModel(nullptr);
    bjt second("Q2");
    good = second.readModel(one.c_str()) == nullptr && good;
    const std::string two = second.writeModel(nullptr);
    setModelTextClock(nullptr);
    // A device line naming a kind outside the .MODEL kinds leaves the model
    // statement out of the first writing: the second part keeps its own.
    const bool whole = one.find("\n.MODEL ") != std::string::npos;
    return good && (!whole || one == two) ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (BjtModelFuzzOne(data, size) != 0) abort();
    return 0;
}
#endif
