// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/fragment_text.h"

#include <algorithm>

#include "advice/french_text.h"

namespace jactomat::advice {

// The characters of a fragment's bytes as the window shows them.
std::u32string charactersOf(std::string_view bytes, TextEncoding encoding) {
  std::u32string characters;
  characters.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    std::size_t length = 1;
    if (encoding == TextEncoding::windows1252) {
      c = windows1252CodePoint(static_cast<unsigned char>(bytes[i]));
    } else {
      length = decodeUtf8(bytes, i, c);
      if (length == 0) {
        c = 0xFFFD;
        length = 1;
      }
    }
    characters += c;
    i += length;
  }
  return characters;
}

bool isBlankOrNoBreak(char32_t c) { return french::isBlank(c) || french::isNoBreakSpace(c); }
bool isWordOrDigit(char32_t c) { return french::isWordCharacter(c) || french::isDigit(c); }

// The fragment without its blanks and no-break spaces at either end.
Text trimmed(Text text) {
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && isBlankOrNoBreak(text[from])) ++from;
  while (to > from && isBlankOrNoBreak(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// The word (letters, digits, hyphens, apostrophes) that starts at `i`, and the one that ends at `end`.
Text wordAt(Text text, std::size_t i) {
  std::size_t end = i;
  while (end < text.size() && isWordOrDigit(text[end])) ++end;
  return text.substr(i, end - i);
}
Text wordBefore(Text text, std::size_t end) {
  std::size_t start = end;
  while (start > 0 && isWordOrDigit(text[start - 1])) --start;
  return text.substr(start, end - start);
}
bool hasDigit(Text word) { return std::any_of(word.begin(), word.end(), [](char32_t c) { return french::isDigit(c); }); }

// The piece of text without blanks that ends the fragment, at most kTokenLimit characters of it.
Text lastToken(Text text) {
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < kTokenLimit && !isBlankOrNoBreak(text[start - 1])) --start;
  return text.substr(start);
}

// "…" that ends a quotation or a bracket stands for words left out: "« aptitude … »", "(…)".
bool closesAQuotation(Text text) {
  return text.size() > 1 && std::u32string_view(U"\u00A0\u202F»\"”)]").find(text[1]) != std::u32string_view::npos;
}

// "." then a blank and a small letter: a full stop that does not end a sentence, but stands for itself
// ("appuyer sur . pour").
bool isALiteralFullStop(Text text) {
  return text.size() > 2 && text[0] == '.' && isBlankOrNoBreak(text[1]) && french::isLower(text[2]);
}

// Where the first letter of a sentence would be: past opening quotes, brackets and dashes.
std::size_t pastOpeningMarks(Text text) {
  std::size_t i = 0;
  while (i < text.size() && i < kTokenLimit && !french::isLetter(text[i]) && french::opensSentence(text[i])) {
    if (text[i] == '-' && i + 1 < text.size() && french::isLetter(text[i + 1])) break;  // "-a": an option
    ++i;
  }
  return i;
}

// The word after the first one, past blanks; empty when the fragment ends first or something else comes.
Text secondWord(Text text, Text first) {
  std::size_t i = first.size();
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i < text.size() && french::isLetter(text[i]) ? wordAt(text, i) : Text();
}

// What follows the first word past blanks, when it is not a letter: a sign, or 0 at the end.
char32_t firstSignAfter(Text text, Text first) {
  std::size_t i = first.size();
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i < text.size() && !french::isLetter(text[i]) ? text[i] : 0;
}

// Whether the sign that starts the text is followed, past blanks, by an option of a command: an operator
// of the command rather than punctuation ("! -perm", "; -exec").
bool beforeAnOption(Text text) {
  std::size_t i = 1;
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i > 1 && i + 1 < text.size() && text[i] == '-' && french::isLetter(text[i + 1]);
}

// Whether the sign at `i` stands as a sign, not as part of a name of a command or file ("./configure",
// ".bak", "?name", "!:mime", ";;&"): the end, a blank or a closing mark follows it, or other signs and then
// one of those ("?!", "!»").
bool standsAlone(Text text, std::size_t i) {
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] == '.') return false;  // "../", ".../", "..."
  std::size_t after = i + 1;
  while (after < text.size() && std::u32string_view(U",.;:!?…").find(text[after]) != std::u32string_view::npos) {
    ++after;
  }
  if (after == text.size()) return true;
  const char32_t c = text[after];
  return isBlankOrNoBreak(c) || std::u32string_view(U"»\"”’)]").find(c) != std::u32string_view::npos;
}

// A word that stands as a word, not as part of a name of a command or file ("main()", "foo.conf",
// "ext3", "Aptitude::CmdLine"): the end, a blank or a sign that stands alone follows it.
bool standsAsAWord(Text text, std::size_t at, Text word) {
  if (hasDigit(word)) return false;
  const std::size_t after = at + word.size();
  if (after == text.size() || isBlankOrNoBreak(text[after])) return true;
  return std::u32string_view(U",;:!?.…»)\"”").find(text[after]) != std::u32string_view::npos &&
         standsAlone(text, after);
}

}  // namespace jactomat::advice
