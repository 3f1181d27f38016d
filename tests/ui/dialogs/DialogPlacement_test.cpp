// The placement of the dialogs that are shown again and again: each showing comes back exactly
// where the last one was left. (The offscreen platform draws no frame and moves nothing itself,
// so the tests give the hidden dialog another position, as an X11 window manager does, and ask
// for the stored one back.)
#include <QDialog>
#include <QRect>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/dialogs/EnvVar.h"
#include "ui/filter/FilterFormFixture.h"

namespace vantrel::testing {
namespace {

class DialogPlacementTest : public FilterFormTest {
 protected:
  // Shows `dialog` with `show`, places it at `placed`, closes it with Cancel, moves the hidden
  // dialog elsewhere, and shows it again: it must be back at `placed`, client area exactly.
  static void ExpectPlacementBack(QDialog& dialog, const std::function<void()>& show) {
    show();
    const QRect placed(140, 110, dialog.width(), dialog.height());
    dialog.setGeometry(placed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.geometry() == placed; }));
    dialog.reject();
    ASSERT_FALSE(dialog.isVisible());

    dialog.move(dialog.pos() + QPoint(1, 20));
    show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.geometry() == placed; }))
        << dialog.geometry().x() << "," << dialog.geometry().y();
    dialog.reject();
  }
};

TEST_F(DialogPlacementTest, FilterEditorComesBackWhereItWasLeft) {
  WriteFilter("F", "\"f\"\r\n");
  Open("F");
  editor_->hide();
  ExpectPlacementBack(*editor_, [&] { Open("F"); });
}

TEST_F(DialogPlacementTest, VariablePickerComesBackWhereItWasLeft) {
  TEnvForm picker;
  ExpectPlacementBack(picker, [&] { picker.show(); });
}

}  // namespace
}  // namespace vantrel::testing
