// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the text generator draws from: the phrase file, one version at a time.
#include <memory>

#include "ini_document.h"

namespace jactomat {

class PhraseSource {
 public:
  // The file as it is now. The version given stays as it is, whatever happens to the file meanwhile.
  virtual std::shared_ptr<const IniDocument> current() = 0;

 protected:
  ~PhraseSource() = default;
};

}  // namespace jactomat
