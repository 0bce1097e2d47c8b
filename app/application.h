// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the program's title, the creation of the main window, the event loop, and
// the one place where errors are reported to the user.
#include <QApplication>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

#include "generateur/handler_failures.h"
#include "start_up_warm_up.h"

namespace jactomat {

class Application : public QApplication, public HandlerFailureReport {
  Q_OBJECT

 public:
  static inline const QString kTitle = QStringLiteral("Jactomat Universel");
  static inline const QString kCreationErrorTitle = QStringLiteral("Erreur d'application");

  // `argc` and `argv` must outlive the object.
  Application(int& argc, char** argv);

  // Creates the main window, shows it and runs the event loop until it closes; returns the loop's exit
  // code. When the window cannot be created, reports why and returns 1 without showing anything.
  int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& createWindow);

  // A modal stop box with one OK button, titled with the program's title: the error's message,
  // finished with a "." by the usual rule. The program then goes on.
  void reportHandlerFailure(std::exception_ptr failure) override;

  bool notify(QObject* receiver, QEvent* event) override;

  // The text the user sees for an error (UTF-8 as exceptions carry it).
  static QString messageOf(std::exception_ptr failure);

 private:
  void showStopBox(const QString& title, const QString& message);

  SessionBusWarmUp sessionBusWarmUp_;
  std::unique_ptr<QTranslator> qtTranslation_;
};

}  // namespace jactomat
