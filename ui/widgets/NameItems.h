#pragma once

#include <string>

class QComboBox;
class QString;

// Project and filter names in combo boxes. A name travels as the bytes the folder listing gave
// (a Latin-1 "\xDCbung" stays those bytes, so the file it names is found again); only what is
// shown is decoded, the way names are compared (NameCharacters: UTF-8, else Latin-1).
namespace vantrel {

// The text shown for a name.
QString ShownName(const std::string& name);

// Appends an entry showing `name` and keeping its bytes.
void AddNameItem(QComboBox* box, const std::string& name);

// The name of entry `index`: its kept bytes, or its text in UTF-8 for an entry added without
// them (restored from the settings); empty for no entry.
std::string ItemName(const QComboBox* box, int index);

// The name the box's text stands for: the bytes of the first entry showing exactly that text,
// else `shown_name` when the text is what ShownName(shown_name) gives (a value shown unchanged),
// else the text in UTF-8 (a name being typed).
std::string TypedName(const QComboBox* box, const std::string& shown_name = {});

}  // namespace vantrel
