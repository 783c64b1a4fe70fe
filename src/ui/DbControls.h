#pragma once

#include "DbEdit.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariant>
#include <functional>

// Data-aware controls beside DbEdit, made unbound (as a designed form makes them) and bound to a field
// once the form is set up: each then shows one field of its dataset's current row (again whenever
// the row, the dataset's state or the field changes) and stores what the operator enters into the edit
// buffer, putting the dataset into edit mode. Posting or cancelling is up to the form.

// The binding itself, for a control of any kind.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    // showValue puts a value into the control; it runs with showing() true.
    FieldLink(data::Dataset &dataset, const QString &field, QWidget *control,
              std::function<void(const QVariant &)> showValue);

    data::Dataset *dataset() const { return m_dataset; }
    const QString &field() const { return m_field; }
    QVariant value() const;
    // True while the control is being given the field's value: its change is not the operator's.
    bool showing() const { return m_showing; }
    // Stores the operator's value, unless the control is only being shown the field's value.
    void store(const QVariant &value);
    void show();

private:
    QPointer<data::Dataset> m_dataset; // watched: a control may outlive it
    QString m_field;
    QWidget *m_control;
    std::function<void(const QVariant &)> m_show;
    bool m_showing = false;
    bool m_storing = false;
};

// A combo box over a text field. Editable: any text may be typed (at most the column's length).
// Not editable: a value that is none of the items shows no item.
class DbComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void bind(data::Dataset &dataset, const QString &field);

private:
    FieldLink *m_link = nullptr;
};

// A check box over a 0/1 field.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    void bind(data::Dataset &dataset, const QString &field);

private:
    FieldLink *m_link = nullptr;
};

// A multi-line text field, within its column's length (typing stops there, a paste is cut there, each
// with a message). Tab and Ctrl+Tab move to the next field, Shift+Tab to the previous one.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);
    void bind(data::Dataset &dataset, const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    FieldLink *m_link = nullptr;
    TextLimit m_limit;
};

// A date field typed as text, with a calendar pop-up whose weeks start on Sunday.
class DbDateEdit : public DbEdit
{
    Q_OBJECT

public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    void bind(data::Dataset &dataset, const QString &field);

    void showCalendar();

signals:
    // The operator chose a day in the calendar (and it was stored).
    void datePicked(const QDate &date);

private:
    QPointer<data::Dataset> m_dataset;
};
