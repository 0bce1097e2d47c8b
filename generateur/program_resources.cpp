#include "program_resources.h"

// Q_INIT_RESOURCE declares a function of the global namespace, so it is called from there.
static void initJactomatResources() { Q_INIT_RESOURCE(jactomat); }

namespace jactomat {

void loadProgramResources() { initJactomatResources(); }

QIcon programIcon() {
  loadProgramResources();
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128}) {
    icon.addFile(QStringLiteral(":/icons/jactomat-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace jactomat
