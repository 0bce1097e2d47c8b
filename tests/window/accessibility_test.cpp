// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window: the frame named by its caption, a French name for each
// control without text of its own, the hints as descriptions, and buttons that its press action works.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "test_support.h"

namespace jactomat::testing {
namespace {

struct AccessibleRow {
  const char* object;
  QAccessible::Role role;
  QString name;
  QString description;
};

void PrintTo(const AccessibleRow& row, std::ostream* out) { *out << row.object; }

class AccessibleTest : public WindowTest, public ::testing::WithParamInterface<AccessibleRow> {};

TEST_P(AccessibleTest, IsPresentedWithItsRoleNameAndDescription) {
  const AccessibleRow& row = GetParam();
  TfrmMain& window = openWindow();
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
        AccessibleRow{"GoWeb", QAccessible::Client, "Page de l'auteur", ""},
        AccessibleRow{"lbl2", QAccessible::StaticText, "Cliquez. Copiez. Envoyez.", ""}),
    [](const auto& info) { return std::string(info.param.object); });

using AccessibleActionTest = WindowTest;

TEST_F(AccessibleActionTest, PressWorksEachButtonAndLeavesTheFocusInTheBox) {
  writePhraseFile("[Section 1]\r\np1=Bonjour\r\n");
  TfrmMain& window = openWindow();
  const auto press = [](QWidget* button) {
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
  };

  press(window.btnGeneration);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.mmoJact->toPlainText() == " Bonjour"; }))
      << window.mmoJact->toPlainText().toStdString();
  press(window.btnHelp);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.mmoJact->toPlainText().startsWith(u'*'); }));
  EXPECT_TRUE(window.mmoJact->hasFocus());

  press(window.btnQuitter);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

}  // namespace
}  // namespace jactomat::testing
