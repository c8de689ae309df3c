#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace kansu {

// Where failures go: start-up failures and exceptions escaping an event handler. There is one
// reporter at a time; tests install their own to see what would have been shown.
class FailureReporter {
 public:
  virtual ~FailureReporter() = default;
  // Shows `message` (already in its displayed form) under `title`. `parent` may be null.
  virtual void Report(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The message as the box shows it: a "." is appended when the last character's code is greater
// than that of "." (so a text ending in a space or a "." is shown as it is). An empty message
// stays empty.
QString DisplayedMessage(const QString& message);

// The box's title: the program file's name without its extension.
QString FailureTitle();

// Installs `reporter` (not owned) and returns the previous one; null restores the default.
// The default shows a modal message box with the error icon and an OK button; on a platform
// where nobody can answer a box (Qt's offscreen and minimal platforms) it writes the message
// and a newline to standard error instead and returns at once.
FailureReporter* SetFailureReporter(FailureReporter* reporter);

// Shows a failure through the current reporter: title FailureTitle(), text
// DisplayedMessage(message). Never throws.
void ShowFailure(QWidget* parent, const QString& message);

// Shows the exception being handled: the message of a std::exception (UTF-8), an empty message
// for anything else. Call only inside a catch block. Never throws.
void ShowCurrentException(QWidget* parent) noexcept;

// Runs an event handler: an exception escaping it is shown and swallowed, so the event loop
// goes on.
template <class Handler>
void RunGuarded(QWidget* parent, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowCurrentException(parent);
  }
}

}  // namespace kansu
