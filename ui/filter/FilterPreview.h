#pragma once

#include <QGroupBox>
#include <QTimer>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;

namespace vantrel {

class PreviewModel;

// The filter editor's "Preview": a command's output shown through the rules being edited, as a
// run would log it, so that rules can be tried before they are saved. Hidden lines are grey,
// cut lines italic on a tinted ground, lines cut to nothing struck through, lines that others
// were joined onto tinted too, and a line whose rule has no action red; each line's tooltip says
// which rule did what. A summary says how many lines of each kind there are.
//
// The output is the lines it is given, or the clipboard's text pasted over them ("Paste"). The
// rules follow the editor's rule lines after a short pause, so typing stays fluid on a long
// output; the preview always ends up showing the latest rules.
class FilterPreview : public QGroupBox {
  Q_OBJECT
 public:
  explicit FilterPreview(QWidget* parent = nullptr);
  ~FilterPreview() override;

  // The output to filter: a command's lines without line ends, before any filter.
  void SetOutput(std::vector<std::string> lines);
  // The rule list of a filter just loaded, as the lines of its file: shown at once.
  void ShowRuleLines(std::vector<std::string> lines);
  // The rule list as the user edits it: the preview follows after a short pause.
  void FollowRuleLines(std::vector<std::string> lines);

 private:
  // Filters the output through the latest rules and shows the result.
  void Refresh();
  void PasteOutput();
  void ShowSummary();

  std::vector<std::string> output_;
  std::vector<std::string> rule_lines_;
  QTimer refresh_timer_;

  PreviewModel* model_ = nullptr;
  QListView* preview_list_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* paste_button_ = nullptr;
  QMenu* preview_popup_ = nullptr;
  QAction* paste_action_ = nullptr;
};

}  // namespace vantrel
