/*
 * Starts programs either under the process's own account or as the user whose access token is
 * given, and wraps each started process so that callers can wait for its exit code or poll whether
 * it still runs. The launcher builds a quoted command line and creates the process in a new
 * console. It then closes the thread handle and hands the process handle to a Win32Process, which
 * keeps it together with the process id.
 */
#include <windows.h>

#include "win32/Win32Host.h"
#include "win32/Win32Token.h"
#include "win32/WinText.h"

namespace dw::win32 {
namespace {

class Win32Process : public Process {
 public:
  Win32Process(Handle process, std::uint32_t pid) : process_(std::move(process)), pid_(pid) {}

  std::uint32_t pid() const override { return pid_; }

  Result<std::uint32_t> wait() override {
    // Blocks without a time limit until the process ends, so the exit code read next is the one
    // the process ended with.
    if (WaitForSingleObject(process_.get(), INFINITE) == WAIT_FAILED) {
      return lastError();
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) {
      return lastError();
    }
    return static_cast<std::uint32_t>(code);
  }

  // A wait of zero time tells a running process from an ended one: WAIT_TIMEOUT means it is still
  // running, and a failed wait also counts as not running.
  bool running() override { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

 private:
  Handle process_;
  std::uint32_t pid_;
};

// The program path is quoted so that a path with spaces stays one first argument; for example,
// C:\Program Files\a.exe becomes "C:\Program Files\a.exe".
std::wstring quoted(const std::string& program) {
  return L"\"" + wide(program) + L"\"";
}

class Win32ProcessLauncher : public ProcessLauncher {
 public:
  Result<std::unique_ptr<Process>> start(const ProcessStart& request) override {
    // The command line is the quoted program, then a space and the arguments as given when there
    // are any; CreateProcessW may write into this buffer, so it is passed through data() of a
    // mutable string.
    auto commandLine = quoted(request.program);
    if (!request.arguments.empty()) {
      commandLine += L" " + wide(request.arguments);
    }
    const auto program = wide(request.program);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // STARTF_USESHOWWINDOW makes wShowWindow take effect, so the window is hidden unless
    // showWindow is set.
    startup.wShowWindow = request.showWindow ? SW_SHOWNORMAL : SW_HIDE;
    PROCESS_INFORMATION started{};
    BOOL ok = FALSE;
    if (request.user == nullptr) {
      ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &started);
    } else {
      // The user's process belongs on the user's interactive desktop, in the token's session.
      wchar_t desktop[] = L"winsta0\\default";
      startup.lpDesktop = desktop;
      Handle primary;
      // CreateProcessAsUserW needs a primary token, so the user's token is duplicated as one.
      if (!DuplicateTokenEx(Win32Token::of(*request.user), MAXIMUM_ALLOWED, nullptr,
                            SecurityImpersonation, TokenPrimary, primary.out())) {
        return lastError();
      }
      ok =
          CreateProcessAsUserW(primary.get(), program.c_str(), commandLine.data(), nullptr, nullptr,
                               FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &started);
    }
    if (!ok) {
      return lastError();
    }
    // The thread handle is not needed and is closed at once; only the process handle goes on to
    // Win32Process.
    CloseHandle(started.hThread);
    return std::unique_ptr<Process>(
        std::make_unique<Win32Process>(Handle(started.hProcess), started.dwProcessId));
  }
};

}  // namespace

std::unique_ptr<ProcessLauncher> makeProcessLauncher() {
  return std::make_unique<Win32ProcessLauncher>();
}

}  // namespace dw::win32
