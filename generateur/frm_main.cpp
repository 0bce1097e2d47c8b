// SPDX-License-Identifier: GPL-3.0-or-later
#include "frm_main.h"

#include <QApplication>
#include <QDate>
#include <QPalette>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "author_site.h"
#include "saving/banner.h"
#include "displayed_rows.h"
#include "handler_failures.h"
#include "help_text.h"
#include "program_resources.h"
#include "saving/save_file.h"
#include "system_colours.h"
#include "window_accessibility.h"
#include "window_fonts.h"

namespace jactomat {
namespace {

// Lays out the window at fixed positions and turns clicks into calls on the generator, the save
// file and the browser. The constructor makes the controls, connects them, then counts the
// sections, so the count is ready before a first click. Clicks pass through runHandler, which
// hands over an exception that leaves a handler. The handlers share the text box: generating and
// help replace its content, and saving reads its rows as they are wrapped on screen.
const QColor kTitleColour(0xFF, 0x00, 0x00);

// A one-line label as wide and high as its text, over a transparent background.
QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, const QString& text, const QFont& font,
                  const QColor& colour) {
  // The parent owns the label and deletes it, so the caller keeps a plain pointer.
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setText(text);
  label->move(left, top);
  // Comes after the font and the text, since the size is worked out from both.
  label->adjustSize();
  return label;
}

SpeedButton* makeButton(QWidget* parent, const char* name, int left, int top, GlyphPicture glyph,
                        const QString& hint) {
  auto* button = new SpeedButton(parent, glyph, hint);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, 41, 41);
  return button;
}

// Changes a copy of the widget's own font, so that only the family differs: the box keeps its size
// when it goes from a generated text to the help and back.
void setFontFamily(QWidget* widget, const QString& family) {
  QFont font = widget->font();
  font.setFamily(family);
  widget->setFont(font);
}

// HOME as the working directory would name it: with its links followed, when it can be.
std::filesystem::path userHome() {
  const char* home = std::getenv("HOME");
  // An unset, empty or relative HOME gives an empty path, which folderAsShown takes as no home at
  // all.
  if (home == nullptr || !std::filesystem::path(home).is_absolute()) return {};
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(home, error);
  // canonical fails when the folder does not exist, for example; HOME is then used as written
  // instead of failing the start of the window.
  return error ? std::filesystem::path(home) : resolved;
}

}  // namespace

// The working directory is read once, here, and current_path throws when it cannot be told. The
// clock and the year are passed as functions, to be called when a text or a save needs them.
WindowSetup WindowSetup::forUser() {
  return {std::filesystem::current_path(), millisecondsSinceMidnightUtc, openInUserBrowser,
          [] { return QDate::currentDate().year(); }, userHome()};
}

// Members are initialised in the order the class declares them: folder_ copies the path before
// phraseFile_ moves it away, and generator_ is built on phraseFile_, so it must stay declared
// after it.
TfrmMain::TfrmMain(WindowSetup setup)
    : folder_(setup.folder),
      home_(std::move(setup.home)),
      currentYear_(std::move(setup.currentYear)),
      phraseFile_(std::move(setup.folder)),
      generator_(phraseFile_, std::move(setup.clock)) {
  installFontStandIns();
  presentControlsToScreenReaders();

  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Le Jactomat Universel v1.0"));
  setWindowIcon(programIcon());
  // The controls sit at absolute coordinates with no layout to move them, so the window cannot be
  // resized.
  setFixedSize(kClientWidth, kClientHeight);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFont(windowFont(kSansFamily, 11));

  // The initialisers have moved most of `setup` away; openPage is still whole.
  createControls(setup.openPage);
  bindEvents();
  // When the count fails and the application reports it, the window still opens, with NbSections
  // at 0 and so an empty text for each generation. With no report, the exception leaves the
  // constructor.
  runHandler([this] { FormCreate(); });
}

void TfrmMain::createControls(const PageOpener& openPage) {
  // The controls without text come first: while they are made, the accessibility bridge's connection
  // to the session bus, which the first label text waits for, is being set up (see Application).
  mmoJact = new PlainTextBox(this);
  mmoJact->setObjectName(QStringLiteral("mmoJact"));
  mmoJact->setGeometry(16, 192, 473, 169);
  mmoJact->setFont(windowFont(kComicFamily, 13));
  // Starts from the application's palette because the window's own has just been given a black
  // background.
  QPalette boxPalette = withSystemEdges(QApplication::palette());
  boxPalette.setColor(QPalette::Base, kWindowColour);
  boxPalette.setColor(QPalette::Text, kWindowTextColour);
  mmoJact->setPalette(boxPalette);
  mmoJact->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  mmoJact->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A word longer than a row is broken inside, so no text runs past the right edge, where no
  // scroll bar would reach it.
  mmoJact->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A bar that came and went would change the width left for the text, and with it where rows
  // break on screen and in the save file.
  mmoJact->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmoJact->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab leaves the box instead of typing a tab into it.
  mmoJact->setTabChangesFocus(true);

  GoWeb = new WebPageOpener(this, openPage);
  GoWeb->setObjectName(QStringLiteral("GoWeb"));
  // With no height it shows nothing; its right edge, 480 + 9 = 489, is that of the box, 16 + 473.
  GoWeb->setGeometry(480, 233, 9, 0);

  btnGeneration = makeButton(this, "btnGeneration", 56, 368, generationGlyph, QStringLiteral("Jact-Génération"));
  btnCopier = makeButton(this, "btnCopier", 144, 368, copierGlyph,
                         QStringLiteral("Copier/Sauver dans le fichier Jact.txt"));
  btnHelp = makeButton(this, "btnHelp", 232, 367, helpGlyph, QStringLiteral("Aide"));
  btnGo = makeButton(this, "btnGo", 320, 367, goGlyph, QStringLiteral(";o)"));
  btnQuitter = makeButton(this, "btnQuitter", 408, 368, quitterGlyph, QStringLiteral("Quitter l'application"));

  const QFont labelFont = windowFont(kSansFamily, 13);

  lblTitre = makeLabel(this, "lblTitre", 176, 0, QStringLiteral("Jactomat. v1.0"), windowFont(kComicFamily, 20),
                       kTitleColour);
  Label8 = makeLabel(this, "Label8", 192, 32, QString::fromStdString(authorAddress()), windowFont(kSansFamily, 11),
                     kWindowColour);

  bvl = new Bevel(this);
  bvl->setObjectName(QStringLiteral("bvl"));
  bvl->setGeometry(16, 56, 473, 133);

  Label1 = makeLabel(this, "Label1", 32, 64, QStringLiteral("Vous voulez briller en société ?"), labelFont,
                     kWindowColour);
  Label2 = makeLabel(this, "Label2", 32, 80, QStringLiteral("Vous rêvez de subjuguer votre entourage en soirée ?"),
                     labelFont, kWindowColour);
  Label3 = makeLabel(this, "Label3", 32, 96,
                     QStringLiteral("Vous devez rendre un rapport urgent pour hier matin dernier délai ?"), labelFont,
                     kWindowColour);
  Label4 = makeLabel(this, "Label4", 32, 112, QStringLiteral("Vous aimez quand on vous appelle chef ?"), labelFont,
                     kWindowColour);
  Label6 = makeLabel(this, "Label6", 32, 128,
                     QStringLiteral("Vous rêvez d'avoir la répartie qui tue de la mort qui calme?"), labelFont,
                     kWindowColour);
  lbl1 = makeLabel(this, "lbl1", 32, 152, QStringLiteral("Alors le Jactomat Universel est pour vous."), labelFont,
                   kWindowColour);
  lbl2 = makeLabel(this, "lbl2", 32, 168, QStringLiteral("Cliquez. Copiez. Envoyez."), labelFont, kWindowColour);
  announcer_ = new Announcer(this);

  // Named last: the first name or text given waits for the accessibility bridge (see above).
  mmoJact->setAccessibleName(kTextBoxName);
  GoWeb->setAccessibleName(kPageOpenerName);
  btnGeneration->setAccessibleName(kGenerationName);
  btnCopier->setAccessibleName(kCopierName);
  btnHelp->setAccessibleName(kHelpName);
  btnGo->setAccessibleName(kGoName);
  btnQuitter->setAccessibleName(kQuitterName);

  setTabOrder(mmoJact, GoWeb);
  // The window is not shown yet: Qt remembers the choice and gives the box the focus once the
  // window is active.
  mmoJact->setFocus();
}

void TfrmMain::bindEvents() {
  // Makes one slot per click method. The inner lambdas copy `this` and the method pointer, so they
  // stay valid after bindEvents returns, and they ignore the `checked` value that clicked sends.
  const auto handler = [this](void (TfrmMain::*click)()) {
    return [this, click] { runHandler([this, click] { (this->*click)(); }); };
  };
  connect(btnGeneration, &QAbstractButton::clicked, this, handler(&TfrmMain::btnGenerationClick));
  connect(btnCopier, &QAbstractButton::clicked, this, handler(&TfrmMain::btnCopierClick));
  connect(btnHelp, &QAbstractButton::clicked, this, handler(&TfrmMain::btnHelpClick));
  connect(btnGo, &QAbstractButton::clicked, this, handler(&TfrmMain::btnGoClick));
  connect(btnQuitter, &QAbstractButton::clicked, this, handler(&TfrmMain::btnQuitterClick));
  // A screen reader's user following the page widget's link does what the visit button does.
  connect(GoWeb, &WebPageOpener::activated, this, handler(&TfrmMain::btnGoClick));
  // An undo or a redo in the box is told by what it brought back.
  connect(mmoJact, &PlainTextBox::historyStepTaken, this,
          [this](HistoryStep step, bool taken, const QString& broughtBack) {
            announcer_->announce(historyAnnouncement(step, taken, broughtBack, mmoJact->document()->isEmpty()));
          });
}

void TfrmMain::btnGenerationClick() {
  setFontFamily(mmoJact, QStringLiteral("Comic sans MS"));
  // The text is complete before the box is touched: if generating throws, the old text stays and
  // nothing is announced.
  const QString text = QString::fromStdString(GenererTexte(NbSections));
  mmoJact->replaceAllText(text, QTextCursor::Start);
  announcer_->announce(newTextAnnouncement(text));
}

void TfrmMain::InitialiserTableaux() { NbSections = generator_.countSections(); }

void TfrmMain::FormCreate() { InitialiserTableaux(); }

std::string TfrmMain::GenererPartieTexte(std::int32_t numero) { return generator_.generatePart(numero); }

std::string TfrmMain::GenererTexte(std::int32_t nombre) {
  // Returns before startText, so asking for no part does not start a text.
  if (nombre <= 0) return std::string();
  // Called once for the whole text, before its first part is drawn, not once per part.
  generator_.startText();
  return TextGenerator::joinParts(nombre, [this](std::int32_t numero) { return GenererPartieTexte(numero); });
}

void TfrmMain::btnQuitterClick() { close(); }

void TfrmMain::btnCopierClick() {
  // copy() takes only what is selected, hence the whole text first; it stays selected afterwards.
  mmoJact->selectAll();
  mmoJact->copy();
  // The clipboard gets whole paragraphs, the file gets the rows as wrapped. If the save throws,
  // the text is already on the clipboard and the announcement below is skipped.
  ecrireFichier(displayedRows(*mmoJact));
  announcer_->announce(kSavedAnnouncement);
}

void TfrmMain::btnGoClick() { GoWeb->navigate(QUrl(QString::fromStdString(authorPage()))); }

void TfrmMain::ecrireFichier(const QStringList& lines) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(lines.size()));
  // toStdString gives UTF-8, which rowsToWindows1252 then converts.
  for (const QString& line : lines) rows.push_back(line.toStdString());
  // The year is asked for at each save, so a window left open over New Year gives the new one.
  appendToSaveFile(folder_, rowsToWindows1252(rows), saveFileBanner(authorHost(), currentYear_()));
}

void TfrmMain::btnHelpClick() {
  setFontFamily(mmoJact, kCourierFamily);
  const QStringList lines = helpLines(QString::fromStdString(authorAddress()), folderAsShown(folder_, home_));
  // The added line break ends the last help line, so the insertion point lands on an empty row
  // below it. displayedRows leaves that row out if the help is then saved.
  mmoJact->replaceAllText(lines.join(u'\n') + u'\n', QTextCursor::End);
  announcer_->announce(kHelpShownAnnouncement);
}

}  // namespace jactomat
