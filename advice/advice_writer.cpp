// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/advice_writer.h"

#include <algorithm>

#include "core/names.h"
#include "report/share.h"
#include "report/terminal_text.h"
#include "report/wording.h"

namespace jactomat::advice {

// Words a piece of advice and hands it on as a Finding. The free functions turn fragment text and
// signs into quoted UTF-8 for callers composing a message; emit then appends line numbers, which
// linesOf draws from the fragment classes, and the share of texts, and passes the result to the
// advise_ callback.
std::string quoted(Text text) { return inQuotes(french::toUtf8(text)); }

std::string capitalized(Text word) {
  std::u32string text(word);
  if (!text.empty()) text[0] = french::toUpper(text[0]);
  return french::toUtf8(text);
}

std::string signsOf(const std::u32string& signs) {
  std::vector<std::string> quotedSigns;
  for (const char32_t& sign : signs) quotedSigns.push_back(quoted(Text(&sign, 1)));
  return listed(quotedSigns);
}

std::string nameOf(const SectionClasses& section) { return inQuotes(sectionName(section.number)); }

// The result is a view into c.text, so the class must outlive it; it is empty when the text ends
// with a sign.
Text lastWordOf(const FragmentClass& c) {
  const Text content = trimmed(c.text);
  return wordBefore(content, content.size());
}

Text firstWordOf(const FragmentClass& c) { return wordAt(trimmed(c.text), 0); }

void AdviceWriter::emit(std::string message, const std::vector<LineGroup>& groups, std::uint64_t part,
                        std::uint64_t whole) const {
  std::string lines;
  // Stays at this maximum unless some class holds a fragment, so callers must pass at least one
  // that does.
  std::uint32_t first = UINT32_MAX;
  for (const LineGroup& group : groups) {
    std::uint64_t count = 0;
    for (const FragmentClass* c : group.classes) {
      count += c->count;
      // places is in file order, so its first entry is the class's earliest.
      if (!c->empty()) first = std::min(first, c->places[0]);
    }
    if (count == 0) continue;
    if (!lines.empty()) lines += " ; ";
    if (!group.label.empty()) lines += std::string(group.label) + " : ";
    lines += linesOf(group.classes);
  }
  message += " (" + lines + ") ; " + describeShare(part, whole, textCount_);
  advise_(Finding{file_.lineNumberOf(first), Finding::Kind::advice, std::move(message)});
}

// "ligne 3", "lignes 3 et 5", "lignes 3, 5, 9 … et 12 autres": the first lines of the classes given
// (which hold no fragment twice).
std::string AdviceWriter::linesOf(const std::vector<const FragmentClass*>& classes) const {
  std::vector<std::uint32_t> places;
  std::uint64_t total = 0;
  for (const FragmentClass* c : classes) {
    total += c->count;
    // Three places per class suffice: the three earliest overall are among them. Counts 5 (places
    // 10, 40, 90) and 1 (place 20) give 10, 20, 40 and a total of 6.
    places.insert(places.end(), c->places.begin(), c->places.begin() + std::min<std::size_t>(c->count, kShownLines));
  }
  std::sort(places.begin(), places.end());
  if (places.size() > kShownLines) places.resize(kShownLines);
  std::vector<std::string> lines;
  for (const std::uint32_t place : places) lines.push_back(std::to_string(file_.lineNumberOf(place)));
  return (total == 1 ? "ligne " : "lignes ") + listed(lines, total);
}

}  // namespace jactomat::advice
