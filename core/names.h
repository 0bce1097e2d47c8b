#pragma once
// The only names the generator ever asks the phrase file for: "Section N" and "pN".
#include <string>
#include <string_view>

namespace jactomat {

inline constexpr std::string_view kPhraseFileName = "jactomat.ini";
inline constexpr std::string_view kMissingFragment = "erreur";

std::string sectionName(long long number);
std::string fragmentKey(long long number);

}  // namespace jactomat
