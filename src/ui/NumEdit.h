#pragma once

#include "NumberField.h"

#include <QLineEdit>

// A right-aligned entry field for a number within limits, shown with thousands separators and edited
// plainly. Only characters that keep the text a number get in, whether typed, pasted or dropped from
// an input method; a number beyond the limits is refused as a whole, except a positive one below the
// lower limit, which is raised to it when the field is left. Up and Down move the focus.
class NumEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr const char *kNoText = "[No Text]";

    QString ErrorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &text) { m_errorMessage = text; }
    QString FormatStr() const { return m_formatStr; }
    void setFormatStr(const QString &text) { m_formatStr = text; }
    // Negative numbers shown as "(1,000)" while the field is not being edited.
    void setNegativeInParentheses(bool on);

protected:
    NumEdit(long double min, long double max, const QString &formatStr, QWidget *parent);

    long double number() const { return m_field.clamp(m_last); }
    void setNumber(long double v);
    long double minimum() const { return m_field.min; }
    long double maximum() const { return m_field.max; }
    void setMinimum(long double v);
    void setMaximum(long double v);
    int decimals() const { return m_field.digits; }
    void setDecimals(int digits);

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Runs each character through the typing rules; false once one of them showed the error.
    bool typeText(const QString &text);
    void pasteFrom(int clipboardMode);
    void showMessage(const QString &text);
    void showError();
    void showLimits();

    core::NumberField m_field;
    long double m_last = 0; // the last number the text held, kept while it holds none
    QString m_errorMessage = QLatin1String(kNoText);
    QString m_formatStr;
};

class TNumFloatEdit : public NumEdit
{
    Q_OBJECT
    Q_PROPERTY(int Digits READ Digits WRITE setDigits)
    Q_PROPERTY(long double Value READ Value WRITE setValue)
    Q_PROPERTY(long double Min READ Min WRITE setMin)
    Q_PROPERTY(long double Max READ Max WRITE setMax)
    Q_PROPERTY(QString ErrorMessage READ ErrorMessage WRITE setErrorMessage)
    Q_PROPERTY(QString FormatStr READ FormatStr WRITE setFormatStr)

public:
    explicit TNumFloatEdit(QWidget *parent = nullptr);

    int Digits() const { return decimals(); }
    void setDigits(int digits) { setDecimals(digits); }
    long double Value() const { return number(); }
    void setValue(long double v) { setNumber(v); }
    long double Min() const { return minimum(); }
    void setMin(long double v) { setMinimum(v); }
    long double Max() const { return maximum(); }
    void setMax(long double v) { setMaximum(v); }
};

// The same field for whole numbers: no decimals.
class TNumIntEdit : public NumEdit
{
    Q_OBJECT
    Q_PROPERTY(qint64 Value READ Value WRITE setValue)
    Q_PROPERTY(qint64 Min READ Min WRITE setMin)
    Q_PROPERTY(qint64 Max READ Max WRITE setMax)
    Q_PROPERTY(QString ErrorMessage READ ErrorMessage WRITE setErrorMessage)
    Q_PROPERTY(QString FormatStr READ FormatStr WRITE setFormatStr)

public:
    explicit TNumIntEdit(QWidget *parent = nullptr);

    qint64 Value() const { return qint64(number()); }
    void setValue(qint64 v) { setNumber(v); }
    qint64 Min() const { return qint64(minimum()); }
    void setMin(qint64 v) { setMinimum(v); }
    qint64 Max() const { return qint64(maximum()); }
    void setMax(qint64 v) { setMaximum(v); }
};
