// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grammalecte, the French grammar checker, reached through our small Python module (grammar_server.py):
// one child process for a whole run, started without a shell, to which texts go one line at a time and
// from which its findings come back the same way. Texts are phrase-file data: escaped so that no byte of
// them (a line break, a control character) can end a line or pass for a command.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jactomat {

// Why the grammar check cannot go on, as the user reads it (one line in French).
class GrammarUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module and the Python that runs it.
struct GrammarProgram {
  std::filesystem::path interpreter;
  std::filesystem::path module;
};

// A grammar fault Grammalecte finds in a text: where, as byte offsets in the text's UTF-8, which rule, and
// what it says (UTF-8, French).
struct GrammarFault {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string rule;
  std::string message;
};

// A word of a text that Grammalecte's dictionary does not know, as byte offsets.
struct UnknownWord {
  std::size_t start = 0;
  std::size_t end = 0;
};

class GrammarLink {
 public:
  // Starts the module and waits until Grammalecte is loaded. Throws GrammarUnavailable when it cannot be
  // started, when python3-grammalecte is missing, or when it stops before it is ready.
  explicit GrammarLink(const GrammarProgram& program);
  ~GrammarLink();
  GrammarLink(const GrammarLink&) = delete;
  GrammarLink& operator=(const GrammarLink&) = delete;

  // The faults of one text (valid UTF-8), in the order of the text; nullopt when Grammalecte could not
  // read it. Throws GrammarUnavailable when the module stops answering.
  std::optional<std::vector<GrammarFault>> grammarFaults(std::string_view text);
  // The words of one text that the dictionary does not know; nullopt when Grammalecte could not read it.
  std::optional<std::vector<UnknownWord>> unknownWords(std::string_view text);

  const std::string& version() const { return version_; }

 private:
  // Sends one request and gives the lines of its answer, the closing "end" left out.
  std::vector<std::string> ask(std::string_view command, std::string_view text);
  std::optional<std::string> readLine();
  void writeAll(std::string_view bytes);
  [[noreturn]] static void fail(std::string_view why);
  // Closes the pipes and waits for the child to end.
  void shutDown();

  pid_t child_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string received_;  // read from the child, not yet taken as lines
  std::string version_;
  bool busy_ = false;  // a request is waiting for its answer
};

// One field of a line of the module's protocol: a backslash as "\\", a line feed as "\n", a carriage
// return as "\r", a tab as "\t" and any other control byte (below 0x20, and 0x7F) as "\xHH".
std::string escapeLineField(std::string_view bytes);
// The bytes a field stands for; nullopt when it holds an escape that escapeLineField never writes.
std::optional<std::string> unescapeLineField(std::string_view field);

}  // namespace jactomat
