#include "character_check.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

#include "phrase_syntax.h"
#include "terminal_text.h"
#include "text_encoding.h"

namespace jactomat {
namespace {

std::string hexByte(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value & 0xFF);
  return buffer;
}

std::string codePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

constexpr bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }
// A byte of a Windows-1252 file that stands for no character of its own (the program shows it as the C1
// control of the same number).
bool isUnassignedInWindows1252(unsigned char c) { return c >= 0x80 && isControlCharacter(windows1252CodePoint(c)); }

// Length of a UTF-8 sequence at v[i] of the kind that, read as Windows-1252, gives the usual signs of
// mis-encoded French text: "Ã©" for "é", "Â " for a no-break space, "â€™" for "’", "Å“" for "œ".
// Only these lead bytes are looked at, so that ordinary text is never taken for such a sign.
std::size_t utf8SequenceSeenAsWindows1252(std::string_view v, std::size_t i) {
  const auto lead = static_cast<unsigned char>(v[i]);
  if ((lead == 0xC2 || lead == 0xC3 || lead == 0xC5) && i + 1 < v.size() &&
      isContinuation(static_cast<unsigned char>(v[i + 1]))) {
    return 2;
  }
  if (lead == 0xE2 && i + 2 < v.size() && isContinuation(static_cast<unsigned char>(v[i + 1])) &&
      isContinuation(static_cast<unsigned char>(v[i + 2]))) {
    return 3;
  }
  return 0;
}

// Looks at the few bytes that can start a finding; everything else is passed over in one quick loop.
class CharacterScanner {
 public:
  CharacterScanner(const PhraseReport& file, FindingLog& findings)
      : file_(file), bytes_(file.bytes()), encoding_(file.encoding()), findings_(findings) {
    for (unsigned c = 0; c < 0x80; ++c) interesting_[c] = isControlCharacter(c) && !isLineEnd(static_cast<char>(c));
    if (encoding_ == TextEncoding::windows1252) {
      for (unsigned c = 0x80; c < 0x100; ++c) interesting_[c] = isUnassignedInWindows1252(static_cast<unsigned char>(c));
      for (const unsigned c : {0xC2, 0xC3, 0xC5, 0xE2}) interesting_[c] = true;
    } else {
      interesting_[0xC2] = interesting_[0xC3] = true;  // C1 controls; "Ã", "Â", "Å", "â" read back from UTF-8
    }
  }

  void scan(std::size_t from) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::size_t n = bytes_.size();
    std::size_t i = from;
    // Eight bytes at a time while they are all printable ASCII; a byte below 0x20, 0x7F or above
    // (and now and then a harmless false alarm) sends the eight through the table one by one.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      const std::uint64_t notDel = word ^ (0x7F * kOnes);
      const std::uint64_t maybe = word | ((word - 0x20 * kOnes) & ~word) | ((notDel - kOnes) & ~notDel);
      if ((maybe & kHighs) != 0) {
        for (std::size_t k = i; k < i + 8; ++k) {
          if (interesting_[data[k]]) look(k);
        }
      }
      i += 8;
    }
    for (; i < n; ++i) {
      if (interesting_[data[i]]) look(i);
    }
  }

 private:
  enum Kind { control, misConverted, misEncoded, kindCount };

  void look(std::size_t i) {
    const auto c = static_cast<unsigned char>(bytes_[i]);
    if (c < 0x80 && isControlCharacter(c)) {
      report(control, "caractère de contrôle", i, [&] { return "caractère de contrôle " + hexByte(c) + " : il s'affichera mal ou pas du tout"; });
    } else if (encoding_ == TextEncoding::windows1252) {
      if (isUnassignedInWindows1252(c)) {
        report(misConverted, "octet sans caractère en Windows-1252", i, [&] {
          return "octet " + hexByte(c) + " sans caractère en Windows-1252 : sans doute un caractère mal converti";
        });
      } else if (const std::size_t len = utf8SequenceSeenAsWindows1252(bytes_, i); len != 0) {
        report(misEncoded, "UTF-8 dans un fichier Windows-1252", i, [&] {
          const std::string_view meant = bytes_.substr(i, len);
          return inQuotes(meant) +
                 " est écrit en UTF-8 alors que le reste du fichier ne l'est pas : le programme lit tout le "
                 "fichier en Windows-1252 et affichera " +
                 inQuotes(windows1252ToUtf8(meant));
        });
      }
    } else if (i + 1 < bytes_.size()) {
      const auto next = static_cast<unsigned char>(bytes_[i + 1]);
      if (c == 0xC2 && next <= 0x9F) {
        report(misConverted, "caractère de contrôle C1", i, [&] {
          return "caractère de contrôle " + codePointName(next) + " : sans doute " +
                 (isUnassignedInWindows1252(next) ? std::string("un caractère mal converti")
                                                  : inQuotes(windows1252ToUtf8(bytes_.substr(i + 1, 1))) + " mal converti");
        });
      } else if (c == 0xC3 && (next == 0x82 || next == 0x83 || next == 0x85 || next == 0xA2)) {
        // Read back as Windows-1252, a few characters from here may form a UTF-8 sequence.
        std::size_t end = i;
        while (end < bytes_.size() && end - i < 12 && !isLineEnd(bytes_[end])) ++end;
        const std::string asWindows1252 = utf8ToWindows1252(bytes_.substr(i, end - i));
        if (const std::size_t len = utf8SequenceSeenAsWindows1252(asWindows1252, 0); len != 0) {
          report(misEncoded, "UTF-8 relu comme du Windows-1252", i, [&] {
            const std::string_view meant = std::string_view(asWindows1252).substr(0, len);
            return inQuotes(windows1252ToUtf8(meant)) + " ressemble à " + inQuotes(meant) +
                   " mal encodé (du texte UTF-8 relu comme du Windows-1252)";
          });
        }
      }
    }
  }

  // One finding of each kind per line, none in comment lines (they are never shown).
  template <typename Message>
  void report(Kind kind, std::string_view genre, std::size_t offset, Message message) {
    if (offset >= lineNext_) enterLineOf(offset);
    if (lineIsComment_ || reported_[kind]) return;
    reported_[kind] = true;
    findings_.add(Finding::Kind::problem, genre, lineStart_, message);
  }

  // The scan goes forward: each line is looked at once, when the first byte worth a look in it is met.
  void enterLineOf(std::size_t offset) {
    lineStart_ = file_.lineStartOf(offset);
    const PhraseLine line = file_.lineAt(static_cast<std::uint32_t>(lineStart_));
    lineNext_ = line.next;
    lineIsComment_ = line.kind == PhraseLine::Kind::comment;
    std::fill(std::begin(reported_), std::end(reported_), false);
  }

  const PhraseReport& file_;
  std::string_view bytes_;
  TextEncoding encoding_;
  FindingLog& findings_;
  bool interesting_[256] = {};
  std::size_t lineStart_ = 0;
  std::size_t lineNext_ = 0;  // the line being looked at ends before this
  bool lineIsComment_ = false;
  bool reported_[kindCount] = {};
};

}  // namespace

void checkCharacters(const PhraseReport& file, FindingLog& findings) {
  const std::size_t bodyStart = file.bytes().size() - file.body().size();
  const std::string_view body = file.body();

  if (file.hasByteOrderMark()) {
    if (file.encoding() == TextEncoding::windows1252) {
      findings.add(Finding::Kind::problem, "marque d'ordre des octets", bodyStart,
                   "marque d'ordre des octets UTF-8 (BOM) en tête d'un fichier qui n'est pas de l'UTF-8 "
                   "valide : encodages mélangés");
    } else {
      findings.add(Finding::Kind::note, "marque d'ordre des octets", bodyStart,
                   "marque d'ordre des octets UTF-8 (BOM) en tête du fichier : le programme la saute");
    }
  }

  if (const std::size_t evidence = firstNonAscii(body); evidence == std::string_view::npos) {
    // Plain ASCII: both encodings read it alike.
  } else if (file.encoding() == TextEncoding::utf8) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(body, evidence, cp);
    findings.add(Finding::Kind::note, "encodage supposé", file.lineStartOf(bodyStart + evidence),
                 "encodage supposé : UTF-8 (premier caractère non ASCII : " + inQuotes(body.substr(evidence, len)) + ")");
  } else {
    const std::size_t invalid = firstInvalidUtf8(body);
    findings.add(Finding::Kind::note, "encodage supposé", file.lineStartOf(bodyStart + invalid),
                 "encodage supposé : Windows-1252 (l'octet " + hexByte(static_cast<unsigned char>(body[invalid])) +
                     " n'est pas de l'UTF-8 valide)");
  }

  CharacterScanner(file, findings).scan(bodyStart);
}

}  // namespace jactomat
