// SPDX-License-Identifier: GPL-3.0-or-later
#include "handler_failures.h"

#include <QCoreApplication>

namespace jactomat {

// Finds the report by casting the application object; both the bare rethrow and
// std::current_exception need the catch block still active.
void runHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    auto* report = dynamic_cast<HandlerFailureReport*>(QCoreApplication::instance());
    if (report == nullptr) throw;
    report->reportHandlerFailure(std::current_exception());
  }
}

}  // namespace jactomat
