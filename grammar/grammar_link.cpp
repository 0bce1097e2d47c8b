// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_link.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "report/terminal_text.h"

// Runs the Python module as a child process and talks to it through two pipes, in lines of
// tab-separated fields. The constructor starts it and waits for its "ready" line. After that each
// question goes through ask(), which escapes the text, sends it with writeAll() and gathers lines
// from readLine() up to "end"; grammarFaults() and unknownWords() turn those lines into byte
// ranges. There is one request at a time, and busy_ tells shutDown() whether the child was left in
// the middle of one.
extern char** environ;

namespace jactomat {
namespace {

constexpr std::string_view kStopped = "s'est arrêté sans répondre";
constexpr std::string_view kGarbled = "a donné une réponse inattendue";
constexpr std::string_view kMissing = "--grammar demande Grammalecte : installez le paquet python3-grammalecte";

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int fds[2];
  // Close-on-exec keeps these descriptors out of the child, which gets only the copies made on its
  // standard input and output. If it inherited the write end of its own input, it would never see
  // that input end, and shutDown() would wait for ever.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw GrammarUnavailable("--grammar : impossible de lancer Grammalecte (erreur " + std::to_string(errno) + ")");
  }
  return {fds[0], fds[1]};
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  // Marks the descriptor as closed, so closing it again does nothing.
  fd = -1;
}

std::optional<std::size_t> offsetField(std::string_view field) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be a number: "12" gives 12, while "", "-1", "12a" and a value too large
  // for size_t give nullopt.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// The parts are views into `line`, which must outlive them. There is always at least one, even for
// an empty line, so callers may read parts[0]; two tabs in a row give an empty part.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    parts.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return parts;
    from = tab + 1;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string escapeLineField(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Unsigned, because where char is signed the bytes of accented letters would be negative,
    // compare below 0x20 and be escaped.
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      // High half first: 0x1B is written "\x1b".
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> unescapeLineField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    if (b < 0x20 || b == 0x7F) return std::nullopt;  // never written as itself
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // A backslash at the very end escapes nothing.
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Both digits must lie inside the field. For "\x1b" they are 1 and 11, which gives 1 * 16
        // + 11 = 27.
        const int high = i + 1 < field.size() ? hexDigit(field[i + 1]) : -1;
        const int low = i + 2 < field.size() ? hexDigit(field[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

GrammarLink::GrammarLink(const GrammarProgram& program) {
  Pipe input = makePipe();
  Pipe output;
  try {
    output = makePipe();
  } catch (...) {
    // The first pipe is still held by local variables only, so nothing else would close it.
    closeFd(input.read);
    closeFd(input.write);
    throw;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  // -I: Python's own variables and the user's packages have no say in what runs.
  const std::string interpreter = program.interpreter.string();
  const std::string module = program.module.string();
  std::string isolated = "-I";
  char* const argv[] = {const_cast<char*>(interpreter.c_str()), isolated.data(), const_cast<char*>(module.c_str()),
                        nullptr};
  const int error = posix_spawn(&child_, interpreter.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the child's ends: while it held the write end of the
  // output, readLine() would never see the end of file when the child stops.
  closeFd(input.read);
  closeFd(output.write);
  toChild_ = input.write;
  fromChild_ = output.read;
  if (error != 0) {
    // After a failed spawn the value of child_ is unspecified; -1 keeps it from being signalled or
    // waited for.
    child_ = -1;
    closeFd(toChild_);
    closeFd(fromChild_);
    throw GrammarUnavailable(std::string(kMissing));
  }

  // Blocks until the module has sent a whole line, or has ended without one.
  const std::optional<std::string> greeting = readLine();
  const std::vector<std::string_view> parts = greeting ? fields(*greeting) : std::vector<std::string_view>{};
  if (!parts.empty() && parts[0] == "ready") {
    // A version that is absent or badly escaped becomes empty and does not prevent the start.
    version_ = parts.size() > 1 ? unescapeLineField(parts[1]).value_or("") : "";
    return;
  }
  const bool missing = !parts.empty() && parts[0] == "missing";
  shutDown();  // no destructor runs after a constructor throws
  if (missing) throw GrammarUnavailable(std::string(kMissing));
  std::error_code ignored;
  // Looked at only after a failed start, to choose the more helpful message.
  if (!std::filesystem::is_regular_file(program.module, ignored)) {
    throw GrammarUnavailable("--grammar : module de grammaire introuvable : " + inQuotes(module) +
                             " ; réinstallez jactomat");
  }
  throw GrammarUnavailable("--grammar : Grammalecte n'a pas pu démarrer");
}

GrammarLink::~GrammarLink() { shutDown(); }

void GrammarLink::shutDown() {
  // At the end of its input the module ends; one left in the middle of a request is ended.
  if (child_ > 0 && busy_) kill(child_, SIGKILL);
  // Must come before the wait: an idle child ends because its input is closed.
  closeFd(toChild_);
  closeFd(fromChild_);
  if (child_ > 0) {
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again so that the child is reaped.
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

void GrammarLink::fail(std::string_view why) {
  throw GrammarUnavailable("--grammar : Grammalecte " + std::string(why));
}

// A module that has stopped makes the write fail rather than raise SIGPIPE, whatever the program does
// with that signal: it is held back for this thread while writing, and taken if it came.
void GrammarLink::writeAll(std::string_view bytes) {
  sigset_t pipeSignal;
  sigset_t before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  bool broken = false;
  while (!bytes.empty()) {
    const ssize_t written = write(toChild_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      broken = true;
      break;
    }
    // A pipe may take only part of the bytes; the loop sends the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // If the caller already had SIGPIPE blocked, a pending one is left to it. Otherwise it is taken
  // here with a zero timeout, before the old mask returns, or it would be delivered at that
  // moment.
  if (broken && errno == EPIPE && !sigismember(&before, SIGPIPE)) {
    const timespec now{};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Throws only now, once the signal mask is restored.
  if (broken) fail(kStopped);
}

std::optional<std::string> GrammarLink::readLine() {
  std::size_t searched = 0;
  while (true) {
    const std::size_t end = received_.find('\n', searched);
    if (end != std::string::npos) {
      std::string line = received_.substr(0, end);
      // What follows the line feed stays in received_ for the next call.
      received_.erase(0, end + 1);
      return line;
    }
    // The bytes up to here hold no line feed, so the next search begins after them.
    searched = received_.size();
    char buffer[65536];
    const ssize_t got = read(fromChild_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    received_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::vector<std::string> GrammarLink::ask(std::string_view command, std::string_view text) {
  if (toChild_ < 0) fail(kStopped);
  std::string request(command);
  request += '\t';
  request += escapeLineField(text);
  request += '\n';
  // Set before writing: if anything below throws, it stays true and shutDown() kills the child
  // instead of waiting for it to finish.
  busy_ = true;
  writeAll(request);
  std::vector<std::string> answer;
  while (true) {
    std::optional<std::string> line = readLine();
    if (!line) fail(kStopped);
    if (*line == "end") {
      busy_ = false;
      return answer;
    }
    answer.push_back(std::move(*line));
  }
}

std::optional<std::vector<GrammarFault>> GrammarLink::grammarFaults(std::string_view text) {
  std::vector<GrammarFault> faults;
  for (const std::string& line : ask("grammar", text)) {
    const std::vector<std::string_view> parts = fields(line);
    // ask() has already read up to "end", so the link is ready for the next request.
    if (parts[0] == "failed") return std::nullopt;
    if (parts.size() != 5 || parts[0] != "fault") fail(kGarbled);
    const std::optional<std::size_t> start = offsetField(parts[1]);
    const std::optional<std::size_t> end = offsetField(parts[2]);
    std::optional<std::string> rule = unescapeLineField(parts[3]);
    std::optional<std::string> message = unescapeLineField(parts[4]);
    if (!start || !end || !rule || !message) fail(kGarbled);
    // Keeps start <= end <= text.size() whatever the module sends: in a text of 10 bytes, 8 and 5
    // become 8 and 8, and 12 and 15 become 10 and 10.
    faults.push_back({std::min(*start, text.size()), std::min(std::max(*start, *end), text.size()), std::move(*rule),
                      std::move(*message)});
  }
  return faults;
}

std::optional<std::vector<UnknownWord>> GrammarLink::unknownWords(std::string_view text) {
  std::vector<UnknownWord> words;
  for (const std::string& line : ask("spelling", text)) {
    const std::vector<std::string_view> parts = fields(line);
    if (parts[0] == "failed") return std::nullopt;
    if (parts.size() != 3 || parts[0] != "unknown") fail(kGarbled);
    const std::optional<std::size_t> start = offsetField(parts[1]);
    const std::optional<std::size_t> end = offsetField(parts[2]);
    if (!start || !end) fail(kGarbled);
    // Clamped as in grammarFaults(); callers cut the word out with substr(), which throws when the
    // start lies past the end of the text.
    words.push_back({std::min(*start, text.size()), std::min(std::max(*start, *end), text.size())});
  }
  return words;
}

}  // namespace jactomat
