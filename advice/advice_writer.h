// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a piece of advice on joints is worded: the words and signs it quotes, the lines of the fragments it
// points at, and the share of the texts it touches.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advice/fragment_classes.h"
#include "core/ini_document.h"
#include "report/finding.h"

namespace jactomat::advice {

inline constexpr std::string_view kNoBreakSpaceHint = "une espace insécable (U+00A0)";

// "« text »", printable.
std::string quoted(Text text);
// The word with a capital first letter.
std::string capitalized(Text word);
// "« , » et « . »": signs in the order given.
std::string signsOf(const std::u32string& signs);
// "« Section 2 »".
std::string nameOf(const SectionClasses& section);
// The words of the example of a class, as written: the last one, and the first one.
Text lastWordOf(const FragmentClass& c);
Text firstWordOf(const FragmentClass& c);

// Fragments a piece of advice points at, under a label ("fins", "débuts") or none.
struct LineGroup {
  std::string_view label;
  std::vector<const FragmentClass*> classes;
};

class AdviceWriter {
 public:
  // `textCount`: the file's count of texts, when it can be read out (see readableTextCount()).
  AdviceWriter(const IniDocument& file, const std::function<void(Finding)>& advise, std::optional<std::uint64_t> textCount)
      : file_(file), advise_(advise), textCount_(textCount) {}

  // Hands on the advice: its message, then the lines of the fragments involved and the share of the
  // texts it touches, `part` out of every `whole`. It stands at the first of those lines.
  void emit(std::string message, const std::vector<LineGroup>& groups, std::uint64_t part, std::uint64_t whole) const;

 private:
  std::string linesOf(const std::vector<const FragmentClass*>& classes) const;

  const IniDocument& file_;
  const std::function<void(Finding)>& advise_;
  const std::optional<std::uint64_t> textCount_;
};

}  // namespace jactomat::advice
