#pragma once

#include <QStringList>

// Set once the QApplication exists, before any window: Qt's own dialogs and buttons (Yes/No, file and
// print dialogs, the print preview) speak Korean, and dates and calendar pop-ups use the Korean locale
// whatever the system's locale is. Window captions are shown as the program gives them: no
// application name is appended to every title. Returns the Qt catalogs that were loaded.
QStringList setUpApplication();
