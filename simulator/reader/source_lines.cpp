// Independent sources V and I.
//
// ReadSource reads a source line into a record image (DC, AC, one transient
// form, a .STIMULUS reference) and only allocates the record once the whole
// line has been read, because its length depends on the transient form: the
// cells of PULSE/SIN/EXP/SFFM, or the entries of a PWL program, follow the
// fixed fields in the same block. A PWL line is first built as a temporary
// entry list (loops are paired and placed when the record exists).
//
// The PWL program is stepped by PwlNextPoint; point files are read through
// the circuit-file tokenizer switched to input kind 5 (no echo, no reports),
// each File entry keeping the tokenizer's state for its own file.

#include "simulator/reader/source_lines.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/numbers.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/util/file_path.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/util/physical_constants.h"

// Form keywords in look-up order.
const SourceFormRow kSourceForms[kFormCount] = {
    {"DC", 1, 0, kTranNone},
    {"AC", 2, 0, kTranNone},
    {"PULSE", 7, 7, kTranPulse},
    {"SIN", 6, 6, kTranSin},
    {"EXP", 6, 6, kTranExp},
    {"PWL", kPwlMaxItems, 0, kTranPwlBase},
    {"SFFM", 5, 5, kTranSffm},
};

namespace {

// Names of the PWL codes 1..7.
constexpr const char* kPwlCodeNames[] = {"Time_Point", "File", "Begin_N", "End_N",
                                         "Begin_Forever", "End_Forever", "Terminator"};

// Messages of the source reader.
constexpr const char kMsgConflicting[] = "Conflicting specifications";
constexpr const char kMsgTwoValues[] = "At least two numeric values required";
constexpr const char kMsgTooManyCorners[] = "Too many PWL corners";
constexpr const char kMsgExpectStimulus[] = "Expecting keyword STIMULUS, saw %s.\n";
constexpr const char kMsgMissingStimName[] = "missing STIMULUS name";
constexpr const char kMsgStimulusLast[] = "STIMULUS <name> must be last";
constexpr const char kMsgTimeScalePositive[] = "TIME_SCALE_FACTOR must be positive";
constexpr const char kMsgTimeNotExpr[] = "Time value must not be an expression";
constexpr const char kMsgTooManyItems[] = "Too many PWL items";
constexpr const char kMsgTimeNegative[] = "Time must not be negative";
constexpr const char kMsgTimeIncreasing[] = "Time must be increasing";
constexpr const char kMsgLastPair[] = "Last PWL pair incomplete";
constexpr const char kMsgUnableToOpen[] = "Unable to open file";
constexpr const char kMsgRepeatCountLow[] = "REPEAT iteration count must not be less than -1";
constexpr const char kMsgEndRepeatUnmatched[] = "ENDREPEAT requires matching REPEAT";
constexpr const char kMsgRepeatNoTime[] = "REPEAT loop must advance time";
constexpr const char kMsgNoData[] = "no data in file \"%s\"";
constexpr const char kMsgInvalidTime[] = "Invalid Time (%s) in file \"%s\" Line %d";
constexpr const char kMsgMissingValue[] = "Missing Value in file \"%s\" Line %d";
constexpr const char kMsgInvalidValue[] = "Invalid Value (%s) in file \"%s\" Line %d";
constexpr const char kMsgNotMonotonic[] = "Time not monotonically increasing in File \"%s\" Line %d";
constexpr const char kMsgHitTerminator[] = "Hit Terminator while looking for end of repeat 0";
constexpr const char kMsgBadCodeName[] = "Invalid PWL Type Code %s";
constexpr const char kMsgBadCodeNumber[] = "Invalid PWL Type Code %d";
constexpr const char kMsgLocateRepeatN[] = "Problem locating Repeat N";
constexpr const char kMsgLocateRepeatForever[] = "Problem locating Repeat ForEver";

// Texts of "Missing %s" reports.
constexpr const char kMissValue[] = "value";
constexpr const char kMissRepeatCount[] = "REPEAT iteration count";
constexpr const char kMissForForever[] = "FOR or FOREVER";
constexpr const char kMissEndRepeat[] = "ENDREPEAT";

// Takes the pointer by reference and nulls it, so a cell released once can pass through a later
// cleanup without its expression being released twice. The hand-over between image and record
// relies on this.
void ReleaseExpr(ExpRecord*& e) {
    if (e) ExpRelease(e);
    e = nullptr;
}

// Record image and temporary program of the line being read.
struct SourceImage {
    SourceRec rec{};
    ParamValue cells[kSourceTranCells];
    int cellCount = 0;                // cells of the transient form read
    std::vector<PwlEntry> pwl;        // temporary program (no Terminator yet)
    // Indices are kept rather than pointers because pwl grows while a loop is open, and a vector
    // that reallocates would leave pointers to its entries dangling.
    std::vector<std::size_t> loops;   // open loops: indices of their Begin entries in pwl
    int items = 0;                    // PWL items (pairs, FILE, REPEAT, ENDREPEAT count two)
    double current = 0.0;             // s: PWL current time (in the innermost loop's frame)
    bool moved = false;               // expressions now belong to the record
};

// Both scales start at 1 so that leaving them out changes nothing. The cells start as NOT_GIVEN
// rather than 0, which lets ReadForm tell a missing second value from a written zero, and lets
// cells that were not written reach the record still marked as such.
void ImageStart(SourceImage& im) {
    im.rec.timeScale.value = 1.0;
    im.rec.valueScale.value = 1.0;
    im.rec.dcNotGiven = 1;
    for (ParamValue& c : im.cells) c = ParamValue{NOT_GIVEN, nullptr};
}

// Closes the point files of a program and frees their readers.
void CloseEntries(PwlEntry* e, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Only File entries own a stream and a reader state. Both fields are nulled after release,
        // so a second pass over the same entries finds nothing to close. A copy of the entries
        // still holds the old pointers, which is why FillRecord clears im.pwl after closing the
        // placed program.
        if (e[i].command != PWL_FILE) continue;
        if (e[i].file) SimFileClose(e[i].file);
        e[i].file = nullptr;
        MemFree(e[i].fileState);
        e[i].fileState = nullptr;
    }
}

// After an error: what the line opened or encoded is given back.
void ImageDiscard(SourceImage& im) {
    CloseEntries(im.pwl.data(), im.pwl.size());
    // Once moved is set, the value expressions in the cells and entries, and those of DC and AC,
    // are owned by the record and must not be released here. The scale expressions are released in
    // either case, because FillRecord nulls the image's pointers when it succeeds and the record's
    // pointers when it fails.
    if (!im.moved) {
        for (ParamValue& c : im.cells) ReleaseExpr(c.expr);
        for (PwlEntry& e : im.pwl) ReleaseExpr(e.valueExpr);
        ReleaseExpr(im.rec.dc.expr);
        ReleaseExpr(im.rec.acMag.expr);
        ReleaseExpr(im.rec.acPhase.expr);
    }
    ReleaseExpr(im.rec.timeScale.expr);
    ReleaseExpr(im.rec.valueScale.expr);
    im.pwl.clear();
}

// Reads the current token (number or braced expression) into a cell.
// 1 done, 0 the token is another word (not consumed), -1 after an error.
int ReadCell(ParamValue* cell) {
    // A braced token is encoded as an expression and its numeric value is set to 0 until someone
    // evaluates it. Code that looks at value while reading the line must therefore check expr
    // first, as ScaleItem does for its positive test.
    if (!TokenIsNotBraced()) {
        ExpRecord* e = gTokenExprEncoder(gTok.token, kExpFlagsPlain);
        if (!e) {
            ReportHelp(-135);
            ReadinErrorExpression();
            return -1;
        }
        cell->value = 0.0;
        cell->expr = e;
        return 1;
    }
    // A word that is neither a number nor an expression stays the current token, so the caller can
    // treat it as the next keyword instead of losing it.
    if (!TokenIsNumber()) return 0;
    if (TokenToReal() != 0) return -1;
    cell->value = gTok.realResult;
    cell->expr = nullptr;
    return 1;
}

// --- PWL keyword items ---------------------------------------------------------------

PwlEntry& NewEntry(SourceImage& im, std::int32_t command) {
    im.pwl.push_back(PwlEntry{});
    PwlEntry& e = im.pwl.back();
    e.command = command;
    return e;
}

// Identity of a Begin entry while the program is built: its place + 1.
const void* LoopIdentity(std::size_t index) {
    // Adding 1 keeps the identity of entry 0 different from null, which stands for no enclosing
    // loop. The result is only compared, never dereferenced: a loop begun at index 0 gets identity
    // 1, one begun at index 4 gets identity 5.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(index + 1));
}

bool PwlFileItem(SourceImage& im) {
    UtlPath path;
    if (!ReadFileName(&path)) return false;
    char found[260];
    FILE* f = nullptr;
    if (FindFileInPathList(path.GetText(), "PATH", found, sizeof found) >= 0) f = SimFileOpenInput(found);
    if (!f) {
        ReportError(-355, kMsgUnableToOpen);
        return false;
    }
    // The entry is added and given its stream before the scan runs, so that if the scan fails
    // ImageDiscard finds the file in im.pwl and closes it.
    PwlEntry& e = NewEntry(im, PWL_FILE);
    e.path = StrPoolDup(found);
    e.file = f;
    e.fileState = static_cast<PwlFileState*>(MemAlloc(sizeof(PwlFileState)));
    *e.fileState = PwlFileState{};
    // The scan checks every point once while the line is being read and moves im.current to the
    // file's last time, so a pair written after the FILE item has to start from there.
    return PwlFileScan(&e, &im.current) == 0;
}

bool PwlRepeatItem(SourceImage& im) {
    if (NextToken() != kStmtInside) {
        ReportMissing(1312, kMissForForever);
        return false;
    }
    // The value -1 stands for an endless loop, so FOR -1 and FOREVER give the same entry. A count
    // of 0 is accepted and makes PwlNextPoint jump over the whole body.
    long count = -1;
    if (SameWord(gTok.token, "FOR")) {
        if (NextToken() != kStmtInside) {
            ReportMissing(-1313, kMissRepeatCount);
            return false;
        }
        if (TokenToInt() != 0) return false;
        count = gTok.intResult;
        if (count < -1) {
            ReportError(1314, kMsgRepeatCountLow);
            return false;
        }
    } else if (!SameWord(gTok.token, "FOREVER")) {
        ReportMissing(1312, kMissForForever);
        return false;
    }
    const std::size_t index = im.pwl.size();
    PwlEntry& e = NewEntry(im, count == -1 ? PWL_BEGIN_FOREVER : PWL_BEGIN_N);
    e.repeatCount = count == -1 ? 0 : static_cast<std::int32_t>(count);
    e.startTime = im.current;
    e.identity = LoopIdentity(index);
    e.enclosing = im.loops.empty() ? nullptr : const_cast<PwlEntry*>(
        static_cast<const PwlEntry*>(LoopIdentity(im.loops.back())));  // an identity until placed
    // The loop stays on this stack until its ENDREPEAT takes it off, so nested loops are matched
    // innermost first. Whatever is left when the line ends makes PlaceProgram report a missing
    // ENDREPEAT.
    im.loops.push_back(index);
    im.current = 0.0;  // times inside are measured from the loop's start
    return true;
}

bool PwlEndRepeatItem(SourceImage& im) {
    if (im.loops.empty()) {
        ReportError(1315, kMsgEndRepeatUnmatched);
        return false;
    }
    const std::size_t b = im.loops.back();
    im.loops.pop_back();
    PwlEntry& begin = im.pwl[b];
    // The clock was set to 0 at the loop's start, so the time reached now is the length of one
    // iteration. PwlNextPoint moves the loop's base on by this amount for each further pass.
    begin.bodyLength = im.current;
    // A body of no length passes with a count of 0 or 1, since it is then run at most once. With a
    // larger count, or an endless loop, it is refused.
    const bool counted = begin.command == PWL_BEGIN_N;
    // A loop that runs more than once must move time on: a body of no
    // length would give its points at one instant without end.
    if (begin.bodyLength <= 0.0 && (!counted || begin.repeatCount > 1)) {
        ReportError(1326, kMsgRepeatNoTime);
        return false;
    }
    // These values are copied out before NewEntry, because adding an entry may move the vector's
    // storage and make the reference begin invalid. They then give the time behind the loop: a
    // start of 2, a length of 5 and a count of 3 give 2 + 3 * 5 = 17, while an endless loop with
    // the same start and length gives 7.
    const double start = begin.startTime;
    const double length = begin.bodyLength;
    const std::int32_t count = begin.repeatCount;
    PwlEntry& end = NewEntry(im, counted ? PWL_END_N : PWL_END_FOREVER);
    end.identity = LoopIdentity(b);
    // Behind a loop the time goes on where its last iteration ends; nothing
    // can follow an endless loop in time, so one iteration is counted there.
    im.current = counted ? start + count * length : start + length;
    return true;
}

// A PWL time at the current token ('+' already removed when relative).
bool PwlTimeItem(SourceImage& im, bool relative) {
    if (!TokenIsNotBraced()) {
        ReportError(1322, kMsgTimeNotExpr);
        return false;
    }
    if (TokenToReal() != 0) return false;
    const double written = gTok.realResult;
    if (written < 0.0) {
        ReportError(1324, kMsgTimeNegative);
        return false;
    }
    // A relative time counts from the previous point in the current loop's frame, so +2 after a
    // point at 3 becomes 5. The entry stores the resolved time, and its relative flag only records
    // how it was written.
    const double t = relative ? im.current + written : written;
    // Equal times pass, so two points at the same instant can describe a step. Inside a loop the
    // comparison uses the loop's own clock, which PwlRepeatItem set to 0, so times there may be
    // smaller than those before the loop.
    if (im.items > 0 && t < im.current) {
        ReportError(1325, kMsgTimeIncreasing);
        return false;
    }
    PwlEntry& e = NewEntry(im, PWL_TIME_POINT);
    e.relative = relative ? 1 : 0;
    e.time = t;
    im.current = t;
    return true;
}

// Reads a scale factor keyword's value. false after an error.
bool ScaleItem(SourceImage& im, bool timeScale) {
    if (NextToken() != kStmtInside) {
        ReportMissing(-134, kMissValue);
        return false;
    }
    ParamValue* cell = timeScale ? &im.rec.timeScale : &im.rec.valueScale;
    // The value is read into a local first, so a missing or refused one leaves the cell as it was.
    // Only an accepted value releases the expression it replaces. A time scale given as an
    // expression is not tested for its sign here, because its value is not known yet.
    ParamValue v{0.0, nullptr};
    int r = ReadCell(&v);
    if (r == 0) {
        ReportMissing(-134, kMissValue);
        return false;
    }
    if (r < 0) return false;
    if (timeScale && !v.expr && v.value <= 0.0) {
        ReportError(1318, kMsgTimeScalePositive);
        return false;
    }
    ReleaseExpr(cell->expr);
    *cell = v;
    return true;
}

// Reads the values of form f behind its keyword. Leaves the first token that
// is not one of its values current (state kStmtInside), or the line ended.
// 1 on success, 0 after an error.
int ReadFormValues(SourceImage& im, int f) {
    const int limit = kSourceForms[f].maxValues;
    const bool pwl = f == kFormPwl;
    // For PWL, n counts times and values separately, so an even n means a time or a keyword item
    // is due and an odd n means the value of the last time is due. FILE, REPEAT and ENDREPEAT add
    // 2 to keep that parity.
    int n = 0;  // values (items) of this form
    for (;;) {
        if (NextToken() != kStmtInside) break;
        const char* tok = gTok.token;
        const bool even = (n % 2) == 0;
        if (pwl && even) {
            if (SameWord(tok, "FILE") || SameWord(tok, "REPEAT") || SameWord(tok, "ENDREPEAT")) {
                if (n + 2 > limit) break;
                bool ok = SameWord(tok, "FILE")     ? PwlFileItem(im)
                          : SameWord(tok, "REPEAT") ? PwlRepeatItem(im)
                                                  : PwlEndRepeatItem(im);
                if (!ok) return 0;
                n += 2;
                im.items += 2;
                continue;
            }
        }
        // The scale factors are recognised only ahead of the first value and do not count as
        // values. A form with nothing but scale factors is therefore still reported as missing its
        // value.
        if (n == 0 && (SameWord(tok, "TIME_SCALE_FACTOR") || SameWord(tok, "VALUE_SCALE_FACTOR"))) {
            if (!ScaleItem(im, SameWord(tok, "TIME_SCALE_FACTOR"))) return 0;
            continue;
        }
        if (n >= limit) break;
        if (pwl) {
            if (even) {
                const bool relative = tok[0] == '+';
                if (!TokenIsNumber() && TokenIsNotBraced()) break;  // another keyword
                // The plus sign is taken off so that the remaining text converts as a plain
                // number; the fact that it was there is kept in relative. The text is copied first
                // because tok points at the token that TokenSet replaces.
                if (relative) TokenSet(std::string(tok + 1).c_str());
                if (im.items >= kPwlMaxItems) {
                    ReportError(1323, kMsgTooManyItems);
                    return 0;
                }
                if (!PwlTimeItem(im, relative)) return 0;
            } else {
                ParamValue v{0.0, nullptr};
                int r = ReadCell(&v);
                if (r < 0) return 0;
                if (r == 0) break;
                // The entry at the back is the point that the preceding time created, since
                // nothing else can be added between a time and its value.
                im.pwl.back().value = v.value;
                im.pwl.back().valueExpr = v.expr;
            }
            ++n;
            ++im.items;
            continue;
        }
        ParamValue v{0.0, nullptr};
        int r = ReadCell(&v);
        if (r < 0) return 0;
        if (r == 0) break;
        if (f == kFormDc) {
            ReleaseExpr(im.rec.dc.expr);
            im.rec.dc = v;
            im.rec.dcNotGiven = 0;
        } else if (f == kFormAc) {
            // The first value is the magnitude and the second the phase. Writing AC again on the
            // same line replaces the earlier values and releases the expressions they held.
            ParamValue& cell = n == 0 ? im.rec.acMag : im.rec.acPhase;
            ReleaseExpr(cell.expr);
            cell = v;
        } else {
            ReleaseExpr(im.cells[n].expr);
            im.cells[n] = v;
        }
        ++n;
    }
    // A PWL stopped by the item limit while a time still follows.
    if (pwl && n >= limit && gTok.state == kStmtInside && TokenIsNumber()) {
        ReportError(1306, kMsgTooManyCorners);
        return 0;
    }
    if (n == 0) {
        ReportMissing(-134, kMissValue);
        return 0;
    }
    // An odd count means the last time has no value behind it, for example 0 0 1 followed by
    // another keyword or the end of the line.
    if (pwl && (im.items % 2) != 0) {
        ReportError(1327, kMsgLastPair);
        return 0;
    }
    if (f == kFormAc) {
        if (n < 2) im.rec.acPhase = ParamValue{0.0, nullptr};
        // The phase is written in degrees and divided by 360 / (2 * pi), about 57.3, to get
        // radians. A magnitude of 2 with a phase of 90 gives a real part of about 0 and an
        // imaginary part of 2. Cells given as expressions still hold 0 here, so they enter this
        // product as 0.
        const double radians = im.rec.acPhase.value / (360.0 / (2.0 * kPi));
        im.rec.acReal = im.rec.acMag.value * std::cos(radians);
        im.rec.acImag = im.rec.acMag.value * std::sin(radians);
    }
    return 1;
}

// Reads one form keyword's values and records its transient kind.
int ReadForm(SourceImage& im, int f) {
    // The table lists DC and AC first, so a form index from PULSE on is a transient one. A source
    // may have just one of these, while DC and AC may stand beside it in any order.
    const bool transient = f >= kFormPulse;
    if (transient && im.rec.tranKind != kTranNone) {
        ReportError(1304, kMsgConflicting);
        return 0;
    }
    if (!ReadFormValues(im, f)) return 0;
    if (!transient) return 1;
    // Cells are filled from left to right, so an empty second cell means that only one value was
    // written. The test on expr is needed because an expression also counts as given.
    if (f != kFormPwl && im.cells[1].value == NOT_GIVEN && !im.cells[1].expr) {
        ReportError(1305, kMsgTwoValues);
        return 0;
    }
    if (f == kFormPwl) {
        // Every entry accounts for two items, so items / 2 is the number of entries and the kind
        // carries the program's length. Three pairs inside one REPEAT and ENDREPEAT make 10 items,
        // 5 entries and the kind kTranPwlBase + 5.
        im.rec.tranKind = kTranPwlBase + im.items / 2;
    } else {
        im.rec.tranKind = kSourceForms[f].kind;
        // This is the full cell count of the form, not the number of values read, so FillRecord
        // also copies the trailing cells that are still NOT_GIVEN.
        im.cellCount = kSourceForms[f].cells;
    }
    return 1;
}

// The STIMULUS keyword at the current token.
int ReadStimulusRef(SourceImage& im) {
    if (!SameWord(gTok.token, "STIMULUS")) {
        char text[300];
        std::snprintf(text, sizeof text, kMsgExpectStimulus, gTok.token ? gTok.token : "");
        ReportError(1307, text);
        return 0;
    }
    if (NextToken() != kStmtInside) {
        ReportError(1308, kMsgMissingStimName);
        return 0;
    }
    PrefixToken();
    // The name is only marked as referenced here, so the definition need not have been read yet.
    // ResolveSourceStimuli later looks it up and fills in the waveform.
    im.rec.stimulus = STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_REFERENCED,
                                 kStimulusRefClass, ST_FIND_OR_ADD);
    if (NextToken() == kStmtInside) {
        ReportError(1309, kMsgStimulusLast);
        return 0;
    }
    return 1;
}

// Must agree with the layout that SourceTranValues, SourceTranExprs and SourcePwlProgram compute.
// For PULSE that is 7 doubles followed by 7 expression pointers, 112 bytes where pointers take 8
// bytes. A PWL program needs one entry more than its kind says, for the Terminator.
std::size_t TailBytes(std::int32_t kind) {
    if (kind >= kTranPulse && kind <= kTranSffm) {
        const int cells = SourceTranCells(kind);
        return static_cast<std::size_t>(cells) * (sizeof(double) + sizeof(ExpRecord*));
    }
    if (kind >= kTranPwlBase) return static_cast<std::size_t>(kind - kTranPwlBase + 1) * sizeof(PwlEntry);
    return 0;
}

// Places the temporary program behind the record: loops paired, the
// Terminator last. 0 when a loop is still open (reported).
int PlaceProgram(SourceImage& im, SourceRec* rec) {
    PwlEntry* prog = SourcePwlProgram(rec);
    const std::size_t count = im.pwl.size();
    // Everything is copied before the check for open loops, so on a failure the caller can release
    // files and expressions from the placed program alone. Loops are linked only afterwards,
    // because the links must be addresses inside the record's block, which does not move again
    // unless SourceRealloc replaces it.
    for (std::size_t i = 0; i < count; ++i) prog[i] = im.pwl[i];
    prog[count] = PwlEntry{};
    prog[count].command = PWL_TERMINATOR;
    if (!im.loops.empty()) {
        ReportMissing(1328, kMissEndRepeat);
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        PwlEntry& e = prog[i];
        if (e.command == PWL_BEGIN_N || e.command == PWL_BEGIN_FOREVER) {
            // The enclosing loop was held as its identity.
            const void* outerId = e.enclosing;
            e.enclosing = nullptr;
            // Searching backwards is enough because an enclosing loop always begins before the
            // loop it contains. At the outermost level outerId is null and the search does not
            // run.
            for (std::size_t j = i; outerId && j-- > 0;)
                if (prog[j].identity == outerId) e.enclosing = &prog[j];
        }
        if (e.command != PWL_END_N && e.command != PWL_END_FOREVER) continue;
        const std::int32_t want = e.command == PWL_END_N ? PWL_BEGIN_N : PWL_BEGIN_FOREVER;
        e.partner = nullptr;
        for (std::size_t j = i; j-- > 0;) {
            // Both tests are needed: a Begin and its End carry the same identity, and the command
            // makes sure that a Begin entry is the one linked. Where FOR and FOREVER loops are
            // nested, the identity selects the right one.
            if (prog[j].command == want && prog[j].identity == e.identity) {
                e.partner = &prog[j];
                break;
            }
        }
        if (!e.partner) {
            ReportHelp(0);
            SimError(SE_INTERNAL | SE_ABORT, "%s",
                     want == PWL_BEGIN_N ? kMsgLocateRepeatN : kMsgLocateRepeatForever);
        }
    }
    return 1;
}

// Gives the record the transient data of the image. The block must be
// long enough for the image's kind.
int FillRecord(SourceImage& im, SourceRec* rec) {
    // The assignment of the whole image would wipe the list link, the name and the nodes that the
    // record already has, so they are saved around it. The image's own head is never filled in.
    DeviceRec head = rec->head;
    std::int32_t n0 = rec->nodes[0], n1 = rec->nodes[1];
    *rec = im.rec;
    rec->head = head;
    rec->nodes[0] = n0;
    rec->nodes[1] = n1;
    const std::int32_t kind = im.rec.tranKind;
    // Without a DC value the source starts from its waveform: PULSE with 1 and 5 as its first
    // values gets a DC value of 1. With no transient form the first cell is still NOT_GIVEN and
    // this goes into dc.value, while PWL gets 0. The flag dcNotGiven stays set in each case.
    if (im.rec.dcNotGiven && kind < kTranPwlBase) {
        rec->dc.value = im.cells[0].value;
        rec->dc.expr = nullptr;
    } else if (im.rec.dcNotGiven) {
        rec->dc = ParamValue{0.0, nullptr};
    }
    if (kind >= kTranPulse && kind <= kTranSffm) {
        // Both helpers find the arrays through rec->tranKind, so they can only be called after the
        // image has been copied into the record. The block must already have the length TailBytes
        // gave for that kind.
        double* values = SourceTranValues(rec);
        ExpRecord** exprs = SourceTranExprs(rec);
        for (int i = 0; i < im.cellCount; ++i) {
            values[i] = im.cells[i].value;
            exprs[i] = im.cells[i].expr;
            im.cells[i].expr = nullptr;
        }
    }
    if (kind >= kTranPwlBase) {
        im.moved = true;  // the value expressions travel with the entries
        if (!PlaceProgram(im, rec)) {
            // The program is dropped whole: files closed, value expressions
            // released; the scale expressions go with the image.
            PwlEntry* prog = SourcePwlProgram(rec);
            CloseEntries(prog, im.pwl.size());
            for (std::size_t i = 0; i < im.pwl.size(); ++i) ReleaseExpr(prog[i].valueExpr);
            im.pwl.clear();
            // Resetting the kind makes SourcePwlProgram return null for this record, so
            // SourceCloseFiles and SourceExprsFree will not walk entries that have just been
            // released. The record itself stays on its list, keeping its DC and AC values.
            rec->tranKind = kTranNone;
            rec->timeScale.expr = nullptr;
            rec->valueScale.expr = nullptr;
            return 0;
        }
        im.pwl.clear();
    }
    // Ownership now lies with the record. Nulling the image's pointers leaves one owner for each
    // expression.
    im.rec.dc.expr = im.rec.acMag.expr = im.rec.acPhase.expr = nullptr;
    im.rec.timeScale.expr = im.rec.valueScale.expr = nullptr;
    im.moved = true;
    return 1;
}

// Replaces a record (it named a .STIMULUS) by a block of a new length, in
// the same place of its list and of its symbol entry.
SourceRec* SourceRealloc(int code, SourceRec* old, std::size_t length) {
    auto* rec = static_cast<SourceRec*>(MemAlloc(length));
    // Only the fixed part is copied; the tail is written later by FillRecord. The kind is set to
    // none in between, so the new block does not claim a tail that has not been filled yet.
    std::memcpy(static_cast<void*>(rec), old, sizeof(SourceRec));
    rec->tranKind = kTranNone;
    if (void** head = DevListHead(code)) {
        // The list is walked through pointers to the links, so the first record and later ones are
        // replaced in the same way. The cast works only because the link to the next record is the
        // first thing in each record.
        void** slot = head;
        while (*slot && *slot != old) slot = reinterpret_cast<void**>(*slot);
        if (*slot == old) *slot = rec;
    }
    if (STEntry* e = STFindNameClass(gSymtab.symbols, old->head.name, code)) {
        if (e->value == old) e->value = rec;
    }
    // Both references to the old block have been redirected by now, so it can be freed. A caller
    // that still holds the old pointer must not use it afterwards.
    SourceCloseFiles(old);
    MemFree(old);
    return rec;
}

// Reads the source's forms from the current token on (mode 1 line), or the
// values of 'form' (a .STIMULUS definition). Allocates and fills the record.
SourceRec* ReadSourceBody(int code, SourceImage& im, SourceRec* record, int form, STEntry* nameEntry) {
    bool ok = true;
    if (form >= 0) {
        ok = ReadForm(im, form) != 0;
    } else {
        // The DC value may stand without its keyword.
        if (NextToken() == kStmtInside) {
            ParamValue v{0.0, nullptr};
            int r = ReadCell(&v);
            if (r < 0) ok = false;
            if (r > 0) {
                im.rec.dc = v;
                im.rec.dcNotGiven = 0;
                // A leading value was consumed, so the next token has to be fetched for the
                // keyword loop below. When ReadCell returned 0 the current token is already that
                // keyword and must not be skipped.
                NextToken();
            }
        }
        // ReadForm leaves the first token that is not its own current, and that token drives the
        // next round. In a line such as 5 AC 1 PULSE 0 5 the word PULSE ends the AC values and
        // then starts its own form. A word that is no form must be STIMULUS, which ends the line.
        while (ok && gTok.state == kStmtInside) {
            const int f = SourceFormIndex(gTok.token);
            if (f < 0) {
                ok = ReadStimulusRef(im) != 0;
                break;
            }
            ok = ReadForm(im, f) != 0;
        }
    }
    if (!ok) {
        ImageDiscard(im);
        return nullptr;
    }

    // The length can only be worked out here, after every form has been read, because the kind
    // fixes how many cells or entries follow the fixed part.
    const std::size_t length = sizeof(SourceRec) + TailBytes(im.rec.tranKind);
    SourceRec* rec = nullptr;
    if (record) {
        rec = SourceRealloc(code, record, length);
    } else {
        rec = static_cast<SourceRec*>(DevAlloc(code, length));
        if (!rec) {
            ImageDiscard(im);
            return nullptr;
        }
        rec->head.name = nameEntry->name;
        rec->nodes[0] = im.rec.nodes[0];
        rec->nodes[1] = im.rec.nodes[1];
        // The symbol entry points at the record from here on. SourceRealloc relies on this link
        // when it puts a longer block in the record's place.
        nameEntry->value = rec;
    }
    if (!FillRecord(im, rec)) {
        ImageDiscard(im);
        return rec;
    }
    return rec;
}

}  // namespace

int SourceFormIndex(const char* word) {
    for (int i = 0; i < kFormCount; ++i)
        if (SameWord(word, kSourceForms[i].keyword)) return i;
    return -1;
}

int SourceTranCells(std::int32_t kind) {
    // The test on cells skips the DC, AC and PWL rows, so a source without a transient form and
    // one with a PWL program both give 0. Callers can loop up to the result without checking the
    // kind first.
    for (const SourceFormRow& r : kSourceForms)
        if (r.cells > 0 && r.kind == kind) return r.cells;
    return 0;
}

const char* PwlCodeName(std::int32_t code) {
    return code >= 1 && code <= 7 ? kPwlCodeNames[code - 1] : nullptr;
}

PwlEntry* SourcePwlProgram(SourceRec* record) {
    // The kind doubles as the tag of what lies behind the record. Below kTranPwlBase there is no
    // program and the caller gets null, otherwise the entries start right after the fixed fields.
    if (!record || record->tranKind < kTranPwlBase) return nullptr;
    return reinterpret_cast<PwlEntry*>(record + 1);
}

double* SourceTranValues(SourceRec* record) {
    if (!record || record->tranKind < kTranPulse || record->tranKind > kTranSffm) return nullptr;
    return reinterpret_cast<double*>(record + 1);
}

ExpRecord** SourceTranExprs(SourceRec* record) {
    double* values = SourceTranValues(record);
    if (!values) return nullptr;
    // The pointers start behind the last double, so the offset depends on the form: 7 doubles for
    // PULSE, 5 for SFFM.
    return reinterpret_cast<ExpRecord**>(values + SourceTranCells(record->tranKind));
}

void SourceCloseFiles(SourceRec* record) {
    PwlEntry* prog = SourcePwlProgram(record);
    if (!prog) return;
    // The number of entries is read back from the kind. The Terminator behind them is not counted,
    // and it owns nothing that would need closing.
    std::size_t count = static_cast<std::size_t>(record->tranKind - kTranPwlBase);
    CloseEntries(prog, count);
}

void SourceExprsFree() {
    for (int code : {'v', 'i'}) {
        void** head = DevListHead(code);
        // The records stay allocated and linked; only the files and expressions they own are given
        // back. Since each released pointer is nulled, running this twice does no harm to the
        // expressions.
        for (void* r = head ? *head : nullptr; r; r = *static_cast<void**>(r)) {
            auto* rec = static_cast<SourceRec*>(r);
            SourceCloseFiles(rec);
            ReleaseExpr(rec->dc.expr);
            ReleaseExpr(rec->acMag.expr);
            ReleaseExpr(rec->acPhase.expr);
            ReleaseExpr(rec->timeScale.expr);
            ReleaseExpr(rec->valueScale.expr);
            if (ExpRecord** exprs = SourceTranExprs(rec)) {
                for (int i = 0; i < SourceTranCells(rec->tranKind); ++i) ReleaseExpr(exprs[i]);
            }
            if (PwlEntry* prog = SourcePwlProgram(rec)) {
                for (PwlEntry* e = prog; e->command != PWL_TERMINATOR; ++e) ReleaseExpr(e->valueExpr);
            }
        }
    }
}

SourceRec* ReadSource(char letter, int mode, SourceRec* record, int form) {
    (void)mode;  // every caller reads from the circuit-file tokenizer
    // The lower-case letter serves both as the device list and as the symbol class, so 'V' becomes
    // 'v'.
    const int code = (letter >= 'A' && letter <= 'Z') ? letter + 32 : letter;
    SourceImage im;
    ImageStart(im);
    if (record) {
        // A .STIMULUS definition completes the record: start from what it has.
        DeviceRec head = im.rec.head;
        // Starting from the existing record keeps its nodes, its DC and AC values and its scales,
        // so the definition only adds the waveform. The head is left blank in the image because
        // FillRecord takes it from the reallocated record.
        im.rec = *record;
        im.rec.head = head;
        return ReadSourceBody(code, im, record, form, nullptr);
    }
    // Counted only on the path that reads a source line. A later call that completes the record
    // from a .STIMULUS definition has returned before this, so the device is not counted twice.
    if (g_runRecords.summary && code >= 'a' && code <= 'z') ++g_runRecords.summary->deviceCount[code - 'a'];
    PrefixToken();
    SetCurDevice(gSymtab.prefixedToken.c_str());
    STEntry* nameEntry =
        STAddEntry(gSymtab.symbols, gSymtab.prefixedToken.c_str(), ST_MARK_DEFINED, code, ST_FIND_OR_ADD);
    if (!nameEntry) return nullptr;
    long nodes[3] = {0, 0, 0};
    if (ReadNodeList(2, nodes) != 0) return nullptr;
    im.rec.nodes[0] = static_cast<std::int32_t>(nodes[0]);
    im.rec.nodes[1] = static_cast<std::int32_t>(nodes[1]);
    return ReadSourceBody(code, im, nullptr, -1, nameEntry);
}

void ReadVSource(char /*letter*/) { ReadSource('v', 1, nullptr, -1); }
void ReadISource(char /*letter*/) { ReadSource('i', 1, nullptr, -1); }

// ===================================================================================
// PWL point files

namespace {

// Switches the tokenizer to a File entry's point file for the life of the
// object and gives the caller's reader state back afterwards.
class PwlReaderSwitch {
public:
    explicit PwlReaderSwitch(PwlEntry* entry) : entry_(entry) {
        savedKind_ = gTok.inputKind;
        savedStream_ = gTok.kindStream[kInputPwl];
        savedState_ = gTok.state;
        savedEnd_ = gTok.endOfInput;
        savedLines_ = gTok.lineCount;
        savedPos_ = gTok.pos;
        savedColumn_ = gTok.column;
        savedTokenColumn_ = gTok.tokenColumn;
        savedLineStart_ = gTok.lineStart;
        savedReadAhead_ = gTok.readAhead;
        savedExprOpen_ = gTok.exprOpen;
        std::memcpy(savedLine_, gTok.line, sizeof savedLine_);
        if (gTok.token) savedToken_ = gTok.token;
        savedTokenClass_ = gTok.tokenClass;

        PwlFileState* st = entry->fileState;
        gTok.inputKind = kInputPwl;
        gTok.kindStream[kInputPwl] = entry->file;
        // The stream is positioned at the offset in the entry's own state, and the partly read
        // line is put back below. Reading therefore goes on at the very token where the last call
        // for this file stopped, whatever has been read in the meantime.
        TokenSeek(entry->file, st->offset);
        gTok.state = st->state;
        gTok.endOfInput = st->endOfInput;
        gTok.lineCount = st->lineCount;
        gTok.pos = st->pos;
        gTok.column = st->column;
        gTok.exprOpen = 0;
        static_assert(sizeof gTok.line >= kPwlLineChars);
        std::memset(gTok.line, 0, sizeof gTok.line);
        std::memcpy(gTok.line, st->line, kPwlLineChars);
        gTok.line[sizeof gTok.line - 1] = 0;
    }
    ~PwlReaderSwitch() {
        gTok.inputKind = savedKind_;
        gTok.kindStream[kInputPwl] = savedStream_;
        gTok.state = savedState_;
        gTok.endOfInput = savedEnd_;
        gTok.lineCount = savedLines_;
        gTok.pos = savedPos_;
        gTok.column = savedColumn_;
        gTok.tokenColumn = savedTokenColumn_;
        gTok.lineStart = savedLineStart_;
        gTok.readAhead = savedReadAhead_;
        gTok.exprOpen = savedExprOpen_;
        std::memcpy(gTok.line, savedLine_, sizeof savedLine_);
        // The text is put back from a copy, since reading the point file has overwritten the
        // token. The class is assigned after TokenSet so that the saved one is what remains.
        if (gTok.token) TokenSet(savedToken_.c_str());
        gTok.tokenClass = savedTokenClass_;
    }
    PwlReaderSwitch(const PwlReaderSwitch&) = delete;
    PwlReaderSwitch& operator=(const PwlReaderSwitch&) = delete;

    // The file's reader state as it is now.
    void Save(PwlFileState* st) const {
        // Copies the position and the unread part of the line into the entry's state. It must be
        // called before the destructor runs, because after that gTok again describes the caller's
        // input.
        st->offset = TokenTell(entry_->file);
        st->state = gTok.state;
        st->endOfInput = gTok.endOfInput;
        st->lineCount = gTok.lineCount;
        st->pos = gTok.pos;
        st->column = gTok.column;
        std::memcpy(st->line, gTok.line, kPwlLineChars);
        st->line[kPwlLineChars - 1] = 0;
    }

private:
    PwlEntry* entry_;
    int savedKind_, savedState_, savedEnd_, savedLines_, savedPos_, savedColumn_, savedTokenColumn_;
    int savedReadAhead_, savedExprOpen_, savedTokenClass_;
    long savedLineStart_;
    FILE* savedStream_;
    char savedLine_[kLineBufSize];
    std::string savedToken_;
};

// Rewinds a point file to its beginning but keeps the time at which the program reaches it. The
// running time goes back to that start, so relative times in the file come out the same on each
// pass.
void ResetFileState(PwlFileState* st) {
    const double start = st->startTime;
    const double base = st->repeatBase;
    const int recorded = st->baseRecorded;
    *st = PwlFileState{};
    st->startTime = start;
    st->runTime = start;
    st->repeatBase = base;
    st->baseRecorded = recorded;
}

// Outcome of reading one point from the switched tokenizer.
enum PointRead { kPointOk, kPointEof, kPointBadTime, kPointNoValue, kPointBadValue };

// Reads a time and its value. Lone '+' tokens are skipped; a time written
// with '+' adds to *runTime. The value must stand on the time's line.
PointRead ReadFilePoint(double* runTime, double* time, double* value, int* relative, std::string* bad) {
    for (;;) {
        int st = NextToken();
        if (st == kStmtEndOfInput) return kPointEof;
        // Any state other than inside a statement or at the end of the input is passed over, so
        // blank stretches and line ends between points do not end the file.
        if (st != kStmtInside) continue;
        if (gTok.token[0] == '+' && gTok.token[1] == 0) continue;
        break;
    }
    // A plus sign attached to a number marks a relative time: with a running time of 4, the token
    // +1.5 gives 5.5. The caller's running time is changed only once the value has converted too,
    // so a bad value leaves it alone.
    const bool rel = gTok.token[0] == '+';
    double t = 0.0;
    if (!ParseNumber(gTok.token + (rel ? 1 : 0), &t)) {
        *bad = gTok.token;
        return kPointBadTime;
    }
    if (NextToken() != kStmtInside) return kPointNoValue;
    double v = 0.0;
    if (!ParseNumber(gTok.token, &v)) {
        *bad = gTok.token;
        return kPointBadValue;
    }
    *time = rel ? *runTime + t : t;
    *runTime = *time;
    *value = v;
    *relative = rel ? 1 : 0;
    return kPointOk;
}

}  // namespace

int PwlFileScan(PwlEntry* file, double* currentTime) {
    PwlFileState* st = file->fileState;
    st->startTime = *currentTime;
    ResetFileState(st);
    int points = 0;
    int errorHelp = 0;
    std::string message;
    {
        // The switch lives in this inner block. Messages are built inside it, while gTok.lineCount
        // still counts the point file's lines, and reported after it, when the reader is back on
        // the circuit file's statement.
        PwlReaderSwitch sw(file);
        double previous = *currentTime;
        for (;;) {
            double t = 0.0, v = 0.0;
            int rel = 0;
            std::string bad;
            PointRead r = ReadFilePoint(&st->runTime, &t, &v, &rel, &bad);
            if (r == kPointEof) break;
            char text[600];
            if (r == kPointBadTime) {
                std::snprintf(text, sizeof text, kMsgInvalidTime, bad.c_str(), file->path, gTok.lineCount);
                errorHelp = 1332;
            } else if (r == kPointNoValue) {
                std::snprintf(text, sizeof text, kMsgMissingValue, file->path, gTok.lineCount);
                errorHelp = 1333;
            } else if (r == kPointBadValue) {
                std::snprintf(text, sizeof text, kMsgInvalidValue, bad.c_str(), file->path, gTok.lineCount);
                errorHelp = 1333;
            } else if (t < 0.0 || t < previous) {
                // The first point may not go back behind the time the
                // program has reached before the FILE item either.
                std::snprintf(text, sizeof text, kMsgNotMonotonic, file->path, gTok.lineCount);
                errorHelp = 1334;
            }
            if (errorHelp) {
                message = text;
                break;
            }
            previous = t;
            ++points;
        }
        // A file without points is an error only when the program has not moved past time 0. Later
        // in a program it is accepted and leaves the current time unchanged.
        if (!errorHelp && points == 0 && *currentTime == 0.0) {
            char text[600];
            std::snprintf(text, sizeof text, kMsgNoData, file->path);
            message = text;
            errorHelp = 1331;
        }
        if (!errorHelp && points > 0) *currentTime = previous;
    }
    // The scan has read the file through to its end or to an error, so the state is rewound for
    // PwlNextPoint to start with the first point.
    ResetFileState(st);
    if (errorHelp) {
        ReportError(errorHelp, message.c_str());
        return 1;
    }
    return 0;
}

// Returns -1 when no further point can be read, 1 when the point has a successor, and 2 when it is
// the last one. The successor is only looked at and is not consumed.
int PwlFileNextPoints(PwlEntry* file, int* relative, double point[2], double next[2], double repeatBase) {
    PwlFileState* st = file->fileState;
    if (!st->baseRecorded) {
        st->repeatBase = repeatBase;
        st->baseRecorded = 1;
    }
    PwlReaderSwitch sw(file);
    std::string bad;
    int rel = 0;
    // A token that does not convert ends the file's points, as its end does.
    if (ReadFilePoint(&st->runTime, &point[0], &point[1], &rel, &bad) != kPointOk) {
        // Rewinding at the end lets the next iteration of an enclosing loop read the same file
        // again from its first point. The switch's destructor only restores gTok, so this reset
        // stays in force.
        ResetFileState(st);
        return -1;
    }
    *relative = rel;
    // The state has to be saved before the look-ahead below moves the tokenizer. Saving it later
    // would make the next call skip a point.
    sw.Save(st);
    // The successor is read again as the next call's point: the state saved
    // above stays the file's.
    double look = st->runTime;
    int nextRel = 0;
    return ReadFilePoint(&look, &next[0], &next[1], &nextRel, &bad) == kPointOk ? 1 : 2;
}

// ===================================================================================
// PWL program stepping

int PwlNextPoint(PwlRunState* state, PwlEntry* program, int index, int reevaluate) {
    if (index < 0 || index >= kPwlIndexCount) index = 0;
    PwlSlot& slot = state->slot[index];
    // A null current entry means the run has not begun. The walk then starts at the program's
    // first entry, outside any loop, and the point files are rewound so that an earlier run leaves
    // no position behind. To restart a program the caller has to clear state->current.
    if (!state->current) {
        state->current = program;
        state->repeat = nullptr;
        state->lastTime = 0.0;
        for (PwlEntry* e = program; e->command != PWL_TERMINATOR; ++e) {
            if (e->command == PWL_FILE && e->fileState) ResetFileState(e->fileState);
            if (e->command < PWL_TIME_POINT || e->command > PWL_TERMINATOR) break;
        }
    }
    for (;;) {
        PwlEntry* e = state->current;
        double t = 0.0, v = 0.0;
        bool point = false;
        switch (e->command) {
        case PWL_TIME_POINT:
            if (reevaluate && e->valueExpr) e->value = EvalExp(e->valueExpr, 0, nullptr, nullptr);
            t = e->time;
            v = e->value;
            point = true;
            state->current = e + 1;
            break;
        case PWL_FILE: {
            int rel = 0;
            double pt[2], nx[2];
            const double base = state->repeat ? state->repeat->base : 0.0;
            // The walk stays on the File entry while it still gives points, one for each pass
            // through here, and moves to the next entry only when the file has run out.
            if (!e->fileState || PwlFileNextPoints(e, &rel, pt, nx, base) < 0) {
                state->current = e + 1;
                continue;
            }
            t = pt[0];
            v = pt[1];
            point = true;
            break;
        }
        case PWL_BEGIN_N:
            state->current = e + 1;
            // With reevaluate set, loop markers are stepped over without being entered, so the
            // body is passed once and its value expressions are evaluated in program order.
            if (reevaluate) continue;
            e->remaining = e->repeatCount;
            if (e->remaining > 0) {
                e->outer = state->repeat;
                // The loop starts at the time of the last point delivered, and its points are
                // added to this base. The previous loop is remembered in outer, so the End entry
                // can return to it.
                e->base = state->lastTime;
                state->repeat = e;
                continue;
            }
            // A count of 0 skips the body. The End is found through its partner link and not just
            // by its code, so the End of a loop nested in the body is not mistaken for this one's.
            for (PwlEntry* f = e + 1;; ++f) {
                if (f->command == PWL_TERMINATOR) {
                    ReportHelp(1401);
                    SimError(SE_INTERNAL | SE_DIALOG | SE_ABORT, "%s", kMsgHitTerminator);
                    return -1;
                }
                if (f->command == PWL_END_N && f->partner == e) {
                    state->current = f + 1;
                    break;
                }
            }
            continue;
        case PWL_END_N: {
            state->current = e + 1;
            if (reevaluate) continue;
            PwlEntry* begin = e->partner ? e->partner : state->repeat;
            if (!begin) continue;
            if (--begin->remaining <= 0) {
                state->repeat = begin->outer;
            } else {
                // Each further pass shifts the base by one body length. A loop begun at 2 with a
                // length of 5 runs from 2, 7 and 12, so its point at 1 is delivered at 3, 8 and
                // 13. The counter is lowered at the End, so a count of 3 gives three passes.
                begin->base += begin->bodyLength;
                state->current = begin + 1;
            }
            continue;
        }
        case PWL_BEGIN_FOREVER:
            state->current = e + 1;
            if (reevaluate) continue;
            e->outer = state->repeat;
            e->base = state->lastTime;
            state->repeat = e;
            continue;
        case PWL_END_FOREVER: {
            state->current = e + 1;
            if (reevaluate) continue;
            PwlEntry* begin = e->partner ? e->partner : state->repeat;
            if (!begin) continue;
            begin->base += begin->bodyLength;
            state->current = begin + 1;
            continue;
        }
        case PWL_TERMINATOR:
            // The current entry is left on the Terminator, so further calls give -1 again until
            // the run state is cleared.
            slot.active = 0;
            slot.entry = e;
            return -1;
        default:
            ReportHelp(0);
            if (const char* name = PwlCodeName(e->command)) {
                SimError(SE_DIALOG | SE_ABORT, kMsgBadCodeName, name);
            } else {
                SimError(SE_DIALOG | SE_ABORT, kMsgBadCodeNumber, static_cast<int>(e->command));
            }
            return -1;
        }
        if (!point) continue;
        // Times are kept in their loop's frame; index 0 gets them as written,
        // the others absolute.
        double at = t;
        // Within a loop a point at time 0 falls on the instant where the loop or its previous pass
        // began. It is stored in the slot and in lastTime, but the walk goes on to the next entry
        // instead of returning. With a base of 7, a point at 0 is passed and one at 1 is delivered
        // at 8. Index 0 stops at each point.
        bool ends = true;
        if (index != 0 && state->repeat) {
            at = state->repeat->base + t;
            if (t <= 0.0) ends = false;
        }
        slot.entry = e;
        slot.time = at;
        slot.value = v;
        slot.active = 1;
        state->lastTime = at;
        if (ends) return 0;
    }
}

// --- .STIMULUS references ------------------------------------------------------------
// A definition is read where it stands: the circuit-file reader is switched
// to the definition's file and position, the referring object reads its
// waveform from there, and the reader is switched back. Only one definition
// is open at a time, so one saved reader state serves.

namespace {

struct StimulusReaderSave {
    std::string path;       // circuit file's full path
    long position = 0;      // its read position
    int inputKind = 0;
    int readAhead = 0;
    int endOfInput = 0;
    int lineCount = 0;
    int echoMode = 0;
    int noecho = 0;         // NOECHO option
    int expand = 0;         // EXPAND setting
};
StimulusReaderSave gStimSave;

RunFileSlot& InputSlot() { return g_job->files[kJobCircuitFile]; }

// Reads one stimulus library's statements (silently, library mode).
// False when the library cannot be opened.
bool ReadStimulusLibrary(StimBlock* lib) {
    RunFileSlot& cur = InputSlot();
    const std::string savedPath = cur.path;
    const long savedPos = cur.file ? TokenTell(cur.file) : 0;
    const int savedKind = gTok.inputKind;
    const int savedEnd = gTok.endOfInput;
    const int savedLines = gTok.lineCount;
    // The library is opened before the circuit file is closed, so when this fails the reader is
    // still where it was and needs no restoring.
    FILE* f = SimFileOpenInput(lib->path);
    if (!f) {
        ReportHelp(-355);
        ReadinError("Unable to open file");
        return false;
    }
    EchoFlush();
    if (cur.file) SimFileClose(cur.file);
    cur.file = nullptr;
    FILE* savedLibStream = gTok.kindStream[kInputLibrary];
    const int savedEcho = EchoSetMode(kEchoSilent);
    gTok.kindStream[kInputLibrary] = f;
    gTok.inputKind = kInputLibrary;
    gTok.state = kStmtNewLine;
    gTok.endOfInput = 0;
    gTok.lineCount = 0;
    gStim.libraryReading = 1;
    gStim.libraryPath = lib->path;
    // The flag is cleared so that the loop can start, and cleared again after it, so that an .END
    // inside the library ends the library alone and not the reading of the circuit.
    gReadin.endSeen = 0;
    while (!g_runFlags.stop && !gReadin.endSeen && gTok.state != kStmtEndOfInput) ReadStatement();
    gReadin.endSeen = 0;
    gStim.libraryReading = 0;
    gStim.libraryPath = nullptr;
    SimFileClose(f);
    gTok.kindStream[kInputLibrary] = savedLibStream;
    EchoSetMode(savedEcho);
    ReopenInput(savedPath.c_str(), savedPos, savedKind);
    // These two must follow ReopenInput, which clears the end-of-input flag and does not restore
    // the line count.
    gTok.endOfInput = savedEnd;
    gTok.lineCount = savedLines;
    return true;
}

}  // namespace

// Puts the circuit file slot on the given file at the given position, with the tokenizer at the
// start of a new line. On a failure it returns 1 with no file in the slot and the input kind
// unchanged.
int ReopenInput(const char* path, long position, int inputKind) {
    EchoFlush();
    RunFileSlot& cur = InputSlot();
    cur.path = path ? path : "";
    if (cur.file) SimFileClose(cur.file);
    cur.file = SimFileOpen(cur.path.c_str(), "rb");
    if (!cur.file) {
        ReportHelp(1336);
        ReadinError("Unable to re-open input file");
        return 1;
    }
    TokenSeek(cur.file, position);
    gTok.inputKind = inputKind;
    gTok.endOfInput = 0;
    gTok.state = kStmtNewLine;
    return 0;
}

StimBlock* FindStimulusDef(const char* name, int loadLibs, int digital) {
    if (!name) return nullptr;
    // A name inside a subcircuit carries its instance prefix, while definitions are stored without
    // one. X1.X2.CLK is therefore looked up as CLK; a name starting with X but without a dot is
    // kept whole.
    if (name[0] == 'X' || name[0] == 'x') {
        if (const char* dot = std::strrchr(name, '.')) name = dot + 1;
    }
    int unread = 0;
    for (StimBlock* b = gStim.head; b; b = b->link) {
        if (b->kind == kStimBlockDef && b->digital == digital && b->name && SameWord(b->name, name)) return b;
        if (b->kind == kStimBlockLib && b->useCount == 0) ++unread;
    }
    if (!unread || !loadLibs || !g_job) return nullptr;
    for (StimBlock* b = gStim.head; b; b = b->link) {
        if (b->kind != kStimBlockLib || b->useCount != 0) continue;
        // Marked before reading, so a library is tried once at most, even if it cannot be opened.
        // This also ends the recursion below: each level uses up one unread library, and the
        // search starts over because reading it may have added definitions to the list.
        b->useCount = 1;
        if (!ReadStimulusLibrary(b)) return nullptr;
        return FindStimulusDef(name, loadLibs, digital);
    }
    return nullptr;
}

int StimulusOpen(const char* name, StimBlock* block, int digital) {
    RunFileSlot& cur = InputSlot();
    // Without a block this is the closing call, which puts back what the last opening call saved.
    // ReopenInput comes before the end flag and the line count, since it clears the flag itself.
    if (!block) {
        StatementEnd();
        gTok.readAhead = gStimSave.readAhead;
        EchoFlush();
        ReopenInput(gStimSave.path.c_str(), gStimSave.position, gStimSave.inputKind);
        gTok.endOfInput = gStimSave.endOfInput;
        gTok.lineCount = gStimSave.lineCount;
        EchoSetMode(gStimSave.echoMode);
        gOptions.noecho = gStimSave.noecho;
        gOptionSettings.expand = gStimSave.expand;
        return 0;
    }
    // Everything that reading the definition changes is saved before the first change is made, so
    // that the closing call can restore it whatever point the opening reached.
    gStimSave.path = cur.path;
    gStimSave.position = cur.file ? TokenTell(cur.file) : 0;
    gStimSave.inputKind = gTok.inputKind;
    gStimSave.readAhead = gTok.readAhead;
    gStimSave.endOfInput = gTok.endOfInput;
    gStimSave.lineCount = gTok.lineCount;
    gStimSave.echoMode = gTok.echoMode;
    gStimSave.noecho = gOptions.noecho;
    gStimSave.expand = gOptionSettings.expand;
    gTok.readAhead = 0;
    EchoFlush();
    if (cur.file) SimFileClose(cur.file);
    cur.file = nullptr;

    FILE* f = SimFileOpenInput(block->path);
    if (!f) {
        ReportHelp(-355);
        ReadinError("Unable to open file");
        return -1;
    }
    gTok.echoLen = 0;
    gTok.echo[0] = 0;
    gTok.inputKind = kInputCircuit;
    cur.file = f;
    cur.path = block->path;
    TokenSeek(f, block->position);
    ++block->useCount;
    gTok.state = kStmtNewLine;
    gTok.endOfInput = 0;
    // The definition's text is not echoed into the listing.
    gOptions.noecho = 1;
    gOptionSettings.expand = 0;
    EchoSetMode(kEchoSilent);

    NextToken();  // .STIMULUS
    // The saved position must lead to the statement that gave the block its name. Comparing the
    // name catches a position that does not fit before any waveform is read from it.
    const bool named = NextToken() == kStmtInside && SameWord(gTok.token ? gTok.token : "", block->name);
    if (!named) {
        ReportHelp(1343);
        SimError(0x005, "Internal Error reading .STIMULUS");
        return -1;
    }
    (void)name;
    const bool typed = NextToken() == kStmtInside;
    const char* type = typed && gTok.token ? gTok.token : "";
    if (digital) {
        if (SameWord(type, "STIM")) return 0;
        ReportHelp(1345);
        ReadinError("Invalid Specification");
        return -1;
    }
    const int form = SourceFormIndex(type);
    if (form < 0) {
        ReportHelp(-1344);
        ReadinError("Invalid specification");
        return -1;
    }
    // The form's keyword is the current token at this point, and ReadFormValues begins by fetching
    // the token behind it. The failing returns above leave the reader switched, so the caller has
    // to make the closing call after those too.
    return form;
}

// Types 1 and 2 are current and voltage sources, 3 is a digital device. The result is the form
// index, 0 for a digital definition, or -1 after an error. For a source the record passed in may
// have been replaced and freed on return, so the caller must not use it again.
int StimulusCallback(int type, void* record, STEntry* reference, int digital) {
    const char* name = reference ? STEntryName(reference) : "";
    StimBlock* block = FindStimulusDef(name, 1, digital);
    if (!block) {
        char text[400];
        std::snprintf(text, sizeof text, "Can't find .STIMULUS \"%s\" definition\n", name);
        ReportHelp(1338);
        ReadinError(text);
        return -1;
    }
    int form = StimulusOpen(name, block, digital);
    if (form == -1) {
        ReportHelp(1339);
        ReadinError("stimulus definition syntax error");
        StimulusOpen(nullptr, nullptr, 0);
        return -1;
    }
    switch (type) {
        case 1:
        case 2:
            if (!ReadSource(type == 1 ? 'i' : 'v', 1, static_cast<SourceRec*>(record), form)) form = -1;
            break;
        case 3:
            if (!digital) {
                ReportHelp(1340);
                ReadinError("non-digital context ref U-STIM device");
                form = -1;
            } else {
                auto* dev = static_cast<DigDevice*>(record);
                int nodes = 0;
                if (!StimRead(kDigPrimSTIM, 0, &nodes, dev->nameEntry, dev)) form = -1;
            }
            break;
        default:
            ReportHelp(1341);
            ReadinError("internal error; callback w/ bad devtype");
            form = -1;
            break;
    }
    // Every outcome of the switch reaches this line, so the circuit file is reopened even when the
    // waveform could not be read.
    StimulusOpen(nullptr, nullptr, 0);
    return form;
}

int ResolveSourceStimuli() {
    int failed = 0;
    const char letters[2] = {'i', 'v'};
    for (int k = 0; k < 2; ++k) {
        for (DeviceRec* r = GetHeads(letters[k]); r;) {
            // The link is taken before the callback, because resolving a reference can replace the
            // record by a longer block and free this one. One failure does not stop the walk, so
            // all bad references are reported in a single run.
            DeviceRec* next = r->link;
            auto* s = reinterpret_cast<SourceRec*>(r);
            if (s->stimulus && StimulusCallback(k == 0 ? 1 : 2, s, s->stimulus, 0) == -1) failed = 1;
            r = next;
        }
    }
    return failed;
}
