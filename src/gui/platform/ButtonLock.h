#pragma once

class QAbstractButton;

namespace valto {

// A check box or radio button that shows its state but that the user cannot
// change: clicks, the space bar, arrow keys and mnemonics are refused while
// it is locked. The program still sets its state; enabled, shown and focus
// stay as they were. Qt buttons have no read-only mode of their own.
void SetButtonReadOnly(QAbstractButton& button, bool readOnly);
bool IsButtonReadOnly(const QAbstractButton& button);

}  // namespace valto
