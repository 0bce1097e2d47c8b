// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: how an error reaches the user, from a handler and from the window's creation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <stdexcept>

#include "app/application.h"
#include "app/closing_period.h"
#include "generateur/handler_failures.h"
#include "test_support.h"

namespace jactomat::testing {
namespace {

// One message and the text the user should see for it, which is the same text or the text with one
// period added.
struct PeriodCase {
  std::string message;
  std::string shown;
};

class ClosingPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

// The last byte decides: a period is added only when its code is above that of the period itself,
// 0x2E. So "a/" (0x2F) becomes "a/." and "Quoi ?" (0x3F) becomes "Quoi ?.", while "bout-" (0x2D)
// and "Attention !" (0x21) stay as they are. The accented rows end in UTF-8 bytes above 0x7F,
// which a comparison on signed chars would take for negative values.
TEST_P(ClosingPeriodTest, AppendsAPeriodAfterCharactersCodedAboveIt) {
  EXPECT_EQ(withClosingPeriod(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Application, ClosingPeriodTest,
    ::testing::Values(PeriodCase{"", ""}, PeriodCase{"Erreur", "Erreur."}, PeriodCase{"Fini.", "Fini."},
                      PeriodCase{"Attention !", "Attention !"}, PeriodCase{"Quoi ?", "Quoi ?."},
                      PeriodCase{"Code 5", "Code 5."}, PeriodCase{"bout-", "bout-"}, PeriodCase{"a/", "a/."},
                      PeriodCase{"(voir)", "(voir)"}, PeriodCase{"fin ", "fin "}, PeriodCase{"a,", "a,"},
                      PeriodCase{"Accès refusé", "Accès refusé."}, PeriodCase{"100 €", "100 €."},
                      PeriodCase{"Ω", "Ω."}, PeriodCase{"«\xC2\xA0»", "«\xC2\xA0»."}));

// A handler that throws and the box text expected from it. The name becomes the end of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct HandlerFailureCase {
  const char* name;
  std::function<void()> handler;
  QString shown;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the row, since std::function cannot be streamed.
void PrintTo(const HandlerFailureCase& row, std::ostream* out) { *out << row.name; }

class HandlerFailureTest : public ::testing::TestWithParam<HandlerFailureCase> {};

TEST_P(HandlerFailureTest, IsReportedInAModalStopBoxAndTheProgramGoesOn) {
  const auto boxes = boxesShownDuring([] { runHandler(GetParam().handler); });
  // An assertion that stops the test, because the lines below index the first box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Jactomat Universel");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
  // Plain text keeps Qt from guessing the format: the Markup row expects its b tags to be read as
  // characters, not turned into bold.
  EXPECT_EQ(boxes[0].textFormat, Qt::PlainText);
  EXPECT_EQ(boxes[0].text, GetParam().shown);
}

// An empty message still opens one box, with no text and no lone period. The thrown int has no
// what() to show, so it gets the general sentence instead.
INSTANTIATE_TEST_SUITE_P(
    Application, HandlerFailureTest,
    ::testing::Values(
        HandlerFailureCase{"Message", [] { throw std::runtime_error("Disque plein"); }, "Disque plein."},
        HandlerFailureCase{"Markup", [] { throw std::runtime_error("<b>Écriture</b> impossible"); },
                           "<b>Écriture</b> impossible."},
        HandlerFailureCase{"Empty", [] { throw std::runtime_error(""); }, ""},
        HandlerFailureCase{"NotAnException", [] { throw 42; }, "Erreur inconnue."}),
    [](const auto& info) { return std::string(info.param.name); });

// An object whose event handler fails, as a widget's could.
class FailingReceiver : public QObject {
 public:
  // Only the User event throws; other types keep QObject's own handling.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Panne dans un gestionnaire");
    return QObject::event(e);
  }
};

// sendEvent passes through the application object's notify, where an exception can be caught for
// whichever receiver raised it. Calling event directly would skip that step and let the exception
// out of the lambda.
TEST(ApplicationReport, CatchesWhatLeavesAnyEventHandler) {
  FailingReceiver receiver;
  const auto boxes = boxesShownDuring([&] {
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Panne dans un gestionnaire.");
}

TEST(ApplicationStart, AWindowThatCannotBeCreatedIsReportedAndTheProgramEndsWithCodeOne) {
  auto* application = qobject_cast<Application*>(QCoreApplication::instance());
  // The cast gives null when the running application object is of another class, and the test then
  // stops before using it.
  ASSERT_NE(application, nullptr);
  bool windowShown = false;
  // A value that is neither success nor the expected 1, so the check below proves that
  // runMainWindow returned a code.
  int exitCode = -1;
  const auto boxes = boxesShownDuring([&] {
    // The return type is spelled out because the lambda only throws: with no return statement it
    // would be deduced as void.
    exitCode = application->runMainWindow([&]() -> std::unique_ptr<QWidget> {
      auto partial = std::make_unique<QWidget>();
      partial->show();
      windowShown = true;
      // The half-built window was really on screen and is gone before the error leaves the
      // factory.
      partial.reset();
      throw std::runtime_error("Contrôle <i>GoWeb</i> impossible à créer");
    });
  });
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Erreur d'application");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(boxes[0].textFormat, Qt::PlainText);
  EXPECT_EQ(boxes[0].text, "Contrôle <i>GoWeb</i> impossible à créer.");
  EXPECT_TRUE(windowShown);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                           [](QWidget* w) { return w->isVisible(); }));
}

}  // namespace
}  // namespace jactomat::testing
