#include "windowstate.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace velmora {

namespace windowstate {

namespace {

QString &settingsFile()
{
    static QString file;
    return file;
}

QString keyOf(const QString &window, const QString &key)
{
    return QStringLiteral("windows/") + window + QLatin1Char('/') + key;
}

// The screen whose available area holds most of the rectangle (the primary
// screen when none holds any of it).
const QScreen *screenFor(const QRect &frame)
{
    const QScreen *best = QApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen *s : QApplication::screens()) {
        const QRect shared = s->availableGeometry().intersected(frame);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

// What the frame adds to the window's size. Before a window first shows, its
// frame is not known yet: the frame of another shown window of the program is
// the best guess.
QSize frameExtra(const QWidget *window)
{
    const QSize own = window->frameGeometry().size() - window->size();
    if (!own.isNull())
        return own;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->isWindow() && !w->isMaximized()) {
            const QSize other = w->frameGeometry().size() - w->size();
            if (!other.isNull())
                return other;
        }
    return {};
}

} // namespace

std::unique_ptr<QSettings> settings()
{
    if (!settingsFile().isEmpty())
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

void useFile(const QString &path)
{
    settingsFile() = path;
}

QVariant value(const QString &window, const QString &key, const QVariant &fallback)
{
    return settings()->value(keyOf(window, key), fallback);
}

void setValue(const QString &window, const QString &key, const QVariant &value)
{
    settings()->setValue(keyOf(window, key), value);
}

void save(const QWidget *window, const QString &name)
{
    const bool maximised = window->isMaximized();
    // A maximised window keeps the size and place it goes back to.
    const QRect normal = maximised ? window->normalGeometry() : window->geometry();
    const QRect frame = window->frameGeometry();
    const QPoint frameOffset = window->geometry().topLeft() - frame.topLeft();
    auto s = settings();
    s->setValue(keyOf(name, QStringLiteral("size")), normal.size());
    s->setValue(keyOf(name, QStringLiteral("pos")), normal.topLeft() - frameOffset);
    s->setValue(keyOf(name, QStringLiteral("maximised")), maximised);
}

bool restore(QWidget *window, const QString &name)
{
    auto s = settings();
    const QSize size = s->value(keyOf(name, QStringLiteral("size"))).toSize();
    const QVariant pos = s->value(keyOf(name, QStringLiteral("pos")));
    if (!size.isValid() || !pos.isValid())
        return false;
    const QSize extra = frameExtra(window);
    const QSize client = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    const QRect wanted(pos.toPoint(), client + extra);
    const QRect placed = keepOnScreen(wanted, screenFor(wanted)->availableGeometry());
    window->resize((placed.size() - extra).expandedTo(window->minimumSize()));
    window->move(placed.topLeft());
    if (s->value(keyOf(name, QStringLiteral("maximised"))).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

QRect keepOnScreen(const QRect &frame, const QRect &available)
{
    QRect r(frame.topLeft(), frame.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
    return r;
}

} // namespace windowstate

} // namespace velmora
