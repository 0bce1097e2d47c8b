// SPDX-License-Identifier: GPL-3.0-or-later
#include "character_check.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

#include "core/byte_block.h"
#include "core/phrase_syntax.h"
#include "terminal_text.h"
#include "core/text_encoding.h"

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
    if (encoding_ == TextEncoding::windows1252) {
      // The bytes without a character lie between 0x81 and 0x9D; 0xC2, 0xC3, 0xC5 and 0xE2 start the
      // UTF-8 sequences looked for.
      scanWith(from, [](ByteBlock here, ByteBlock) {
        const ByteBlock from81 = here - 0x81;
        const ByteBlock fromC2 = here - 0xC2;
        return controls(here) | (from81 < 0x1D) | (fromC2 < 4) | (here == 0xE2);
      });
    } else {
      // A C1 control (0xC2 then 0x80 to 0x9F), or 0xC3 then a byte that "Ã", "Â", "Å" or "â" give.
      scanWith(from, [](ByteBlock here, ByteBlock after) {
        const ByteMask afterC3 = (after == 0x82) | (after == 0x83) | (after == 0x85) | (after == 0xA2);
        return controls(here) | ((here == 0xC2) & (after <= 0x9F)) | ((here == 0xC3) & afterC3);
      });
    }
  }

 private:
  enum Kind { control, misConverted, misEncoded, kindCount };

  // The control characters of a block, but the tab and line ends.
  static ByteMask controls(ByteBlock here) {
    const ByteMask allowed = (here == '\t') | (here == '\n') | (here == '\r');
    return ((here < 0x20) & ~allowed) | (here == 0x7F);
  }

  // `mayStartAFinding(here, after)` gives the bytes of `here`, each followed by the byte of `after` at the
  // same place, that may start a finding: at least every byte that look() reports on. Two blocks of
  // sixteen bytes are passed over at a time while none of their bytes may; those that may (and now and
  // then a harmless false alarm) go through the table one by one.
  template <typename MayStartAFinding>
  void scanWith(std::size_t from, MayStartAFinding mayStartAFinding) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::size_t n = bytes_.size();
    std::size_t i = from;
    const auto blockAt = [&](std::size_t at) {
      return mayStartAFinding(loadByteBlock(data + at), loadByteBlock(data + at + 1));
    };
    constexpr std::size_t kStep = 2 * kByteBlockSize;
    for (; i + kStep < n; i += kStep) {
      if (anyByte(blockAt(i) | blockAt(i + kByteBlockSize))) {
        for (std::size_t k = i; k < i + kStep; ++k) {
          if (interesting_[data[k]]) look(k);
        }
      }
    }
    for (; i < n; ++i) {
      if (interesting_[data[i]]) look(i);
    }
  }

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
