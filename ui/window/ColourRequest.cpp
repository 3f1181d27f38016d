/*
 * Saves two environment variables, overwrites them with 1 and later puts them back.
 */
#include "ui/window/ColourRequest.h"

#include <QtGlobal>

namespace vantrel {

void ColourRequest::Set(bool ask) {
  // A repeated Set(true) would otherwise save our own 1 as the value to restore.
  if (ask == asking_) return;
  asking_ = ask;
  for (Saved& variable : saved_) {
    if (ask) {
      variable.value.reset();
      if (qEnvironmentVariableIsSet(variable.name)) variable.value = qgetenv(variable.name);
      qputenv(variable.name, QByteArrayLiteral("1"));
    } else if (variable.value) {
      qputenv(variable.name, *variable.value);
    } else {
      qunsetenv(variable.name);
    }
  }
}

}  // namespace vantrel
