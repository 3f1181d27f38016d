#include "platform/ConsoleText.h"

#include <algorithm>

#include "platform/WideText.h"

namespace vantrel::platform {
namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ToUtf8(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int needed = ::MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return std::string(bytes);  // an unknown code page: the bytes as they are
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), length, wide.data(), needed);
  return Narrow(wide);
}

}  // namespace

unsigned ChildOutputCodePage() {
  const unsigned console = ::GetConsoleOutputCP();
  return console != 0 ? console : ::GetOEMCP();
}

ConsoleDecoder::ConsoleDecoder(unsigned code_page) : code_page_(code_page) {}

std::string ConsoleDecoder::Decode(std::string_view bytes) {
  std::string piece = std::move(kept_);
  kept_.clear();
  piece.append(bytes);
  if (IsAscii(piece)) return piece;
  // Walk the characters from the start, which is always a character boundary, to find out
  // whether the last byte begins a character whose second byte has not come yet.
  std::size_t at = 0;
  while (at < piece.size()) {
    const auto byte = static_cast<BYTE>(piece[at]);
    at += ::IsDBCSLeadByteEx(code_page_, byte) ? 2 : 1;
  }
  if (at > piece.size()) {
    kept_.assign(1, piece.back());
    piece.pop_back();
  }
  return ToUtf8(piece, code_page_);
}

std::string ConsoleDecoder::Finish() {
  std::string last = ToUtf8(kept_, code_page_);
  kept_.clear();
  return last;
}

}  // namespace vantrel::platform
