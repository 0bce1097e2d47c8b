#pragma once
// Loads the system's font configuration on a second thread while the main one connects to the window
// system: the window's first text then finds it ready, and the window comes up sooner.
#include <thread>

namespace jactomat {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace jactomat
