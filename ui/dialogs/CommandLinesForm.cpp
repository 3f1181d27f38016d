/*
 * Shows a list of commands as editable text and turns the edited text back into a list. The caller
 * fills the editor with SetPieces before showing the dialog and reads Pieces after Ok. Closing the
 * dialog leaves the text in the editor, so a caller must check the result first.
 */
#include "ui/dialogs/CommandLinesForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Text.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/WidgetMaking.h"

namespace vantrel {

TCommandLinesForm::TCommandLinesForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CommandLinesForm"));
  setWindowTitle(QStringLiteral("Command Lines"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("One command a line; each runs in turn, and a failing one stops the rest."),
      this));
  lines_ = Named(new QPlainTextEdit(this), "CommandLines");
  lines_->setFont(DefaultLogFont());
  // Without wrapping, a long command stays on one row, so each row seen is exactly one piece.
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(lines_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 260);
}

void TCommandLinesForm::SetPieces(const std::vector<std::string>& pieces) {
  QStringList lines;
  for (const std::string& piece : pieces) lines << ToQt(std::string(TrimBlanks(piece)));
  // Replaces the whole text, so a second call never adds to the pieces of the first.
  lines_->setPlainText(lines.join(QLatin1Char('\n')));
  lines_->setFocus();
  lines_->moveCursor(QTextCursor::End);
}

std::vector<std::string> TCommandLinesForm::Pieces() const {
  std::vector<std::string> pieces;
  for (const QString& line : lines_->toPlainText().split(QLatin1Char('\n'))) {
    // The lines "dir", "" and "  copy a b " give two pieces, "dir" and "copy a b"; an empty editor
    // gives an empty vector.
    const std::string piece(TrimBlanks(FromQt(line)));
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace vantrel
