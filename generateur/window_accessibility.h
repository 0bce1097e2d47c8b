// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers are told about the main window, beyond what it shows: a name in French for each
// control that has no text of its own, and the window itself presented as a frame named by its caption.
#include <QString>

namespace jactomat {

// Names read out for the controls; the buttons' hints stay their tooltips (read as descriptions).
inline const QString kGenerationName = QStringLiteral("Générer un texte");
inline const QString kCopierName = QStringLiteral("Copier le texte et l'ajouter à Jact.txt");
inline const QString kHelpName = QStringLiteral("Afficher l'aide");
inline const QString kGoName = QStringLiteral("Visiter la page de l'auteur");
inline const QString kQuitterName = QStringLiteral("Quitter l'application");
inline const QString kTextBoxName = QStringLiteral("Texte du Jactomat");
inline const QString kPageOpenerName = QStringLiteral("Page de l'auteur");

// Makes accessibility clients see the main window as a frame rather than as a plain filler. Safe to
// call more than once.
void presentMainWindowAsFrame();

}  // namespace jactomat
