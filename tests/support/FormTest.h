#pragma once

#include "FocusSearchEvent.h"

#include <QDir>
#include <QTest>
#include <QWidget>

// Helpers of the tests that drive a form through its named widgets.

// The named child; a missing one ends the test at once (inside a dialog callback a failed check could
// not end the dialog).
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("%s has no %s", qPrintable(parent->objectName()), name);
    return w;
}

// Keeps a picture of the widget for a look when KELVO_RENDER_DIR names a folder.
inline void keepRendering(QWidget &widget, const char *name)
{
    const QString folder = qEnvironmentVariable("KELVO_RENDER_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(QDir(folder).filePath(QLatin1String(name))));
}

// Stands in for the main window (as the owner of the windows the dispatcher opens, never shown):
// keeps the parameter of every focus-search request it gets.
class FocusSearchRecorder : public QWidget
{
public:
    QList<int> requests;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == core::FocusSearchEvent::type())
            requests << static_cast<core::FocusSearchEvent *>(e)->parameter();
        return QWidget::event(e);
    }
};
