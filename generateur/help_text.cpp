// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_text.h"

#include <QFile>

#include <string>

namespace jactomat {
namespace {

// The path without the "/" that may end it ("/" itself stays).
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // lexically_normal keeps the slash that ends "/home/al/", so without this step a home written
  // with one would not match the folder "/home/al".
  return path;
}

// Makes a path fit for one line of text. A folder's name may hold a line break, which would split
// the help line in two; each such character is replaced one for one.
QString printable(const std::string& bytes) {
  QString text = QFile::decodeName(QByteArray::fromStdString(bytes));
  for (QChar& c : text) {
    // Looks at single UTF-16 units. The halves of a surrogate pair have a category of their own,
    // so characters beyond U+FFFF pass unchanged.
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph) {
      c = QChar::ReplacementCharacter;
    }
  }
  return text;
}

}  // namespace

// Compares the two paths as text, without reading the disk: "/home/al/../bo" becomes "/home/bo",
// but links are not followed. Both must therefore name the folder the same way, which is why
// userHome resolves the links in HOME.
QString folderAsShown(const std::filesystem::path& folder, const std::filesystem::path& home) {
  const std::string shown = withoutTrailingSlashes(folder.lexically_normal().native());
  const std::string homePath = withoutTrailingSlashes(home.lexically_normal().native());
  // An empty home is not absolute and is ruled out first, as any path starts with an empty string.
  // A home of "/" is ruled out too, or the folder "/" would be shown as "~".
  if (home.is_absolute() && homePath != "/" && shown.starts_with(homePath)) {
    // "/home/alice" is not under "/home/al".
    const std::string rest = shown.substr(homePath.size());
    // With the home "/home/al", "/home/al/jact" leaves "/jact" and gives "~/jact", and the home
    // itself leaves nothing and gives "~". "/home/alice" leaves "ice" and is shown in full below.
    if (rest.empty() || rest.front() == '/') return u'~' + printable(rest);
  }
  return printable(shown);
}

QString framedAddressLine(const QString& authorAddress) {
  const QString line = QStringLiteral("*        ") + authorAddress;
  // Pads to one less than the frame's width, so the closing star is the frame's last column. A
  // line already that long gets no padding, and the star follows it directly.
  if (line.size() < kHelpFrameWidth) return line.leftJustified(kHelpFrameWidth - 1, u' ') + u'*';
  // A longer address is kept whole, and its star stands outside the frame.
  return line + QStringLiteral(" *");
}

// Each entry is one paragraph, which the box wraps by itself; btnHelpClick joins them with line
// breaks. `programFolder` goes in as given, so it must already have come through folderAsShown.
// Literals with no comma between them form a single entry, so a comma lost or added changes the
// lines.
QStringList helpLines(const QString& authorAddress, const QString& programFolder) {
  return {
      QStringLiteral("********************************************"),
      QStringLiteral("*  Aide en Ligne du Jactoat Universel 1.0  *"),
      framedAddressLine(authorAddress),
      QStringLiteral("********************************************"),
      QString(),
      QString(),
      QString(),
      QStringLiteral("I - Commandes :"),
      QStringLiteral("---------------"),
      QStringLiteral("Les boutons ci-dessous permettent respectivement (de gauche à droite) :"),
      QStringLiteral("- de générer un Jact"),
      QStringLiteral("- de sauvegarder ce Jact dans le fichier jact.txt"),
      QStringLiteral("- d'afficher cette aide"),
      QStringLiteral("- de visiter le site de l'auteur"),
      QStringLiteral("- de quitter ce programme"),
      QString(),
      QString(),
      QStringLiteral("II - Comment créer mes propres Jacts ?"),
      QStringLiteral("--------------------------------------"),
      QStringLiteral("Le jactomat Universel vous permet de créer ou d'adapter vos propres jacts."),
      QStringLiteral("Pour cela il vous suffit d'éditer le fichier jactomat.ini (ou de le créer) et de le "
                     "renseigner de la manière suivante :"),
      QString(),
      QStringLiteral("- Créer autant de Sections que votre Jacts contiendra de parties, par exemple "),
      QStringLiteral("     [Section 1]"),
      QStringLiteral("     [Section 2]"),
      QStringLiteral("     [Section 3]"),
      QStringLiteral("     ..."),
      QString(),
      QStringLiteral("  Remarque :"),
      QStringLiteral("       le numéro de section doit être incrémenté : les sauts ne sont pas permis mais "
                     "l'ordre n'a pas d'importance"),
      QString(),
      QStringLiteral("- Sous chaque section, remplir les valeurs que peut prendre votre section de la "
                     "manière suivante :"),
      QString(),
      QStringLiteral("    [Section 1]"),
      QStringLiteral("     p1=Mon premier exemple"),
      QStringLiteral("     p2=Mon second exemple"),
      QStringLiteral("    [Section 2]"),
      QStringLiteral("     p1=est vraiment super"),
      QStringLiteral("     p2=est complètement nul"),
      QString(),
      QStringLiteral(" Remarques : "),
      QStringLiteral("       Le numéro de jact doit être incrémenté : les sauts ne sont pas permis mais "
                     "l'ordre n'a pas d'importance"),
      QStringLiteral("       Le nombre de jacts peut être différent pour chaque section"),
      QString(),
      QStringLiteral(" - Lorsque vous avez fini de remplir chaque section, enregistrez le fichier "
                     "jactomat.ini  dans le dossier ") +
          programFolder,
      QString(),
      QStringLiteral(" - Il ne vous reste plus qu'à générer vos propres jacts dans le jactomat"),
      QString(),
      QString(),
      QStringLiteral("III - Diffusion de ce programme :"),
      QStringLiteral("---------------------------------"),
      QStringLiteral("Le jactomat universel est un jactomatware."),
      QStringLiteral("Le principe du jactomatware est le suivant :"),
      QStringLiteral("Si vous crééz votre propre fichier jactomat.ini, vous vous engagez moralement à en "
                     "envoyer une copie à l'auteur -email disponible sur son site- qui retiendra les "
                     "meilleurs et les laissera à disposition pour tous sur son site."),
      QStringLiteral("N'hésitez pas à transformer votre jactomat en Outragomat, Harangomat ou autre "
                     "Rimomat."),
  };
}

}  // namespace jactomat
