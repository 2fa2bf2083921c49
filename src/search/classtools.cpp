#include "search/classtools.h"

#include "clc/classexport.h"
#include "clc/classindex.h"
#include "clc/classstore.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"
#include "controls/messagebox.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStringTokenizer>
#include <QToolTip>

#include <algorithm>

namespace velmora {

namespace {

constexpr int kMaxPathSteps = 64; // a parent chain that loops ends here
// A tooltip stays readable, and quick to lay out, whatever the file holds:
// a step of the path, the notes and the subject terms are cut to these
// lengths, and a long path gives up its middle steps.
constexpr qsizetype kTipStepMax = 200;
constexpr qsizetype kTipTextMax = 500;
constexpr qsizetype kTipPathMax = 1000;
const QString kPathSeparator = QStringLiteral(" › ");

bool isCopyKey(const QKeyEvent *event, bool *withName)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_C)
        return false;
    if (mods == Qt::ControlModifier) {
        *withName = false;
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        *withName = true;
        return true;
    }
    return false;
}

class CopyFilter : public QObject
{
public:
    CopyFilter(QObject *parent, classcopy::Current current) : QObject(parent), m_current(std::move(current)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            bool withName = false;
            if (isCopyKey(key, &withName)) {
                // The view's own copy (of one cell) never runs.
                if (event->type() == QEvent::KeyPress)
                    classcopy::copy(m_current(), withName);
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    classcopy::Current m_current;
};

class TipFilter : public QObject
{
public:
    TipFilter(QAbstractItemView *view, ClassIndexKeeper &keeper, classtips::Locate locate, classtips::Shown shown)
        : QObject(view), m_view(view), m_keeper(keeper), m_locate(std::move(locate)), m_shown(std::move(shown))
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex item = m_view->indexAt(help->pos());
        if (!item.isValid())
            return false;
        // What is at hand now: the read is never waited for here.
        std::optional<Error> failure;
        const std::shared_ptr<const ClassIndex> index = m_keeper.ifReady(&failure);
        if (failure) {
            tellIfNews(*failure);
            return false;
        }
        std::optional<QString> tip;
        if (index) {
            if (const int row = m_locate(*index, item); row >= 0)
                tip = classtips::toolTip(*index, row);
        } else {
            m_keeper.readAhead();
            // Meanwhile the class is described from the file.
            if (m_shown) {
                try {
                    tip = classtips::toolTipFromFile(m_keeper.store(), m_shown(item));
                } catch (const Error &e) {
                    tellIfNews(e);
                }
            }
        }
        if (!tip)
            return false; // the view's own tooltip, if any
        QToolTip::showText(help->globalPos(), *tip, m_view->viewport(), m_view->visualRect(item));
        return true;
    }

private:
    QAbstractItemView *m_view;
    ClassIndexKeeper &m_keeper;
    classtips::Locate m_locate;
    classtips::Shown m_shown;
};

// The first line of a text that holds anything but blanks, trimmed.
QStringView firstLine(QStringView text)
{
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

// The text, or its beginning followed by an ellipsis.
QString shortened(QStringView text, qsizetype max)
{
    if (text.size() <= max)
        return text.toString();
    qsizetype keep = max - 1;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep).toString() + QChar(0x2026);
}

QString step(QStringView code, QStringView name)
{
    // The name's length decides where the step is cut; only so much of it is copied.
    QString text = code.left(kTipStepMax).toString();
    text += QLatin1Char(' ');
    text += name.left(kTipStepMax);
    return shortened(text, kTipStepMax);
}

// The steps of a path, main class first, with "…" for the middle steps of a
// path too long to read: the main class and the class itself stay.
QStringList readablePath(QStringList steps)
{
    qsizetype length = 0;
    for (const QString &s : std::as_const(steps))
        length += s.size() + kPathSeparator.size();
    bool elided = false;
    while (steps.size() > 2 && length > kTipPathMax) {
        length -= steps[1].size() + kPathSeparator.size();
        steps.removeAt(1);
        elided = true;
    }
    if (elided)
        steps.insert(1, QString(QChar(0x2026)));
    return steps;
}

// What a tooltip tells of a class, from the class index or from the file.
struct TipFacts
{
    QStringList steps; // the path, main class first, each step its code and name
    int table = 0;     // 1 to 8: an auxiliary table
    bool inUse = true;
    QString notes; // the first line
    QString terms;
};

TipFacts indexFacts(const ClassIndex &index, int row)
{
    TipFacts facts;
    QSet<int> seen;
    for (int r = row; r >= 0 && !seen.contains(r) && facts.steps.size() < kMaxPathSteps; r = index.parent(r)) {
        seen.insert(r);
        facts.steps.prepend(step(index.code(r), index.name(r)));
    }
    facts.table = index.table(row);
    facts.inUse = index.status(row) == 1;
    facts.notes = firstLine(index.notes(row)).toString();
    facts.terms = index.terms(row).toString();
    return facts;
}

QString paragraph(const QString &html)
{
    return QStringLiteral("<p style='margin:0'>") + html + QStringLiteral("</p>");
}

// Parts joined into lines that fit the tooltip, a line breaking only between
// two parts: left to itself, rich text breaks a long line between any two
// Chinese characters, inside a class name. A part wider than a line keeps a
// line of its own.
QString joinedInLines(const QStringList &parts, const QString &joiner)
{
    const QFontMetrics fm(QToolTip::font());
    const int room = 48 * fm.horizontalAdvance(QChar(0x4E2D)); // 48 Chinese characters
    QString lineEnd = joiner;                                  // what a line ends in where it breaks
    while (lineEnd.endsWith(QLatin1Char(' ')))
        lineEnd.chop(1);
    QStringList lines;
    QString line;
    for (const QString &part : parts) {
        if (line.isEmpty()) {
            line = part;
        } else if (fm.horizontalAdvance(line + joiner + part) <= room) {
            line += joiner + part;
        } else {
            lines.append(line + lineEnd);
            line = part;
        }
    }
    lines.append(line);
    for (QString &l : lines)
        l = l.toHtmlEscaped();
    return QStringLiteral("<p style='margin:0; white-space:nowrap'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

QString unbroken(const QString &text)
{
    return joinedInLines({text}, QString());
}

QString tipText(const TipFacts &facts)
{
    // Rich text, so that a long line wraps.
    // The notes are prose and wrap anywhere; the rest breaks between its steps and words.
    QString tip = QStringLiteral("<qt>") + joinedInLines(readablePath(facts.steps), kPathSeparator);
    const QStringList titles = nodescheme::auxTableTitles();
    if (facts.table >= 1 && facts.table <= titles.size())
        tip += unbroken(QStringLiteral("复分表：") + titles[facts.table - 1]);
    if (!facts.inUse)
        tip += unbroken(QStringLiteral("不使用"));
    // The notes' first line: the pane below the grid shows them whole.
    if (!facts.notes.isEmpty())
        tip += paragraph((QStringLiteral("注释：") + shortened(facts.notes, kTipTextMax)).toHtmlEscaped());
    if (!facts.terms.trimmed().isEmpty())
        tip += joinedInLines((QStringLiteral("主题词：") + shortened(facts.terms, kTipTextMax)).split(QLatin1Char(' ')),
                             QStringLiteral(" "));
    return tip + QStringLiteral("</qt>");
}

} // namespace

namespace {

// Esc that no control of the window took (an open list or menu takes it first).
class EscapeFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == parent()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            static_cast<QWidget *>(parent())->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void closeOnEscape(QWidget *window)
{
    window->installEventFilter(new EscapeFilter(window));
}

void tellIfNews(const Error &failure)
{
    if (failure.waited())
        MessageBox::information(failure.description(), captions::kOperation);
}

namespace classcopy {

namespace {
Recorder &recorder()
{
    static Recorder r;
    return r;
}
} // namespace

void setRecorder(Recorder r)
{
    recorder() = std::move(r);
}

void install(QAbstractItemView *view, Current current)
{
    view->installEventFilter(new CopyFilter(view, std::move(current)));
}

void copy(const ShownClass &shown, bool withName)
{
    QString code = shown.code;
    code.remove(QLatin1Char(' '));
    code.remove(QChar(0x3000)); // the ideographic blank
    code = code.trimmed();
    if (code.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(withName ? code + QLatin1Char(' ') + shown.name.trimmed() : code);
    if (const Recorder &r = recorder())
        r(code, shown.name.trimmed());
}

ShownClass currentRow(const QAbstractItemView *view)
{
    const auto *classes = qobject_cast<const ClassTableModel *>(view->model());
    if (!classes)
        return {};
    const ClassRow c = classes->classAt(view->currentIndex());
    return {c.code, c.name, QString()};
}

} // namespace classcopy

namespace classtips {

void install(QAbstractItemView *view, ClassIndexKeeper &index, Locate locate, Shown shown)
{
    view->viewport()->installEventFilter(new TipFilter(view, index, std::move(locate), std::move(shown)));
}

QString path(const ClassIndex &index, int row)
{
    return readablePath(indexFacts(index, row).steps).join(kPathSeparator);
}

QString toolTip(const ClassIndex &index, int row)
{
    return tipText(indexFacts(index, row));
}

std::optional<QString> toolTipFromFile(const ClassStore &store, const ShownClass &shown)
{
    const QString code = shown.code.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // The class with the code in the table shown (an auxiliary class's parent
    // code names its table), of several the one with the name shown.
    std::optional<ClassRow> cls;
    for (const ClassRow &c : store.lookup(code)) {
        if (nodescheme::tableOfKey(c.parentCode) != shown.table)
            continue;
        if (!cls || (c.name == shown.name && cls->name != shown.name))
            cls = c;
    }
    if (!cls)
        return std::nullopt;
    TipFacts facts;
    facts.steps << step(cls->code, cls->name);
    if (shown.table.isEmpty()) {
        if (!cls->parentCode.isEmpty())
            for (const ClassRow &up : store.chain(cls->parentCode, kMaxPathSteps - 2))
                facts.steps.prepend(step(up.code, up.name));
    } else {
        // Up the table: a parent code is the table's key and the parent's code.
        QString table, parentCode;
        if (nodescheme::splitAuxClassKey(cls->parentCode, &table, &parentCode) && table == shown.table)
            for (const ClassRow &up : store.tableChain(shown.table, parentCode, kMaxPathSteps - 2))
                facts.steps.prepend(step(up.code, up.name));
        facts.table = shown.table.mid(2).toInt();
    }
    facts.inUse = cls->status == 1;
    facts.notes = firstLine(cls->notes).toString();
    facts.terms = cls->terms;
    return tipText(facts);
}

int locateGridRow(const ClassIndex &index, const QModelIndex &item)
{
    // A row of a class grid knows its table; its name cell may carry the table's title.
    if (const auto *classes = qobject_cast<const ClassTableModel *>(item.model())) {
        const ClassRow c = classes->classAt(item.row());
        const QString table = classes->tableAt(item.row());
        const int row = table.isEmpty() ? index.findShown(c.code, c.name)
                                        : index.findInTable(table.mid(2).toInt(), c.code.trimmed(), c.name);
        if (row >= 0)
            return row;
    }
    return index.findShown(item.sibling(item.row(), 0).data().toString(),
                           item.sibling(item.row(), 1).data().toString());
}

ShownClass shownGridRow(const QModelIndex &item)
{
    const auto *classes = qobject_cast<const ClassTableModel *>(item.model());
    if (!classes)
        return {};
    const ClassRow c = classes->classAt(item.row());
    return {c.code, c.name, classes->tableAt(item.row())};
}

} // namespace classtips

} // namespace velmora
