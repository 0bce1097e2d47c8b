// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: a window over a temporary folder with a fixed clock and year, and a
// reader of the message boxes that an action shows.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generateur/frm_main.h"
#include "tests/support/temp_folder.h"

namespace jactomat::testing {

// A message box as the user saw it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int buttonCount = 0;
  Qt::TextFormat textFormat = Qt::AutoText;
};

// Runs `action` and answers every message box it shows with OK; returns the boxes in order.
std::vector<SeenBox> boxesShownDuring(const std::function<void()>& action);

class WindowTest : public ::testing::Test {
 public:
  // The year the window's calendar reads, and the time of day its clock reads.
  static constexpr int kYear = 2031;
  static constexpr std::uint32_t kClock = timeOfDay(10, 20, 30, 400);


 protected:
  WindowTest();
  ~WindowTest() override;

  void writePhraseFile(const std::string& bytes, const std::string& name = "jactomat.ini");
  // Creates the window over the folder (or over `folder` when given), shows it and waits until it has
  // the focus.
  TfrmMain& openWindow(const std::filesystem::path& folder = {});
  void click(QWidget* button);

  TempFolder temp_;
  const std::filesystem::path folder_ = temp_.path();
  std::vector<QUrl> openedPages_;
  // For each page opened, what tells the window that the browser failed to open it after all.
  std::vector<LateFailure> lateFailures_;
  bool browserRefuses_ = false;
  std::filesystem::path home_;  // the window's home folder: none unless a test sets one
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace jactomat::testing
