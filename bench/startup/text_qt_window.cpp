// SPDX-License-Identifier: GPL-3.0-or-later
// The minimal window with one line of text and one empty text box: what showing any text at all costs
// Qt at start-up (fonts, shaping, the clipboard), shown beside the goal's figures.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Qt 6 window with text"));
  window.resize(506, 416);
  auto* label = new QLabel(QStringLiteral("Jactomat. v1.0"), &window);
  label->move(176, 0);
  label->adjustSize();
  auto* box = new QPlainTextEdit(&window);
  box->setGeometry(16, 192, 473, 169);
  window.show();
  return application.exec();
}
