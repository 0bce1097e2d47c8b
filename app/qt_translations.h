// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the text box's context menu, the message boxes' buttons) in the user's language,
// from the translations installed with Qt. The program's own texts are French whatever the language,
// and the window keeps its left-to-right layout whatever a translation says.
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace jactomat {

// Qt's translation for `locale`, or nothing when Qt has none for it (English, C).
std::unique_ptr<QTranslator> qtTranslationFor(const QLocale& locale);

// Keeps the layout left to right, then installs Qt's translation for the user's locale. The
// application object owns what it returns.
std::unique_ptr<QTranslator> installQtTranslation();

}  // namespace jactomat
