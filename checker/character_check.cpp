// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/character_check.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/character_classes.h"
#include "core/text_encoding.h"
#include "report/terminal_text.h"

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

bool isContinuation(std::string_view v, std::size_t i) {
  return i < v.size() && isUtf8Continuation(static_cast<unsigned char>(v[i]));
}

// A byte of a Windows-1252 file that stands for no character of its own (the program shows it as the C1
// control of the same number).
bool isUnassignedInWindows1252(unsigned char c) { return c >= 0x80 && isControlCharacter(windows1252CodePoint(c)); }

// Length of a UTF-8 sequence at v[i] of the kind that, read as Windows-1252, gives the usual signs of
// mis-encoded French text: "Ã©" for "é", "Â " for a no-break space, "â€™" for "’", "Å“" for "œ".
// Only these lead bytes are looked at, so that ordinary text is never taken for such a sign.
std::size_t utf8SequenceSeenAsWindows1252(std::string_view v, std::size_t i) {
  const auto lead = static_cast<unsigned char>(v[i]);
  if ((lead == 0xC2 || lead == 0xC3 || lead == 0xC5) && isContinuation(v, i + 1)) return 2;
  if (lead == 0xE2 && isContinuation(v, i + 1) && isContinuation(v, i + 2)) return 3;
  return 0;
}

}  // namespace

CharacterCheck::CharacterCheck(const IniDocument& file, FindingLog& findings)
    : bytes_(file.bytes()), encoding_(file.encoding()), findings_(findings) {
  const std::string_view body = file.body();
  if (file.hasByteOrderMark()) {
    if (file.encoding() == TextEncoding::windows1252) {
      findings.add(Finding::Kind::problem, "marque d'ordre des octets", 1,
                   "marque d'ordre des octets UTF-8 (BOM) en tête d'un fichier qui n'est pas de l'UTF-8 "
                   "valide : encodages mélangés");
    } else {
      findings.add(Finding::Kind::note, "marque d'ordre des octets", 1,
                   "marque d'ordre des octets UTF-8 (BOM) en tête du fichier : le programme la saute");
    }
  }

  if (const std::size_t evidence = firstNonAscii(body); evidence == std::string_view::npos) {
    // Plain ASCII: both encodings read it alike.
  } else if (file.encoding() == TextEncoding::utf8) {
    char32_t cp = 0;
    const std::size_t length = decodeUtf8(body, evidence, cp);
    findings.add(Finding::Kind::note, "encodage supposé", file.lineNumberOf(file.bodyStart() + evidence),
                 "encodage supposé : UTF-8 (premier caractère non ASCII : " + inQuotes(body.substr(evidence, length)) + ")");
  } else {
    const std::size_t invalid = firstInvalidUtf8(body);
    findings.add(Finding::Kind::note, "encodage supposé", file.lineNumberOf(file.bodyStart() + invalid),
                 "encodage supposé : Windows-1252 (l'octet " + hexByte(static_cast<unsigned char>(body[invalid])) +
                     " n'est pas de l'UTF-8 valide)");
  }
}

void CharacterCheck::line(const PhraseLine& line) {
  if (line.kind == PhraseLine::Kind::comment) return;
  bool reported[kindCount] = {};
  // Past the plain ASCII signs, the most of any file, to each byte that may start a finding.
  const auto mayStartAFinding = [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F; };
  const auto end = bytes_.begin() + line.end;
  for (auto at = std::find_if(bytes_.begin() + line.start, end, mayStartAFinding); at != end;
       at = std::find_if(at + 1, end, mayStartAFinding)) {
    look(static_cast<std::uint32_t>(at - bytes_.begin()), line.number, reported);
  }
}

void CharacterCheck::look(std::uint32_t i, std::uint32_t lineNumber, bool (&reported)[kindCount]) {
  const auto c = static_cast<unsigned char>(bytes_[i]);
  if (c < 0x80 && isControlCharacter(c)) {
    report(control, "caractère de contrôle", lineNumber, reported,
           [&] { return "caractère de contrôle " + hexByte(c) + " : il s'affichera mal ou pas du tout"; });
  } else if (encoding_ == TextEncoding::windows1252) {
    if (isUnassignedInWindows1252(c)) {
      report(misConverted, "octet sans caractère en Windows-1252", lineNumber, reported, [&] {
        return "octet " + hexByte(c) + " sans caractère en Windows-1252 : sans doute un caractère mal converti";
      });
    } else if (const std::size_t length = utf8SequenceSeenAsWindows1252(bytes_, i); length != 0) {
      report(misEncoded, "UTF-8 dans un fichier Windows-1252", lineNumber, reported, [&] {
        const std::string_view meant = bytes_.substr(i, length);
        return inQuotes(meant) +
               " est écrit en UTF-8 alors que le reste du fichier ne l'est pas : le programme lit tout le "
               "fichier en Windows-1252 et affichera " +
               inQuotes(windows1252ToUtf8(meant));
      });
    }
  } else if (i + 1 < bytes_.size()) {
    const auto next = static_cast<unsigned char>(bytes_[i + 1]);
    if (c == 0xC2 && next <= 0x9F) {
      report(misConverted, "caractère de contrôle C1", lineNumber, reported, [&] {
        return "caractère de contrôle " + codePointName(next) + " : sans doute " +
               (isUnassignedInWindows1252(next) ? std::string("un caractère mal converti")
                                                : inQuotes(windows1252ToUtf8(bytes_.substr(i + 1, 1))) + " mal converti");
      });
    } else if (c == 0xC3 && (next == 0x82 || next == 0x83 || next == 0x85 || next == 0xA2)) {
      // Read back as Windows-1252, a few characters from here may form a UTF-8 sequence.
      std::size_t end = i;
      while (end < bytes_.size() && end - i < 12 && !isLineEnd(bytes_[end])) ++end;
      const std::string asWindows1252 = utf8ToWindows1252(bytes_.substr(i, end - i));
      if (const std::size_t length = utf8SequenceSeenAsWindows1252(asWindows1252, 0); length != 0) {
        report(misEncoded, "UTF-8 relu comme du Windows-1252", lineNumber, reported, [&] {
          const std::string_view meant = std::string_view(asWindows1252).substr(0, length);
          return inQuotes(windows1252ToUtf8(meant)) + " ressemble à " + inQuotes(meant) +
                 " mal encodé (du texte UTF-8 relu comme du Windows-1252)";
        });
      }
    }
  }
}

template <typename Message>
void CharacterCheck::report(Kind kind, std::string_view genre, std::uint32_t lineNumber, bool (&reported)[kindCount],
                            Message message) {
  if (reported[kind]) return;
  reported[kind] = true;
  findings_.add(Finding::Kind::problem, genre, lineNumber, message);
}

}  // namespace jactomat
