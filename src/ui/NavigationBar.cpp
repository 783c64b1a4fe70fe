/*
 * Builds a vertical bar of foldable groups. addGroup returns an index into m_groups, which addItem
 * and addCheckBox use as it is, so a group must exist before it is filled. Item buttons are also
 * kept in m_items under their command number, for lookup and hiding, and a click emits
 * commandTriggered with that number; check boxes are not in m_items and are reached through the
 * returned pointer.
 */
#include "NavigationBar.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("FExBar"));
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    m_layout->addStretch();
}

int NavigationBar::addGroup(const QString &caption)
{
    auto *title = new QToolButton(this);
    title->setText(caption);
    title->setCheckable(true);
    // Checked before toggled is connected, so the handler below does not run for it and the down
    // arrow is set by hand.
    title->setChecked(true);
    title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title->setArrowType(Qt::DownArrow);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(12, 0, 0, 6);
    layout->setSpacing(0);
    connect(title, &QToolButton::toggled, body, [title, body](bool open) {
        body->setVisible(open);
        title->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    // The stretch stays last: with it alone count is 1, so the title goes to 0 and the body to 1;
    // the second group goes to 2 and 3.
    const int at = m_layout->count() - 1; // before the closing stretch
    m_layout->insertWidget(at, title);
    m_layout->insertWidget(at + 1, body);
    m_groups.append({title, body, layout});
    return static_cast<int>(m_groups.size()) - 1;
}

QAbstractButton *NavigationBar::addItem(int group, const QString &caption, const QString &hint, int command)
{
    auto *button = new QToolButton(m_groups[group].body);
    button->setObjectName(QStringLiteral("NavItem%1").arg(command));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px;"));
    connect(button, &QToolButton::clicked, this, [this, command] { emit commandTriggered(command); });
    m_groups[group].layout->addWidget(button);
    m_items.insert(command, button);
    return button;
}

QCheckBox *NavigationBar::addCheckBox(int group, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, m_groups[group].body);
    box->setToolTip(hint);
    m_groups[group].layout->addWidget(box);
    return box;
}

void NavigationBar::setItemVisible(int command, bool visible)
{
    if (QAbstractButton *b = m_items.value(command))
        b->setVisible(visible);
}

bool NavigationBar::isItemShown(int command) const
{
    const QAbstractButton *b = m_items.value(command);
    // isHidden rather than isVisible, so an item in a folded group still counts as shown.
    return b && !b->isHidden();
}
