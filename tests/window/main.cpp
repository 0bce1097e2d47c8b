// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests run inside the program's own application object, on the offscreen platform.
#include <gtest/gtest.h>

#include <QByteArray>

#include "app/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own texts in English whatever the machine's language; the translation tests install theirs.
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  ::testing::InitGoogleTest(&argc, argv);
  int applicationArgumentCount = 1;
  jactomat::Application application(applicationArgumentCount, argv);
  return RUN_ALL_TESTS();
}
