#pragma once

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

// The main window's navigation bar: groups of captioned items under a title each; a group's title
// folds it in and out. Every item carries a command number, which a click reports.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget *parent = nullptr);

    // Returns the group's number.
    int addGroup(const QString &caption);
    QAbstractButton *addItem(int group, const QString &caption, const QString &hint, int command);
    QCheckBox *addCheckBox(int group, const QString &caption, const QString &hint);

    QAbstractButton *item(int command) const { return m_items.value(command); }
    void setItemVisible(int command, bool visible);
    bool isItemShown(int command) const;

signals:
    void commandTriggered(int command);

private:
    struct Group
    {
        QAbstractButton *title;
        QWidget *body;
        QVBoxLayout *layout;
    };
    QList<Group> m_groups;
    QHash<int, QAbstractButton *> m_items;
    QVBoxLayout *m_layout;
};
