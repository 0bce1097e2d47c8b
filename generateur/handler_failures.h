// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Event handlers catch no exception of their own. One that leaves a handler goes to the report that
// the application object provides; the program then carries on with the state the handler left.
#include <exception>
#include <functional>

namespace jactomat {

// Implemented by the application object.
class HandlerFailureReport {
 public:
  virtual void reportHandlerFailure(std::exception_ptr failure) = 0;

 protected:
  ~HandlerFailureReport() = default;
};

// Runs an event handler; an exception leaving it is handed to the application's report (and thrown on
// when the application provides none).
void runHandler(const std::function<void()>& handler);

}  // namespace jactomat
