// "Ask commands for colour output" on the Options page: what a real child finds in its
// environment, and that the window gives the environment back.
#include <QCheckBox>
#include <QPushButton>
#include <QtGlobal>

#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

// One command that prints the two variables (or "unset").
const char kPrintsColourVariables[] =
    "[__Config__]\r\nVersion=1\r\n[__Order__]\r\nCount=1\r\nItem0=Command1\r\n"
    "[Command1]\r\nTitle=Env\r\n"
    "Command=echo \"force=[${FORCE_COLOR-unset}] cli=[${CLICOLOR_FORCE-unset}]\"\r\n"
    "UseCommand=1\r\n";

using ColourRequestTest = UiTest;

// Off at first: the child sees the program's own values. On: both are 1. Off again: the values
// from before come back, an unset one unset. The choice is stored with the other options, and
// closing the window gives the environment back.
TEST_F(ColourRequestTest, ChildSeesTheColourVariablesOnlyWhileAsked) {
  qputenv("FORCE_COLOR", "0");
  qunsetenv("CLICOLOR_FORCE");
  WriteProject("Env", kPrintsColourVariables);
  StartInProjects();
  auto* ask = Find<QCheckBox>("AskColourCheckBox");
  const auto run_and_read = [&] {
    Find<QPushButton>("RunButton")->click();
    const QStringList lines = LogLines().filter(QStringLiteral("force="));
    return lines.isEmpty() ? QString() : lines.last();
  };

  EXPECT_FALSE(ask->isChecked());
  EXPECT_EQ(run_and_read(), "force=[0] cli=[unset]");
  ask->setChecked(true);
  EXPECT_EQ(run_and_read(), "force=[1] cli=[1]");
  ask->setChecked(false);
  EXPECT_EQ(run_and_read(), "force=[0] cli=[unset]");

  ask->setChecked(true);
  CloseWindow();
  EXPECT_EQ(qgetenv("FORCE_COLOR"), "0");
  EXPECT_FALSE(qEnvironmentVariableIsSet("CLICOLOR_FORCE"));

  StartInProjects();
  EXPECT_TRUE(Find<QCheckBox>("AskColourCheckBox")->isChecked());
  EXPECT_EQ(run_and_read(), "force=[1] cli=[1]");
  CloseWindow();
  qunsetenv("FORCE_COLOR");
}

}  // namespace
}  // namespace vantrel::testing
