/*
 * Paces a form's long run: messages run on the first Row after Start and every 64th after, and a
 * close asked meanwhile becomes a stop.
 */
#include "platform/ui/busy_run.h"

#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"

namespace platform::ui {

void TBusyRun::Start() {
  rows_ = 0;
  stopAsked_ = false;
}

bool TBusyRun::Row() {
  if (rows_++ % kRowsPerTurn == 0) ProcessMessages();
  return StopAsked();
}

bool TBusyRun::StopAsked() {
  if (form_.ModalResult() != mrNone) {
    form_.SetModalResult(mrNone);
    stopAsked_ = true;
  }
  return stopAsked_;
}

}  // namespace platform::ui
