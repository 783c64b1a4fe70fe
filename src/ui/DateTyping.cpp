#include "DateTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class DateTyping : public QObject
{
public:
    explicit DateTyping(QDateTimeEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->installEventFilter(this);
        // A click lands on the text inside the field.
        if (QLineEdit *line = edit->findChild<QLineEdit *>())
            line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick) {
            m_movedOn = false;
            m_typing = -1;
            return false;
        }
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const QChar c = text.size() == 1 ? text[0] : QChar();
        if (c.isDigit() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QLineEdit *line = m_edit->findChild<QLineEdit *>();
            // With everything selected, the field would take no digit at all: start from the first section.
            if (line && !line->text().isEmpty() && line->selectedText() == line->text()) {
                m_edit->setCurrentSectionIndex(0);
                m_edit->setSelectedSection(m_edit->sectionAt(0));
            } else if (m_typing != m_edit->currentSectionIndex()) {
                // The first digit in a section replaces it; inserted beside the old digits it would make
                // a number the section cannot hold, and the field would take nothing.
                m_edit->setSelectedSection(m_edit->currentSection());
            }
            const int before = m_edit->currentSectionIndex();
            m_edit->event(event); // typed as the field types it
            m_movedOn = m_edit->currentSectionIndex() != before;
            m_typing = m_edit->currentSectionIndex();
            return true;
        }
        if (isSeparator(c)) {
            const bool swallow = m_movedOn;
            m_movedOn = false;
            m_typing = -1;
            return swallow; // the section moved on with its last digit already
        }
        m_movedOn = false;
        m_typing = -1;
        return false;
    }

private:
    static bool isSeparator(QChar c)
    {
        return c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c == QLatin1Char(' ');
    }

    QDateTimeEdit *m_edit;
    bool m_movedOn = false; // the last digit filled its section and the field moved to the next
    int m_typing = -1; // the section digits are being typed into
};

} // namespace

void typeDatesAsWritten(QDateTimeEdit *edit)
{
    new DateTyping(edit);
}
