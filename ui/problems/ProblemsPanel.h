#pragma once

#include <QWidget>
#include <cstddef>

#include "ui/problems/ProblemsModel.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace vantrel {

// The "Problems" panel under the log: buttons that show or leave out errors, warnings and notes
// (each with its count) and that keep only the new ones, a text filter, the tree of
// ProblemsModel and "Copy". Choosing an entry asks the log to show its line; Enter or a double
// click asks to open it in the editor.
class ProblemsPanel : public QWidget {
  Q_OBJECT
 public:
  ProblemsPanel(ProblemsModel& model, QWidget* parent = nullptr);

  // Makes log line `line`'s entry the current one (the log stepped to it), when it is listed;
  // tells nobody.
  void SelectLine(std::size_t line);
  // Copies the chosen entries ("Copy", Ctrl+C in the list).
  void CopyClick();

  QTreeView* View() const { return view_; }

 signals:
  // An entry became the current one: its log line.
  void LineChosen(std::size_t line);
  // Enter or a double click on an entry.
  void LineActivated(std::size_t line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A list of at most this many entries shows them; a longer one its files.
  static constexpr std::size_t kOpenFilesUpTo = 5000;

  void ApplyFilter();
  // Opens every file of a short list.
  void OpenFiles();
  void ShowCounts();

  ProblemsModel& model_;
  QToolButton* errors_;
  QToolButton* warnings_;
  QToolButton* notes_;
  QToolButton* new_only_;
  QLineEdit* text_;
  QPushButton* copy_;
  QTreeView* view_;
  bool selecting_ = false;     // SelectLine is choosing: nobody is told
  bool files_closed_ = false;  // the list grew long: its files were closed
};

}  // namespace vantrel
