// The conversion of designs written by program versions before 5.4: every
// page re-places the attribute texts of its instances and goes to its page
// file. A cancelled conversion, and one that failed on a page, leave the
// design as it was: the pages the walk wrote get their old blocks back, the
// pages it loaded are dropped, and the pages that were loaded before the
// walk are converted only once every other page is through.
#include "schematic/design/old_design_conversion.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/sheets/page.h"

namespace {

enum : int {
  kErrJunctionDropped = 2809,
  kErrConversionNotDone = 2896,
  kTextQuestion = 29260,
  kTextCaption = 29201,
  kTextChecking = 29262,
  kTextCheckingPage = 29263,
  kTextCheckWarnings = 29264,
  kTextSkipping = 29265,
  kTextRelocated = 29266,
  kTextUnloading = 29267,
  kTextAborted = 29268,
  kTextComplete = 29269,
};

std::string Text(int id) {
  char text[512] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

std::string Formatted(int id, int a, int b = 0) {
  char text[512] = "";
  std::snprintf(text, sizeof text, Text(id).c_str(), a, b);
  return text;
}

CConversionUi g_defaultUi;
CConversionUi* g_ui = &g_defaultUi;
std::unique_ptr<CAbortDlg> g_progress;
// The cursor the last SetWaitCursor(1) found, which SetWaitCursor(0) puts
// back.
std::intptr_t g_previousCursor = 0;

// Where a page's block lived before the conversion wrote it to a page file.
struct KeptBlock {
  int page;
  CManagedFile* stream;
  std::int32_t offset;
  std::int32_t length;
  std::int32_t ownsStream;
  bool leftLoaded;  // loaded by the walk and left loaded
};

void DropPageFile(CManagedFile* file) {
  const std::string name = static_cast<const char*>(file->m_path.GetFullPath());
  file->Close();
  delete file;
  PathDeleteFile(name.c_str());
}

}  // namespace

int CConversionUi::AskYesNo(const char* text) { return MsgBoxYesNo(Text(kTextCaption).c_str(), text, nullptr, 0); }
void CConversionUi::Inform(const char* text) { MsgBoxInfo(Text(kTextCaption).c_str(), text, nullptr); }
void CConversionUi::Warn(int code, const char* text) { MsgBoxWarningId(static_cast<UINT>(code), text); }
void CConversionUi::Report(int code, const char* text, const char* design, int page) {
  SchDiagReporter().Report(static_cast<UINT>(code), text, design, page, 0, 0, 0, 0, nullptr, 0, nullptr);
}
void CConversionUi::OpenProgress(const char* text) {
  g_progress = std::make_unique<CAbortDlg>(Text(kTextCaption).c_str(), nullptr);
  g_progress->Open(text, 0, 0);
}
int CConversionUi::ShowProgress(const char* text) {
  return g_progress && g_progress->SetMessage(text) == CAbortDlg::kUserStopped ? 1 : 0;
}
void CConversionUi::CloseProgress() {
  if (g_progress) g_progress->Close();
  g_progress.reset();
}
void CConversionUi::SetWaitCursor(int on) {
  if (on)
    g_previousCursor = GetBusyIndicator()->Begin(BusyPointer::kSystemWait);
  else
    GetBusyIndicator()->End(BusyPointer::kSystemWait, g_previousCursor);
}

CConversionUi* SetConversionUi(CConversionUi* ui) {
  CConversionUi* previous = g_ui == &g_defaultUi ? nullptr : g_ui;
  g_ui = ui ? ui : &g_defaultUi;
  return previous;
}

int CSchematic::ConvertOldSchematic() {
  if (versionMajor > 5 || (versionMajor == 5 && versionMinor >= 4)) return 0;
  CConversionUi* ui = g_ui;
  ui->SetWaitCursor(1);
  const std::string path = static_cast<const char*>(GetPathName().GetFullPath());
  char question[1024] = "";
  std::snprintf(question, sizeof question, Text(kTextQuestion).c_str(),
                static_cast<const char*>(PathGetFileName(path.c_str())));
  if (ui->AskYesNo(question) != MSGBOX_YES) {
    ui->SetWaitCursor(0);
    return 0;
  }
  const int count = GetPageCount();
  const bool several = count > 1;
  if (several) ui->OpenProgress(Text(kTextChecking).c_str());
  CDesignModState before;
  GetModState(&before);

  std::vector<KeptBlock> written;
  std::vector<int> loadedBefore;
  int kept = 0;
  bool cancelled = false;
  // Re-places page's attribute texts and writes it to a page file, keeping
  // where its block was: 0 or the write's code.
  auto convert = [&](int i, CSchPage* page, bool leftLoaded) {
    int changed = 0;
    page->RefreshAttributePlacement(&changed);
    if (several && ui->ShowProgress(Formatted(kTextRelocated, changed).c_str())) cancelled = true;
    CPageLoc* entry = pageIndex.Find(i);
    KeptBlock block{i, entry->stream, entry->offset, entry->length, entry->ownsStream, leftLoaded};
    // The old page file must outlive the new one until the conversion is through.
    entry->ownsStream = 0;
    const int rc = page->Write(nullptr, nullptr);
    if (rc) {
      entry->ownsStream = block.ownsStream;
      ui->Report(rc, "", path.c_str(), i);
      return rc;
    }
    written.push_back(block);
    return 0;
  };

  for (int i = 1; i <= count && !cancelled; ++i) {
    if (several && ui->ShowProgress(Formatted(kTextCheckingPage, i, count).c_str())) {
      cancelled = true;
      break;
    }
    CSchPage* page = nullptr;
    bool loadedHere = false;
    const int err = WalkPage(this, i, &page, &loadedHere);
    if (page && !loadedHere) {
      // Converted once every other page is through, so that a cancel never
      // reaches a page that was open before.
      loadedBefore.push_back(i);
      continue;
    }
    if (err == kErrJunctionDropped) {
      ui->Warn(kErrJunctionDropped, Text(kTextCheckWarnings).c_str());
    } else if (err || !page) {
      ui->Report(err, Text(kTextSkipping).c_str(), path.c_str(), i);
      if (!kept) kept = err;
      UnloadPage(i);
      continue;
    }
    const bool keepLoaded = i == 1 && (!targets || !targets->GetHead());
    if (int rc = convert(i, page, keepLoaded)) {
      if (!kept) kept = rc;
    }
    if (!keepLoaded) {
      if (several && ui->ShowProgress(Text(kTextUnloading).c_str())) cancelled = true;
      UnloadPage(i);
    }
  }
  for (int i : loadedBefore) {
    if (cancelled || kept) break;
    CSchPage* page = nullptr;
    FindLoadedPage(i, &page);
    if (int rc = convert(i, page, false)) kept = rc;
  }

  if (cancelled || kept) {
    for (const KeptBlock& block : written) {
      CPageLoc* entry = pageIndex.Find(block.page);
      if (entry->ownsStream && entry->stream && entry->stream != block.stream) DropPageFile(entry->stream);
      entry->stream = block.stream;
      entry->offset = block.offset;
      entry->length = block.length;
      entry->ownsStream = block.ownsStream;
      if (block.leftLoaded) UnloadPage(block.page);
    }
    SetModState(before);
  } else {
    for (const KeptBlock& block : written)
      if (block.ownsStream && block.stream) DropPageFile(block.stream);
  }
  if (several) ui->CloseProgress();
  int result = 0;
  if (kept) {
    ui->Warn(kErrConversionNotDone, nullptr);
    result = kept;
  } else if (cancelled) {
    ui->Inform(Text(kTextAborted).c_str());
    result = kErrConversionNotDone;
  } else {
    ui->Inform(Text(kTextComplete).c_str());
    MarkNeedsSave();
  }
  ui->SetWaitCursor(0);
  return result;
}
