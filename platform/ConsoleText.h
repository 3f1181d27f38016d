#pragma once

// Windows only: console programs write in the console's (OEM) code page, the program's texts are
// UTF-8.
#include <string>
#include <string_view>

namespace vantrel::platform {

// The code page a child's console output is in: the output code page of this program's console,
// or the system's OEM code page when this program has no console (a window program, or one whose
// console reports code page 0, as Wine's does without a terminal).
unsigned ChildOutputCodePage();

// Turns a stream of bytes in one code page into UTF-8, piece by piece as the pipe gives them: a
// character whose bytes are split between two pieces (the lead byte of a double-byte code page
// at the end of one) is kept back and converted with the next piece, so it is never torn in two.
class ConsoleDecoder {
 public:
  explicit ConsoleDecoder(unsigned code_page);

  // The UTF-8 of `bytes` after what was kept back; an incomplete last character is kept back.
  // ASCII bytes pass unchanged; a byte the code page does not define becomes U+FFFD.
  std::string Decode(std::string_view bytes);
  // The UTF-8 of a character still kept back, once the stream has ended; empty when none.
  std::string Finish();

 private:
  unsigned code_page_;
  std::string kept_;
};

}  // namespace vantrel::platform
