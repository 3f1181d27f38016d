// vantrel_test_child: the one program the tests start as a real child, the same on every
// system, so that a table of cases serves them all. Its arguments are steps done in order:
//   out:TEXT    writes TEXT to stdout ("\n", "\t", "\\" and "\xHH" stand for their bytes)
//   err:TEXT    the same to stderr
//   flood:N     writes N bytes ("x", a line end after every 99) to stdout
//   sleep:MS    sleeps MS milliseconds
//   stdin       copies stdin to stdout until its end
//   close       closes stdout and stderr (a program that goes on without output)
//   args        writes each later argument in brackets on a line of its own, and stops
//   crash       ends by writing through a null pointer
//   exit:N      ends with exit code N
//   env:NAME    writes NAME's value (or "<unset>") and a line end
//   bg          starts a copy of itself (a grandchild) with the later arguments, sharing stdout
//               and stderr, writes its process id and a line end, and stops
// Without exit:N it ends with code 0. Output is not buffered: each step's bytes are written
// before the next step begins.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <spawn.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string Unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'n') {
      bytes += '\n';
    } else if (next == 't') {
      bytes += '\t';
    } else if (next == 'x' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      bytes += next;
    }
  }
  return bytes;
}

void Write(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

// Starts this program again with argv[from..]; gives the new process's id, or -1.
long StartCopy(int argc, char** argv, int from) {
#ifdef _WIN32
  // The grandchild shares the standard handles, which the child got inheritable.
  std::wstring line = L"vantrel_test_child";
  for (int i = from; i < argc; ++i) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, argv[i], -1, nullptr, 0);
    std::wstring arg(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, argv[i], -1, arg.data(), length);
    arg.pop_back();                // the NUL
    line += L" \"" + arg + L"\"";  // the steps hold no quotes
  }
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return -1;
  }
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return static_cast<long>(info.dwProcessId);
#else
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return -1;
  self.resize(static_cast<std::size_t>(length));
  std::string name = "vantrel_test_child";
  std::vector<char*> args{name.data()};
  for (int i = from; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  return static_cast<long>(pid);
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The bytes as given: no CR added before a line end.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string_view step = argv[i];
    const std::size_t colon = step.find(':');
    const std::string_view name = step.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? "" : step.substr(colon + 1);
    if (name == "out") {
      Write(stdout, Unescape(value));
    } else if (name == "err") {
      Write(stderr, Unescape(value));
    } else if (name == "flood") {
      std::string line(99, 'x');
      line += '\n';
      for (long left = std::stol(std::string(value)); left > 0; left -= 100) {
        Write(stdout,
              std::string_view(line).substr(0, static_cast<std::size_t>(left < 100 ? left : 100)));
      }
    } else if (name == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(std::string(value))));
    } else if (name == "stdin") {
      char buffer[4096];
      while (std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin)) {
        Write(stdout, std::string_view(buffer, got));
      }
    } else if (name == "close") {
      std::fclose(stdout);
      std::fclose(stderr);
    } else if (name == "args") {
      for (int j = i + 1; j < argc; ++j) Write(stdout, "[" + std::string(argv[j]) + "]\n");
      return 0;
    } else if (name == "crash") {
#ifdef _WIN32
      // The process ends with the exception's code, as it does on Windows without a debugger
      // (Wine would start one and write its report into the output).
      ::SetUnhandledExceptionFilter(
          [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
#endif
      volatile int* nowhere = nullptr;
      *nowhere = 1;
    } else if (name == "env") {
      const char* found = std::getenv(std::string(value).c_str());
      Write(stdout, std::string(found ? found : "<unset>") + "\n");
    } else if (name == "exit") {
      return static_cast<int>(std::stoul(std::string(value)));
    } else if (name == "bg") {
      Write(stdout, std::to_string(StartCopy(argc, argv, i + 1)) + "\n");
      return 0;
    } else {
      Write(stderr, "vantrel_test_child: unknown step " + std::string(step) + "\n");
      return 125;
    }
  }
  return 0;
}
