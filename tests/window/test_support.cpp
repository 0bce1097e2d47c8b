// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>


#include "core/clock.h"

namespace jactomat::testing {

// Drives the window for the tests and records how it answers. A message box blocks the action in
// its own event loop, so a 5 ms timer running in that loop notes the box and clicks OK, which lets
// the action go on. The window gets its clock, year, folders and page opener from the fixture, and
// the opener writes into the fixture's vectors.
std::vector<SeenBox> boxesShownDuring(const std::function<void()>& action) {
  std::vector<SeenBox> seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                    static_cast<int>(box->buttons().size()), box->textFormat()});
    box->button(QMessageBox::Ok)->click();
  });
  poll.start();
  action();
  poll.stop();
  return seen;
}

WindowTest::WindowTest() = default;

// The window goes first, since its page opener holds this fixture and pushes into its vectors.
WindowTest::~WindowTest() { window_.reset(); }

void WindowTest::writePhraseFile(const std::string& bytes, const std::string& name) {
  writeBytes(folder_ / name, bytes);
}

TfrmMain& WindowTest::openWindow(const std::filesystem::path& folder) {
  WindowSetup setup{folder.empty() ? folder_ : folder, [] { return kClock; },
                    [this](const QUrl& page, QObject*, LateFailure later) {
                      openedPages_.push_back(page);
                      lateFailures_.push_back(std::move(later));
                      // Read at each request, so a test can set the flag even after the window is
                      // open. A refused page is recorded too.
                      return !browserRefuses_;
                    },
                    [] { return kYear; }, home_};
  window_ = std::make_unique<TfrmMain>(std::move(setup));
  window_->show();
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  return *window_;
}

void WindowTest::click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20)); }

}  // namespace jactomat::testing
