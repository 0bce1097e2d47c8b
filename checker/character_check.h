#pragma once
// What the checker says about the characters of a phrase file: the encoding it believes the file uses,
// a byte-order mark, and characters that look mis-encoded or are control characters.
#include <string_view>
#include <vector>

#include "finding.h"
#include "ini_document.h"
#include "terminal_text.h"

namespace jactomat {

// ASCII when every byte is below 0x80; UTF-8 when the bytes are valid UTF-8; Windows-1252 otherwise.
// The same rule as the one the program uses to show a text.
FileEncoding guessEncoding(std::string_view bytesAfterByteOrderMark);

// Appends the findings about characters. Comment lines are not looked at: they are never shown.
void checkCharacters(const IniDocument& document, FileEncoding encoding, const LineIndex& lines,
                     std::vector<Finding>& findings);

}  // namespace jactomat
