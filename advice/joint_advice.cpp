// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/joint_advice.h"

#include <deque>
#include <optional>
#include <utility>

#include "advice/advice_writer.h"
#include "advice/fragment_classes.h"
#include "advice/joint_rules.h"
#include "report/share.h"

namespace jactomat {

void adviseOnJoints(const IniDocument& file, const BigCount& textCount, const std::function<void(Finding)>& advise) {
  using namespace advice;
  const AdviceWriter writer(file, advise, readableTextCount(textCount));
  // The sections before the one advised on, and the one after it: its joints, and the contractions that
  // the section after it completes ("de" + "le" + "chat"), are read once the next one is classified.
  std::deque<SectionClasses> window;
  std::optional<SectionClasses> current;
  for (std::uint32_t number = 1; number <= file.sectionCount(); ++number) {
    SectionClasses next = classify(file, number);
    if (current) {
      adviseAround(window, *current, &next, file.sectionCount(), writer);
      window.push_back(std::move(*current));
      if (window.size() > kSectionsLookedBack) window.pop_front();
    }
    current = std::move(next);
  }
  if (current) adviseAround(window, *current, nullptr, file.sectionCount(), writer);
}

}  // namespace jactomat
