#pragma once

#include <QLineEdit>

namespace velmora {

// The search bar's text box: typed letters become upper case (pasted text is
// left as it is), Enter is swallowed and reported, and the whole text is
// selected whenever the box gets the focus. Ctrl+C (Ctrl+Shift+C) without a
// selection is reported, for the window to copy its current class; with a
// selection it copies the selection, as a text box does.
class SearchTextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchTextBox(QWidget *parent = nullptr);

    // The typed text with a to z made upper case; every other character as it is.
    static QString upperCaseTyped(const QString &typed);

signals:
    void enterPressed();
    // Ctrl+Enter: the text is to be located rather than searched for.
    void locatePressed();
    void copyWithoutSelection(bool withName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_focusClick = false; // the mouse press under way brought the focus
};

} // namespace velmora
