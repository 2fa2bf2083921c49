#include "search/classtools.h"

#include "clc/classindex.h"
#include "clc/classtablemodel.h"
#include "clc/nodescheme.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QSet>
#include <QToolTip>

namespace velmora {

namespace {

constexpr int kMaxPathSteps = 64; // a parent chain that loops ends here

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
    TipFilter(QAbstractItemView *view, classtips::Locate locate)
        : QObject(view), m_view(view), m_locate(std::move(locate))
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex item = m_view->indexAt(help->pos());
        if (!item.isValid())
            return false;
        const std::shared_ptr<const ClassIndex> index = ClassIndex::current();
        const int row = index ? m_locate(*index, item) : -1;
        if (row < 0)
            return false; // the view's own tooltip, if any
        QToolTip::showText(help->globalPos(), classtips::toolTip(*index, row), m_view->viewport(),
                           m_view->visualRect(item));
        return true;
    }

private:
    QAbstractItemView *m_view;
    classtips::Locate m_locate;
};

QString step(const ClassIndex &index, int row)
{
    return index.code(row).toString() + QLatin1Char(' ') + index.name(row).toString();
}

QString paragraph(const QString &text)
{
    return QStringLiteral("<p style='margin:0'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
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

namespace classcopy {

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
}

ShownClass currentRow(const QAbstractItemView *view)
{
    const auto *classes = qobject_cast<const ClassTableModel *>(view->model());
    if (!classes)
        return {};
    const ClassRow c = classes->classAt(view->currentIndex());
    return {c.code, c.name};
}

} // namespace classcopy

namespace classtips {

void install(QAbstractItemView *view, Locate locate)
{
    view->viewport()->installEventFilter(new TipFilter(view, std::move(locate)));
}

QString path(const ClassIndex &index, int row)
{
    QStringList steps;
    QSet<int> seen;
    for (int r = row; r >= 0 && !seen.contains(r) && steps.size() < kMaxPathSteps; r = index.parent(r)) {
        seen.insert(r);
        steps.prepend(step(index, r));
    }
    return steps.join(QStringLiteral(" › "));
}

QString toolTip(const ClassIndex &index, int row)
{
    // Rich text, so that a long line wraps.
    QString tip = QStringLiteral("<qt>") + paragraph(path(index, row));
    const int table = index.table(row);
    const QStringList titles = nodescheme::auxTableTitles();
    if (table >= 1 && table <= titles.size())
        tip += paragraph(QStringLiteral("复分表：") + titles[table - 1]);
    if (index.status(row) != 1)
        tip += paragraph(QStringLiteral("不使用"));
    if (!index.notes(row).trimmed().isEmpty())
        tip += paragraph(QStringLiteral("注释：") + index.notes(row).toString());
    if (!index.terms(row).trimmed().isEmpty())
        tip += paragraph(QStringLiteral("主题词：") + index.terms(row).toString());
    return tip + QStringLiteral("</qt>");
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

} // namespace classtips

} // namespace velmora
