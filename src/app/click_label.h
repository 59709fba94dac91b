#pragma once
// A caption of the control panel: one line that sizes itself to its text, never takes the focus,
// and reports a click of the left button (pressed and released over it).

#include <QLabel>

class QMouseEvent;

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& caption, QWidget* parent);
    // Sets the caption and fits the label to it.
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
