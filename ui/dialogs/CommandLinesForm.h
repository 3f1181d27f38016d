#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace vantrel {

// The command line as several lines, one piece (one command run in turn) a line: "..." beside
// the command line and Shift+Enter in it open this editor, and Ok gives the pieces back, which
// the command stores as one line of pieces separated by ";".
class TCommandLinesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCommandLinesForm(QWidget* parent = nullptr);

  // The pieces shown, one a line.
  void SetPieces(const std::vector<std::string>& pieces);
  // The lines as edited, without blank ones and without blanks at their ends.
  std::vector<std::string> Pieces() const;

 private:
  QPlainTextEdit* lines_ = nullptr;
};

}  // namespace vantrel
