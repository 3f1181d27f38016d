/*
 * Drives the filter editor dialog for the tests through its widgets and the .flt files in the
 * project folder. A test writes its files first, then calls Open, which loads them by showing the
 * dialog. The widget helpers search that dialog, so they need Open before them.
 */
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "ui/UiFixture.h"
#include "ui/filter/FilterForm.h"

namespace vantrel::testing {

inline constexpr char kFilterHeader[] =
    "# \"String to find\",position in line or 0 to be anwhere\r\n";

// The filter editor on its own, shown without a modal loop, against the temporary project
// folder.
class FilterFormTest : public UiTest {
 protected:
  void TearDown() override {
    // The dialog goes before the base class's teardown, as it was built with that class's
    // dialogs_.
    editor_.reset();
    UiTest::TearDown();
  }

  TFilterEditForm& Open(const std::string& current, std::vector<std::string> output = {}) {
    if (!editor_) editor_ = std::make_unique<TFilterEditForm>(dialogs_, exe_dir_);
    // show() on a visible widget sends no show event, so hiding first makes a repeated Open a new
    // showing.
    editor_->hide();
    editor_->FilterDir = projects_;
    editor_->CurrentFilter = current;
    editor_->PreviewLines = std::move(output);
    editor_->show();
    QApplication::setActiveWindow(editor_.get());
    return *editor_;
  }
  void WriteFilter(const std::string& name, std::string_view content) const {
    // The name comes without its extension: "." makes the file "..flt".
    WriteFile(projects_ + name + ".flt", content);
  }
  std::string Filter(const std::string& name) const { return ReadFile(projects_ + name + ".flt"); }

  template <class T>
  T* Part(const char* name) const {
    T* widget = editor_->findChild<T*>(QString::fromLatin1(name));
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QListWidget* Rules() const { return Part<QListWidget>("FilterList"); }
  QComboBox* Chooser() const { return Part<QComboBox>("FilterComboBox"); }
  QLineEdit* RuleEdit() const { return Part<QLineEdit>("FilterStringEdit"); }
  QPushButton* Button(const char* name) const { return Part<QPushButton>(name); }
  bool Enabled(const char* button) const { return Button(button)->isEnabled(); }

  QStringList RuleTexts() const {
    QStringList texts;
    for (int i = 0; i < Rules()->count(); ++i) texts << Rules()->item(i)->text();
    return texts;
  }
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; i < Chooser()->count(); ++i) entries << Chooser()->itemText(i);
    return entries;
  }
  // Picks an entry from the chooser with the keyboard, as a user does.
  void Pick(const QString& name) {
    // Going from entry 0 to 2 takes two Down presses. Each press must move the index or the loop
    // never ends, so a refused change needs a single key press instead.
    const int wanted = Chooser()->findText(name);
    ASSERT_GE(wanted, 0) << name.toStdString();
    while (Chooser()->currentIndex() < wanted) QTest::keyClick(Chooser(), Qt::Key_Down);
    while (Chooser()->currentIndex() > wanted) QTest::keyClick(Chooser(), Qt::Key_Up);
  }
  // Replaces the selected rule line's text by typing.
  void RetypeRule(const QString& text) {
    RuleEdit()->selectAll();
    QTest::keyClicks(RuleEdit(), text);
  }

  std::unique_ptr<TFilterEditForm> editor_;
};

}  // namespace vantrel::testing
