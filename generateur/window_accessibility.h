// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers are told about the main window, beyond what it shows: a name in French for each
// control that has no text of its own, the window presented as a frame named by its caption, the page
// widget as a link whose action opens the author's page, and what each action changed, in words.
#include <QString>

#include "plain_text_box.h"

namespace jactomat {

// Names read out for the controls; the buttons' hints stay their tooltips (read as descriptions).
inline const QString kGenerationName = QStringLiteral("Générer un texte");
inline const QString kCopierName = QStringLiteral("Copier le texte et l'ajouter à Jact.txt");
inline const QString kHelpName = QStringLiteral("Afficher l'aide");
inline const QString kGoName = QStringLiteral("Visiter la page de l'auteur");
inline const QString kQuitterName = QStringLiteral("Quitter l'application");
inline const QString kTextBoxName = QStringLiteral("Texte du Jactomat");
inline const QString kPageOpenerName = QStringLiteral("Page de l'auteur");

// What is said once an action is done.
inline const QString kSavedAnnouncement = QStringLiteral("Texte copié et ajouté à jact.txt");
inline const QString kHelpShownAnnouncement = QStringLiteral("Aide affichée dans la zone de texte");
// The new text, whole, after a word that says it is new.
QString newTextAnnouncement(const QString& text);
// After an undo or a redo of the box: what was done, then the first words of the text it brought
// back, or that the box is now empty; or that there was nothing to undo or redo.
QString historyAnnouncement(HistoryStep step, bool taken, const QString& broughtBack, bool boxEmpty);
// The first `count` words of `text` that hold a letter or a digit (a frame of "*" or a rule of "-"
// is not read out), one space between them, then " …" when there are more.
QString firstWords(const QString& text, int count);

// Makes accessibility clients see the main window as a frame, the page widget as a link and the
// announcer as a notification. Safe to call more than once.
void presentControlsToScreenReaders();

}  // namespace jactomat
