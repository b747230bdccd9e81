// The stimulus objects of a library: one object per .STIMULUS statement.
// stimTreeNode is the common base of the objects and of the nodes of a
// digital transition tree; stimBase is what the library keeps of every
// stimulus (its place in the file, its name, its two list links) with the
// operations every kind answers. The objects ask the open library (through
// stimLibraryLink) for the parameter stimuli that brace references name and
// for its parameter stamp, which invalidates cached evaluations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tivak/model/stim_kinds.h"

// Flag bits of a stimulus (bits 2 and 4 belong to the library file).
constexpr std::uint16_t kStimFlagAnalog = 0x01;
constexpr std::uint16_t kStimFlagDigital = 0x02;
constexpr std::uint16_t kStimFlagModified = 0x08;

// Whether the routines of the stimulus model show their messages (1 at
// start); code that evaluates while drawing clears it for its duration.
extern std::int16_t showStimMessages;

// Sets showStimMessages for a scope and puts the old value back after.
class stimMessageScope {
 public:
  explicit stimMessageScope(int show) : saved_(showStimMessages) { showStimMessages = static_cast<std::int16_t>(show); }
  ~stimMessageScope() { showStimMessages = saved_; }
  stimMessageScope(const stimMessageScope&) = delete;
  stimMessageScope& operator=(const stimMessageScope&) = delete;

 private:
  std::int16_t saved_;
};

// Shows the string-table text id, formatted with up to two texts, as a
// warning box while showStimMessages is set.
void stimMessage(unsigned id, const char* first = nullptr, const char* second = nullptr);
// Shows a finished text as the warning box while showStimMessages is set.
void stimShowText(const char* text);

// Times and divisors are compared with these: a and b count as equal unless
// ||a| - |b|| * 1e12 is at least 1e-8 and greater than both |a| and |b|; x
// is negligible when |x| * 1e12 is below 1e-8, not above |x| or not above 0.
bool nearlyEqual(double a, double b);
bool negligible(double x);

// e^x with x above 35 taken as 35 and x below -35 giving 0.
double expLimited(double x);

class stimBase;

// What the stimulus objects need of the open library. The library sets
// itself as the current one while it is open.
class stimLibraryLink {
 public:
  virtual ~stimLibraryLink() = default;
  // The 16-bit change counter of the library's parameter stimuli.
  virtual std::uint16_t paramStamp() const = 0;
  // The first stimulus named name (case ignored) whose flag word has no bit
  // outside mask; null when none.
  virtual stimBase* findStimulus(const char* name, unsigned mask) const = 0;
};
// The open library, null while none is open.
stimLibraryLink* stimCurrentLibrary();
void setStimCurrentLibrary(stimLibraryLink* library);
// The open library's stamp; 0 (nothing cached stays good) without one.
std::uint16_t stimLibraryStamp();

class stimTreeNode {
 public:
  stimTreeNode() = default;
  virtual ~stimTreeNode() = default;
  stimTreeNode(const stimTreeNode&) = delete;
  stimTreeNode& operator=(const stimTreeNode&) = delete;

  virtual bool isRoot() const { return parent == nullptr; }
  // The topmost ancestor; the node itself when it has no parent.
  virtual stimTreeNode* root();

  stimTreeNode* parent = nullptr;
  std::uint16_t flags = 0;
};

// A statement the reader could not take whole (it said so): the file's
// text of it, and what the writer made of the stimulus just after reading.
// While the writer still makes the same of it, a save writes the file's text
// again, so that what the reader passed over is not lost.
struct stimKeptText {
  std::string original;
  std::string rendering;
};

class stimBase : public stimTreeNode {
 public:
  // name's white space is normalised as parameter texts are.
  stimBase(const char* name, int kind);
  // Unhooks the object from its neighbours in both lists (the library takes
  // it out of its list heads first).
  ~stimBase() override;

  // The value at time t and the time up to which the caller may take the
  // waveform as constant or straight from this value (0: it bends at t;
  // 1e30: it never changes again). 1, or 0 with both 0.
  virtual int evaluate(double t, double* value, double* next) = 0;
  // evaluate at time 0 with showStimMessages set to report for the call.
  virtual int check(int report) = 0;
  virtual double maxValue() = 0;
  virtual double minValue() = 0;
  virtual std::unique_ptr<stimBase> clone() const = 0;
  // Takes other's parameters: 0, or -1 when other is not of this kind.
  virtual int assign(const stimBase& other) = 0;
  // The time after which the stimulus no longer changes (its drawn length);
  // -1 when it has none or a parameter fails.
  virtual double endTime() = 0;
  // Forgets every cached evaluation.
  virtual void invalidate() = 0;

  void copyFilePlace(const stimBase& other);
  const char* nameText() const { return name.c_str(); }

  // Position list (file order): fileStart above 0 sorts, 0 goes last.
  static void posInsert(stimBase* object, stimBase** head, stimBase** tail);
  static void posRemove(stimBase* object, stimBase** head, stimBase** tail);
  // Name list, sorted ignoring case, equal names in insertion order,
  // unnamed objects after the leading named run.
  static void nameInsert(stimBase* object, stimBase** head);
  static void nameRemove(stimBase* object, stimBase** head);

  std::int32_t fileStart = -1;  // offset of the statement; -1 new
  std::int32_t fileEnd = -1;    // offset just after it; -1 new
  std::int32_t fileLine = 0;    // line where it began; 0 new
  std::string name;
  stimBase* posNext = nullptr;
  stimBase* posPrev = nullptr;
  stimBase* nameNext = nullptr;
  stimBase* namePrev = nullptr;
  std::int32_t kind = kStimUnknown;
  std::int32_t clockVariant = kClockFrequencyForm;
  std::shared_ptr<const stimKeptText> keptText;  // none: written from the object
};

// Text with every run of white space made one blank and no blank at either
// end (names and parameter texts are kept so).
std::string stimNormalised(const char* text);
