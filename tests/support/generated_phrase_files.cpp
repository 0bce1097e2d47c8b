// SPDX-License-Identifier: GPL-3.0-or-later
#include "generated_phrase_files.h"

#include <cstdint>
#include <iterator>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

namespace jactomat::testing {
namespace {

// A few paragraphs in the way phrase files are written: ordinary spaces before ";", ":", "!", "?" and
// inside guillemets, elisions and contractions, sentences that end and start.
constexpr std::string_view kProse =
    "Le directeur de la communication affirme que le projet avance à grands pas ; il ajoute que les "
    "équipes ont appris à travailler ensemble depuis le début de l'année. Chaque matin, un homme arrive "
    "avant les autres et ouvre les fenêtres du bureau, puis il prépare le café pour tout le monde. "
    "Est-ce que quelqu'un a vu le rapport du comité ? Personne ne le sait vraiment, mais on dit qu'il "
    "dort dans un tiroir depuis des mois. Les experts du cabinet parlent d'une « synergie durable » entre "
    "les services : ils espèrent que cette idée aidera à avoir une vision plus claire de l'avenir. "
    "Lorsque il pleut, les réunions durent plus longtemps ; lorsqu'il fait beau, elles finissent à "
    "l'heure. Ma amie Hélène pense que ce arbre devant la fenêtre cache le soleil, et elle a sans doute "
    "raison ! Au fond, le plus important est de écouter les collègues et de le faire avec patience. "
    "Une entreprise qui veut grandir doit savoir où elle va, pourquoi elle y va et avec qui elle "
    "partage la route. Le nouvel outil de gestion promet un gain de temps énorme : encore faut-il que les "
    "utilisateurs acceptent de le essayer. Si il reste du budget à la fin du trimestre, la direction "
    "achètera des plantes vertes pour égayer les couloirs du troisième étage. Enfin, chacun espère que "
    "demain sera meilleur qu'aujourd'hui, et que le travail bien fait sera reconnu à sa juste valeur.";

}  // namespace

// Accented letters are written as single bytes (E9 for é) and lines end in CRLF. Keys start again
// at p1 in each section, so 2 sections of 3 fragments give 2 headers and 6 keyed lines.
void writeSectionsOfFragments(std::ostream& out, int sections, int fragments) {
  for (int s = 1; s <= sections; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int k = 1; k <= fragments; ++k) {
      out << 'p' << k << "=fragment num\xE9ro " << k << " de la section " << s << ", pour faire joli ici\r\n";
    }
  }
}

// Goes through the shapes in turn by key number, so a section needs at least 16 fragments to hold
// them all. The cycle starts at the second shape: p1 takes index 1, p3 the empty one, and p16
// comes back to index 0.
void writeEveryJointShape(std::ostream& out, int sections, int fragments) {
  // A \x escape swallows every hex digit after it. The characters that follow here (r, s, a space)
  // are not hex digits; a text with a letter from a to f there would need its literal split in
  // two.
  const char* const shapes[] = {
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante de",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante l'",
      "\" fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante \"",
      "",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante.",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante \xAB",
      "avoir le fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "le fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "les fragments num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "\xE0 peu pr\xE8s le fragment num\xE9ro {} de la section",
      ", fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "! fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "fragment num\xE9ro {} de la section ! \xE0 peu pr\xE8s soixante",
      "fragment \xAB num\xE9ro {} \xBB de la section, \xE0 peu pr\xE8s",
      "homme du fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "Ce fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s, ce",
  };
  for (int s = 1; s <= sections; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int p = 1; p <= fragments; ++p) {
      std::string fragment = shapes[p % std::size(shapes)];
      // The empty shape has no "{}", and replacing at npos would throw, so it is written as it is,
      // giving a line such as "p3=".
      if (const auto at = fragment.find("{}"); at != std::string::npos) fragment.replace(at, 2, std::to_string(p));
      out << "p" << p << "=" << fragment << "\r\n";
    }
  }
}

// Cuts runs of consecutive words out of kProse, so the joints inside a fragment are those of real
// sentences. Splitting on blanks makes a punctuation mark with spaces around it, such as ";" or an
// opening guillemet, a word of its own. Lines end in a bare line feed.
void writeFrenchProse(std::ostream& out, int sections, int fragments) {
  std::vector<std::string> words;
  std::istringstream prose{std::string(kProse)};
  for (std::string word; prose >> word;) words.push_back(word);
  // A small generator of its own, so that the file is the same with every standard library.
  std::uint64_t state = 0x6A6163746F6D6174;
  // A linear congruential step that relies on unsigned wrap-around at 64 bits. The shift drops the
  // low bits, which repeat with short periods, and keeps 31. The result runs from 0 to below - 1,
  // so `below` must not be zero.
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % below;
  };
  for (int s = 1; s <= sections; ++s) {
    out << "[Section " << s << "]\n";
    for (int p = 1; p <= fragments; ++p) {
      // The start is drawn before the count; swapping the two draws, or adding one, changes the
      // whole file that follows.
      const std::size_t from = next(words.size());
      // Gives 6 to 11 words.
      const std::size_t count = 6 + next(6);
      out << 'p' << p << '=';
      // The index wraps round: a start two words before the end with a count of 6 takes the last
      // two words, then the first four.
      for (std::size_t i = 0; i < count; ++i) out << (i == 0 ? "" : " ") << words[(from + i) % words.size()];
      out << '\n';
    }
  }
}

// The size counts only the "x=" lines, 3 bytes each, and is rounded up: 10 bytes give 4 lines, or
// 12 bytes, after the opening two. Zero or less leaves just those two.
void writeKeysNeverRead(std::ostream& out, long long bytes) {
  out << "[Section 1]\np1=x\n";
  for (long long written = 0; written < bytes; written += 3) out << "x=\n";
}

// Each header is measured because it lengthens with its number. The loop stops at the first line
// that reaches the size: for 30 bytes, three headers of 12 bytes make 36.
void writeSectionsWithoutKeys(std::ostream& out, long long bytes) {
  for (long long n = 1, written = 0; written < bytes; ++n) {
    const std::string line = "[Section " + std::to_string(n) + "]\n";
    out << line;
    written += static_cast<long long>(line.size());
  }
}

}  // namespace jactomat::testing
