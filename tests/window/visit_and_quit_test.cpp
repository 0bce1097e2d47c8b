// SPDX-License-Identifier: GPL-3.0-or-later
// The visit button opens the author's page (a refusal, at once or later, is reported and the window
// stays usable); the quit button and the title bar end the program at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "generateur/author_site.h"
#include "test_support.h"

namespace jactomat::testing {
namespace {

using VisitTest = WindowTest;

// The host the build was configured with, and the one it has when it is not configured.
const QUrl kAuthorPage(QStringLiteral("http://" JACTOMAT_AUTHOR_HOST "/hello.html"));
// A string_view, so that ends_with can be called on the macro's literal.
constexpr std::string_view kDefaultHost = JACTOMAT_DEFAULT_AUTHOR_HOST;

// The fixture's opener only records the page and accepts it, so no browser starts and no box is
// due.
TEST_F(VisitTest, AsksTheBrowserForTheAuthorsPageAndLeavesTheWindowAsItWas) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "a garder");
  const auto boxes = boxesShownDuring([&] { click(window.btnGo); });
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(openedPages_.size(), 1u);
  EXPECT_EQ(openedPages_[0], QUrl(QString::fromStdString(authorPage())));
  EXPECT_EQ(window.mmoJact->toPlainText(), "a garder");
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);
}

// The default host is checked apart from the page's, because a build may be configured with
// another host.
TEST_F(VisitTest, TheAuthorPageIsOnTheConfiguredHostWhoseDefaultIsAReservedExample) {
  EXPECT_EQ(QUrl(QString::fromStdString(authorPage())), kAuthorPage);
  EXPECT_TRUE(kDefaultHost.ends_with(".example.org")) << kDefaultHost;
}

TEST_F(VisitTest, ARefusalIsReportedInAStopBoxAndTheWindowStaysUsable) {
  // The byte E0 is "à" in Latin-1, and the box must show it as that letter after the generate
  // below.
  writePhraseFile("[Section 1]\r\np1=Toujours l\xE0.\r\n");
  browserRefuses_ = true;
  TfrmMain& window = openWindow();

  const auto boxes = boxesShownDuring([&] { click(window.btnGo); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Jactomat Universel");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
  // Buttons added with a custom label do not appear in standardButtons, so the count is what rules
  // out a second one.
  EXPECT_EQ(boxes[0].buttonCount, 1);
  EXPECT_EQ(boxes[0].textFormat, Qt::PlainText);
  EXPECT_EQ(boxes[0].text, "Le navigateur n'a pas pu ouvrir la page " + QString::fromStdString(authorPage()) + ".");

  EXPECT_TRUE(window.isVisible());
  // A generate that works after the box is closed shows that the window still responds.
  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->toPlainText(), " Toujours là.");
}

TEST_F(VisitTest, AFailureFoundLaterIsReportedAsTheVisitsAndTheWindowStaysAsItWas) {
  writePhraseFile("[Section 1]\r\np1=Toujours l\xE0.\r\n");
  TfrmMain& window = openWindow();
  EXPECT_TRUE(boxesShownDuring([&] { click(window.btnGo); }).empty()) << "the request was accepted";
  QTest::keyClicks(window.mmoJact, "a garder");
  // Must hold before the callback is taken by index below.
  ASSERT_EQ(lateFailures_.size(), 1u);

  // Calls the kept callback by hand, as a browser failing after the click would. It runs inside
  // boxesShownDuring because the box it raises waits for an answer.
  const auto boxes = boxesShownDuring([&] { lateFailures_[0]("xdg-open a échoué (code 4)"); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Jactomat Universel");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(boxes[0].textFormat, Qt::PlainText);
  // The wording matches an immediate refusal up to the page; then " : " and the reason take the
  // place of the full stop.
  EXPECT_EQ(boxes[0].text, "Le navigateur n'a pas pu ouvrir la page " + QString::fromStdString(authorPage()) +
                               " : xdg-open a échoué (code 4)");
  EXPECT_EQ(window.mmoJact->toPlainText(), "a garder");
  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->toPlainText(), " Toujours là.");
}

using QuitTest = WindowTest;

// A question on quitting would be answered with OK and turn up in boxes, so an empty list means
// none was asked. Closing only hides the window here: the fixture still owns it, so isVisible can
// be read afterwards.
TEST_F(QuitTest, QuitButtonClosesAtOnceWithoutAskingOrSaving) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "texte jamais sauve");
  const auto boxes = boxesShownDuring([&] { click(window.btnQuitter); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "jact.txt"));
}

TEST_F(QuitTest, ClosingByTheTitleBarDoesWhatQuitDoes) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "texte jamais sauve");
  // close() sends the window the same close event as the title bar and returns true only if the
  // window accepts it.
  const auto boxes = boxesShownDuring([&] { EXPECT_TRUE(window.close()); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace jactomat::testing
