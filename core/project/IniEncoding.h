#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// How an INI file's bytes hold its text. The document works on 8-bit text; a UTF-16 file (as
// Windows' profile functions write them) is read as UTF-8 and written back in UTF-16 with its
// byte-order mark, so that such a file never gets 8-bit lines mixed into it.
enum class IniEncoding {
  kEightBit,  // the bytes are the text (a UTF-8 byte-order mark, if any, stays in the text)
  kUtf16Le,   // starts with FF FE
  kUtf16Be,   // starts with FE FF
};

struct IniText {
  IniEncoding encoding = IniEncoding::kEightBit;
  std::string text;  // UTF-8 without the byte-order mark for UTF-16 files, else the bytes
};

// The file's text and how to write it back. A UTF-16 byte-order mark makes a file UTF-16; so does,
// without one, the NUL in every other byte that UTF-16 of ASCII text has (8-bit INI text has no
// NUL), the first character included. Such a file is written back with its mark, so it is never
// taken for 8-bit text. Damaged UTF-16 (a last odd byte, a surrogate without its partner) reads
// as U+FFFD in its place.
IniText DecodeIniFile(std::string_view bytes);

// The bytes of a file holding `text` in `encoding`, byte-order mark first for UTF-16. For
// UTF-16, bytes of `text` that are not valid UTF-8 are each written as U+FFFD.
std::string EncodeIniFile(IniEncoding encoding, std::string_view text);

}  // namespace vantrel
