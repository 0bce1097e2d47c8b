// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the user's language: the text box's context menu and the message boxes' button,
// in French under a French locale and in English under an English or C one, while the program's own
// texts stay French and the window stays left to right.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "app/qt_translations.h"
#include "test_support.h"

namespace jactomat::testing {
namespace {

struct LanguageRow {
  const char* locale;
  QString undo;       // the context menu's first entry
  QString selectAll;  // its last entry
  QString ok;         // the message box's button
};

void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.locale; }

class QtTranslationTest : public WindowTest, public ::testing::WithParamInterface<LanguageRow> {
 protected:
  // Installs Qt's translation for the row's locale for the length of the test.
  void useLocale(const char* name) {
    translator_ = qtTranslationFor(QLocale(QString::fromLatin1(name)));
    if (translator_) QCoreApplication::installTranslator(translator_.get());
  }
  std::unique_ptr<QTranslator> translator_;
};

QStringList contextMenuEntries(QPlainTextEdit* box) {
  std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) entries << action->text().section(u'\t', 0, 0).remove(u'&');
  }
  return entries;
}

TEST_P(QtTranslationTest, QtsOwnTextsFollowTheLocaleAndTheProgramsStayFrench) {
  const LanguageRow& row = GetParam();
  useLocale(row.locale);
  TfrmMain& window = openWindow();

  const QStringList entries = contextMenuEntries(window.mmoJact);
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries.first(), row.undo);
  EXPECT_EQ(entries.last(), row.selectAll);

  QMessageBox box(QMessageBox::Critical, "Jactomat Universel", "Disque plein.", QMessageBox::Ok, &window);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove(u'&'), row.ok);

  EXPECT_EQ(window.btnGeneration->toolTip(), "Jact-Génération");
  EXPECT_EQ(window.Label1->text(), "Vous voulez briller en société ?");
  EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window.mmoJact->layoutDirection(), Qt::LeftToRight);
}

INSTANTIATE_TEST_SUITE_P(
    Window, QtTranslationTest,
    ::testing::Values(LanguageRow{"fr_FR", "Annuler", "Tout sélectionner", "OK"},
                      LanguageRow{"fr_CA", "Annuler", "Tout sélectionner", "OK"},
                      LanguageRow{"de_DE", "Rückgängig", "Alles auswählen", "OK"},
                      // A right-to-left language: Qt's texts are Arabic, the window is not mirrored.
                      LanguageRow{"ar_EG", "تراجع", "حدّد الكلّ", "حسنًا"},
                      LanguageRow{"en_US", "Undo", "Select All", "OK"},
                      LanguageRow{"C", "Undo", "Select All", "OK"}),
    [](const auto& info) { return std::string(info.param.locale); });

}  // namespace
}  // namespace jactomat::testing
