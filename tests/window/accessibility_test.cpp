// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window: the frame named by its caption, a French name for each
// control without text of its own, the hints as descriptions, buttons that its press action works, the
// page widget as a link to the author's page, and what each action changed, in words.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "generateur/announcer.h"
#include "generateur/author_site.h"
#include "generateur/window_accessibility.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace jactomat::testing {
namespace {

// Looks at the window through Qt's accessibility interfaces, as a screen reader does. One test
// runs over a table of widgets and compares role, name and description; others trigger press
// actions through the interface and check what the window does. For announcements, an event filter
// on the window's Announcer collects the words at each showing, and the tests take them after each
// action. The function that shortens a text to its first words has a table of its own, and the
// last test compares pictures of the window with and without the notification.
struct AccessibleRow {
  const char* object;
  QAccessible::Role role;
  QString name;
  QString description;
};

// GoogleTest finds this function through the type's namespace and prints the object's name in its
// messages, instead of the bytes of the struct.
void PrintTo(const AccessibleRow& row, std::ostream* out) { *out << row.object; }

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, next to the one WindowTest already has.
class AccessibleTest : public WindowTest, public ::testing::WithParamInterface<AccessibleRow> {};

TEST_P(AccessibleTest, IsPresentedWithItsRoleNameAndDescription) {
  const AccessibleRow& row = GetParam();
  TfrmMain& window = openWindow();
  // findChild searches only below the window, so the row for the window itself has to be matched
  // by its own name first.
  QObject* object = window.objectName() == QLatin1String(row.object)
                        ? static_cast<QObject*>(&window)
                        : window.findChild<QObject*>(QString::fromLatin1(row.object));
  ASSERT_NE(object, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), row.role);
  EXPECT_EQ(accessible->text(QAccessible::Name), row.name);
  EXPECT_EQ(accessible->text(QAccessible::Description), row.description);
}

// The lambda at the end names each case after its object, as in the suffix /btnGo. GoogleTest
// wants these names unique and made of letters, digits and underscores, so a new row needs such an
// object name.
INSTANTIATE_TEST_SUITE_P(
    Window, AccessibleTest,
    ::testing::Values(
        AccessibleRow{"frmMain", QAccessible::Window, "Le Jactomat Universel v1.0", ""},
        AccessibleRow{"btnGeneration", QAccessible::Button, "Générer un texte", "Jact-Génération"},
        AccessibleRow{"btnCopier", QAccessible::Button, "Copier le texte et l'ajouter à Jact.txt",
                      "Copier/Sauver dans le fichier Jact.txt"},
        AccessibleRow{"btnHelp", QAccessible::Button, "Afficher l'aide", "Aide"},
        AccessibleRow{"btnGo", QAccessible::Button, "Visiter la page de l'auteur", ";o)"},
        AccessibleRow{"btnQuitter", QAccessible::Button, "Quitter l'application", "Quitter l'application"},
        AccessibleRow{"mmoJact", QAccessible::EditableText, "Texte du Jactomat", ""},
        AccessibleRow{"GoWeb", QAccessible::Link, "Page de l'auteur", ""},
        AccessibleRow{"lbl2", QAccessible::StaticText, "Cliquez. Copiez. Envoyez.", ""}),
    [](const auto& info) { return std::string(info.param.object); });

using AccessibleActionTest = WindowTest;

TEST_F(AccessibleActionTest, PressWorksEachButtonAndLeavesTheFocusInTheBox) {
  writePhraseFile("[Section 1]\r\np1=Bonjour\r\n");
  TfrmMain& window = openWindow();
  // A failed ASSERT leaves only this lambda; the test itself goes on with the next step.
  const auto press = [](QWidget* button) {
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
  };

  press(window.btnGeneration);
  // The press may take effect only once events are handled, so the check runs the event loop until
  // the text is there. With one section of one fragment the draw has a single outcome, and a blank
  // goes before the fragment.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.mmoJact->toPlainText() == " Bonjour"; }))
      << window.mmoJact->toPlainText().toStdString();
  press(window.btnHelp);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.mmoJact->toPlainText().startsWith(u'*'); }));
  EXPECT_TRUE(window.mmoJact->hasFocus());

  // Quitting comes last, because it hides the window that the other steps need.
  press(window.btnQuitter);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

TEST_F(AccessibleActionTest, TheLinksActionOpensTheAuthorsPageAndLeavesTheWindowAsItWas) {
  TfrmMain& window = openWindow();
  // Typed text that must still be there after the link's action.
  QTest::keyClicks(window.mmoJact, "a garder");
  QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(window.GoWeb)->actionInterface();
  ASSERT_NE(actions, nullptr);
  // value(0) gives an empty string for an empty list, where an index would go out of range.
  ASSERT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::pressAction()) << "its first action";

  EXPECT_TRUE(boxesShownDuring([&] { actions->doAction(QAccessibleActionInterface::pressAction()); }).empty());
  ASSERT_EQ(openedPages_.size(), 1u);
  EXPECT_EQ(openedPages_[0], QUrl(QString::fromStdString(authorPage())));
  EXPECT_EQ(window.mmoJact->toPlainText(), "a garder");
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);

  // The same action again, with the fixture's browser now refusing: one message box must appear,
  // and the box's text and focus have been checked already.
  browserRefuses_ = true;
  const auto boxes = boxesShownDuring([&] { actions->doAction(QAccessibleActionInterface::pressAction()); });
  ASSERT_EQ(boxes.size(), 1u) << "a refusal is reported as the visit button's is";
  EXPECT_EQ(boxes[0].text, "Le navigateur n'a pas pu ouvrir la page " + QString::fromStdString(authorPage()) + ".");
}

// The words of each notification that appears on the window, as a screen reader hears of them: the
// accessibility bridge tells of a widget as it is shown.
class HeardAnnouncements : public QObject {
 public:
  // EXPECT, because the return inside ASSERT does not compile in a constructor; the test for null
  // then guards the call. Qt drops the filter when this object is destroyed, so it can be a local
  // variable.
  explicit HeardAnnouncements(TfrmMain& window) : announcer_(window.findChild<Announcer*>()) {
    EXPECT_NE(announcer_, nullptr);
    if (announcer_ != nullptr) announcer_->installEventFilter(this);
  }

  // Empties the list as it hands it over, so each call gives only what was heard since the last
  // one.
  QStringList take() { return std::exchange(words_, {}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A widget that is already visible gets no Show event from another show(), so the same words
    // are heard twice only if the announcer was hidden in between.
    if (event->type() == QEvent::Show) {
      QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
      EXPECT_EQ(shown->role(), QAccessible::Notification);
      EXPECT_TRUE(shown->rect().isEmpty()) << "a notification that takes room on screen";
      EXPECT_TRUE(shown->state().focusable == 0);
      // The name is read during the showing, so the announcer must have its words before it is
      // shown.
      words_ << shown->text(QAccessible::Name);
    }
    // False lets the event go on to the announcer; true would swallow it.
    return false;
  }

 private:
  Announcer* announcer_;
  QStringList words_;
};

using AnnouncementTest = WindowTest;

TEST_F(AnnouncementTest, EachActionSaysWhatItChanged) {
  // \xEA is the single byte for ê in Windows-1252, and the announcement expected below has the
  // letter in Unicode, so the decoding is checked as well. Each section has one fragment, which
  // fixes the text.
  writePhraseFile("[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xEAt.\r\n");
  TfrmMain& window = openWindow();
  HeardAnnouncements announcements(window);

  click(window.btnGeneration);
  EXPECT_EQ(announcements.take(), QStringList{u"Nouveau texte : Chef, le rapport est prêt."_s});
  click(window.btnCopier);
  EXPECT_EQ(announcements.take(), QStringList{u"Texte copié et ajouté à jact.txt"_s});
  click(window.btnHelp);
  EXPECT_EQ(announcements.take(), QStringList{u"Aide affichée dans la zone de texte"_s});
  // Nothing is taken between these two clicks, so words announced by the visit would show up as an
  // extra entry in the next list.
  click(window.btnGo);
  click(window.btnGeneration);
  EXPECT_EQ(announcements.take(), QStringList{u"Nouveau texte : Chef, le rapport est prêt."_s})
      << "the visit says nothing; the same text again is said again";
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);
}

TEST_F(AnnouncementTest, AnEmptyTextIsSaidToBeEmptyAndAFailedSaveOnlyByItsMessageBox) {
  // A folder in the file's place makes the save fail for root too, whom missing write rights would
  // not stop. No phrase file is written either, which is why the generated text is empty.
  std::filesystem::create_directory(folder_ / "jact.txt");
  TfrmMain& window = openWindow();
  HeardAnnouncements announcements(window);

  click(window.btnGeneration);
  EXPECT_EQ(announcements.take(), QStringList{"Nouveau texte vide"});
  EXPECT_EQ(boxesShownDuring([&] { click(window.btnCopier); }).size(), 1u);
  EXPECT_TRUE(announcements.take().isEmpty());
}

// Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the box's menu say what came back: its first words.
TEST_F(AnnouncementTest, AnUndoOrARedoSaysTheFirstWordsOfWhatItBroughtBack) {
  writePhraseFile("[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xEAt.\r\n");
  TfrmMain& window = openWindow();
  HeardAnnouncements announcements(window);
  QPlainTextEdit* box = window.mmoJact;
  const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(box, key, modifiers);
    return announcements.take();
  };

  EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier), QStringList{u"Rien à annuler"_s});
  click(window.btnGeneration);
  // Drops the announcement of the generation, so that the next list holds the undo's words alone.
  announcements.take();
  EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier), QStringList{u"Annulé : zone de texte vide"_s});
  EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier),
            QStringList{u"Rétabli : Chef, le rapport est prêt."_s});
  EXPECT_EQ(key(Qt::Key_Y, Qt::ControlModifier), QStringList{u"Rien à rétablir"_s});

  // Typed after the generated text, so the box holds both when the help replaces it, and undoing
  // the help must bring both back.
  QTest::keyClicks(box, " Et la suite de mon brouillon, qui compte plus de dix mots en tout.");
  announcements.take();
  click(window.btnHelp);
  announcements.take();
  // The ten words run from "Chef," to "mon"; more follow, hence the ellipsis.
  EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier),
            QStringList{u"Annulé : Chef, le rapport est prêt. Et la suite de mon …"_s});
  // Ten words again, with the address counted as one. The stars of the help text are left out as
  // signs.
  EXPECT_EQ(key(Qt::Key_Y, Qt::ControlModifier),
            QStringList{u"Rétabli : Aide en Ligne du Jactoat Universel 1.0 http://" JACTOMAT_AUTHOR_HOST
                        u" I Commandes …"_s});

  // The box's menu, as a screen reader's user opens it with the keyboard.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, box->cursorRect().center(),
                            box->viewport()->mapToGlobal(box->cursorRect().center()));
  // Sent to the viewport, in whose coordinates the position is given, because a scroll area
  // receives its menu events there.
  QApplication::sendEvent(box->viewport(), &menuKey);
  QMenu* menu = nullptr;
  // The assignment inside the condition is intended: it keeps the menu that the last try found.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  // Found by its object name, since the label depends on the language.
  auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
  ASSERT_NE(undo, nullptr);
  // The redo above put the help back, so this undo brings the draft again.
  undo->trigger();
  menu->close();
  EXPECT_EQ(announcements.take(), QStringList{u"Annulé : Chef, le rapport est prêt. Et la suite de mon …"_s});
  EXPECT_TRUE(box->toPlainText().startsWith(u" Chef"_s));
}

struct WordsCase {
  QString text;
  QString words;
};

class FirstWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FirstWordsTest, KeepsTenWordsOnOneLineLeavingOutSigns) { EXPECT_EQ(firstWords(GetParam().text, 10), GetParam().words); }

// Exactly ten words stay without an ellipsis, and an eleventh is replaced by one. In the last case
// the pieces made only of signs, such as "***", "-" and "«", vanish and do not count, while "Oui,"
// keeps its comma.
INSTANTIATE_TEST_SUITE_P(
    Window, FirstWordsTest,
    ::testing::Values(WordsCase{"", ""}, WordsCase{" \n\t ", ""}, WordsCase{" Chef, le rapport.", "Chef, le rapport."},
                      WordsCase{"un deux\ntrois\n\nquatre", "un deux trois quatre"},
                      WordsCase{"1 2 3 4 5 6 7 8 9 10", "1 2 3 4 5 6 7 8 9 10"},
                      WordsCase{"1 2 3 4 5 6 7 8 9 10 11", u"1 2 3 4 5 6 7 8 9 10 …"_s},
                      WordsCase{"*** * Aide *\n--- I - Oui, non ! « ah »", u"Aide I Oui, non ah"_s}));

TEST_F(AnnouncementTest, WhatIsSaidChangesNothingTheWindowShows) {
  writePhraseFile("[Section 1]\r\np1=Chef,\r\n");
  QApplication::setCursorFlashTime(0);  // a caret that does not blink
  TfrmMain& window = openWindow();
  auto* announcer = window.findChild<Announcer*>();
  ASSERT_NE(announcer, nullptr);
  for (SpeedButton* button : {window.btnGeneration, window.btnCopier, window.btnHelp}) {
    click(button);
    // If the announcer were hidden already, the two pictures would agree without proving anything.
    ASSERT_TRUE(announcer->isVisible());
    const QImage heard = window.grab().toImage();
    // Hiding the announcer is the only change between the two pictures, so a difference would come
    // from something it draws.
    announcer->hide();
    EXPECT_EQ(window.grab().toImage(), heard) << button->objectName().toStdString();
  }
}

}  // namespace
}  // namespace jactomat::testing
