#pragma once

// Loads Qt's own Ukrainian texts (qtbase_uk from Qt's translations folder), so
// that Qt's dialogs and standard buttons speak the program's language. False
// when this system has none; Qt then keeps its English.
bool LoadQtTranslations();
