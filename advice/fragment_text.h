// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fragment as the advice on joints reads it: its characters as the window shows them, and the words and
// signs at its ends.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace jactomat::advice {

using Text = std::u32string_view;

// Characters shown of a fragment's first or last piece of text in an example.
inline constexpr std::size_t kTokenLimit = 32;

// The characters of a fragment's bytes as the window shows them.
std::u32string charactersOf(std::string_view bytes, TextEncoding encoding);

// A blank or a no-break space; a character of a word or of a number.
bool isBlankOrNoBreak(char32_t c);
bool isWordOrDigit(char32_t c);

// The fragment without its blanks and no-break spaces at either end.
Text trimmed(Text text);

// The word (letters, digits, hyphens, apostrophes) that starts at `i`, and the one that ends at `end`.
Text wordAt(Text text, std::size_t i);
Text wordBefore(Text text, std::size_t end);
// Whether a word holds a digit ("ext3").
bool hasDigit(Text word);

// The piece of text without blanks that ends the fragment, at most kTokenLimit characters of it.
Text lastToken(Text text);

// "…" that ends a quotation or a bracket stands for words left out: "« aptitude … »", "(…)".
bool closesAQuotation(Text text);

// "." then a blank and a small letter: a full stop that does not end a sentence, but stands for itself
// ("appuyer sur . pour").
bool isALiteralFullStop(Text text);

// Where the first letter of a sentence would be: past opening quotes, brackets and dashes.
std::size_t pastOpeningMarks(Text text);

// The word after the first one, past blanks; empty when the fragment ends first or something else comes.
Text secondWord(Text text, Text first);

// What follows the first word past blanks, when it is not a letter: a sign, or 0 at the end.
char32_t firstSignAfter(Text text, Text first);

// Whether the sign that starts the text is followed, past blanks, by an option of a command: an operator
// of the command rather than punctuation ("! -perm", "; -exec").
bool beforeAnOption(Text text);

// Whether the sign at `i` stands as a sign, not as part of a name of a command or file ("./configure",
// ".bak", "?name", "!:mime", ";;&"): the end, a blank or a closing mark follows it, or other signs and then
// one of those ("?!", "!»").
bool standsAlone(Text text, std::size_t i);

// A word that stands as a word, not as part of a name of a command or file ("main()", "foo.conf",
// "ext3", "Aptitude::CmdLine"): the end, a blank or a sign that stands alone follows it.
bool standsAsAWord(Text text, std::size_t at, Text word);

}  // namespace jactomat::advice
