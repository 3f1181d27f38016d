#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/ConsoleText.h"
#include "platform/Process.h"
#include "platform/WideText.h"

namespace vantrel::platform {
namespace {

constexpr DWORD kPipeBufferSize = 500000;
// A pipe cannot be waited on: while the output runs, a wait looks at it this often.
constexpr std::chrono::milliseconds kPipePollInterval{10};
// The exit code of a tree ended by Terminate or Kill, as after a Ctrl+C.
constexpr UINT kEndedExitCode = 0xC000013A;

// `arg` as the C runtime's command-line splitting gives it back: quoted when it is empty or
// holds a blank, a tab or a quote; a quote and the backslashes before it escaped.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::string LastErrorText() { return SystemMessage(::GetLastError()); }

// The name of an environment entry: up to its "=" (an entry such as "=C:=C:\\dir" keeps its first
// "=" in the name).
std::wstring EntryName(const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); }

bool SameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// This program's environment block with `overrides` in place of the variables of their names,
// sorted by name as Windows keeps a block.
std::wstring EnvironmentBlock(const std::vector<std::string>& overrides) {
  std::vector<std::wstring> entries;
  std::vector<std::wstring> added;
  for (const std::string& entry : overrides) added.push_back(Widen(entry));
  if (LPWCH strings = ::GetEnvironmentStringsW()) {
    for (LPWCH at = strings; *at; at += std::wcslen(at) + 1) {
      std::wstring entry(at);
      const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::wstring& o) {
        return SameName(EntryName(o), EntryName(entry));
      });
      if (!replaced) entries.push_back(std::move(entry));
    }
    ::FreeEnvironmentStringsW(strings);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  std::stable_sort(
      entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring x = EntryName(a), y = EntryName(b);
        return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                      static_cast<int>(y.size()), TRUE) == CSTR_LESS_THAN;
      });
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

struct Process::Impl {
  ScopedHandle read_pipe;   // Only the parent holds it.
  ScopedHandle write_pipe;  // Inheritable; the parent's copy is closed once the child holds it.
  ScopedHandle wake_event;  // Auto-reset: one Wake ends one wait.
  ScopedHandle job;
  ScopedHandle process;  // Closed once the child's end was seen.
  std::string setup_error;
  int id = -1;
  bool reaped = false;
  std::uint32_t exit_code = 0;
  bool output_ended = false;
  // Set when the child's end was seen: how many raw bytes the pipe may still give.
  std::optional<std::size_t> left_at_end;
  ConsoleDecoder decoder{ChildOutputCodePage()};
  std::string converted;  // UTF-8 read and converted, not given to the caller yet
  std::size_t converted_at = 0;
  std::vector<char> raw;

  // The bytes the pipe holds; nullopt once it is at its end (every writer gone) or broken.
  std::optional<std::size_t> Available() {
    DWORD available = 0;
    if (!::PeekNamedPipe(read_pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
      return std::nullopt;
    }
    return available;
  }

  void EndOutput() {
    output_ended = true;
    converted += decoder.Finish();
  }

  void NoteEnd(DWORD code) {
    exit_code = code;
    reaped = true;
    process.Reset();
    if (output_ended) return;
    std::optional<std::size_t> held = Available();
    left_at_end = held.value_or(0);
    if (*left_at_end == 0) EndOutput();
  }

  bool HasConverted() const { return converted_at < converted.size(); }

  std::size_t GiveConverted(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, converted.size() - converted_at);
    std::copy_n(converted.data() + converted_at, count, buffer);
    converted_at += count;
    if (converted_at == converted.size()) {
      converted.clear();
      converted_at = 0;
    }
    return count;
  }
};

Process::Process() : impl_(std::make_unique<Impl>()) {
  Impl& p = *impl_;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inheritable, kPipeBufferSize)) {
    p.setup_error = LastErrorText();
    return;
  }
  p.read_pipe.Reset(read_end);
  p.write_pipe.Reset(write_end);
  // Only the write end goes to the child: a child holding the read end too would keep the pipe
  // from reaching its end.
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  p.wake_event.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!p.wake_event.valid()) p.setup_error = LastErrorText();
}

// The handles close with the object. A child that still runs is left running: its job has no
// limit that ends it when the last handle to the job closes.
Process::~Process() = default;

bool Process::PipeOk() const { return impl_->setup_error.empty(); }

std::optional<std::string> Process::Start(const std::vector<std::string>& argv,
                                          const std::string& work_dir) {
  if (argv.empty()) return std::string("No program to run");
  std::string text;
  for (const std::string& arg : argv) {
    if (!text.empty()) text += ' ';
    text += Narrow(QuoteArgument(Widen(arg)));
  }
  return Start(CommandToStart{text, argv}, work_dir);
}

std::optional<std::string> Process::Start(const CommandToStart& command,
                                          const std::string& work_dir) {
  Impl& p = *impl_;
  if (!PipeOk()) return p.setup_error;
  if (p.id != -1) return std::string("A process was started already");
  if (command.text.find_first_not_of(" \t") == std::string::npos) {
    return std::string("No program to run");
  }

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  ScopedHandle null_input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null_input.valid()) return LastErrorText();
  ScopedHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) return LastErrorText();

  // Only these two handles are inherited, so that a child started meanwhile by another thread
  // of this program can never hold this pipe open.
  HANDLE inherited[2] = {null_input.get(), p.write_pipe.get()};
  SIZE_T list_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_memory(list_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) return LastErrorText();
  struct ListGuard {
    LPPROC_THREAD_ATTRIBUTE_LIST list;
    ~ListGuard() { ::DeleteProcThreadAttributeList(list); }
  } list_guard{attributes};
  if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof inherited, nullptr, nullptr)) {
    return LastErrorText();
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = null_input.get();
  startup.StartupInfo.hStdOutput = p.write_pipe.get();
  startup.StartupInfo.hStdError = p.write_pipe.get();
  startup.lpAttributeList = attributes;

  // CreateProcessW may write into the command line, so it gets a copy it owns.
  std::wstring command_line = Widen(command.text);
  const std::wstring folder = Widen(work_dir);
  PROCESS_INFORMATION info{};
  // Suspended until it is in the job, so that nothing it starts can escape the job. A process
  // group of its own: a Ctrl+C in this program's console does not reach it.
  const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT |
                      CREATE_UNICODE_ENVIRONMENT;
  // Without overrides the child takes this program's environment as it is.
  std::wstring environment;
  if (!environment_overrides_.empty()) environment = EnvironmentBlock(environment_overrides_);
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, flags,
                        environment.empty() ? nullptr : environment.data(), folder.c_str(),
                        &startup.StartupInfo, &info)) {
    return LastErrorText();
  }
  ScopedHandle thread(info.hThread);
  ScopedHandle process(info.hProcess);
  if (!process.valid()) {
    // Wine starts a Unix program this way: it runs, but outside every handle of ours.
    return std::string("The program is no Windows program");
  }
  if (!::AssignProcessToJobObject(job.get(), process.get())) {
    const std::string reason = LastErrorText();
    ::TerminateProcess(process.get(), kEndedExitCode);
    return reason;
  }
  ::ResumeThread(thread.get());

  p.id = static_cast<int>(info.dwProcessId);
  p.process.Reset(process.Release());
  p.job.Reset(job.Release());
  // From now on only the child and what it starts hold the write end.
  p.write_pipe.Reset();
  return std::nullopt;
}

bool Process::Started() const { return impl_->id != -1; }

int Process::Id() const { return impl_->id; }

std::optional<std::uint32_t> Process::PollExit() {
  Impl& p = *impl_;
  if (p.id == -1) return std::nullopt;
  if (p.reaped) return p.exit_code;
  if (::WaitForSingleObject(p.process.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
  // Asked only once the handle is signalled: a child may end with code 259 (STILL_ACTIVE).
  DWORD code = 0;
  if (!::GetExitCodeProcess(p.process.get(), &code)) code = 255;
  p.NoteEnd(code);
  return p.exit_code;
}

std::optional<std::string> Process::StoppedBy() const { return std::nullopt; }

std::size_t Process::ReadSome(char* buffer, std::size_t capacity) {
  Impl& p = *impl_;
  if (capacity == 0) return 0;
  if (p.HasConverted()) return p.GiveConverted(buffer, capacity);
  if (p.output_ended || !p.read_pipe.valid()) return 0;
  std::optional<std::size_t> available = p.Available();
  if (!available) {
    p.EndOutput();  // every writer has closed the pipe and it is empty
    return p.HasConverted() ? p.GiveConverted(buffer, capacity) : 0;
  }
  std::size_t want = std::min({capacity, *available, static_cast<std::size_t>(kPipeBufferSize)});
  if (p.left_at_end) want = std::min(want, *p.left_at_end);
  if (want == 0) return 0;
  p.raw.resize(want);
  DWORD got = 0;
  if (!::ReadFile(p.read_pipe.get(), p.raw.data(), static_cast<DWORD>(want), &got, nullptr)) {
    if (::GetLastError() == ERROR_BROKEN_PIPE) p.EndOutput();
    return p.HasConverted() ? p.GiveConverted(buffer, capacity) : 0;
  }
  p.converted += p.decoder.Decode(std::string_view(p.raw.data(), got));
  if (p.left_at_end) {
    *p.left_at_end -= std::min<std::size_t>(got, *p.left_at_end);
    if (*p.left_at_end == 0) p.EndOutput();
  }
  return p.HasConverted() ? p.GiveConverted(buffer, capacity) : 0;
}

void Process::CloseOutput() {
  Impl& p = *impl_;
  p.read_pipe.Reset();
  p.output_ended = true;
  p.converted.clear();
  p.converted_at = 0;
}

void Process::WaitForActivity(std::chrono::milliseconds timeout) {
  Impl& p = *impl_;
  const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, {});
  for (;;) {
    if (p.HasConverted()) return;
    if (!p.output_ended && p.read_pipe.valid()) {
      std::optional<std::size_t> available = p.Available();
      if (!available || *available > 0) return;
    }
    HANDLE handles[2];
    DWORD count = 0;
    if (!p.reaped && p.process.valid()) handles[count++] = p.process.get();
    handles[count++] = p.wake_event.get();
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    auto slice = left;
    // Without a pipe to watch, only the handles can bring news.
    if (!p.output_ended && p.read_pipe.valid()) slice = std::min(slice, kPipePollInterval);
    const DWORD result =
        ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(slice.count()));
    if (result != WAIT_TIMEOUT) return;
  }
}

void Process::Wake() { ::SetEvent(impl_->wake_event.get()); }

// The job holds the whole tree, however its members start one another.
void Process::WatchTree() {}

void Process::Terminate() { Kill(); }

void Process::Kill() {
  Impl& p = *impl_;
  if (p.job.valid()) ::TerminateJobObject(p.job.get(), kEndedExitCode);
}

bool Process::TreeAlive() {
  Impl& p = *impl_;
  if (!p.job.valid()) return false;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  const bool members_alive =
      ::QueryInformationJobObject(p.job.get(), JobObjectBasicAccountingInformation, &accounting,
                                  sizeof accounting, nullptr) &&
      accounting.ActiveProcesses > 0;
  return !PollExit() || members_alive;
}

}  // namespace vantrel::platform
