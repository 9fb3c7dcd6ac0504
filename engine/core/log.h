#pragma once
// The host log: three levels to standard error, plus capture sinks for tests.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ELogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  ELogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(ELogLevel level, std::string_view message);

  // Whether lines also go to standard error (on by default; quiet runs turn it off).
  static void SetEcho(bool echo);
  static void SetMinimumEchoLevel(ELogLevel level);

  using Sink = std::function<void(const LogEntry&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Records every log line written while it lives.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  std::vector<std::string> Messages() const;
  std::vector<std::string> Messages(ELogLevel level) const;
  bool Contains(std::string_view exact) const;
  bool ContainsSubstring(std::string_view part) const;
  int Count(std::string_view exact) const;
  void Clear() { _entries.clear(); }

 private:
  int _sinkId;
  bool _previousEcho;
  std::vector<LogEntry> _entries;
};

}  // namespace engine
