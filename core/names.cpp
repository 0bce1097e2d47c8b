#include "names.h"

namespace jactomat {

std::string sectionName(long long number) { return "Section " + std::to_string(number); }

std::string fragmentKey(long long number) { return "p" + std::to_string(number); }

}  // namespace jactomat
