#pragma once

#include <QFont>

namespace vantrel {

// The windows' font: Tahoma 8 pt when it is installed, else the platform's UI font.
QFont WindowFont();

// The output log's designed font: Courier New 8 pt when it is installed, else the system's
// fixed-pitch font.
QFont DefaultLogFont();

}  // namespace vantrel
