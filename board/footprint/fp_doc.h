// The footprint editor's document: one footprint library file (".flb").
// It is the board document with a footprint library's design: the design
// holds the footprint under edit as ordinary items and the open library;
// the library itself is read by the view's first update, not through the
// document's archive. Every command is the view's.
#pragma once

#include <string>

#include "board/document/pcb_doc.h"

// The footprint library document type's resources (its menu, its
// document strings).
inline constexpr unsigned kFootprintTemplateId = 132;

class FPDoc : public PCBDoc {
  DECLARE_DYNCREATE(FPDoc)
 public:
  // Makes LIBPATH's first directory current, when LIBPATH names one, so
  // that the library commands start there.
  FPDoc();
  ~FPDoc() override = default;
  FPDoc(const FPDoc&) = delete;
  FPDoc& operator=(const FPDoc&) = delete;

  // The window titles for a design of fileName: this document's title
  // becomes the file name, " : " and the footprint under edit ("<unnamed>"
  // while it has no name); the main window's text is string 130.
  std::string SetDesignTitle(const std::string& fileName) override;

 protected:
  // A footprint library's layers.
  int DesignLayerMode() const override { return 1; }

  DECLARE_MESSAGE_MAP()
};
