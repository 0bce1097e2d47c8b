// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>

namespace jactomat {

std::unique_ptr<QTranslator> qtTranslationFor(const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  return translator;
}

std::unique_ptr<QTranslator> installQtTranslation() {
  // Set before any translation comes in: a right-to-left language would otherwise mirror the window.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  std::unique_ptr<QTranslator> translator = qtTranslationFor(QLocale::system());
  if (translator) QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace jactomat
