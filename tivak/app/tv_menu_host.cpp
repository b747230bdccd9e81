#include "tivak/app/tv_menu_host.h"

#include "plot/model/plot_records.h"
#include "tivak/app/tv_menu.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/stim_document.h"

namespace {

stimLibrary* currentLibrary() {
  stimWindowState* state = stimWindowState::current();
  return state ? state->library() : nullptr;
}

}  // namespace

void tvConnectMenuHost(tvMenu& menu) {
  tvMenuHost& host = menu.host();
  host.libraryOpen = [] { return currentLibrary() != nullptr; };
  // Deleted stimuli do not count.
  host.libraryHasStimuli = [] {
    stimLibrary* library = currentLibrary();
    return library != nullptr && library->countStimuli(kStimLiveFlags) > 0;
  };
  host.plotPresent = [] {
    stimWindowState* state = stimWindowState::current();
    return state != nullptr && state->records != nullptr && state->records->plotCount > 0;
  };
}
