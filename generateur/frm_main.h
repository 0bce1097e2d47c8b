// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window "Le Jactomat Universel v1.0": the title, the author's address, seven labels in a
// lowered frame, the text box mmoJact and, under it, five picture buttons: generate, copy/save, help,
// visit and quit. The generator's work is done by core/; the window only hands it on.
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "announcer.h"
#include "bevel.h"
#include "core/clock.h"
#include "core/phrase_file.h"
#include "core/text_generator.h"
#include "plain_text_box.h"
#include "speed_button.h"
#include "web_page_opener.h"

namespace jactomat {

// What the window takes from its surroundings.
struct WindowSetup {
  std::filesystem::path folder;      // where the phrase file is looked up and the save file written
  Clock clock;                       // seeds each text
  PageOpener openPage;               // the user's browser
  std::function<int()> currentYear;  // ends the rights notice in a new save file's banner
  std::filesystem::path home;        // written "~" where the help names the folder (empty: none)

  // The current working directory, the system clock, the user's browser, the local calendar and the
  // home folder that HOME names, its links followed.
  static WindowSetup forUser();
};

inline constexpr int kClientWidth = 506;
inline constexpr int kClientHeight = 416;

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and its controls, then runs FormCreate. Throws when a control cannot be made.
  explicit TfrmMain(WindowSetup setup);

  PlainTextBox* mmoJact = nullptr;
  QLabel* lblTitre = nullptr;
  Bevel* bvl = nullptr;
  QLabel* lbl1 = nullptr;
  QLabel* Label8 = nullptr;
  WebPageOpener* GoWeb = nullptr;
  QLabel* lbl2 = nullptr;
  QLabel* Label1 = nullptr;
  SpeedButton* btnGeneration = nullptr;
  SpeedButton* btnCopier = nullptr;
  SpeedButton* btnGo = nullptr;
  SpeedButton* btnQuitter = nullptr;
  SpeedButton* btnHelp = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label6 = nullptr;

  // Puts a new text in the box, in "Comic sans MS", in place of whatever it held (an edit that Ctrl+Z
  // undoes), and tells screen readers the text.
  void btnGenerationClick();
  // Counts the phrase file's consecutive sections into NbSections.
  void InitialiserTableaux();
  void FormCreate();
  // The fragment drawn for section `numero`, as the box shows it (UTF-8).
  std::string GenererPartieTexte(std::int32_t numero);
  // A text of `nombre` parts, as the box shows it (UTF-8).
  std::string GenererTexte(std::int32_t nombre);
  void btnQuitterClick();
  // Selects and copies the box's whole text, then saves its rows through ecrireFichier; tells screen
  // readers once it is saved.
  void btnCopierClick();
  // Asks the user's browser to open the author's page; a refusal is raised.
  void btnGoClick();
  // Appends `lines` to the save file of the window's folder, in Windows-1252 ("?" for what it cannot
  // hold); a failed save raises IoError and leaves the file as it was.
  void ecrireFichier(const QStringList& lines);
  // Shows the help text in "Courier", its top in view and the insertion point at its end (an edit that
  // Ctrl+Z undoes), and tells screen readers so.
  void btnHelpClick();

  // Consecutive sections of the phrase file, counted once when the window is created.
  std::int32_t NbSections = 0;

 private:
  void createControls(const PageOpener& openPage);
  void bindEvents();

  std::filesystem::path folder_;
  std::filesystem::path home_;
  std::function<int()> currentYear_;
  Announcer* announcer_ = nullptr;
  PhraseFile phraseFile_;
  TextGenerator generator_;
};

}  // namespace jactomat
