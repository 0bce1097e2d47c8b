#pragma once
// Text of a phrase file as the checker writes it on a terminal: UTF-8, with control characters (which
// could move the cursor or change colours) replaced by U+FFFD.
#include <string>
#include <string_view>

namespace jactomat {

enum class FileEncoding { ascii, utf8, windows1252 };

// The file's bytes as UTF-8, read in the encoding the file is believed to use.
std::string fileTextToUtf8(std::string_view bytes, FileEncoding encoding);

// Valid UTF-8 with every C0 control but tab, DEL and every C1 control replaced by U+FFFD.
std::string printable(std::string_view utf8);

// "« text »", printable.
std::string inQuotes(std::string_view utf8);

}  // namespace jactomat
