#pragma once
// Readies the GL driver on a second thread while the main thread reaches the display: a
// display-less EGL display loads the driver (with a software rasteriser, its code generator:
// tens of milliseconds of loading and linking), and a context on it compiles one small program
// and draws one triangle with it, which sets up the driver's shader compiler (Mesa: its
// built-in function library, made once per process and kept while any context holds it) and a
// software rasteriser's code generator. That context is kept at least until the window's own
// context exists, which then holds the compiler's shared state, so that the window's programs
// find the compiler ready; once released (the platform does so as soon as the window's
// context is current) the preload thread frees it.
// Where display-less EGL is missing, nothing is readied and nothing fails.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class GlDriverPreload {
 public:
  GlDriverPreload() = default;
  ~GlDriverPreload() { Finish(); }
  GlDriverPreload(const GlDriverPreload&) = delete;
  GlDriverPreload& operator=(const GlDriverPreload&) = delete;

  // Starts loading; the thread makes no context current on the caller's thread. `thenRun`,
  // when given, runs on the preload thread once the driver is loaded and its compiler set up
  // (or found missing), while the main thread opens the window.
  void Start(std::function<void()> thenRun = nullptr);
  // Waits until the driver is loaded (its compiler may still be being set up).
  void WaitLoaded();
  // The display-less context may go (not before the window's context exists). Does not
  // wait: the preload thread frees it once done with it.
  void Release();
  // Releases, and waits until the preload thread has ended (for Shutdown); a preload never
  // started is done at once.
  void Finish();

  // Whether the last Start() set up the compiler (known after Finish()).
  bool compilerReady() const { return _compilerReady; }

 private:
  void Load();  // runs on the preload thread
  void MarkLoaded();

  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _loaded = false;
  bool _releaseAsked = false;
  void* _display = nullptr;  // EGLDisplay
  void* _context = nullptr;  // EGLContext
  bool _compilerReady = false;
};

}  // namespace engine
