#include "richtextbox.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
}

QString RichTextBox::Text() const { return toPlainText(); }

void RichTextBox::setText(const QString &text)
{
    // Replace everything and drop whatever format the old text had.
    document()->setPlainText(text);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(QTextCharFormat());
    QTextCursor caret(document());
    setTextCursor(caret);
    setCurrentCharFormat(QTextCharFormat());
}

namespace {

int lastPosition(const QTextDocument *doc) { return std::max(0, doc->characterCount() - 1); }

} // namespace

int RichTextBox::SelStart() const { return textCursor().selectionStart(); }

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, lastPosition(document())));
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(0, length), 0, lastPosition(document())), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextBox::setSelBold(bool bold)
{
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeCurrentCharFormat(f);
}

void RichTextBox::setSelColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeCurrentCharFormat(f);
}

namespace {

// The formats of the characters of the selection; for an empty selection the
// format typing would use.
QList<QTextCharFormat> selectionFormats(const QTextEdit *edit)
{
    const QTextCursor sel = edit->textCursor();
    if (!sel.hasSelection())
        return {edit->currentCharFormat()};
    QList<QTextCharFormat> formats;
    QTextCursor c(edit->document());
    for (int pos = sel.selectionStart(); pos < sel.selectionEnd(); ++pos) {
        c.setPosition(pos + 1); // the format of the character before the cursor
        formats.append(c.charFormat());
    }
    return formats;
}

} // namespace

bool RichTextBox::SelBold() const
{
    const QList<QTextCharFormat> formats = selectionFormats(this);
    return std::all_of(formats.begin(), formats.end(),
                       [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; });
}

QColor RichTextBox::SelColor() const
{
    const QTextCharFormat f = selectionFormats(this).first();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : palette().color(QPalette::Text);
}
