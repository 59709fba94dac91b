/*
 * Makes a click out of a left press and a release over the label, with pressed_ carrying the press
 * from one event to the other.
 */
#include "app/click_label.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString& caption, QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetCaption(caption);
}

void ClickLabel::SetCaption(const QString& caption)
{
    setText(caption);
    adjustSize();
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // Cleared wherever the release falls, so a press dragged off the label leaves nothing behind.
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Sent last, with the state already reset, because a slot may run for long.
    if (click) emit clicked();
}
