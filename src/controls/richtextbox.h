#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace velmora {

// A read-only rich-text pane with selection-based formatting.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text); // plain text in the default format
    int selectionStart() const;
    void setSelectionStart(int start); // collapses the selection
    int selectionLength() const;
    void setSelectionLength(int length);
    void setSelectionBold(bool bold);
    bool selectionBold() const;
    void setSelectionColor(const QColor &color);
    QColor selectionColor() const;
    void refresh() { viewport()->update(); }

    // Several changes made between these two calls are laid out once, at the end.
    void beginUpdate();
    void endUpdate();

private:
    QTextCursor selectionCursor() const;
    void setSelectionCursor(const QTextCursor &c);
    void mergeSelectionFormat(const QTextCharFormat &format);
    int m_batchDepth = 0;
    QTextCursor m_batch;
    QTextCursor m_pending;
};

} // namespace velmora
