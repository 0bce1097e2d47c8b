#include "character_check.h"

#include <cstdio>
#include <string>

#include "text_encoding.h"

namespace jactomat {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence at s[i] and its code point, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t decodeUtf8At(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Offset of the first byte that is not part of valid UTF-8, or npos.
std::size_t firstInvalidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = decodeUtf8At(s, i, cp);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

std::size_t firstNonAscii(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return i;
  }
  return std::string_view::npos;
}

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

constexpr bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }
constexpr bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }
constexpr bool isUnassignedInWindows1252(unsigned char c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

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

class LineChecker {
 public:
  LineChecker(FileEncoding encoding, std::vector<Finding>& findings) : encoding_(encoding), findings_(findings) {}

  void check(std::string_view line, std::uint32_t number) {
    number_ = number;
    reportControl(line);
    if (encoding_ == FileEncoding::utf8) {
      checkUtf8(line);
    } else if (encoding_ == FileEncoding::windows1252) {
      checkWindows1252(line);
    }
  }

 private:
  void add(std::string message) { findings_.push_back({number_, Finding::Kind::problem, std::move(message)}); }

  void reportControl(std::string_view line) {
    for (const char c : line) {
      if (isControl(static_cast<unsigned char>(c))) {
        add("caractère de contrôle " + hexByte(static_cast<unsigned char>(c)) + " : il s'affichera mal ou pas du tout");
        return;
      }
    }
  }

  void checkUtf8(std::string_view line) {
    if (firstNonAscii(line) == std::string_view::npos) return;
    for (std::size_t i = 0; i < line.size();) {
      char32_t cp = 0;
      const std::size_t len = decodeUtf8At(line, i, cp);
      if (len == 0) return;  // cannot happen in a file that is valid UTF-8
      if (cp >= 0x80 && cp <= 0x9F) {
        const auto byte = static_cast<unsigned char>(cp);
        add("caractère de contrôle " + codePointName(cp) + " : sans doute " +
            (isUnassignedInWindows1252(byte)
                 ? std::string("un caractère mal converti")
                 : inQuotes(windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1))) +
                       " mal converti"));
        break;
      }
      i += len;
    }
    const std::string asWindows1252 = utf8ToWindows1252(line);
    for (std::size_t i = 0; i < asWindows1252.size(); ++i) {
      if (const std::size_t len = utf8SequenceSeenAsWindows1252(asWindows1252, i); len != 0) {
        const std::string_view meant = std::string_view(asWindows1252).substr(i, len);
        add(inQuotes(windows1252ToUtf8(meant)) + " ressemble à " + inQuotes(meant) +
            " mal encodé (du texte UTF-8 relu comme du Windows-1252)");
        return;
      }
    }
  }

  void checkWindows1252(std::string_view line) {
    bool unassignedSeen = false;
    bool utf8Seen = false;
    for (std::size_t i = 0; i < line.size() && !(unassignedSeen && utf8Seen); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c < 0x80) continue;
      if (!unassignedSeen && isUnassignedInWindows1252(c)) {
        unassignedSeen = true;
        add("octet " + hexByte(c) + " sans caractère en Windows-1252 : sans doute un caractère mal converti");
      }
      if (!utf8Seen) {
        if (const std::size_t len = utf8SequenceSeenAsWindows1252(line, i); len != 0) {
          utf8Seen = true;
          const std::string_view meant = line.substr(i, len);
          add(inQuotes(meant) + " est écrit en UTF-8 alors que le fichier semble en Windows-1252 : selon le texte tiré, il s'affichera " +
              inQuotes(meant) + " ou " + inQuotes(windows1252ToUtf8(meant)));
        }
      }
    }
  }

  FileEncoding encoding_;
  std::vector<Finding>& findings_;
  std::uint32_t number_ = 0;
};

bool isCommentLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == ';';
}

}  // namespace

FileEncoding guessEncoding(std::string_view bytes) {
  if (firstNonAscii(bytes) == std::string_view::npos) return FileEncoding::ascii;
  return firstInvalidUtf8(bytes) == std::string_view::npos ? FileEncoding::utf8 : FileEncoding::windows1252;
}

void checkCharacters(const IniDocument& document, FileEncoding encoding, std::vector<Finding>& findings) {
  const std::string_view bytes = document.bytes();
  const std::size_t bodyStart = document.hasByteOrderMark() ? kByteOrderMark.size() : 0;
  const std::string_view body = bytes.substr(bodyStart);

  std::size_t evidence = std::string_view::npos;  // where the encoding shows
  std::string reason;
  if (encoding == FileEncoding::utf8) {
    evidence = firstNonAscii(body);
    char32_t cp = 0;
    const std::size_t len = decodeUtf8At(body, evidence, cp);
    reason = "premier caractère non ASCII : " + inQuotes(body.substr(evidence, len));
  } else if (encoding == FileEncoding::windows1252) {
    evidence = firstInvalidUtf8(body);
    reason = "l'octet " + hexByte(static_cast<unsigned char>(body[evidence])) + " n'est pas de l'UTF-8 valide";
  }

  if (document.hasByteOrderMark()) {
    if (encoding == FileEncoding::windows1252) {
      findings.push_back({1, Finding::Kind::problem,
                          "marque d'ordre des octets UTF-8 (BOM) en tête d'un fichier qui n'est pas de l'UTF-8 "
                          "valide : encodages mélangés"});
    } else {
      findings.push_back({1, Finding::Kind::note,
                          "marque d'ordre des octets UTF-8 (BOM) en tête du fichier : le programme la saute"});
    }
  }

  LineChecker checker(encoding, findings);
  std::uint32_t number = 1;
  std::size_t pos = bodyStart;
  const std::size_t n = bytes.size();
  bool evidenceReported = evidence == std::string_view::npos;
  while (pos < n) {
    const std::size_t start = pos;
    bool special = false;
    while (pos < n && bytes[pos] != '\n' && bytes[pos] != '\r') {
      const auto c = static_cast<unsigned char>(bytes[pos]);
      special |= c >= 0x7F || isControl(c);
      ++pos;
    }
    const std::string_view line = bytes.substr(start, pos - start);
    if (!evidenceReported && bodyStart + evidence < pos) {
      const char* name = encoding == FileEncoding::utf8 ? "UTF-8" : "Windows-1252";
      findings.push_back({number, Finding::Kind::note, std::string("encodage supposé : ") + name + " (" + reason + ")"});
      evidenceReported = true;
    }
    if (special && !isCommentLine(line)) checker.check(line, number);
    if (pos < n) pos += (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ? 2 : 1;
    ++number;
  }
}

}  // namespace jactomat
