// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_up_warm_up.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

namespace jactomat {

// Fontconfig initialises once per process, safely from any thread; Qt's own call then returns at once.
FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

// Qt keeps one session bus connection per process; whoever asks first makes it, the others wait for it.
SessionBusWarmUp::SessionBusWarmUp() : thread_([] { QDBusConnection::sessionBus(); }) {}

}  // namespace jactomat
