// SPDX-License-Identifier: GPL-3.0-or-later
// An empty window of the main window's size: how fast Qt alone gets a window on screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal Qt 6 window"));
  window.resize(506, 416);
  window.show();
  return application.exec();
}
