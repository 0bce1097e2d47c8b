#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "clock.h"

namespace jactomat::testing {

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

WindowTest::WindowTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "jactomat-window-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
}

WindowTest::~WindowTest() {
  window_.reset();
  std::filesystem::remove_all(folder_);
}

void WindowTest::writePhraseFile(const std::string& bytes, const std::string& name) {
  std::ofstream(folder_ / name, std::ios::binary) << bytes;
}

TfrmMain& WindowTest::openWindow() {
  WindowSetup setup{folder_, [] { return timeOfDay(10, 20, 30, 400); },
                    [this](const QUrl& page) {
                      openedPages_.push_back(page);
                      return !browserRefuses_;
                    },
                    [] { return kYear; }};
  window_ = std::make_unique<TfrmMain>(std::move(setup));
  window_->show();
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  return *window_;
}

void WindowTest::click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20)); }

}  // namespace jactomat::testing
