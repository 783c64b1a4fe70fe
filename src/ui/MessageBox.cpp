#include "MessageBox.h"

#include "AppTitle.h"

using core::appTitle;
using core::Notice;

namespace MessageBox {

namespace {

Script *g_script = nullptr;

// Takes the first of No, Cancel and OK that the box has: Yes and No give No, so escaping from
// confirm returns false.
QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Script::Script()
{
    g_script = this;
}
Script::~Script()
{
    g_script = nullptr;
}

QMessageBox::StandardButton show(QWidget *parent, const QString &caption, const QString &text, Icon icon,
                                 QMessageBox::StandardButtons buttons)
{
    if (g_script) {
        g_script->m_shown.append({caption, text, icon, buttons});
        if (g_script->m_answers.empty())
            return escapeButton(buttons);
        const auto answer = g_script->m_answers.front();
        g_script->m_answers.pop_front();
        return answer;
    }
    // Texts keep Windows line breaks; a lone carriage return would show as a stray glyph here.
    QString shownText = text;
    shownText.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An untitled box shows the application title, as the program's other windows are titled.
    QMessageBox box(toQt(icon), caption.isEmpty() ? appTitle() : caption, shownText, buttons, parent);
    box.setEscapeButton(escapeButton(buttons));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, caption, text, Icon::Information);
}

void warning(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, caption, text, Icon::Warning);
}

void error(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, caption, text, Icon::Error);
}

bool confirm(QWidget *parent, const QString &caption, const QString &text)
{
    return show(parent, caption, text, Icon::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void notice(const Notice &n)
{
    switch (n.kind) {
    case Notice::Kind::Information:
        information(nullptr, n.caption, n.text);
        break;
    case Notice::Kind::Warning:
        warning(nullptr, n.caption, n.text);
        break;
    case Notice::Kind::Error:
        error(nullptr, n.caption, n.text);
        break;
    // Plain has no helper of its own and goes to show without an icon.
    case Notice::Kind::Plain:
        show(nullptr, n.caption, n.text, Icon::None);
        break;
    }
}

} // namespace MessageBox
