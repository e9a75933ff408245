#pragma once

class QWidget;

// A modal dialog opened by a click on a button takes the mouse away from the button without the
// button hearing that the mouse left it, and a dialog closed by a double-click on its own
// contents never tells it either: the button stays drawn as hovered. Called once the dialog has
// closed, this tells the button the mouse left unless the pointer really is over it.
void forgetHoverUnlessUnderPointer(QWidget& button);
