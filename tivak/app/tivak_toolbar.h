// The stimulus editor's toolbar: one panel of buttons over the main window
// (image strip 2456, control id 9990) whose last control is the value
// field for new digital transitions, an edit box of id 40960. The field's
// text rules are the model's (tivak/model/digital_value_field.h); the
// toolbar gives it the edit box and hands it the box's notifications. Its
// buttons follow the menu's enabled states through the menu mirror.
#pragma once

#include <memory>
#include <string>

#include "platform/window/wintypes_ui.h"
#include "tivak/model/digital_value_field.h"
#include "winlayer/wl_toolbar.h"

class tvToolbar : public wlToolbar, public DigitalValueBox {
 public:
  static constexpr int kRecordCount = 18;
  static constexpr UINT kBitmap = 2456;
  static constexpr int kImages = 13;
  static constexpr UINT kControlId = 9990;

  // The toolbar over frame and its field, the empty value shown; hidden
  // at once (and out of the table of shown toolbars, so that no key
  // notification reaches it) unless shown is set. mdiClient: where the
  // current plot window is found.
  tvToolbar(HWND frame, HWND mdiClient, bool shown);
  ~tvToolbar() override;

  DigitalValueField& field() { return *m_field; }
  // The value field's edit box.
  HWND editBox() const { return m_edit; }
  // The edit box's notifications (focus, Enter, Escape) to the field.
  void childCommand(UINT command, UINT code, HWND control) override;

  // The program's table, in order.
  static const wlToolButton* records();

 private:
  // DigitalValueBox over the edit box.
  std::string text() const override;
  void setText(const std::string& text) override;
  void selectAll() override;
  bool visible() const override;
  void focusPlotWindow() override;

  HWND m_mdiClient;
  HWND m_edit = nullptr;
  std::unique_ptr<DigitalValueField> m_field;
};
