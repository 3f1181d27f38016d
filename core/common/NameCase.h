#pragma once

#include <string>
#include <string_view>

// File names compared the way the Windows file system compares them: without regard to letter
// case, for the letters of other alphabets too. A name is 8-bit text as the folder listing gave
// it; a valid UTF-8 sequence is read as its character and any other byte as the Latin-1
// character of that value, so that "übung" in UTF-8, "Übung" in UTF-8 and "\xDCbung" written by
// an older tool in Latin-1 all compare equal.
//
// The fold is the simple one-to-one lower-case mapping of the alphabets met in file names
// (Latin with its supplements, Greek, Cyrillic, Armenian, full-width Latin), kept here as a few
// table rows: a full Unicode library would add tens of megabytes for it and is missing from the
// Windows cross-build, whose file system does the same job itself.
namespace vantrel {

// The characters of a name, read as described above.
std::u32string NameCharacters(std::string_view name);

// The small letter of `c` when it is a capital letter of a folded alphabet, else `c`.
char32_t FoldLetter(char32_t c);

// True when both names are equal without regard to letter case.
bool EqualsNameNoCase(std::string_view a, std::string_view b);

// The order in which names are listed: by their folded characters, then (for names that differ
// only in letter case or spelling) by their bytes, so that the order never depends on the
// listing's own order.
bool NameLessNoCase(std::string_view a, std::string_view b);

}  // namespace vantrel
