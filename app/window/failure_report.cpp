#include "app/window/failure_report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

namespace kansu {

namespace {

// Nobody can press OK on these platforms: a modal box would wait for ever.
bool BoxCanBeAnswered() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

class DefaultReporter final : public FailureReporter {
 public:
  void Report(QWidget* parent, const QString& title, const QString& message) override {
    if (!BoxCanBeAnswered()) {
      const QByteArray text = message.toUtf8() + '\n';
      std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
      std::fflush(stderr);
      return;
    }
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    box.exec();
  }
};

DefaultReporter defaultReporter;
FailureReporter* currentReporter = &defaultReporter;

}  // namespace

QString DisplayedMessage(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

QString FailureTitle() {
  QString file;
  if (QCoreApplication::instance()) {
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) file = arguments.front();
  }
  QString title = QFileInfo(file).completeBaseName();
  if (title.isEmpty()) title = QCoreApplication::applicationName();
  if (title.isEmpty()) title = QStringLiteral("kansu");
  return title;
}

FailureReporter* SetFailureReporter(FailureReporter* reporter) {
  FailureReporter* previous = currentReporter;
  currentReporter = reporter ? reporter : &defaultReporter;
  return previous == &defaultReporter ? nullptr : previous;
}

void ShowFailure(QWidget* parent, const QString& message) {
  try {
    currentReporter->Report(parent, FailureTitle(), DisplayedMessage(message));
  } catch (...) {
    // The report itself failed (out of memory in the box): there is nothing left to show it
    // with, and the program must go on.
  }
}

void ShowCurrentException(QWidget* parent) noexcept {
  QString message;
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    } catch (...) {
      // Not an exception of ours or the library's: shown as an empty box.
    }
  } catch (...) {
    message.clear();  // building the text failed
  }
  ShowFailure(parent, message);
}

}  // namespace kansu
