#pragma once

#include "base/error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace velmora {

class ClassIndex;
class ClassIndexKeeper;
class ClassStore;

// Esc closes the window (a list or menu open in it takes Esc first).
void closeOnEscape(QWidget *window);

// A failure met by an action that reports none of its own (a tooltip, the
// completion list): the user is told of it when it is news (Error::waited),
// so that waiting for another program is never silent, and told only once.
void tellIfNews(const Error &failure);

// A class as a row or node shows it.
struct ShownClass
{
    QString code;
    QString name;
    QString table; // "ff1".."ff8" for a class of an auxiliary table; empty for the main table
};

// Copying a class: Ctrl+C copies the code of the current row or node (without
// blanks), Ctrl+Shift+C the code and the name ("code name").
namespace classcopy {
using Current = std::function<ShownClass()>;
void install(QAbstractItemView *view, Current current);
// Puts the code (withName: "code name") on the clipboard; nothing for no code.
// Every copy of the program goes through here, and is told to the one who
// records the numbers given (setRecorder).
void copy(const ShownClass &shown, bool withName);
// Told of every code copied (the code as put on the clipboard, the name as
// shown); an empty function records nothing.
using Recorder = std::function<void(const QString &code, const QString &name)>;
void setRecorder(Recorder recorder);
// The current class of a view over a class table; none while no row is current.
ShownClass currentRow(const QAbstractItemView *view);
// The text of the grid menu's item that copies the code.
inline QString menuText()
{
    return QStringLiteral("复制分类号");
}
} // namespace classcopy

// Where a class sits: a tooltip on a view's rows with the class's path from
// its main class, its auxiliary table, "不使用" for a class not in use, and its
// notes and subject terms. Views whose row names no known class keep their own
// tooltip. A tooltip never waits for the classes to be read: while the index
// is not at hand, it is read ahead, and the class is described from the file
// meanwhile.
namespace classtips {
// The class a row or node of the view stands for (-1: none).
using Locate = std::function<int(const ClassIndex &index, const QModelIndex &item)>;
// The class a row or node shows, with its table; an empty code for anything else.
using Shown = std::function<ShownClass(const QModelIndex &item)>;
// The index keeper outlives the view.
void install(QAbstractItemView *view, ClassIndexKeeper &index, Locate locate, Shown shown);
// The path alone: each step as code and name, joined by " › ". A long step
// ends in "…", and a path too long to read keeps its main class and its last
// steps, with "…" for those left out.
QString path(const ClassIndex &index, int row);
// The whole tooltip, as rich text that wraps; long notes and subject terms
// end in "…", so that a tooltip is short whatever the file holds.
QString toolTip(const ClassIndex &index, int row);
// The same tooltip read from the file: the class with the code in the table
// shown and, of several, with the name shown; nothing for a code the file
// lacks there. Throws Error.
std::optional<QString> toolTipFromFile(const ClassStore &store, const ShownClass &shown);
// A row of a class grid: code in column 0, name in column 1.
int locateGridRow(const ClassIndex &index, const QModelIndex &item);
// The class of a row of a class grid.
ShownClass shownGridRow(const QModelIndex &item);
} // namespace classtips

} // namespace velmora
