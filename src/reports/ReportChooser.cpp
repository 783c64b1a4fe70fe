/*
 * Makes the list chooser and the date pickers for a report's top bar and reads the chosen entry
 * back; the widgets belong to the given parent.
 */
#include "ReportChooser.h"

#include <QCalendarWidget>
#include <QLineEdit>

namespace reports {

QComboBox *makeListChooser(const QString &name, const QString &hint, const QStringList &entries, QWidget *parent)
{
    auto *chooser = new QComboBox(parent);
    chooser->setObjectName(name);
    chooser->setEditable(true);
    chooser->setInsertPolicy(QComboBox::NoInsert);
    chooser->addItems(entries);
    // Undoes the selection of the first entry that addItems makes, so that the hint shows.
    chooser->setCurrentIndex(-1);
    chooser->lineEdit()->setPlaceholderText(hint);
    chooser->setMinimumContentsLength(18);
    return chooser;
}

// The current index may be stale after typing, so it is trusted only while its entry equals the
// shown text.
int chosenIndex(const QComboBox &chooser)
{
    const int current = chooser.currentIndex();
    if (current >= 0 && chooser.itemText(current) == chooser.currentText())
        return current;
    // Typed: the entry with that text; nothing typed is no choice.
    return chooser.currentText().isEmpty() ? -1 : chooser.findText(chooser.currentText(), Qt::MatchExactly);
}

QDateEdit *makeDatePicker(const QString &name, const QDate &date, QWidget *parent)
{
    auto *picker = new QDateEdit(date, parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setToolTip(QStringLiteral("날짜 선택"));
    // The calendar exists only once the popup is enabled above.
    picker->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    return picker;
}

} // namespace reports
