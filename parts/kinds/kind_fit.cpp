/*
 * Holds what the extraction steps of several kinds have in common: finding a curve, running a
 * small simplex fit, storing the result and closing the run. A step gets a null pointer after a
 * warning when its curve is absent, so it can give up without stopping the others. Results go to
 * the part and to the work copy together, because fits read the copy while they run.
 */
#include "parts/kinds/kind_fit.h"

#include <cmath>
#include <cstring>

#include "common/msgbox.h"
#include "parts/fit/fit_engine.h"
#include "parts/kinds/kind_texts.h"
#include "parts/model/spec.h"
#include "winlayer/wl_status.h"

int kindStopTest(int iteration, double worst, double best, double tolerance) {
    if (iteration < 100) return 0;
    if (iteration > 10000) return 1;
    if (std::fabs(best) < tolerance) return 1;
    // Errors of 2.0001 and 2.0 differ by 5e-5 of their mean, so the fit stops. The mean > 0 test
    // keeps a zero mean out of the division.
    const double mean = (std::fabs(worst) + std::fabs(best)) / 2;
    return mean > 0 && std::fabs(worst - best) / mean < 1e-4;
}

void kindSimplex(int nFree, int nAll, double* start, const double* vertexValue, const SimplexObjective& objective,
                 const SimplexStopTest& stop) {
    // Room for the start vertex and five moved ones, so nFree and nAll may be at most 5.
    double storage[6][5];
    double* vertices[6];
    for (int i = 0; i <= nFree; ++i) {
        vertices[i] = storage[i];
        std::memcpy(storage[i], start, sizeof(double) * nAll);
        // The value must differ from the start's, or the simplex has no extent along this
        // coordinate.
        if (i > 0) storage[i][i - 1] = vertexValue[i - 1];
    }
    simplexFit(nFree, nAll - nFree, objective, vertices, stop);
    std::memcpy(start, vertices[0], sizeof(double) * nAll);
}

double heldInBounds(const modelParam& p, double value) {
    // Written as a negated test because comparisons with NaN are false; value < p.lowerBound would
    // let NaN through.
    if (!(value >= p.lowerBound)) return p.lowerBound;
    if (value > p.upperBound) return p.upperBound;
    return value;
}

SimplexStopTest kindStopRule(int firstStop, int lastIteration, double tolerance, double relative) {
    // Captured by value, since the rule outlives this call's arguments.
    return [=](int iteration, double worst, double best) -> int {
        if (iteration < firstStop) return 0;
        if (iteration > lastIteration) return 1;
        if (std::fabs(best) < tolerance) return 1;
        const double mean = (std::fabs(worst) + std::fabs(best)) / 2;
        return mean > 0 && std::fabs(worst - best) / mean < relative;
    };
}

void signTraceRanges(std::vector<specTrace>& traces, const char* title, int polarity) {
    for (specTrace& t : traces) {
        if (title && std::strcmp(t.title, title) != 0) continue;
        if (t.kindFlag == 0) continue;
        // Magnitudes come first, so repeated calls give the same range. xMin keeps its own end: 0
        // to 50 turned negative becomes 0 to -50, not -50 to 0.
        const double lo = std::fabs(t.xMin), hi = std::fabs(t.xMax);
        const bool positive = t.kindFlag * polarity > 0;
        t.xMin = positive ? lo : -lo;
        t.xMax = positive ? hi : -hi;
    }
}

specCurve* kindNamedValues(spec* curves, const char* label, int valueCount) {
    if (curves)
        for (specCurve& c : curves->curves)
            if (std::strcmp(c.label, label) == 0) {
                if (c.valueCount == valueCount) return &c;
                MsgBoxWarningOwnedId(kTextSpecValueCount, nullptr);
                return nullptr;
            }
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

int findNamedValue(const specCurve* c, const char* name, double* value) {
    for (int i = 0; c && i < c->valueCount; ++i) {
        if (std::strcmp(c->values[i].name, name) == 0) {
            *value = c->values[i].value;
            return 1;
        }
    }
    return 0;
}

void finishMacromodelRun(device& part) {
    for (int i = 0; i < part.paramCount; ++i) {
        modelParam& p = part.params[i];
        if (p.fixed) continue;
        if (!(p.value >= p.lowerBound)) p.value = p.lowerBound;
        else if (!(p.value <= p.upperBound)) p.value = p.upperBound;
    }
    endExtractionRun(part);
}

void endExtractionRun(device& part) {
    part.markLibraryChanged();
    wlStatusLine::setText("", -1, 0);
    // Only a pane the part window filled is refreshed: the part tool and a
    // command file before the window opens have none, which is no fault.
    if (part.paramList) part.refreshParamList(nullptr, nullptr, 0);
    part.updateTraces();
}

specCurve* stepCurve(device& part, const char* label) {
    if (part.specs)
        for (specCurve& c : part.specs->curves)
            if (std::strcmp(c.label, label) == 0) return &c;
    MsgBoxWarningOwnedId(kTextNoSpecLabel, nullptr);
    return nullptr;
}

void storeStepResult(device& part, int param, double value) {
    if (!part.params || param < 0 || param >= part.paramCount || part.params[param].fixed) return;
    part.params[param].value = value;
    paramWorkCopy& w = workCopy();
    // The copy is written only when it is filled and has as many parameters as the part, which
    // makes param a valid index in it too.
    if (w.params && w.paramCount == part.paramCount) w.params[param].value = value;
}
