// SPDX-License-Identifier: GPL-3.0-or-later
#include "banner.h"

#include <algorithm>

#include "core/text_encoding.h"

namespace jactomat {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLeftMargin = "         ";  // 9 spaces before the frame
constexpr std::size_t kFrameWidth = 42;            // between the two asterisks

constexpr std::string_view kSignature = "l'équipe Jactomat";
constexpr std::size_t kSignatureMargin = 20;  // under "par"
constexpr std::size_t kNoticeMargin = 9;
constexpr std::size_t kAddressMargin = 9;

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

// `content` is Windows-1252: one byte per character.
void addFramedBytes(std::string& out, std::string_view content, std::size_t margin) {
  if (content.size() > kFrameWidth) {
    // Each piece holds at most kFrameWidth bytes, so the call below never splits again. Pieces
    // take no margin: 50 bytes give a full line of 42, then one of 8 padded to the right.
    for (std::size_t at = 0; at < content.size(); at += kFrameWidth) {
      addFramedBytes(out, content.substr(at, kFrameWidth), 0);
    }
    return;
  }
  // The margin gives way before the content does: 40 bytes asked for at margin 9 are set at 2. The
  // subtraction cannot wrap around, since wider content has already returned above.
  margin = std::min(margin, kFrameWidth - content.size());
  std::string line(kLeftMargin);
  line += '*';
  line.append(margin, ' ');
  line += content;
  line.append(kFrameWidth - margin - content.size(), ' ');
  line += '*';
  addLine(out, line);
}

void addFramed(std::string& out, std::string_view utf8Content, std::size_t margin) {
  // Converted before it is measured: "é" and "©" take two bytes in UTF-8 but one in Windows-1252,
  // and counting the former would pull the right asterisk out of line.
  addFramedBytes(out, utf8ToWindows1252(utf8Content), margin);
}

void addEmptyFramed(std::string& out) { addFramed(out, "", 0); }

std::string rightsNotice(int year) {
  std::string years = std::to_string(kFirstRightsYear);
  // A year equal to or before the first one leaves that year alone, so no range runs backwards;
  // 2028 gives "2026-2028".
  if (year > kFirstRightsYear) years += "-" + std::to_string(year);
  return "© " + years + ", tous droits réservés";
}

}  // namespace

std::string saveFileBanner(std::string_view host, int year) {
  // Two more than the frame's width, to cover the asterisks at both ends of a framed line.
  const std::string border = std::string(kLeftMargin) + std::string(kFrameWidth + 2, '*');
  std::string out;
  addLine(out, border);
  addEmptyFramed(out);
  addFramed(out, "JACTOMAT UNIVERSEL", 12);
  addEmptyFramed(out);
  addFramed(out, "Jact Assisté par Ordinateur v1.0", 6);
  addEmptyFramed(out);
  addFramed(out, "par", 20);
  addEmptyFramed(out);
  addFramed(out, kSignature, kSignatureMargin);
  addEmptyFramed(out);
  addFramed(out, rightsNotice(year), kNoticeMargin);
  addEmptyFramed(out);
  // The address adds 8 characters to the host: up to 25 characters of host keep the margin of 9,
  // up to 34 still fit on one line, and a longer host adds lines to the banner.
  addFramed(out, "http://" + std::string(host) + "/", kAddressMargin);
  addEmptyFramed(out);
  addLine(out, border);
  addLine(out, "");
  addLine(out, "");
  addLine(out, std::string(61, '*'));
  addLine(out, "");
  return out;
}

}  // namespace jactomat
