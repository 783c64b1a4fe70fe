#pragma once

#include <QComboBox>
#include <QDateEdit>

// The pieces of the period reports' top bar: the list chooser (editable, with its hint) and the
// period's date pickers.
namespace reports {

QComboBox *makeListChooser(const QString &name, const QString &hint, const QStringList &entries, QWidget *parent);
// The chooser's entry as an index: the entry whose text the chooser shows, -1 for none.
int chosenIndex(const QComboBox &chooser);
QDateEdit *makeDatePicker(const QString &name, const QDate &date, QWidget *parent);

} // namespace reports
