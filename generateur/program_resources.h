#pragma once
// The pictures built into the program: the buttons' glyphs and the program's icon.
#include <QIcon>
#include <QString>

namespace jactomat {

inline const QString kGenerationGlyph = QStringLiteral(":/glyphs/generation.xpm");
inline const QString kCopierGlyph = QStringLiteral(":/glyphs/copier.xpm");
inline const QString kHelpGlyph = QStringLiteral(":/glyphs/aide.xpm");
inline const QString kGoGlyph = QStringLiteral(":/glyphs/go.xpm");
inline const QString kQuitterGlyph = QStringLiteral(":/glyphs/quitter.xpm");

// Makes the built-in pictures available (they live in a static library); safe to call again.
void loadProgramResources();

// The program's icon, from 16 x 16 pixels up.
QIcon programIcon();

}  // namespace jactomat
