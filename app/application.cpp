// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QMessageBox>

#include "closing_period.h"
#include "generateur/program_resources.h"
#include "qt_translations.h"

namespace jactomat {

// Turns exceptions into modal boxes: a failure to create the window ends the run with 1, while one
// thrown during event delivery is shown and the loop goes on. Both paths go through messageOf for
// the text, then showStopBox. The translator installed here is kept in a member so that it stays
// alive while Qt uses it.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("jactomat"));
  setApplicationVersion(QStringLiteral("1.0.0.0"));
  setDesktopFileName(QStringLiteral("org.example.jactomat"));
  setWindowIcon(programIcon());
  qtTranslation_ = installQtTranslation();
}

int Application::runMainWindow(const std::function<std::unique_ptr<QWidget>()>& createWindow) {
  std::unique_ptr<QWidget> window;
  try {
    window = createWindow();
  } catch (...) {
    showStopBox(kCreationErrorTitle, messageOf(std::current_exception()));
    return 1;
  }
  window->show();
  return exec();
}

void Application::reportHandlerFailure(std::exception_ptr failure) { showStopBox(kTitle, messageOf(failure)); }

// Stops exceptions before they unwind through Qt's event loop, which cannot carry them; false
// tells Qt the event was not handled.
bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportHandlerFailure(std::current_exception());
    return false;
  }
}

QString Application::messageOf(std::exception_ptr failure) {
  std::string message;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Erreur inconnue";
  }
  return QString::fromStdString(withClosingPeriod(message));
}

void Application::showStopBox(const QString& title, const QString& message) {
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, activeWindow());
  // Keeps a message holding "<b>" or "&" from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace jactomat
