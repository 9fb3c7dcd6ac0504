/*
 * Writes log lines to standard error and passes them to registered sinks, working from one
 * process-wide state behind a mutex. The level shortcuts all funnel into Write, which echoes under
 * the lock and calls the sinks after releasing it. LogCapture is a scoped sink: it switches the
 * echo on construction, stores entries while it lives, and puts the earlier echo setting back when
 * destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool echo = true;
  ELogLevel minEcho = ELogLevel::Info;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(ELogLevel level) {
  switch (level) {
    case ELogLevel::Info: return "info";
    case ELogLevel::Warning: return "warning";
    case ELogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view m) { Write(ELogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(ELogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(ELogLevel::Error, m); }

void Log::Write(ELogLevel level, std::string_view message) {
  LogState& s = State();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.echo && level >= s.minEcho) {
      // The view need not end in a null character, so its length is passed as the precision.
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
    // The echo switch and minimum level do not filter sinks: they receive entries of every level.
    if (s.sinks.empty()) return;
    // Copied so that the sinks run unlocked. A sink that logs or adds another sink would otherwise
    // deadlock on this non-recursive mutex.
    sinks = s.sinks;
  }
  LogEntry entry{level, std::string(message)};
  for (auto& [id, sink] : sinks) sink(entry);
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

void Log::SetMinimumEchoLevel(ELogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minEcho = level;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Ids count up from 1 and are not handed out again after a removal.
  int id = State().nextId++;
  State().sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture(bool echo) {
  {
    // This scope must end before AddSink, which locks the same mutex.
    std::lock_guard lock(State().mutex);
    _previousEcho = State().echo;
    State().echo = echo;
  }
  _sinkId = Log::AddSink([this](const LogEntry& e) { _entries.push_back(e); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(_sinkId);
  // Nested captures must end in reverse order for the outermost setting to come back.
  Log::SetEcho(_previousEcho);
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  for (auto& e : _entries) out.push_back(e.message);
  return out;
}

std::vector<std::string> LogCapture::Messages(ELogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : _entries)
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool LogCapture::Contains(std::string_view exact) const { return Count(exact) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
  for (auto& e : _entries)
    if (e.message.find(part) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view exact) const {
  int n = 0;
  for (auto& e : _entries)
    if (e.message == exact) ++n;
  return n;
}

}  // namespace engine
