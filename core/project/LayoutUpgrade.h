#pragma once

#include <vector>

#include "project/IniDocument.h"
#include "project/ProjectFile.h"

namespace vantrel {

// Turns a project document of layout version 0 (one section per command, named by its title,
// with the keys Command, StartDir, Filter and UseCommand) into layout version 1, in place, and
// gives the command list in display order.
//
// Every section other than the order and config sections is a command; the i-th of them in file
// order becomes section Command<i> with Title set to its old name. All old command sections are
// read before any is erased, so a section that was already called Command<j> cannot collide with
// a new name, and no command is lost. Values are carried over so that they read back as they
// read before. An old order section (Count > 0, its items naming sections by title) gives the
// display order; commands it does not name follow in file order. The order section is written
// anew and Version=1 is set in the config section, whose other keys stay.
std::vector<CommandEntry> UpgradeLayout(IniDocument& doc);

}  // namespace vantrel
