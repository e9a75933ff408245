#pragma once

class QWidget;

// A modal dialog opened by a click on a tool button takes the pointer away from the button
// without the button hearing that it left. When the dialog closes (after a double-click on its
// own contents, say), the window system gives the main window an enter at the place the pointer
// was last seen there, the button, so it is drawn as hovered until the pointer passes over it
// again. The button made to follow the pointer forgets such an enter, and any hover, whenever
// the pointer is not really over it.
void followPointerAfterDialogs(QWidget& button);

// Tells the button the pointer left unless the pointer really is over it.
void forgetHoverUnlessUnderPointer(QWidget& button);
