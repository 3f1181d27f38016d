#pragma once

#include <QIcon>

#include "locate/ErrorSeverity.h"

namespace vantrel {

// The style's icon for a located line of `severity`: an error's, a warning's, else a note's.
QIcon SeverityIcon(ErrorSeverity severity);

}  // namespace vantrel
