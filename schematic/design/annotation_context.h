// Counters of reference designator templates: one per schematic, a start
// number and a counter per template (templates compared without regard to
// case).
#pragma once

#include <string>

class AnnotationContext {
 public:
  AnnotationContext();
  ~AnnotationContext();
  AnnotationContext(const AnnotationContext&) = delete;
  AnnotationContext& operator=(const AnnotationContext&) = delete;

  // Every counter and the start number become start.
  void Reset(int start);
  // The template with each '?' replaced by its counter (created at the start
  // number when new), which then goes up by one. Answers out.
  const char* NextDesignator(const char* designatorTemplate, std::string& out);

  struct Contents;

 private:
  Contents* m_contents;
};
