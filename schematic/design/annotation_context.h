// The annotation context of a schematic: the counters reference designator
// templates take their numbers from, as the placed objects and the
// designator pass use them. One per schematic, kept by the schematic over
// its own name counters (a start number and a counter per template,
// templates compared without regard to case), so that numbers run on
// across pages and are saved with the design.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

class CNameCounters;
class CSchematic;
class CSchObject;

class AnnotationContext {
 public:
  // design: the schematic whose parts NextUnusedDesignator looks at (null:
  // none).
  explicit AnnotationContext(CNameCounters* counters, CSchematic* design = nullptr);
  AnnotationContext(const AnnotationContext&) = delete;
  AnnotationContext& operator=(const AnnotationContext&) = delete;

  // Every counter and the start number become start.
  void Reset(int start);
  // The template with each '?' replaced by its counter (created at the start
  // number when new), which then goes up by one. Answers out.
  const char* NextDesignator(const char* designatorTemplate, std::string& out);
  // The same for a part placed on the design: a designator that a part of
  // any page of the design already carries (its REFDES or its package
  // reference, compared without regard to case) is passed over, the
  // counter going on, so that parts numbered by hand, or before the
  // template had a counter, are never given a second time. With nothing
  // numbered by hand the numbers are those of NextDesignator.
  const char* NextUnusedDesignator(const char* designatorTemplate, std::string& out);

  // Designators folded to upper case, as the two below compare them.
  using Designators = std::unordered_set<std::string>;
  // The designators (REFDES and package reference) that the parts and
  // viewpoints of every page of design carry, of those objects for which
  // counts answers true (every one when counts is empty); a page not
  // loaded is read as a copy of its parts for the look.
  static Designators DesignatorsOn(CSchematic* design, const std::function<bool(CSchObject*)>& counts = {});
  // NextDesignator, passing over the designators of taken, the counter
  // going on (a template without '?' gives itself, taken or not).
  const char* NextDesignatorPassing(const char* designatorTemplate, const Designators& taken, std::string& out);

 private:
  CNameCounters* m_counters;  // the schematic's; not owned
  CSchematic* m_design;       // not owned
};
