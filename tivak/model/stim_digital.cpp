/*
 * Keeps a transition tree in step with the settings around it: width, format array, time step and,
 * for a CLOCK, four parameters. Changes of width go through setWidth or setFormat, which keep the
 * format text and the tree's bit count in agreement. buildClock evaluates the parameters and
 * replaces the whole tree, and seek runs it before positioning when a parameter state is not a
 * cached literal. treeState and treeStep then work on the running state that seek left in the
 * tree. Element pointers taken from a CLOCK's tree must not be kept across a rebuild.
 */
#include "tivak/model/stim_digital.h"

#include <cmath>
#include <cstdio>

#include "tivak/model/stim_options.h"
#include "zovad/data/value_parse.h"

int stimFormatBits(const char* format) {
  if (!format) return 0;
  int bits = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '1' && *p != '3' && *p != '4') return 0;
    bits += *p - '0';
    // "431" gives 8 bits. Stopping inside the loop also keeps the sum small however long the text
    // is; an empty text ends with 0, the same answer as a bad one.
    if (bits >= 256) return 0;
  }
  return bits;
}

namespace {

int clampBusWidth(int w) {
  if (w < 1) return 1;
  if (w > kStimMaxWidth) return kStimMaxWidth;
  return w;
}

// A detached assignment of the one-bit value v after delta.
stimTransition* clockLevel(int v, double delta) {
  auto* t = new stimTransition(1, EK_ASSIGN);
  t->delta = delta;
  t->value.set(0, static_cast<std::uint8_t>(v ? BIT_1 : BIT_0));
  return t;
}

}  // namespace

stimDigital::stimDigital(const char* name, int kind, int width)
    : stimAnalog(name, kind), tree(kind == kStimBus ? clampBusWidth(width) : 1, EK_BODY) {
  if (kind == kStimBus) displayRadix = stimOptionBusRadix();
  tree.reset();
}

int stimDigital::evaluate(double, double* value, double* next) {
  if (value) *value = 0;
  if (next) *next = 0;
  return 0;
}

int stimDigital::check(int) { return 1; }

std::unique_ptr<stimBase> stimDigital::clone() const {
  auto copy = std::make_unique<stimDigital>(name.c_str(), kind, width());
  copy->assign(*this);
  return copy;
}

int stimDigital::assign(const stimBase& other) {
  const auto* from = dynamic_cast<const stimDigital*>(&other);
  if (!from || (from->kind != kStimClock && from->kind != kStimStim && from->kind != kStimBus)) return -1;
  tree.clear();
  kind = from->kind;
  clockVariant = from->clockVariant;
  copyParams(*from);
  displayRadix = from->displayRadix;
  // The width has to match before the clones are inserted below, since they carry values of the
  // source's width.
  if (from->width() != width() && from->width() >= 1 && from->width() <= kStimMaxWidth) setWidth(from->width());
  setTimestep(from->timestepText);
  // Starts after the source's first element and stops at its last, because this tree has end
  // elements of its own.
  for (stimElement* el = from->tree.first ? from->tree.first->next : nullptr; el && el != from->tree.last;
       el = el->next) {
    if (el->isMarker()) continue;
    if (stimElement* c = el->clone()) tree.insert(c, nullptr);
  }
  return 0;
}

double stimDigital::endTime() { return tree.duration(stimOptionIterations()); }

int stimDigital::setWidth(int w) {
  if (w == width()) return 1;
  if (w < 1 || w > kStimMaxWidth) return 0;
  tree.setWidth(w);
  // The tree already has the new width, so this call only drops the format text, whose bit count
  // no longer fits.
  setFormat(std::nullopt);
  return 1;
}

int stimDigital::setFormat(std::optional<std::string> text) {
  int bits;
  if (text) {
    text = stimNormalised(text->c_str());
    bits = stimFormatBits(text->c_str());
    // Returns before anything is stored, so a rejected text leaves width and format as they were.
    if (bits == 0) return 0;
  } else {
    bits = width();
    if (bits < 1 || bits > kStimMaxWidth) return 0;
  }
  if (bits != width()) tree.setWidth(bits);
  formatText = std::move(text);
  formatLength = formatText ? static_cast<int>(formatText->size()) : 0;
  return bits;
}

int stimDigital::setTimestep(std::optional<std::string> text) {
  timestepText = std::move(text);
  double v = 0;
  char unit = ' ';
  if (timestepText && ParseValueWithSuffix(timestepText->c_str(), &v, &unit) && v > 0) {
    timestep = v;
    return 1;
  }
  timestep = 1.0;
  return 0;
}

bool stimDigital::buildClock() {
  stimMessageScope quiet(0);
  // A parameter text replaced only when it says something else, so that a
  // rebuild does not mark an unchanged clock modified.
  auto putText = [this](int i, const char* text) {
    const char* held = paramText(i);
    if (!held || std::string(held) != text) setParam(i, text);
  };
  double f = 0, p = 0, on = 0;
  if (clockVariant == kClockFrequencyForm) {
    if (!evalParam(0, &f)) return false;
    if (f < 0) {
      f = 0;
      // The text is corrected along with the number, so the parameter list shows the frequency
      // actually used.
      putText(0, "0");
    } else if (f > 1e18) {
      f = 1e18;
      putText(0, "1e18");
    }
    p = negligible(f) ? 0 : 1 / f;
    double d = 0;
    if (!evalParam(1, &d)) return false;
    // The sign is dropped and a value of 1 or more is divided by 100 until it is below 1, so a
    // duty cycle typed as 50 is read as 0.5.
    d = std::fabs(d);
    while (d >= 1) d *= 0.01;
    char text[64];
    std::snprintf(text, sizeof text, "%-14.13g", d);
    // The format pads to 14 characters; normalising first keeps the padding from making an
    // unchanged duty cycle look different.
    putText(1, stimNormalised(text).c_str());
    on = d * p;
  } else {
    if (!evalParam(0, &p)) return false;
    // The period form has no default on time (the frequency form's 0.5 s
    // would make any period under 0.5 s run backwards).
    const char* onText = paramText(1);
    if (!onText || !*onText) return false;
    if (!evalParam(1, &on)) return false;
    f = 1 / p;
  }
  int v = 0;
  const char* iv = paramText(2);
  if (iv && (std::string(iv) == "1" || std::string(iv) == "0")) {
    v = iv[0] - '0';
  } else {
    v = (iv && iv[0] == '1') ? 1 : 0;
    putText(2, v ? "1" : "0");
  }
  double delay = 0;
  if (!evalParam(3, &delay)) return false;
  if (delay < 0) {
    delay = 0;
    putText(3, "0");
  }
  // Every parameter that can fail has been evaluated by now, so a failure leaves the old
  // transitions in place, although some texts may already have been corrected.
  tree.clear();
  if (width() != 1) setWidth(1);
  tree.insert(clockLevel(v, 0), nullptr);
  // A negligible frequency leaves the initial level alone, a constant.
  if (!negligible(f)) {
    // o is the time spent at level v in each period. Period 10, on time 3 and v = 0 give o = 7: up
    // at 7, down at 10, up at 17. A delay replaces only the first wait, so a delay of 2 gives up
    // at 2, down at 5, up at 12.
    const double o = v == 1 ? on : p - on;
    tree.insert(clockLevel(!v, negligible(delay) ? o : delay), nullptr);
    auto* loop = new stimRepeat(1, -1);
    loop->insert(clockLevel(v, p - o), nullptr);
    loop->insert(clockLevel(!v, o), nullptr);
    tree.insert(loop, nullptr);
  }
  return true;
}

int stimDigital::seek(double t) {
  if (kind == kStimClock) {
    bool stale = false;
    // Besides texts not yet evaluated this catches brace references, whose value may have changed
    // with the library.
    for (std::int16_t s : paramStates)
      if (s != -1) stale = true;
    if (stale) buildClock();
  }
  return tree.seek(t);
}

void stimDigital::treeState(double* time, busValue* value, stimElement** entry) const {
  if (time) *time = tree.curTime;
  if (value) value->assign(tree.curValue);
  if (entry) {
    stimElement* at = tree.cursor;
    while (at && at->isRepeat()) at = static_cast<stimRepeat*>(at)->cursor;
    *entry = at;
  }
}

int stimDigital::removeTransition(stimElement* el) {
  if (!el || !el->isTransition() || !el->parent) return 0;
  stimBlock* block = el->parent;
  block->remove(el);
  int removed = 0;
  // Climbs only through loops left empty. Each one is unlinked from its parent before it is
  // deleted, and the top-level tree, a member of this object, is never deleted.
  while (block != &tree && block->isRepeat() && block->isEmpty() && block->parent) {
    stimBlock* up = block->parent;
    up->remove(block);
    delete block;
    removed = 1;
    block = up;
  }
  return removed;
}

int stimDigital::removeEntry(stimElement* el) {
  if (!el || !el->parent) return 0;
  // The total is compared because el may be a repeat that brings its whole body along, or an
  // element holding no transition at all.
  const std::int32_t before = tree.transitions;
  el->parent->remove(el);
  return tree.transitions != before ? 1 : 0;
}

stimRepeat* stimDigital::findRepeatAt(double t, int depth, int mode) const {
  if (mode == 0) mode = stimOptionSyntacticRepeats() ? 1 : 0;
  return tree.findRepeatAt(t, depth, mode);
}
