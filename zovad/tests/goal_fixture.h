// What the goal-function tests share: a viewer context of their own in the
// current-context slot (the goal-function list), put back afterwards.
#pragma once

#include "zovad/context/viewer_context.h"

namespace goaltest {

class ContextInSlot {
 public:
  ContextInSlot() : saved_(g_viewerContextSlot), context(ViewerContextCreate()) { g_viewerContextSlot = context; }
  ~ContextInSlot() {
    g_viewerContextSlot = saved_;
    ViewerContextDelete(context);
  }
  ContextInSlot(const ContextInSlot&) = delete;
  ContextInSlot& operator=(const ContextInSlot&) = delete;

 private:
  ViewerContext* saved_;

 public:
  ViewerContext* context;
};

}  // namespace goaltest
