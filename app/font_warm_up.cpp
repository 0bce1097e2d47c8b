#include "font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace jactomat {

// Fontconfig initialises once per process, safely from any thread; Qt's own call then returns at once.
FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() { thread_.join(); }

}  // namespace jactomat
