#include "app/window/program.h"

#include <QApplication>

#include <memory>

#include "app/window/failure_report.h"
#include "app/window/tform1.h"

namespace kansu {

int RunProgram() {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
    form->show();
  } catch (...) {
    ShowCurrentException(nullptr);
    return 1;
  }
  try {
    return QApplication::exec();
  } catch (...) {
    // Handlers are guarded; this is the toolkit itself failing (out of memory).
    ShowCurrentException(nullptr);
    return 1;
  }
}

}  // namespace kansu
