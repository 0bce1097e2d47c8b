// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advice on where fragments meet. A text is a space, a fragment of section 1, a space, a fragment of
// section 2, and so on, so most faults of a generated French text sit where two fragments meet: "de" then
// "avoir", "à" then "le", two blanks, a "!" that a row break leaves alone, a small letter after a full
// stop. Each fragment is put in classes by how it starts and how it ends; a joint is read from the
// classes on either side of it, never pair by pair, and each rule gives at most one piece of advice per
// joint, with the exact share of the file's texts it touches.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finding.h"
#include "core/ini_document.h"

namespace jactomat {

// The advice on a file's joints. As a walker, it puts the fragments of the first sections in their
// classes while a walk through the file passes them, and keeps only the classes; the fragments of later
// sections, whose classes would take memory without bound in a file of a million sections, are read again
// when the advice is given.
class JointAdvisor final : public IniDocument::Walker {
 public:
  // How many sections, from "Section 1" on, have the classes of their fragments kept from the walk:
  // about a kilobyte each.
  static constexpr std::uint32_t kSectionsClassifiedOnTheWalk = 512;

  explicit JointAdvisor(const IniDocument& file,
                        std::uint32_t sectionsClassifiedOnTheWalk = kSectionsClassifiedOnTheWalk);
  ~JointAdvisor();
  JointAdvisor(const JointAdvisor&) = delete;
  JointAdvisor& operator=(const JointAdvisor&) = delete;

  void usedKey(const IniDocument::Section& section, const IniDocument::Key& key) override;

  // After the walk, hands each piece of advice (a finding of kind advice) to `advise`, from the start of
  // the text to its end: the start of the text, then for each section the joint before it and what is
  // inside its fragments, then the end of the text. Only the sections the program uses are read; a joint
  // with a section that has no fragment (its part reads "erreur") is left out.
  void advise(const std::function<void(Finding)>& advise) const;

 private:
  struct SectionClasses;
  class Classifier;
  class Adviser;

  const IniDocument& file_;
  const std::uint32_t sectionCount_;
  std::unique_ptr<const Classifier> classifier_;
  // Of "Section 1", "Section 2", ..., up to sectionsClassifiedOnTheWalk: the classes of its fragments
  // that the walk passed so far.
  std::vector<std::unique_ptr<SectionClasses>> classifiedOnTheWalk_;
};

// The same advice, from a walk of its own.
void adviseOnJoints(const IniDocument& file, const std::function<void(Finding)>& advise,
                    std::uint32_t sectionsClassifiedOnTheWalk = JointAdvisor::kSectionsClassifiedOnTheWalk);

// From this many texts on, a file's count of texts is too long to read, and shares are told as
// percentages.
inline constexpr std::uint64_t kTextCountTooLongToRead = 1'000'000'000'000;

// "touche 1 texte sur 6": how many of a file's `textCount` texts a piece of advice touches, when it
// touches `part` out of every `whole` of them (`whole` divides `textCount`, a product of section sizes of
// which it is one or two). Without a count (a file of kTextCountTooLongToRead texts
// or more): "touche 25 % des textes (exactement 1 sur 4)", the fraction in its lowest terms.
std::string describeShare(std::uint64_t part, std::uint64_t whole, std::optional<std::uint64_t> textCount);

}  // namespace jactomat
