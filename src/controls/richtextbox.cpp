/*
 * A read-only QTextEdit for plain text that formats its characters through a selection set by
 * start and length. Every selection read or write goes through selectionCursor, which inside a
 * beginUpdate/endUpdate pair is a pending cursor held aside and applied to the widget only when
 * the outermost endUpdate runs, with the changes grouped in one edit block. Bold and colour are
 * merged into the selected characters, or into the format typing would use when nothing is
 * selected.
 */
#include "richtextbox.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace velmora {

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
}

QString RichTextBox::text() const
{
    return toPlainText();
}

void RichTextBox::setText(const QString &text)
{
    // Replace everything and drop whatever format the old text had.
    QTextCursor all(document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    // The selection's format is cleared before insertText replaces the selected text, so no old
    // formatting carries into the new text.
    all.setCharFormat(QTextCharFormat());
    all.insertText(text, QTextCharFormat());
    all.endEditBlock();
    // Goes through setSelectionCursor so that inside an update the cursor at the start is only
    // held as pending.
    setSelectionCursor(QTextCursor(document()));
    setCurrentCharFormat(QTextCharFormat());
}

void RichTextBox::beginUpdate()
{
    // Only the outermost call saves the widget's cursor and opens the edit block; nested calls
    // just count.
    if (m_batchDepth++ == 0) {
        m_pending = textCursor();
        m_batch = QTextCursor(document());
        m_batch.beginEditBlock();
    }
}

void RichTextBox::endUpdate()
{
    // An endUpdate without a beginUpdate is ignored; only the outermost one closes the block and
    // applies the pending cursor.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    m_batch.endEditBlock();
    setTextCursor(m_pending);
}

QTextCursor RichTextBox::selectionCursor() const
{
    return m_batchDepth > 0 ? m_pending : textCursor();
}

void RichTextBox::setSelectionCursor(const QTextCursor &c)
{
    if (m_batchDepth > 0)
        m_pending = c;
    else
        setTextCursor(c);
}

namespace {

int lastPosition(const QTextDocument *doc)
{
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less; an empty document gives 0.
    return std::max(0, doc->characterCount() - 1);
}

} // namespace

int RichTextBox::selectionStart() const
{
    return selectionCursor().selectionStart();
}

void RichTextBox::setSelectionStart(int start)
{
    QTextCursor c = selectionCursor();
    // Setting the position without KeepAnchor moves the anchor too.
    c.setPosition(std::clamp(start, 0, lastPosition(document())));
    setSelectionCursor(c);
}

int RichTextBox::selectionLength() const
{
    const QTextCursor c = selectionCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelectionLength(int length)
{
    const int start = selectionStart();
    QTextCursor c = selectionCursor();
    c.setPosition(start);
    // A negative length counts as 0 and the end is clamped to the text: in "hello" (last position
    // 5), start 3 with length 10 gives a selection of 2.
    c.setPosition(std::clamp(start + std::max(0, length), 0, lastPosition(document())), QTextCursor::KeepAnchor);
    setSelectionCursor(c);
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat &format)
{
    QTextCursor c = selectionCursor();
    if (c.hasSelection())
        c.mergeCharFormat(format);
    else
        mergeCurrentCharFormat(format); // the format typing would use
}

void RichTextBox::setSelectionBold(bool bold)
{
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(f);
}

void RichTextBox::setSelectionColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelectionFormat(f);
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
        // charFormat reports the character before the cursor, so the cursor is put after each
        // character.
        c.setPosition(pos + 1); // the format of the character before the cursor
        formats.append(c.charFormat());
    }
    return formats;
}

} // namespace

bool RichTextBox::selectionBold() const
{
    const QList<QTextCharFormat> formats = selectionFormats(this);
    // Bold only when every selected character is; the list is never empty, as an empty selection
    // yields the typing format.
    return std::all_of(formats.begin(), formats.end(),
                       [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; });
}

QColor RichTextBox::selectionColor() const
{
    const QTextCharFormat f = selectionFormats(this).first();
    // The colour of the first selected character, or the palette's text colour when that character
    // has no foreground of its own.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : palette().color(QPalette::Text);
}

} // namespace velmora
