#pragma once

class QTranslator;

// The application's own settings, made before any window: its name, and Qt's own boxes and
// dialogs ("Ano", "Zrušit", "Otevřít") in Czech through qtTexts, which must outlive them.
void setUpApplication(QTranslator& qtTexts);
